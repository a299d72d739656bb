#pragma once

#include <Pelko_commonUseLib/commonuselib_global.h>

#include <QWidget>

#include <memory>

namespace COMMONUSELIB {

struct PagingState;

// The paging bar of the alarm pages: home, previous, next and last buttons,
// the count of the current page and the total count. It keeps only the page
// position and emits a signal for each step; the owner loads the page and
// reports the counts back. The number of pages is ceil(total / page size),
// at least one, taken from the total when next or last is used on the home
// page.
class COMMONUSELIB_EXPORT PagingBrowseWidget : public QWidget
{
    Q_OBJECT

public:
    explicit PagingBrowseWidget(QWidget *parent = nullptr);
    ~PagingBrowseWidget() override;

    void setPerPageCount(int n);
    void setHomePageRightnow();
    void setTrailerPageRightnow();
    void setCurrentCount(int n);
    void setTotalCount(int n);
    // Change only the shown total, not the paging limit.
    void increaseTotalCount(int n);
    void reduceTotalCount(int n);

signals:
    void signalHomePageBtClicked(bool);
    void signalPreviousPageBtClicked();
    void signalNextPageBtClicked();
    void signalTrailerPageBtClicked(bool);

private slots:
    void slotHomePageBtClicked(bool checked);
    void slotPreviousPageBtClicked();
    void slotNextPageBtClicked();
    void slotTrailerPageBtClicked(bool checked);

private:
    struct Form;

    void init();
    void setChecked(bool home, bool last);

    std::unique_ptr<Form> m_form;
    std::unique_ptr<PagingState> m_state;
};

} // namespace COMMONUSELIB
