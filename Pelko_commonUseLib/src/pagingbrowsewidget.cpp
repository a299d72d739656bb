/*
 * Shows a row of paging buttons with two counters and tells its listeners by signals which way to
 * page; it loads no records itself. Each click slot updates the position in PagingState, which
 * decides whether there is a page to go to, and then emits. Page size and total should be set
 * while the bar is on the home page, since the last page is worked out from them when the bar
 * leaves it.
 */
#include <Pelko_commonUseLib/pagingbrowsewidget.h>

#include "pagingstate_p.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QVariant>

namespace COMMONUSELIB {

namespace {

// The helpers and Form are not QObjects and have no tr() of their own, so the translation context
// is named here.
QString trPaging(const char *text)
{
    return QCoreApplication::translate("COMMONUSELIB::PagingBrowseWidget", text);
}

QPushButton *makePageButton(QWidget *parent, const char *name, const char *text, bool checkable)
{
    auto *button = new QPushButton(trPaging(text), parent);
    button->setObjectName(QLatin1String(name));
    button->setFixedSize(45, 26);
    button->setCheckable(checkable);
    return button;
}

QLabel *makeCountLabel(QWidget *parent, const char *name, const char *text, bool number)
{
    auto *label = new QLabel(trPaging(text), parent);
    label->setObjectName(QLatin1String(name));
    QFont font(QString::fromUtf8("微软雅黑"));
    if (number) {
        font.setWeight(QFont::Bold);
        label->setStyleSheet(QStringLiteral("color: #11a9d6;"));
        label->setAlignment(Qt::AlignCenter);
    } else {
        label->setStyleSheet(QStringLiteral("color: #555555;"));
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    label->setFont(font);
    return label;
}

} // namespace

struct PagingBrowseWidget::Form
{
    QPushButton *home = nullptr;
    QPushButton *previous = nullptr;
    QPushButton *next = nullptr;
    QPushButton *last = nullptr;
    QLabel *curPageCount = nullptr;
    QLabel *totalCount = nullptr;

    void setupUi(QWidget *widget)
    {
        widget->setObjectName(QStringLiteral("COMMONUSELIB__PagingBrowseWidget"));
        widget->resize(724, 39);
        widget->setFixedHeight(39);
        widget->setWindowTitle(
            trPaging(QT_TRANSLATE_NOOP("COMMONUSELIB::PagingBrowseWidget", "PagingBrowseWidget")));
        auto *row = new QHBoxLayout(widget);
        row->setObjectName(QStringLiteral("horizontalLayout"));
        row->setSpacing(6);
        const QMargins defaults = row->contentsMargins();
        // 7 above and 6 below leave 26 of the fixed height of 39, which is the height of the
        // buttons and labels.
        row->setContentsMargins(defaults.left(), 7, defaults.right(), 6);
        row->addItem(new QSpacerItem(267, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        home = makePageButton(widget, "homePageBt", QT_TR_NOOP("Home"), true);
        previous = makePageButton(widget, "previousPageBt", QT_TR_NOOP("Pre"), false);
        next = makePageButton(widget, "nextPageBt", QT_TR_NOOP("Next"), false);
        last = makePageButton(widget, "trailerPageBt", QT_TR_NOOP("Last"), true);
        auto *countText = makeCountLabel(widget, "label", QT_TR_NOOP("Count:"), false);
        countText->setFixedSize(60, 26);
        curPageCount = makeCountLabel(widget, "curPageCount", QT_TR_NOOP("0"), true);
        curPageCount->setFixedSize(35, 26);
        auto *totalText = makeCountLabel(widget, "label_3", QT_TR_NOOP("Total count:"), false);
        totalText->setFixedSize(72, 26);
        totalCount = makeCountLabel(widget, "totallCount", QT_TR_NOOP("0"), true);
        totalCount->setMinimumSize(50, 26);
        // The list sets the order from left to right. The casts give it one element type, which
        // could not be deduced from a mix of buttons and labels.
        for (QWidget *item :
             {static_cast<QWidget *>(home), static_cast<QWidget *>(previous),
              static_cast<QWidget *>(next), static_cast<QWidget *>(last),
              static_cast<QWidget *>(countText), static_cast<QWidget *>(curPageCount),
              static_cast<QWidget *>(totalText), static_cast<QWidget *>(totalCount)})
            row->addWidget(item);
    }
};

PagingBrowseWidget::PagingBrowseWidget(QWidget *parent)
    : QWidget(parent), m_form(std::make_unique<Form>()), m_state(std::make_unique<PagingState>())
{
    m_form->setupUi(this);
    init();
}

PagingBrowseWidget::~PagingBrowseWidget() = default;

void PagingBrowseWidget::init()
{
    m_form->home->setProperty("pelko_homePageButton", true);
    m_form->last->setProperty("pelko_homePageButton", true);
    m_form->previous->setProperty("pelko_pageButton", true);
    m_form->next->setProperty("pelko_pageButton", true);
    m_form->home->setChecked(true);
    connect(m_form->home, &QPushButton::clicked, this, &PagingBrowseWidget::slotHomePageBtClicked);
    connect(m_form->previous, &QPushButton::clicked, this,
            &PagingBrowseWidget::slotPreviousPageBtClicked);
    connect(m_form->next, &QPushButton::clicked, this, &PagingBrowseWidget::slotNextPageBtClicked);
    connect(m_form->last, &QPushButton::clicked, this,
            &PagingBrowseWidget::slotTrailerPageBtClicked);
}

void PagingBrowseWidget::setChecked(bool home, bool last)
{
    m_form->home->setChecked(home);
    m_form->last->setChecked(last);
}

void PagingBrowseWidget::slotHomePageBtClicked(bool checked)
{
    // A click toggles a checkable button, so a click on Home when it is already checked would
    // clear it; this sets it again. setChecked emits no clicked signal, so the slot is not entered
    // twice.
    setChecked(true, false);
    m_state->position = 0;
    emit signalHomePageBtClicked(checked);
}

void PagingBrowseWidget::slotPreviousPageBtClicked()
{
    m_form->last->setChecked(false);
    if (m_state->onHomePage())
        return;
    // Positions are zero or negative, so going back adds one. From -2 this reaches -1 and emits
    // the previous signal; from -1 it reaches 0 and emits the home signal instead, so arriving at
    // the first page is reported as a click on Home is.
    ++m_state->position;
    if (m_state->onHomePage()) {
        setChecked(true, false);
        emit signalHomePageBtClicked(true);
        return;
    }
    emit signalPreviousPageBtClicked();
}

void PagingBrowseWidget::slotNextPageBtClicked()
{
    m_form->home->setChecked(false);
    // The last page is worked out only when leaving the home page, so a total set later does not
    // move the end during paging. 70 records of 30 make 3 pages and a last position of 2: two
    // presses reach -1 and -2, and a third returns below without a signal.
    if (m_state->onHomePage())
        m_state->recomputeLastPage();
    if (m_state->onLastPage())
        return;
    --m_state->position;
    emit signalNextPageBtClicked();
    // Tested after the signal because a directly connected handler may have changed the position,
    // for example with setHomePageRightnow.
    if (m_state->onLastPage())
        setChecked(false, true);
}

void PagingBrowseWidget::slotTrailerPageBtClicked(bool checked)
{
    setChecked(false, true);
    if (m_state->onHomePage())
        m_state->recomputeLastPage();
    m_state->position = -m_state->lastPagePosition;
    emit signalTrailerPageBtClicked(checked);
}

void PagingBrowseWidget::setPerPageCount(int n)
{
    // pageCount divides by this value, so zero and negative sizes become 1.
    m_state->pageSize = n > 0 ? n : 1;
}

// Runs the click slot, so listeners get the same signal as after a click on the unchecked button.
void PagingBrowseWidget::setHomePageRightnow()
{
    slotHomePageBtClicked(true);
}

void PagingBrowseWidget::setTrailerPageRightnow()
{
    slotTrailerPageBtClicked(true);
}

// Display only: the number is neither derived from the position nor used for paging.
void PagingBrowseWidget::setCurrentCount(int n)
{
    m_form->curPageCount->setText(QStringLiteral("%1").arg(n));
}

void PagingBrowseWidget::setTotalCount(int n)
{
    m_form->totalCount->setText(QStringLiteral("%1").arg(n));
    m_state->total = n;
}

void PagingBrowseWidget::increaseTotalCount(int n)
{
    m_form->totalCount->setText(QStringLiteral("%1").arg(m_form->totalCount->text().toInt() + n));
}

void PagingBrowseWidget::reduceTotalCount(int n)
{
    increaseTotalCount(-n);
}

} // namespace COMMONUSELIB
