/*
 * Shows the views as top-level tree nodes with their channels below, lets the user search view
 * names, and sends the selected view to one monitor of the decoder. setViews fills the tree and,
 * beside it, the lists that slotSetSource later reads to get from a node's guid and name back to
 * split and channels. slotSetSource checks the selection, stops the turn show, announces the split
 * by signal and then submits the channels. The search keeps raw pointers to tree items, so its
 * hits are valid only until the tree is filled again.
 */
#include <Pelko_digitalMatrix/matrixviewtree.h>

#include "customsearchedit.h"
#include "serversetuptreeitem.h"
#include "sourcesubmission_p.h"

#include <Pelko_commonUseLib/channelrecord.h>
#include <Pelko_commonUseLib/messagebox.h>
#include <Pelko_digitalMatrix/digitalmatrixinteractionport.h>
#include <pelkodatacenter/usermanagercore.h>

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QLoggingCategory>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <algorithm>
#include <utility>
#include <vector>

namespace PELKO_DIGITALMATRIX_MODULE {

namespace {

Q_LOGGING_CATEGORY(viewLog, "pelko.digitalmatrix.view")

const char GreyText[] = "color:rgb(100,100,100);";
// Marks channel rows. View nodes keep the item's default type, which must differ from this value,
// because slotSetSource tells the two apart by it.
constexpr int ChannelNode = 1;

// The cast is unchecked and holds because setViews creates the tree's items as
// ServerSetupTreeItem; adding a plain QTreeWidgetItem would break it.
ServerSetupTreeItem *node(QTreeWidgetItem *item)
{
    return static_cast<ServerSetupTreeItem *>(item);
}

} // namespace

MatrixViewTree::MatrixViewTree(QWidget *parent) : QWidget(parent)
{
    setupUi();
    // Lets eventFilter see the button's focus changes without subclassing the button.
    m_searchButton->installEventFilter(this);
    connect(m_searchEdit, &CustomSearchEdit::sigLostFocus, this,
            &MatrixViewTree::slotEditLostFocus);
    connect(m_searchEdit, &CustomSearchEdit::sigDoSearch, this, &MatrixViewTree::slotDoSearch);
    m_searchPosition = 0;
    m_searchEdit->setProperty("searchLinEdit", true);
}

MatrixViewTree::~MatrixViewTree() = default;

void MatrixViewTree::setupUi()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("PELKO_DIGITALMATRIX_MODULE__MatrixViewTree"));
    resize(400, 300);
    setWindowTitle(tr("Form"));
    auto *outer = new QGridLayout(this);
    outer->setObjectName(QStringLiteral("gridLayout_2"));
    m_widget = new QWidget(this);
    m_widget->setObjectName(QStringLiteral("widget"));
    auto *grid = new QGridLayout(m_widget);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    m_searchEdit = new CustomSearchEdit(m_widget);
    m_searchEdit->setObjectName(QStringLiteral("_searchEdit"));
    m_searchEdit->setMinimumSize(0, 25);
    m_searchEdit->setMaximumSize(16777215, 25);
    m_searchEdit->setPlaceholderText(tr("Search..."));
    m_searchButton = new QPushButton(m_widget);
    m_searchButton->setObjectName(QStringLiteral("_searchButton"));
    m_searchButton->setFixedSize(25, 25);
    m_searchButton->setText(QString());
    grid->addWidget(m_searchEdit, 0, 0);
    grid->addWidget(m_searchButton, 0, 1);
    outer->addWidget(m_widget, 0, 0);
    m_treeWidget = new QTreeWidget(this);
    m_treeWidget->setObjectName(QStringLiteral("_treeWidget"));
    m_treeWidget->setColumnCount(1);
    m_treeWidget->headerItem()->setText(0, QStringLiteral("1"));
    m_treeWidget->setHeaderHidden(true);
    outer->addWidget(m_treeWidget, 1, 0);
    // Connects on__searchButton_clicked through the object name "_searchButton", so it has to come
    // after the names are set. Renaming the button or the slot alone would drop the connection.
    QMetaObject::connectSlotsByName(this);
}

void MatrixViewTree::setMonitorIndex(int index)
{
    m_monitorIndex = index;
}

// Optional: without a function slotSetSource works with connection number 0.
void MatrixViewTree::setConnectionCheck(std::function<int()> connection)
{
    m_connection = std::move(connection);
}

void MatrixViewTree::setViews(const QList<UViewInfo> &views,
                              const QList<UViewChannelInfo> &channels)
{
    // Cleared ahead of the tree, because the hits point to items that the tree's clear deletes.
    m_searchHits.clear();
    m_searchPosition = 0;
    m_treeWidget->clear();
    m_viewList = views;
    m_viewChannels.clear();
    const auto *core = DATACore::UserManagerCore::instance();
    for (const UViewInfo &view : views) {
        auto *viewNode = new ServerSetupTreeItem(m_treeWidget, {view.name});
        viewNode->setChannelGuid(view.guid);
        QList<UViewChannelInfo> own;
        // Keeps a channel only if it belongs to this view and the user manager lists it under the
        // role's video areas; others get neither a node nor an entry in m_viewChannels.
        for (const UViewChannelInfo &channel : channels) {
            if (channel.viewGuid == view.guid &&
                core->isChannelListed(DATACore::AreaList::RoleVideoAreas,
                                      channel.channel.channelGuid))
                own.append(channel);
        }
        // Orders by position; channels with equal positions keep the order in which they came in.
        // Positions 2, 0, 1 become 0, 1, 2, and the nodes below follow that order.
        std::stable_sort(own.begin(), own.end(),
                         [](const UViewChannelInfo &a, const UViewChannelInfo &b) {
                             return a.position < b.position;
                         });
        for (const UViewChannelInfo &channel : qAsConst(own)) {
            auto *channelNode = new ServerSetupTreeItem(viewNode, {channel.channel.channelName});
            channelNode->setNodeType(ChannelNode);
            channelNode->setChannelGuid(channel.channel.channelGuid);
            channelNode->setChannelName(channel.channel.channelName);
        }
        // Keyed by name, not guid, so views that share a name add their channels to one entry;
        // slotSetSource narrows the entry down again by the channel nodes under the chosen view.
        m_viewChannels[view.name] += own;
    }
}

void MatrixViewTree::warn(const QString &title, const QString &text)
{
    COMMONUSELIB::MessageBox::warning(m_treeWidget, title, text, COMMONUSELIB::MessageBox::Ok);
}

// Returns without sending when the selection is not a usable view. Otherwise the order is stop,
// split, channels, and sigSetViewFinished comes only once the channels are taken.
void MatrixViewTree::slotSetSource()
{
    const int monitor = m_monitorIndex;
    m_pendingChannels.clear();
    // Everything is checked before anything goes to the decoder, the turn
    // show's stop included: only a top-level view node of a known view counts.
    const QList<QTreeWidgetItem *> selected = m_treeWidget->selectedItems();
    QTreeWidgetItem *viewNode = selected.isEmpty() ? nullptr : selected.first();
    const QString viewGuid = viewNode ? node(viewNode)->channelGuid() : QString();
    QList<int> splits;
    // An empty list afterwards means the guid belongs to no known view, which the next check turns
    // into a warning. With no selection the guid is empty, but the null test on the node decides
    // that case.
    for (const UViewInfo &view : qAsConst(m_viewList)) {
        if (view.guid == viewGuid)
            splits.append(view.divide);
    }
    if (!viewNode || viewNode->parent() || node(viewNode)->nodeType() == ChannelNode ||
        splits.isEmpty()) {
        warn(tr("View Error!"), tr("Please select a view to set!"));
        return;
    }
    if (std::any_of(splits.cbegin(), splits.cend(), [](int split) { return split > MaxWindows; })) {
        warn(tr("Error"), tr("The channels of view can't more than 25!"));
        return;
    }

    // The turn show's stop and the split go to the decoder first, on the
    // same line; the channels then while the operator waits.
    const int connection = m_connection ? m_connection() : 0;
    DigitalMatrixInteractionPort *port = DigitalMatrixInteractionPort::instance();
    port->sendToMatrix(port->groupPollingCtrl(monitor, POLLING_STOP));
    int splitCount = 0;
    // A slot connected to the split signal may delete this widget. The guarded pointer turns null
    // then, and the function leaves before touching a member again.
    const QPointer<MatrixViewTree> tree(this);
    for (int split : qAsConst(splits)) {
        splitCount = split;
        emit sigSpliteButtonClicked(splitCount);
        if (!tree)
            return;
    }
    // The view's channels are the channel nodes that follow its node.
    const QList<UViewChannelInfo> viewChannels = m_viewChannels.value(viewNode->text(0));
    // The iterator walks the tree depth first, so stepping past the view node yields its children
    // one after another. The loop ends at the next view node or at the end of the tree; a view
    // without channels gives an empty list.
    QTreeWidgetItemIterator it(viewNode);
    for (++it; *it && node(*it)->nodeType() == ChannelNode; ++it) {
        for (const UViewChannelInfo &channel : viewChannels) {
            if (channel.channel.channelGuid == node(*it)->channelGuid())
                m_pendingChannels.append(channel);
        }
    }
    std::vector<_ST_ChnInfo> records;
    records.reserve(size_t(m_pendingChannels.size()));
    for (const UViewChannelInfo &channel : qAsConst(m_pendingChannels)) {
        _ST_ChnInfo record =
            COMMONUSELIB::makeChannelRecord(channel.channel.channelGuid, channel.position);
        // The decoder takes the device's port from its own configuration.
        record.nDevPort = 0;
        qCDebug(viewLog) << "view channel" << record.szDevIP << record.szUser << record.nChannel
                         << record.nWindow;
        records.push_back(record);
    }
    m_pendingChannels.clear();
    // Passes the connection number read before the stop was sent along with the check itself, so
    // the earlier value is at hand during the wait.
    const SourceSent sent =
        sendSource(this, tr("Setting source..."), {port->setVideoRes(monitor, std::move(records))},
                   m_connection, connection);
    // The dialog stays unless the decoder took the channels.
    if (sent == SourceSent::Refused)
        warn(tr("Error"), tr("Set channels to the monitor fail!"));
    // Only a refusal brings up the warning; any other result short of taken ends here without a
    // message or the finished signal.
    if (sent != SourceSent::Taken)
        return;
    emit sigSetViewFinished(splitCount);
}

// Finds top-level nodes, so views but not channels, whose name contains the key in any letter
// case, and selects the first. An empty key or no match leaves the tree's selection alone but
// empties the hits, which makes the search button do nothing.
void MatrixViewTree::slotDoSearch()
{
    m_searchPosition = 0;
    m_searchHits.clear();
    const QString key = m_searchEdit->searchText();
    if (key.isEmpty())
        return;
    for (QTreeWidgetItemIterator it(m_treeWidget); *it; ++it) {
        if (!(*it)->parent() && (*it)->text(0).contains(key, Qt::CaseInsensitive))
            m_searchHits.append(*it);
    }
    if (m_searchHits.isEmpty())
        return;
    m_treeWidget->clearSelection();
    m_searchHits.first()->setSelected(true);
    m_treeWidget->setCurrentItem(m_searchHits.first());
    // Holds the one-based number of the selected hit, which is also the zero-based index of the
    // next one.
    m_searchPosition = 1;
}

// Moves the selection to the next hit and wraps at the end. With three hits and position 1, hit 0
// is deselected, hit 1 selected and the position becomes 2. At position 3, hit 2 is deselected, 3
// % 3 = 0 selects the first, and the position is 1 again.
void MatrixViewTree::on__searchButton_clicked()
{
    const int hits = m_searchHits.size();
    if (hits == 0)
        return;
    m_searchHits.at((m_searchPosition - 1 + hits) % hits)->setSelected(false);
    QTreeWidgetItem *next = m_searchHits.at(m_searchPosition % hits);
    next->setSelected(true);
    if (next->parent())
        next->parent()->setExpanded(true);
    m_treeWidget->scrollToItem(next);
    m_searchPosition = m_searchPosition % hits + 1;
}

// Acts only when the focus went to the search button: the edit's text is then set to its search
// text. For any other focus target the edit is left as it is.
void MatrixViewTree::slotEditLostFocus()
{
    if (QApplication::focusWidget() == m_searchButton)
        m_searchEdit->setText(m_searchEdit->searchText());
}

// Greys the edit's text when the search button loses focus. The event is passed on rather than
// swallowed, so the button still handles its own focus change.
bool MatrixViewTree::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_searchButton && event->type() == QEvent::FocusOut)
        m_searchEdit->setStyleSheet(QLatin1String(GreyText));
    return QWidget::eventFilter(watched, event);
}

} // namespace PELKO_DIGITALMATRIX_MODULE
