#pragma once

#include <Pelko_digitalMatrix/digitalmatrix_global.h>

#include <QWidget>

class QButtonGroup;
class QHBoxLayout;
class QPushButton;

namespace PELKO_DIGITALMATRIX_MODULE {

// The strip in a channel cell's bottom-left corner that offers the split of
// the cell into 1, 4, 9 or 16 windows. It only reports the choice; the cell
// does the work. The buttons carry no text: the style sheet draws them.
class PELKO_DIGITALMATRIX_EXPORT SplitScreenToolBar : public QWidget
{
    Q_OBJECT

public:
    explicit SplitScreenToolBar(QWidget *parent = nullptr);
    ~SplitScreenToolBar() override;

    // Shows or hides the button of 1, 4, 9 or 16 windows; any other number
    // does nothing.
    void setSplitButtonVisible(int splitNumber, bool visible);

signals:
    void signalSplitScreenNum(int num);

public slots:
    void slotOneSpliterBtClicked();
    void slotFourSpliterBtClicked();
    void slotNineSpliterBtClicked();
    void slotSixteenSpliterBtClicked();
    void slotHidePanelBtClicked(bool checked);

private:
    void setupUi();
    void init();
    QPushButton *splitButton(int splitNumber) const;

    QPushButton *m_hideLeftPanelBtn = nullptr;
    QPushButton *m_oneSpliterBt = nullptr;
    QPushButton *m_fourSpliterBt = nullptr;
    QPushButton *m_nineSpliterBt = nullptr;
    QPushButton *m_sixteenSpliterBt = nullptr;
};

// The strip in a channel cell's bottom-right corner with up to five page
// buttons, for a cell holding more channels than windows. Reports the page
// chosen (0-based); the cell shows it.
class PELKO_DIGITALMATRIX_EXPORT SwitchChannelsShowToolBar : public QWidget
{
    Q_OBJECT

public:
    // Page buttons shown at most, whatever the page count.
    static constexpr int MaxPageButtons = 5;

    explicit SwitchChannelsShowToolBar(QWidget *parent = nullptr);
    ~SwitchChannelsShowToolBar() override;

    // Rebuilds the page buttons: none for 0 or 1 pages, else min(pages, 5).
    // The current page stays; callers set it with setCurrentPage.
    void setPageCount(int pages);
    // Checks the page's button without a signal; a page without a button
    // changes nothing.
    void setCurrentPage(int page);
    // The next page, or page 0 after the last; emits the page checked.
    void showNextPage();
    void setPageButtonsVisible(bool visible);
    void clearPageButtons();

signals:
    void signalCurSwitchPageNumChanged(int curNum);

public slots:
    void slotGroupButtonClicked(int id);
    void slotHidePanelBtClicked(bool checked);

private:
    void setupUi();
    void init();

    QHBoxLayout *m_layout = nullptr;
    QPushButton *m_hideLeftPanelBtn = nullptr;
    QButtonGroup *m_buttonGroup = nullptr;
    int m_curPage = -1;
};

} // namespace PELKO_DIGITALMATRIX_MODULE
