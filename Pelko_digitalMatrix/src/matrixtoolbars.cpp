/*
 * Provides two slim button strips that report the user's choice through signals and leave the
 * actual switching to whoever is connected. The split strip has four fixed buttons that send 1, 4,
 * 9 or 16. The page strip builds its buttons anew for each page count and keeps them in an
 * exclusive group, where a button's id is its zero-based page number. Clicks and showNextPage
 * announce a page change, while setCurrentPage only marks the page. Both strips have a narrow
 * toggle that folds their buttons, but its checked state means the opposite in each.
 */
#include <Pelko_digitalMatrix/matrixtoolbars.h>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSpacerItem>
#include <QVariant>

namespace PELKO_DIGITALMATRIX_MODULE {

namespace {

QPushButton *makeButton(QWidget *parent, const char *name, int width, int height)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setFixedSize(width, height);
    return button;
}

// The narrow checkable button that folds a strip's buttons away.
QPushButton *makeHidePanelButton(QWidget *parent)
{
    QPushButton *button = makeButton(parent, "_hideLeftPanelBtn", 5, 13);
    button->setCheckable(true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

SplitScreenToolBar::SplitScreenToolBar(QWidget *parent) : QWidget(parent)
{
    setupUi();
    init();
}

SplitScreenToolBar::~SplitScreenToolBar() = default;

void SplitScreenToolBar::setupUi()
{
    setObjectName(QStringLiteral("PELKO_DIGITALMATRIX_MODULE__SplitScreenToolBar"));
    setWindowTitle(QStringLiteral("SplitScreenToolBar"));
    auto *row = new QHBoxLayout(this);
    row->setSpacing(2);
    row->setContentsMargins(2, 0, 0, 0);
    m_hideLeftPanelBtn = makeHidePanelButton(this);
    // Checked means unfolded in this strip, which matches the four buttons being visible at the
    // start.
    m_hideLeftPanelBtn->setChecked(true);
    m_oneSpliterBt = makeButton(this, "oneSpliterBt", 19, 13);
    m_fourSpliterBt = makeButton(this, "fourSpliterBt", 19, 13);
    m_nineSpliterBt = makeButton(this, "nineSpliterBt", 19, 13);
    m_sixteenSpliterBt = makeButton(this, "sixteenSpliterBt", 19, 13);
    for (QPushButton *button :
         {m_hideLeftPanelBtn, m_oneSpliterBt, m_fourSpliterBt, m_nineSpliterBt, m_sixteenSpliterBt})
        row->addWidget(button);
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
}

void SplitScreenToolBar::init()
{
    setFixedSize(100, 13);
    m_oneSpliterBt->setProperty("pelko_squareoneBtn", true);
    m_fourSpliterBt->setProperty("pelko_squaretwoBtn", true);
    m_nineSpliterBt->setProperty("pelko_squarethreeBtn", true);
    m_sixteenSpliterBt->setProperty("pelko_squarefourBtn", true);
    // The toggle starts hidden, so the strip shows just the split buttons.
    m_hideLeftPanelBtn->hide();

    connect(m_oneSpliterBt, &QPushButton::clicked, this,
            &SplitScreenToolBar::slotOneSpliterBtClicked);
    connect(m_fourSpliterBt, &QPushButton::clicked, this,
            &SplitScreenToolBar::slotFourSpliterBtClicked);
    connect(m_nineSpliterBt, &QPushButton::clicked, this,
            &SplitScreenToolBar::slotNineSpliterBtClicked);
    connect(m_sixteenSpliterBt, &QPushButton::clicked, this,
            &SplitScreenToolBar::slotSixteenSpliterBtClicked);
    connect(m_hideLeftPanelBtn, &QPushButton::clicked, this,
            &SplitScreenToolBar::slotHidePanelBtClicked);
}

// Maps a split number to its button and gives null for any number other than 1, 4, 9 and 16.
// setSplitButtonVisible relies on that to ignore unknown numbers.
QPushButton *SplitScreenToolBar::splitButton(int splitNumber) const
{
    switch (splitNumber) {
    case 1:
        return m_oneSpliterBt;
    case 4:
        return m_fourSpliterBt;
    case 9:
        return m_nineSpliterBt;
    case 16:
        return m_sixteenSpliterBt;
    default:
        return nullptr;
    }
}

void SplitScreenToolBar::setSplitButtonVisible(int splitNumber, bool visible)
{
    if (QPushButton *button = splitButton(splitNumber))
        button->setVisible(visible);
}

void SplitScreenToolBar::slotOneSpliterBtClicked()
{
    emit signalSplitScreenNum(1);
}

void SplitScreenToolBar::slotFourSpliterBtClicked()
{
    emit signalSplitScreenNum(4);
}

void SplitScreenToolBar::slotNineSpliterBtClicked()
{
    emit signalSplitScreenNum(9);
}

void SplitScreenToolBar::slotSixteenSpliterBtClicked()
{
    emit signalSplitScreenNum(16);
}

// The argument is the state after the click: the toggle starts checked, so the first click passes
// false and hides the buttons. The numbers are the four that splitButton knows, so its result
// needs no null check here.
void SplitScreenToolBar::slotHidePanelBtClicked(bool checked)
{
    for (int splitNumber : {1, 4, 9, 16})
        splitButton(splitNumber)->setVisible(checked);
}

SwitchChannelsShowToolBar::SwitchChannelsShowToolBar(QWidget *parent)
    : QWidget(parent), m_buttonGroup(new QButtonGroup(this))
{
    // Exclusive, so checking one page button unchecks the previous one without further code.
    m_buttonGroup->setExclusive(true);
    setupUi();
    init();
}

SwitchChannelsShowToolBar::~SwitchChannelsShowToolBar() = default;

void SwitchChannelsShowToolBar::setupUi()
{
    setObjectName(QStringLiteral("PELKO_DIGITALMATRIX_MODULE__SwitchChannelsShowToolBar"));
    setWindowTitle(QStringLiteral("SwitchChannelsShowToolBar"));
    resize(100, 14);
    m_layout = new QHBoxLayout(this);
    m_layout->setSpacing(2);
    m_layout->setContentsMargins(0, 0, 1, 0);
    // The spacer has to stay the first layout item: it pushes the strip to the right, and
    // setPageCount inserts its buttons at index 1, right behind it.
    m_layout->addItem(new QSpacerItem(141, 13, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_hideLeftPanelBtn = makeHidePanelButton(this);
    m_layout->addWidget(m_hideLeftPanelBtn);
}

void SwitchChannelsShowToolBar::init()
{
    setFixedHeight(14);
    m_hideLeftPanelBtn->setChecked(false);
    connect(m_buttonGroup, &QButtonGroup::idClicked, this,
            &SwitchChannelsShowToolBar::slotGroupButtonClicked);
    connect(m_hideLeftPanelBtn, &QPushButton::clicked, this,
            &SwitchChannelsShowToolBar::slotHidePanelBtClicked);
}

// Drops the old buttons first, so ids never collide. With one page or none there is nothing to
// switch, and the toggle is hidden too. New buttons come up unchecked; setCurrentPage marks one.
void SwitchChannelsShowToolBar::setPageCount(int pages)
{
    clearPageButtons();
    if (pages <= 1) {
        m_hideLeftPanelBtn->hide();
        return;
    }
    // Pages beyond MaxPageButtons get no button, so they cannot be reached from this strip.
    const int count = qMin(pages, MaxPageButtons);
    m_hideLeftPanelBtn->show();
    // Inserted right behind the spacer from the last down, so they stand
    // 0, 1, ... from left to right.
    for (int id = count - 1; id >= 0; --id) {
        auto *button = new QPushButton(this);
        button->setObjectName(QStringLiteral("pageBt%1").arg(id));
        button->setCheckable(true);
        button->setFixedSize(14, 14);
        button->setProperty("pelko_channelSwitchPageBt", true);
        // The explicit id is the page number that setCurrentPage looks up and that the click
        // signal carries.
        m_buttonGroup->addButton(button, id);
        m_layout->insertWidget(1, button);
    }
}

// Sends no signal, since setChecked does not trigger idClicked; a caller that already shows the
// page can therefore mark it without a loop. A negative page or one without a button changes
// nothing.
void SwitchChannelsShowToolBar::setCurrentPage(int page)
{
    if (page < 0)
        return;
    if (QAbstractButton *button = m_buttonGroup->button(page)) {
        button->setChecked(true);
        m_curPage = page;
    }
}

// Steps on and wraps round: with three buttons page 0 leads to 1, 1 to 2 and 2 back to 0. A
// current page of -1, or one past the last button, also leads to 0. With fewer than two buttons
// nothing happens and no signal is sent.
void SwitchChannelsShowToolBar::showNextPage()
{
    const int count = m_buttonGroup->buttons().size();
    if (count < 2)
        return;
    if (m_curPage != -1 && m_curPage < count - 1)
        ++m_curPage;
    else
        m_curPage = 0;
    if (QAbstractButton *button = m_buttonGroup->button(m_curPage))
        button->setChecked(true);
    // Sent by hand because checking a button from code does not reach slotGroupButtonClicked.
    emit signalCurSwitchPageNumChanged(m_buttonGroup->checkedId());
}

void SwitchChannelsShowToolBar::setPageButtonsVisible(bool visible)
{
    for (QAbstractButton *button : m_buttonGroup->buttons())
        button->setVisible(visible);
}

void SwitchChannelsShowToolBar::clearPageButtons()
{
    // The loop runs over the list returned by value, so taking buttons out of the group meanwhile
    // does not disturb it.
    for (QAbstractButton *button : m_buttonGroup->buttons()) {
        m_buttonGroup->removeButton(button);
        m_layout->removeWidget(button);
        // Hidden at once because deleteLater waits for the event loop, and the old button would
        // otherwise stay visible beside its successors. The delay also keeps a button alive when
        // its own click led here.
        button->hide();
        button->deleteLater();
    }
}

void SwitchChannelsShowToolBar::slotGroupButtonClicked(int id)
{
    // A click on the already checked button still raises idClicked, so the repeat is filtered
    // here.
    if (id == m_curPage)
        return;
    emit signalCurSwitchPageNumChanged(id);
    m_curPage = id;
}

// Checked means folded in this strip, hence the negation; the toggle starts unchecked with the
// page buttons showing.
void SwitchChannelsShowToolBar::slotHidePanelBtClicked(bool checked)
{
    setPageButtonsVisible(!checked);
}

} // namespace PELKO_DIGITALMATRIX_MODULE
