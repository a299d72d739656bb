/*
 * Shows one screen of a decoder as a cell split into a square grid of sub-windows, and keeps that
 * view in step with the decoder. m_channels, keyed by position, holds what is assigned; the
 * ChannelWidgets draw its first page and are refilled from it after a split or a read. Changes to
 * the split, the turn show and deletions go through send() first and touch local state once
 * accepted. That wait can end with the cell destroyed, so code after it looks at a QPointer or at
 * the result before using members. Channel changes and operator splits stop a running turn show
 * beforehand.
 */
#include <Pelko_digitalMatrix/cellforconfigchannels.h>

#include <Pelko_digitalMatrix/cellchannelscheckdlg.h>
#include <Pelko_digitalMatrix/cellsarrangewidget.h>
#include <Pelko_digitalMatrix/digitalmatrixinteractionport.h>
#include <Pelko_digitalMatrix/matrixtoolbars.h>
#include <Pelko_digitalMatrix/turnshowtimesetdlg.h>

#include "decoderwait_p.h"
#include "dialogparts_p.h"

#include <QContextMenuEvent>
#include <QCursor>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTextLayout>
#include <QVariant>

#include <algorithm>
#include <cmath>

namespace PELKO_DIGITALMATRIX_MODULE {

namespace {

DigitalMatrixInteractionPort *port()
{
    return DigitalMatrixInteractionPort::instance();
}

// Which operation each state allows (rows: state, columns: operation).
constexpr bool TurnShowAllowed[4][4] = {
    // start  stop   pause  continue
    {false, true, true, false},  // started
    {true, false, false, false}, // stopped
    {true, true, false, true},   // paused
    {false, true, true, false},  // continued
};

// Guards the indexing of TurnShowAllowed, so it relies on Started being the lowest and Continued
// the highest value. It checks operations as well as states, because an accepted operation's
// number is stored as the new state.
bool isTurnShowState(int value)
{
    return value >= TurnShowInfo::Started && value <= TurnShowInfo::Continued;
}

// Sub-windows per side for a split; a split from the decoder that is none of
// 1, 4, 9 and 16 counts as the next of them, so a wild value never builds
// thousands of windows.
int splitSide(int num)
{
    // The clamped count is a perfect square, so the truncated root is exact: 4 gives 2, and 5 is
    // first raised to 9 and gives 3.
    return int(std::sqrt(double(COMMONUSELIB::CanSelectWithNumWidget::clampSplitScreenCount(num))));
}

// Room left round a sub-window's text: its edge and a little air.
constexpr int TextMargin = 3;

// A line cut to the width: the words that fit followed by an ellipsis, or,
// when not even the first word fits, as many of its characters as do.
QString elideAtWord(const QString &line, const QFontMetrics &metrics, int width)
{
    if (metrics.horizontalAdvance(line) <= width)
        return line;
    const QString ellipsis(QChar(0x2026));
    QString kept = line;
    // Drops one word from the end per pass until the rest fits together with the ellipsis: "Front
    // door camera" is tried as "Front door…", then "Front…". The loop ends when no space is left
    // past index 0.
    for (int space = kept.lastIndexOf(QLatin1Char(' ')); space > 0;
         space = kept.lastIndexOf(QLatin1Char(' '))) {
        kept = kept.left(space).trimmed();
        if (!kept.isEmpty() && metrics.horizontalAdvance(kept + ellipsis) <= width)
            return kept + ellipsis;
    }
    // Cuts the full line again, not the shortened one, so a long first word still shows as many
    // characters as the width takes.
    return metrics.elidedText(line, Qt::ElideRight, width);
}

} // namespace

// ---------------------------------------------------------------------------
// ChannelWidget

ChannelWidget::ChannelWidget(QWidget *parent, int index)
    : QWidget(parent), m_index(index), m_turnShowText(tr("turn show..."))
{
    setObjectName(QStringLiteral("channelWidget"));
}

ChannelWidget::~ChannelWidget() = default;

// A position of -1 marks a sub-window that was never given channel info, and it stays that way.
// Otherwise the position follows the index, because the grid renumbers the sub-windows it keeps
// when the split changes.
void ChannelWidget::setIndex(int index)
{
    m_index = index;
    if (m_channel.position != -1)
        m_channel.position = index;
}

// The position in the argument is ignored and the sub-window's own index stored instead. Even an
// empty info therefore leaves a position other than -1, so a missing channel has to be recognised
// by its empty channelGuid.
void ChannelWidget::setChannelInfo(const CellChannelInfo &info)
{
    m_channel.areaGuid = info.areaGuid;
    m_channel.channelGuid = info.channelGuid;
    m_channel.channelName = info.channelName;
    m_channel.position = m_index;
    update();
}

void ChannelWidget::setTurnShowFlag(bool flag)
{
    m_turnShowFlag = flag;
    update();
}

// Breaks the text into at most as many lines as the height holds, each cut to the width. With a
// height of 50 and a line spacing of 20 there is room for 2 lines; a text that wraps into 3 then
// has its second line take everything from the second break on, which elideAtWord shortens. Blank
// text or a width of zero or less gives no lines.
QStringList ChannelWidget::showLines(const QString &text, const QFont &font, int width, int height)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || width <= 0)
        return {};
    const QFontMetrics metrics(font);
    // At least one line is kept even when the height is smaller than a line or negative, and the
    // inner max keeps the division from meeting zero.
    const int room = std::max(1, height / std::max(1, metrics.lineSpacing()));
    // Where each line starts, broken where the text allows it: between
    // words, and between Chinese characters.
    QTextLayout layout(trimmed, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    QList<int> starts;
    layout.beginLayout();
    // The layout serves only to find the break positions. The width has to be set on each line
    // before the next is created, since that decides where the next one starts.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        starts << line.textStart();
    }
    layout.endLayout();
    QStringList lines;
    for (int i = 0; i < starts.size() && i < room; ++i) {
        const bool last = i + 1 == room || i + 1 == starts.size();
        // The last line that fits takes what is left of the text.
        const int end = last ? trimmed.size() : starts[i + 1];
        // Lines before the last are elided too: WordWrap does not break inside a word, so a single
        // long word can be wider than the window. The trim removes the space left at the break.
        lines << elideAtWord(trimmed.mid(starts[i], end - starts[i]).trimmed(), metrics, width);
    }
    return lines;
}

// The size follows the shorter side, so a sub-window 300 wide and 200 high gets int(0.12 * 200) =
// 24 points. It depends on the current size and is worked out anew for each paint.
QFont ChannelWidget::textFont() const
{
    QFont font(QStringLiteral("黑体"));
    const double side = width() > height() ? height() : width();
    // A point size must be positive, even in a collapsed sub-window.
    font.setPointSize(std::max(1, int(0.12 * side)));
    // The font as the painter draws it: what it leaves unset, the style
    // sheet's families among them, comes from the sub-window's font. The
    // lines are measured with it too; measured with the bare family, whose
    // face the system's font matching chooses by locale, a line that seemed
    // to fit could be drawn wider than the window.
    return font.resolve(this->font());
}

QRect ChannelWidget::textBox() const
{
    return rect().adjusted(TextMargin, TextMargin, -TextMargin, -TextMargin);
}

// Does the line breaking itself and joins the result with newlines, so the painter needs no
// wrapping of its own. The turn show text takes the place of the channel name while the flag is
// set.
QString ChannelWidget::getShowText() const
{
    const QRect box = textBox();
    return showLines(m_turnShowFlag ? m_turnShowText : m_channel.channelName, textFont(),
                     box.width(), box.height())
        .join(QLatin1Char('\n'));
}

void ChannelWidget::mouseDoubleClickEvent(QMouseEvent *event)
{
    // A sub-window without a channel sends no signal, so it can be neither enlarged nor used to
    // bring the grid back.
    if (event->button() == Qt::LeftButton && !m_channel.channelGuid.isEmpty())
        emit signalChannelWidgetDoubleClicked(m_index);
    QWidget::mouseDoubleClickEvent(event);
}

void ChannelWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Each sub-window shows its edge, with or without a channel.
    painter.setPen(CellsArrangeWidget::cellEdgeColor());
    // A one pixel pen draws the right and bottom edges one pixel outside the rectangle's size, so
    // without the -1 they would be clipped away.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    painter.setPen(Qt::white);
    painter.setFont(textFont());
    // Each line fits the text box; centred in the whole sub-window.
    painter.drawText(rect(), Qt::AlignCenter, getShowText());
}

// ---------------------------------------------------------------------------
// CellForConfigChannels: construction, placement and hover

CellForConfigChannels::CellForConfigChannels(int index, QWidget *parent)
    : COMMONUSELIB::CanSelectWithNumWidget(index, parent)
{
    init();
}

CellForConfigChannels::~CellForConfigChannels() = default;

void CellForConfigChannels::init()
{
    m_splitScreenToolBar = new SplitScreenToolBar(this);
    m_switchChannelsShowToolBar = new SwitchChannelsShowToolBar(this);
    initMenu();
    // Has to follow initMenu(), since it sets the visibility of the actions made there. No
    // sub-window exists yet at this point; createChannelWidget() gives the first one its flag.
    showTurnShowState(m_turnShow.state);

    connect(m_startAction, &QAction::triggered, this,
            &CellForConfigChannels::slotTurnShowStartActionTriggered);
    connect(m_stopAction, &QAction::triggered, this,
            &CellForConfigChannels::slotTurnShowStopActionTriggered);
    connect(m_pauseAction, &QAction::triggered, this,
            &CellForConfigChannels::slotTurnShowPauseActionTriggered);
    connect(m_continueAction, &QAction::triggered, this,
            &CellForConfigChannels::slotTurnShowContinueActionTriggred);
    connect(m_timeSetAction, &QAction::triggered, this,
            &CellForConfigChannels::slotTurnShowTimeSetActionTriggered);
    connect(m_deleteChannelAction, &QAction::triggered, this,
            &CellForConfigChannels::slotDeleteChannelActionTriggered);
    connect(m_deleteAllChannelsAction, &QAction::triggered, this,
            &CellForConfigChannels::slotDeleteAllChannelsActionTriggered);
    connect(m_checkChannelsAction, &QAction::triggered, this,
            &CellForConfigChannels::slotCheckChannelsActionTriggered);
    // The lambda is needed because the signal carries just the number, while the slot has two more
    // parameters that are left to their defaults here.
    connect(m_splitScreenToolBar, &SplitScreenToolBar::signalSplitScreenNum, this,
            [this](int num) { slotSplitScreenNum(num); });

    m_splitScreenToolBar->hide();
    m_switchChannelsShowToolBar->hide();
    setShowNumVisible(false);
    m_channelLayout = new QGridLayout(getWidget());
    m_channelLayout->setContentsMargins(0, 0, 0, 0);
    m_channelLayout->setSpacing(1);
    getWidget()->setAcceptDrops(true);
    // Drops are handled in eventFilter() on the inner widget, whose coordinates are the ones the
    // sub-windows' geometries are given in.
    getWidget()->installEventFilter(this);
    if (m_channelWidgets.isEmpty()) {
        ChannelWidget *first = createChannelWidget(0);
        m_channelLayout->addWidget(first, 0, 0);
        m_channelWidgets.append(first);
    }
}

QAction *CellForConfigChannels::addMenuAction(QMenu *menu, const char *name, const QString &text)
{
    QAction *action = menu->addAction(text);
    action->setObjectName(QLatin1String(name));
    return action;
}

void CellForConfigChannels::initMenu()
{
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("cellMenu"));
    QMenu *turnShowMenu = m_menu->addMenu(tr("Turn Show"));
    turnShowMenu->setObjectName(QStringLiteral("turnShowMenu"));
    m_startAction = addMenuAction(turnShowMenu, "startAction", tr("Start"));
    m_stopAction = addMenuAction(turnShowMenu, "stopAction", tr("Stop"));
    m_pauseAction = addMenuAction(turnShowMenu, "pauseAction", tr("Pause"));
    m_continueAction = addMenuAction(turnShowMenu, "continueAction", tr("Continue"));
    m_timeSetAction = addMenuAction(turnShowMenu, "timeSetAction", tr("Time Set"));
    QMenu *deleteMenu = m_menu->addMenu(tr("Delete Source"));
    deleteMenu->setObjectName(QStringLiteral("deleteMenu"));
    m_deleteChannelAction =
        addMenuAction(deleteMenu, "deleteChannelAction", tr("Delete The Channel"));
    m_deleteAllChannelsAction =
        addMenuAction(deleteMenu, "deleteAllChannelsAction", tr("Delete Cell Channels"));
    m_checkChannelsAction = addMenuAction(m_menu, "checkChannelsAction", tr("Check Source"));
    for (QMenu *menu : {m_menu, turnShowMenu, deleteMenu})
        menu->setProperty("pelko_menu", true);
}

void CellForConfigChannels::resizeEvent(QResizeEvent *event)
{
    CanSelectWithNumWidget::resizeEvent(event);
    const int bottom = height() - 4;
    // The bars lie outside any layout, so they are placed by hand in the bottom corners at every
    // resize, with the same 4 pixel gap below both.
    m_splitScreenToolBar->move(2, bottom - m_splitScreenToolBar->height());
    m_switchChannelsShowToolBar->move(width() - m_switchChannelsShowToolBar->width(),
                                      bottom - m_switchChannelsShowToolBar->height());
}

void CellForConfigChannels::enterEvent(QEvent *event)
{
    CanSelectWithNumWidget::enterEvent(event);
    m_splitScreenToolBar->show();
    // Puts the bar above its sibling widgets, which could otherwise cover it.
    m_splitScreenToolBar->raise();
}

void CellForConfigChannels::leaveEvent(QEvent *event)
{
    CanSelectWithNumWidget::leaveEvent(event);
    m_splitScreenToolBar->hide();
    m_switchChannelsShowToolBar->hide();
}

void CellForConfigChannels::setShowNum(int number)
{
    CanSelectWithNumWidget::setShowNum(number);
    // Only the first physical screen of the decoder plays more than four
    // windows.
    m_splitScreenToolBar->setSplitButtonVisible(9, number == 1);
    m_splitScreenToolBar->setSplitButtonVisible(16, number == 1);
}

// ---------------------------------------------------------------------------
// Sub-windows and channels

ChannelWidget *CellForConfigChannels::createChannelWidget(int index)
{
    auto *widget = new ChannelWidget(getWidget(), index);
    // showTurnShowState() reaches just the sub-windows already in m_channelWidgets, so one built
    // while a turn show runs must pick up the flag here.
    widget->setTurnShowFlag(m_turnShow.state == TurnShowInfo::Started ||
                            m_turnShow.state == TurnShowInfo::Continued);
    connect(widget, &ChannelWidget::signalChannelWidgetDoubleClicked, this,
            &CellForConfigChannels::slotChannelWidgetDoubleClicked);
    return widget;
}

// Changes the grid while keeping the sub-windows that lie in both the old and the new square at
// their row and column. From 2x2 to 3x3 the old indexes 0, 1, 2, 3 become 0, 1, 3, 4 and five new
// ones fill the rest; from 3x3 to 2x2 the old 0, 1, 3, 4 become 0 to 3 and the others go. Channel
// contents are not moved to match, so callers run refreshChannelWidgets() afterwards.
void CellForConfigChannels::resizeChannelWidgets(int num)
{
    const int side = splitSide(num);
    const int oldSide = int(std::lround(std::sqrt(double(m_channelWidgets.size()))));
    if (side == oldSide)
        return;
    QList<ChannelWidget *> kept;
    for (int index = 0; index < m_channelWidgets.size(); ++index) {
        ChannelWidget *widget = m_channelWidgets[index];
        const int row = index / oldSide;
        const int column = index % oldSide;
        if (row < side && column < side) {
            widget->setIndex(row * side + column);
            kept.append(widget);
        } else {
            m_channelLayout->removeWidget(widget);
            widget->hide();
            // Deferred deletion, because an event of this widget may still be on the call stack.
            // Removing it from the layout and hiding it takes it out of view at once.
            widget->deleteLater();
        }
    }
    m_channelWidgets.clear();
    for (int index = 0; index < side * side; ++index) {
        const int row = index / side;
        const int column = index % side;
        ChannelWidget *widget = nullptr;
        if (row < oldSide && column < oldSide) {
            // kept cannot run empty here: it holds exactly the sub-windows of the shared square in
            // row order, and this loop asks for the same places in the same order. They are still
            // at the right place in the layout, so they are not added again.
            widget = kept.takeFirst();
        } else {
            widget = createChannelWidget(index);
            m_channelLayout->addWidget(widget, row, column);
        }
        m_channelWidgets.append(widget);
    }
}

// Positions without a channel yield a default info, which clears the sub-window. The page goes
// back to 0 because the lookup uses the sub-window index as the position, which holds for the
// first page alone.
void CellForConfigChannels::refreshChannelWidgets()
{
    for (ChannelWidget *widget : qAsConst(m_channelWidgets))
        widget->setChannelInfo(m_channels.value(widget->getIndex()));
    m_currentPage = 0;
    m_switchChannelsShowToolBar->setCurrentPage(0);
}

// Rounds up to whole pages: 5 channels in a split of 4 give (5 + 3) / 4 = 2, and no channels give
// 0. It reads the split count, so a new split must be stored before the call.
void CellForConfigChannels::updatePageCount()
{
    const int split = std::max(1, getSplitScreenCount());
    m_switchChannelsShowToolBar->setPageCount((m_channels.size() + split - 1) / split);
    m_switchChannelsShowToolBar->setCurrentPage(0);
}

void CellForConfigChannels::setChannels(const QList<CellChannelInfo> &channels)
{
    // The decoder holds the channels already: they are shown whether the
    // turn show stopped or not.
    const QPointer<CellForConfigChannels> self(this);
    // The wait for the decoder can let the cell be destroyed, hence the check of self before any
    // member is touched. The result is left unread on purpose.
    turnShowControl(Stop);
    if (!self)
        return;
    m_channels.clear();
    // Two channels with the same position do not both survive: the later one in the list replaces
    // the earlier.
    for (const CellChannelInfo &channel : channels)
        m_channels.insert(channel.position, channel);
    updatePageCount();
    refreshChannelWidgets();
    showAllChannelWidgets();
}

void CellForConfigChannels::setChannelToPosition(const CellChannelInfo &info)
{
    const QPointer<CellForConfigChannels> self(this);
    turnShowControl(Stop);
    if (!self)
        return;
    // The position passed in is a sub-window index on the current page, not a key of m_channels,
    // so it is checked against the number of sub-windows.
    if (info.position < 0 || info.position >= m_channelWidgets.size())
        return;
    CellChannelInfo stored = info;
    // Turns the sub-window index into a position within the whole cell: index 2 on page 1 of a
    // split of 4 is stored as 1 * 4 + 2 = 6.
    stored.position = m_currentPage * getSplitScreenCount() + info.position;
    m_channelWidgets[info.position]->setChannelInfo(stored);
    m_channels.insert(stored.position, stored);
}

CellChannelInfo CellForConfigChannels::getChannelAtPosition(int position) const
{
    return m_channels.value(position);
}

// The map is walked in order of position, so a channel assigned more than once is found at its
// lowest position. The result is -1 when the cell does not hold it.
int CellForConfigChannels::getChannelPosition(const QString &channelGuid) const
{
    for (auto it = m_channels.cbegin(); it != m_channels.cend(); ++it) {
        if (it->channelGuid == channelGuid)
            return it.key();
    }
    return -1;
}

// ---------------------------------------------------------------------------
// Splitting

void CellForConfigChannels::slotSplitScreenNum(int num, bool stopTurnShow, bool affectServer)
{
    // Cleared here as well as in turnShowControl(), so no earlier value remains when the turn show
    // is not to be stopped.
    m_left = false;
    if (stopTurnShow) {
        const QPointer<CellForConfigChannels> self(this);
        // A refused stop does not hold the split back; the cell being gone or the operator having
        // left does.
        turnShowControl(Stop);
        // The operator left: the split goes no further.
        if (!self || m_left)
            return;
    }
    // Without affectServer just the view changes, and nothing is asked of the decoder about the
    // split.
    if (affectServer) {
        const Sent sent = send(port()->setCellSplit(getIndex(), num));
        if (sent == Sent::Left)
            return;
        if (sent == Sent::Refused) {
            showPrompt(tr("split screen fail!"));
            return;
        }
    }
    // The order matters: the sub-windows must exist before they are filled, and the split count
    // must be set before the pages are counted from it.
    resizeChannelWidgets(num);
    setSplitScreenCount(num);
    updatePageCount();
    refreshChannelWidgets();
    showAllChannelWidgets();
}

// ---------------------------------------------------------------------------
// Deleting

bool CellForConfigChannels::deleteChannelOfWidget(int index)
{
    if (!turnShowControl(Stop))
        return false;
    // An index outside the grid or an empty sub-window counts as success, since there is nothing
    // to delete. False is kept for a stop or a deletion that was refused or left.
    if (index < 0 || index >= m_channelWidgets.size())
        return true;
    ChannelWidget *widget = m_channelWidgets[index];
    const CellChannelInfo channel = widget->getChannelInfo();
    if (channel.channelGuid.isEmpty() || channel.position == -1)
        return true;
    // The decoder goes first, so a refusal leaves the map and the sub-window as they were. On
    // Sent::Left the cell may no longer exist, and returning at once avoids touching its members.
    if (send(port()->deleteCellChannel(getIndex(), channel.position)) != Sent::Accepted)
        return false;
    m_channels.remove(channel.position);
    widget->setChannelInfo(CellChannelInfo{});
    return true;
}

bool CellForConfigChannels::deleteChannelAtPosition(int position)
{
    if (!turnShowControl(Stop))
        return false;
    if (send(port()->deleteCellChannel(getIndex(), position)) != Sent::Accepted)
        return false;
    m_channels.remove(position);
    // Positions past the grid belong to later pages and have no sub-window to clear, so they leave
    // the map alone.
    if (position >= 0 && position < m_channelWidgets.size())
        m_channelWidgets[position]->setChannelInfo(CellChannelInfo{});
    return true;
}

bool CellForConfigChannels::deleteChannelByGuid(const QString &channelGuid)
{
    return deleteChannelAtPosition(getChannelPosition(channelGuid));
}

bool CellForConfigChannels::deleteAllChannels()
{
    // Each success removes the first key, so the loop ends. It stops at the first failure, keeping
    // the channels not yet deleted, and then returns without reading a member, as the cell may be
    // gone.
    while (!m_channels.isEmpty()) {
        if (!deleteChannelAtPosition(m_channels.firstKey()))
            return false;
    }
    return true;
}

// The guid is taken by value, so it stays valid if the sender goes during the wait. A deletion
// that was left has no known outcome and is reported by its own signal rather than as a failure;
// m_left tells the two apart because turnShowControl() resets it at the start of the deletion.
void CellForConfigChannels::slotDeleteChannelFromCell(QString channelGuid)
{
    const QPointer<CellForConfigChannels> self(this);
    const bool deleted = deleteChannelByGuid(channelGuid);
    if (!self)
        return;
    if (m_left) {
        emit signalDeleteChannelFromCellLeft();
        return;
    }
    emit signalDeleteChannelFromCellFinished(channelGuid, deleted);
}

// ---------------------------------------------------------------------------
// Turn show

void CellForConfigChannels::showTurnShowState(int state)
{
    // The visible actions mirror TurnShowAllowed: Stop and Pause while running, Start when
    // stopped, and Start, Stop and Continue when paused. A state outside the four hides them all.
    const bool running = state == TurnShowInfo::Started || state == TurnShowInfo::Continued;
    m_startAction->setVisible(state == TurnShowInfo::Stopped || state == TurnShowInfo::Paused);
    m_stopAction->setVisible(running || state == TurnShowInfo::Paused);
    m_pauseAction->setVisible(running);
    m_continueAction->setVisible(state == TurnShowInfo::Paused);
    for (ChannelWidget *widget : qAsConst(m_channelWidgets))
        widget->setTurnShowFlag(running);
}

// Asks the decoder to carry out an operation and takes over the new state once it agrees. False
// means an invalid operation, a refusal or a wait that was left, and m_left separates the last
// from the others.
bool CellForConfigChannels::turnShowControl(int operation)
{
    m_left = false;
    if (!isTurnShowState(operation))
        return false;
    // An operation the state does not allow returns true without asking the decoder. Callers can
    // thus request Stop before any change: with the turn show already stopped they simply go on.
    if (!isTurnShowState(m_turnShow.state) || !TurnShowAllowed[m_turnShow.state][operation])
        return true;
    // Indexed by operation, so the order must match the columns of TurnShowAllowed. The texts are
    // only marked for translation here and translated when shown.
    static const char *const failures[] = {
        QT_TR_NOOP("Start turn show fail!"),
        QT_TR_NOOP("Stop turn show fail!"),
        QT_TR_NOOP("Pause turn show fail!"),
        QT_TR_NOOP("Continue turn show fail!"),
    };
    // A copy carries the wanted state to the decoder, so m_turnShow still holds the old one after
    // a refusal.
    TurnShowInfo turnShow = m_turnShow;
    turnShow.state = operation;
    const Sent sent = send(port()->setTurnShow(getIndex(), turnShow, getSplitScreenCount()));
    if (sent == Sent::Left)
        return false;
    if (sent == Sent::Refused) {
        showPrompt(tr(failures[operation]));
        return false;
    }
    showTurnShowState(operation);
    m_turnShow.state = operation;
    return true;
}

void CellForConfigChannels::slotTurnShowStartActionTriggered()
{
    turnShowControl(Start);
}

void CellForConfigChannels::slotTurnShowStopActionTriggered()
{
    turnShowControl(Stop);
}

void CellForConfigChannels::slotTurnShowPauseActionTriggered()
{
    turnShowControl(Pause);
}

void CellForConfigChannels::slotTurnShowContinueActionTriggred()
{
    turnShowControl(Continue);
}

void CellForConfigChannels::slotTurnShowTimeSetActionTriggered()
{
    m_left = false;
    // On the heap: the wall may be rebuilt while it runs, and the dialog go
    // with its cell.
    const QPointer<TurnShowTimeSetDlg> dialog = new TurnShowTimeSetDlg(m_turnShow.interval, this);
    // The result goes into a local before the dialog pointer is checked. A null pointer then means
    // the dialog was destroyed during exec(), possibly with this cell, so no member may be used.
    const bool accepted = dialog->exec() == QDialog::Accepted;
    if (!dialog)
        return;
    const int interval = dialog->turnShowTime();
    delete dialog.data();
    if (!accepted)
        return;
    // The decoder receives the whole turn show info, so the current state goes along unchanged
    // with the new interval.
    TurnShowInfo turnShow = m_turnShow;
    turnShow.interval = interval;
    const Sent sent = send(port()->setTurnShow(getIndex(), turnShow, getSplitScreenCount()));
    if (sent == Sent::Left)
        return;
    if (sent == Sent::Refused) {
        showPrompt(tr("Set turn show time fail!"));
        return;
    }
    m_turnShow.interval = interval;
}

// ---------------------------------------------------------------------------
// Enlarging and merging

int CellForConfigChannels::visibleChannelWidgetCount() const
{
    // isHidden() looks at the widget's own hidden flag, whereas isVisible() would also be false
    // for every sub-window while a parent is not shown.
    return int(std::count_if(m_channelWidgets.cbegin(), m_channelWidgets.cend(),
                             [](const ChannelWidget *widget) { return !widget->isHidden(); }));
}

// Steps through the views by repeated double clicks. With a split of 4 and several cells, the
// first enlarges the sub-window within its cell, the second asks for the other cells to be hidden,
// and the third brings back both sub-windows and cells. A lone cell skips the second step, and an
// unsplit cell just passes the click on with its index.
void CellForConfigChannels::slotChannelWidgetDoubleClicked(int index)
{
    if (index < 0 || index >= m_channelWidgets.size())
        return;
    if (m_turnShow.state != TurnShowInfo::Stopped) {
        showPrompt(tr("Forbid to melting flat while turn show!"));
        return;
    }
    const bool loneCell = getPeerWidgetCount() == 1;
    if (getSplitScreenCount() == 1) {
        if (!loneCell)
            emit signalCellDoubleClicked(getIndex());
        return;
    }
    if (visibleChannelWidgetCount() >= 2) {
        // Sub-windows hold their own index as position, so this is a valid argument for
        // showOneChannelWidget() while the first page is shown.
        showOneChannelWidget(m_channelWidgets[index]->getChannelInfo().position);
    } else if (loneCell) {
        showAllChannelWidgets();
    } else if (!m_otherCellsHidden) {
        // The grid may refuse and clear the flag again.
        m_otherCellsHidden = true;
        emit signalHideCellsButThisIndex(getIndex());
    } else {
        showAllChannelWidgets();
        m_otherCellsHidden = false;
        emit signalShowAllCells();
    }
}

// Hides all sub-windows but the one at the position, counted from the start of the current page:
// on page 0, position 2 leaves the third sub-window. A position that is not on the page would hide
// them all, so callers check it first.
void CellForConfigChannels::showOneChannelWidget(int position)
{
    if (position == -1)
        return;
    const int first = m_currentPage * getSplitScreenCount();
    for (ChannelWidget *widget : qAsConst(m_channelWidgets))
        widget->setVisible(widget->getIndex() + first == position);
    // Its result is not read: nobody waits for it.
    sendToDecoder(port()->setWindowZoom(getIndex(), position, 1));
    setSplitLineVisible(false);
    m_enlargedPosition = position;
}

void CellForConfigChannels::showAllChannelWidgets()
{
    for (ChannelWidget *widget : qAsConst(m_channelWidgets))
        widget->show();
    setSplitLineVisible(true);
    // The zoom is switched off at the decoder only if this cell had a window enlarged, so an
    // ordinary redraw after a split or a read sends nothing.
    if (m_enlargedPosition != -1)
        sendToDecoder(port()->setWindowZoom(getIndex(), 0, 0));
    m_enlargedPosition = -1;
}

// ---------------------------------------------------------------------------
// Loading

void CellForConfigChannels::loadFromServer()
{
    // Waits for the answer and leaves the cell as it was if none came. refreshFromServer() applies
    // the same read without waiting.
    const COMMONUSELIB::PeerReply<CellRead> reply =
        waitForDecoder<CellRead>(this, port()->readCell(getIndex(), m_turnShow));
    if (!reply.answered())
        return;
    applyRead(reply.value);
}

void CellForConfigChannels::refreshFromServer()
{
    // Posted rather than waited for, because send() calls this just after the operator left a
    // wait. The answer is applied when it arrives, and any other end is ignored.
    postToDecoder<CellRead>(this, port()->readCell(getIndex(), m_turnShow),
                            [this](COMMONUSELIB::PeerCall::End end, CellRead read) {
                                if (end == COMMONUSELIB::PeerCall::End::Answered)
                                    applyRead(read);
                            });
}

// Brings the whole cell in line with what the decoder reported. The channels are taken over and
// announced before the split is looked at, so an open check dialog gets its new list even when a
// split of 0 or less ends the work here.
void CellForConfigChannels::applyRead(const CellRead &read)
{
    m_channels = port()->cellChannelsOf(read.channels);
    emit signalChannelsRead(m_channels.values());
    const int split = read.channels.split;
    if (split <= 0)
        return;
    resizeChannelWidgets(split);
    setSplitScreenCount(split);
    updatePageCount();
    refreshChannelWidgets();
    // Clears any earlier enlargement first, so the zoom that was read starts from a full grid.
    showAllChannelWidgets();
    const int enlarged = read.zoom.window;
    // A window the cell's split does not hold would hide every sub-window:
    // it reads as none, and nothing goes back to the decoder for it.
    if (enlarged >= 0 && enlarged < getSplitScreenCount())
        showOneChannelWidget(enlarged);
    // A state the decoder names otherwise stays as it was.
    if (read.turnShow.result == 0)
        m_turnShow = read.turnShow.info;
    // Comes after the resize, so the flag reaches the sub-windows of the new grid, and it also
    // sets the menu when the state did not change.
    showTurnShowState(m_turnShow.state);
}

// ---------------------------------------------------------------------------
// Drag and drop, context menu

int CellForConfigChannels::channelWidgetAt(const QPoint &point) const
{
    // The point must be in the inner widget's coordinates. Hidden sub-windows are skipped because
    // they can keep their old geometry while another is enlarged. The gap between sub-windows
    // gives -1.
    for (const ChannelWidget *widget : m_channelWidgets) {
        if (!widget->isHidden() && widget->geometry().contains(point))
            return widget->getIndex();
    }
    return -1;
}

// Returning false lets the inner widget still receive the drag events after they are noted here. A
// drag that leaves reports -1 in place of a cell index.
bool CellForConfigChannels::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == getWidget()) {
        switch (event->type()) {
        case QEvent::DragEnter:
            // Qt delivers no drop to a widget that did not accept the drag on entry.
            static_cast<QDragEnterEvent *>(event)->acceptProposedAction();
            emit signalWidgetIsChecked(getIndex());
            return false;
        case QEvent::DragLeave:
            emit signalWidgetIsChecked(-1);
            return false;
        case QEvent::Drop:
            // The argument is the index of the sub-window under the cursor, or -1 for a drop
            // between them, so receivers must expect -1.
            emit signalSetSelChannelsToCheckedCell(
                channelWidgetAt(static_cast<QDropEvent *>(event)->pos()));
            return false;
        default:
            break;
        }
    }
    return CanSelectWithNumWidget::eventFilter(watched, event);
}

void CellForConfigChannels::contextMenuEvent(QContextMenuEvent *event)
{
    if (m_channels.isEmpty())
        return;
    // Remembered for slotDeleteChannelActionTriggered(), which runs after this handler has
    // returned and no longer knows where the click was.
    m_menuWindow = channelWidgetAt(getWidget()->mapFrom(this, event->pos()));
    // Not exec(): the actions' slots run from the event loop, so nothing
    // nests a modal loop inside the menu's.
    m_menu->popup(QCursor::pos());
}

void CellForConfigChannels::slotDeleteChannelActionTriggered()
{
    // The click may have hit no sub-window, and the grid may have shrunk while the menu was open,
    // so the stored index is checked again before use.
    if (m_menuWindow < 0 || m_menuWindow >= m_channelWidgets.size())
        return;
    const CellChannelInfo channel = m_channelWidgets[m_menuWindow]->getChannelInfo();
    if (channel.channelGuid.isEmpty()) {
        showPrompt(tr("no channel is selected!"));
        return;
    }
    const QPointer<CellForConfigChannels> self(this);
    // The name is escaped so that characters such as < in it show as text and not as markup. self
    // is tested after the question, since the cell can go while it is open;
    // deleteChannelOfWidget() then checks the index once more.
    if (askQuestion(
            tr("Make sure delete the channel:%1?").arg(channel.channelName.toHtmlEscaped())) &&
        self)
        deleteChannelOfWidget(m_menuWindow);
}

void CellForConfigChannels::slotDeleteAllChannelsActionTriggered()
{
    const QPointer<CellForConfigChannels> self(this);
    // The order of the conditions counts: an empty cell asks nothing, and self is read after the
    // question has been answered.
    if (!m_channels.isEmpty() && askQuestion(tr("Make sure clear cell channels?")) && self)
        deleteAllChannels();
}

void CellForConfigChannels::slotCheckChannelsActionTriggered()
{
    // On the heap: it goes with the cell should the wall be rebuilt meanwhile.
    const QPointer<CellChannelsCheckDlg> dialog = new CellChannelsCheckDlg(this);
    dialog->setCellChannels(m_channels.values());
    // The dialog and the cell work in a loop: the dialog asks for a deletion,
    // slotDeleteChannelFromCell() carries it out, and one of the two signals connected here
    // reports how it ended.
    connect(this, &CellForConfigChannels::signalDeleteChannelFromCellFinished, dialog,
            &CellChannelsCheckDlg::slotDeleteChannelFromTable);
    connect(this, &CellForConfigChannels::signalDeleteChannelFromCellLeft, dialog,
            &CellChannelsCheckDlg::slotDeletionLeft);
    // A deletion left after the decoder had begun it: the cell is read
    // again, and the dialog lists what the decoder holds.
    connect(this, &CellForConfigChannels::signalChannelsRead, dialog,
            &CellChannelsCheckDlg::setCellChannels);
    connect(dialog, &CellChannelsCheckDlg::signalDeleteChannelFromCell, this,
            &CellForConfigChannels::slotDeleteChannelFromCell);
    dialog->exec();
    // If the dialog went with the cell, the pointer is null and the delete does nothing. No member
    // is used after exec(), so the slot can end even without its cell.
    delete dialog.data();
}

// Reduces a decoder call to three outcomes. Left covers a destroyed cell as well as a wait that
// was broken off or timed out, so callers must return on it without touching members.
CellForConfigChannels::Sent CellForConfigChannels::send(BaseCall<int> call)
{
    const DecoderReply reply = askDecoder(this, std::move(call));
    // Tested before anything else, since the lines below write m_left and may start a read on this
    // cell.
    if (reply.ownerGone)
        return Sent::Left;
    // Past its limit the call holds the connection, which the page ends and
    // tells.
    if (reply.left() || reply.timedOut()) {
        // Lets callers that pass on a plain false, such as the deletions, tell a wait that was
        // left from a refusal.
        m_left = true;
        // The decoder will run what it took: the cell shows that once it
        // answers.
        if (reply.leftTaken())
            refreshFromServer();
        return Sent::Left;
    }
    return reply.accepted() ? Sent::Accepted : Sent::Refused;
}

bool CellForConfigChannels::askQuestion(const QString &text)
{
    return askOkCancel(this, tr("Prompt"), text);
}

void CellForConfigChannels::showPrompt(const QString &text)
{
    showOkNotice(this, tr("Prompt"), text);
}

} // namespace PELKO_DIGITALMATRIX_MODULE
