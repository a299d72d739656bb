#pragma once

#include <modulehost/itoolview.h>
#include <modulehost/modulehost_global.h>

#include <QRect>
#include <QTabWidget>

class PictureWidget;
class QPushButton;

namespace MODULEHost {

// The two pages of the user management: accounts, then roles. Choosing a page
// reloads it from the data center's cache.
class MODULEHOST_EXPORT FormAccountTabView : public QTabWidget
{
    Q_OBJECT

public:
    explicit FormAccountTabView(QWidget *parent = nullptr);

public slots:
    void currentPageChange(int param_page_index);
};

// The "User Management" tab. Until the account system is reached a hint
// picture covers it.
class MODULEHOST_EXPORT AccountMngr : public IToolView
{
    Q_OBJECT

public:
    explicit AccountMngr(QWidget *parent = nullptr);
    ~AccountMngr() override;

    QString displayName() const override;
    QString descriptionName() const override;
    QString icon() const override;
    TABFLAG tabFlag() const override;

    bool isShowNextButton() const { return m_showNextButton; }
    void setIsShowNextButton(bool show) { m_showNextButton = show; }

    // Where the next-step button goes on a view of that size.
    static QRect nextStepButtonGeometry(const QSize &view);

public slots:
    void slotNextStepButtonclick();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void nextStepButtonInit();
    void backgroundViewInit();
    void showSvgViewPage();
    void hideSvgViewPage();
    void doScale();

    QPushButton *m_nextStepButton = nullptr;
    PictureWidget *m_picturePage = nullptr;
    FormAccountTabView *m_tabs = nullptr;
    QWidget *m_bottom = nullptr;
    bool m_showNextButton = false;
};

} // namespace MODULEHost
