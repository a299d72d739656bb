/*
 * Shows the saved views as a tree and opens, adds, deletes and edits them. The base class fills
 * the tree from the user manager and keeps it current through that object's add, delete and edit
 * signals; the derived class adds a "New View" entry, the menu actions and the opening of a view
 * in the player. The menu slots do not touch the nodes themselves: they open a dialog or call the
 * user manager, and the signals bring the change back to the tree. Both classes share currentView,
 * which the signal slots and openView overwrite.
 */
#include <modulehost/playerviewcore.h>
#include <modulehost/playerviewtree.h>
#include <modulehost/treenodeitem.h>
#include <modulehost/treenodemenu.h>
#include <modulehost/viewdialogs.h>

#include "waitscope_p.h"

#include <cfgparser/pelkomessagebox.h>
#include <pelkodatacenter/usermanagercore.h>

#include <QAction>
#include <QLocale>
#include <QTreeWidget>

using DATACore::UserManagerCore;

namespace MODULEHost {

namespace {

const char ViewIcon[] = ":/images/custom_node_icon.png";
const char NewViewIcon[] = ":/images/new_view_node_icon.png";
const char DefaultViewIcon[] = ":/images/divide_node_icon.png";

} // namespace

ShortCutViewTree::ShortCutViewTree(QWidget *parent) : CustomTree(parent), m_collator(QLocale())
{
    initViewTree();
    UserManagerCore *core = UserManagerCore::instance();
    connect(core, &UserManagerCore::signalAddView, this, &ShortCutViewTree::slotAddViewNode);
    connect(core, &UserManagerCore::signalDeleteView, this, &ShortCutViewTree::slotDelViewNode);
    connect(core, &UserManagerCore::signalEditView, this, &ShortCutViewTree::slotEditViewName);
    // Needed after loading: slotAddViewNode makes each view it adds the current one, so the last
    // loaded view would otherwise remain current though none is open.
    clearCurrentView();
}

ShortCutViewTree::~ShortCutViewTree() = default;

void ShortCutViewTree::initTree()
{
    initViewTree();
}

void ShortCutViewTree::initViewTree()
{
    // Appends a root without removing an earlier one, so the tree should be empty when this runs.
    m_rootNode = new QTreeWidgetItem(treeWidget(), 0);
    m_rootNode->setText(0, tr("Custom View"));
    m_rootNode->setIcon(0, QIcon(QLatin1String(ViewIcon)));
    for (const UViewInfo &view : UserManagerCore::instance()->GetView(QString()))
        slotAddViewNode(view);
}

void ShortCutViewTree::clearCurrentView()
{
    currentView = UViewInfo();
    currentView.divide = -1;
}

// Accepts null, so callers can pass currentItem() unchecked. The item type tells saved views from
// the root and from the "New View" entry, which is also a child of the root.
bool ShortCutViewTree::isViewNode(const QTreeWidgetItem *item)
{
    return item && item->type() == SavedViewNodeType;
}

QTreeWidgetItem *ShortCutViewTree::viewNode(const QString &guid) const
{
    for (int i = 0; i < m_rootNode->childCount(); ++i) {
        QTreeWidgetItem *child = m_rootNode->child(i);
        if (isViewNode(child) && child->data(0, NodeGuidRole).toString() == guid)
            return child;
    }
    return nullptr;
}

void ShortCutViewTree::slotAddViewNode(const UViewInfo &view)
{
    // Created without a parent so that its place can be chosen first; insertChild then hands it to
    // the root.
    auto *node = new QTreeWidgetItem(SavedViewNodeType);
    node->setText(0, view.name);
    node->setData(0, NodeGuidRole, view.guid);
    node->setData(0, NodeDivideRole, view.divide);
    node->setData(0, NodeTypeRole, SavedViewNodeType);
    node->setIcon(0, QIcon(QLatin1String(ViewIcon)));
    // After the last view node whose name collates before or equal to it.
    int position = 0;
    // Searching from the end puts a view behind others of equal name and skips the "New View"
    // entry. With children A, C, New View, adding B passes New View and C, stops at A (index 0)
    // and inserts at 1; with no match it goes to 0.
    for (int i = m_rootNode->childCount() - 1; i >= 0; --i) {
        const QTreeWidgetItem *child = m_rootNode->child(i);
        if (isViewNode(child) && m_collator.compare(child->text(0), view.name) <= 0) {
            position = i + 1;
            break;
        }
    }
    m_rootNode->insertChild(position, node);
    currentView = view;
}

void ShortCutViewTree::slotDelViewNode(const QString &guid)
{
    // Runs backwards because takeChild shifts the later children down. takeChild also gives up
    // ownership, hence the delete.
    for (int i = m_rootNode->childCount() - 1; i >= 0; --i) {
        QTreeWidgetItem *child = m_rootNode->child(i);
        if (isViewNode(child) && child->data(0, NodeGuidRole).toString() == guid)
            delete m_rootNode->takeChild(i);
    }
}

void ShortCutViewTree::slotEditViewName(const UViewInfo &view)
{
    if (QTreeWidgetItem *node = viewNode(view.guid)) {
        // The node keeps its place even if the new name would sort elsewhere.
        node->setText(0, view.name);
        node->setData(0, NodeDivideRole, view.divide);
    }
    currentView = view;
}

PlayerViewTree::PlayerViewTree(QWidget *parent) : ShortCutViewTree(parent)
{
    // The base constructor has already built the root and loaded the views, so the "New View"
    // entry added here ends up behind them.
    initPlayerTree();
    connect(treeWidget(), &QTreeWidget::itemDoubleClicked, this, &PlayerViewTree::slotItemClicked);
    connect(nodeMenu()->newViewAction(), &QAction::triggered, this,
            &PlayerViewTree::slotAddViewActionClicked);
    connect(nodeMenu()->deleteViewAction(), &QAction::triggered, this,
            &PlayerViewTree::slotDelViewActionClicked);
    connect(nodeMenu()->editViewAction(), &QAction::triggered, this,
            &PlayerViewTree::slotEditViewActionClicked);
    // The delete and edit actions work on currentItem(), one view at a time.
    setSelectionMode(QAbstractItemView::SingleSelection);
    clearCurrentView();
}

PlayerViewTree::~PlayerViewTree() = default;

void PlayerViewTree::initTree()
{
    initPlayerTree();
}

void PlayerViewTree::initPlayerTree()
{
    // A second top-level node: the context menu offers editing and deleting
    // only in a tree with two.
    m_defaultViewNode = new QTreeWidgetItem(treeWidget(), 0);
    m_defaultViewNode->setText(0, tr("Default View"));
    m_defaultViewNode->setIcon(0, QIcon(QLatin1String(DefaultViewIcon)));
    m_defaultViewNode->setHidden(true);
    // An item's type is fixed at construction and the root was made with 0, so its kind is stored
    // as data instead.
    rootNode()->setData(0, NodeTypeRole, ViewRootNodeType);
    m_newViewNode = new QTreeWidgetItem(rootNode(), NewViewNodeType);
    m_newViewNode->setText(0, tr("New View"));
    m_newViewNode->setIcon(0, QIcon(QLatin1String(NewViewIcon)));
}

// Connected to the double click, despite its name. Nodes of other types, such as the root, do
// nothing here.
void PlayerViewTree::slotItemClicked(QTreeWidgetItem *item, int)
{
    if (!item)
        return;
    if (item->type() == NewViewNodeType)
        slotAddViewActionClicked();
    else if (isViewNode(item))
        openView(item);
}

void PlayerViewTree::slotClearViewSource()
{
    WaitScope wait(tr("Deleting view..."));
    PlayerViewCore *player = PlayerViewCore::instance();
    player->DisconnectAll(1);
    const int windows = player->GetWindowNum();
    // Windows count from 1, so the last number is included: with four windows this cleans 1, 2, 3
    // and 4.
    for (int window = 1; window <= windows; ++window)
        player->CleanChnInfo(window);
}

// Clears the old pictures, splits the window area as saved, then connects the view's channels one
// by one. The split comes before the connects because each channel goes to a position within the
// new layout.
void PlayerViewTree::openView(QTreeWidgetItem *item)
{
    const QString guid = item->data(0, NodeGuidRole).toString();
    const int divide = item->data(0, NodeDivideRole).toInt();
    slotClearViewSource();
    {
        WaitScope wait(tr("Searching..."));
        PlayerViewCore *player = PlayerViewCore::instance();
        player->DisconnectAll(1);
        player->spliteWindow(static_cast<SplitNum>(divide));
        UserManagerCore *core = UserManagerCore::instance();
        for (const UViewChannelInfo &channel : core->GetViewChannel(guid)) {
            // A saved view opens only what the role may watch; the others'
            // windows stay empty.
            if (!core->isChannelListed(DATACore::AreaList::RoleVideoAreas,
                                       channel.channel.channelGuid))
                continue;
            AllPlayViewInfo info = core->getPlayerInfoByGuid(channel.channel.channelGuid);
            // The window saved with the view replaces the position that came with the channel's
            // player info.
            info.position = channel.position;
            // A channel that does not connect leaves its window empty; the
            // others still open.
            player->Connect(info);
        }
    }
    // Set whether or not the channels connected.
    currentView.guid = guid;
    currentView.name = item->text(0);
    currentView.divide = divide;
}

void PlayerViewTree::slotAddViewActionClicked()
{
    // Runs before the dialog opens, so the windows are emptied even if the user then cancels.
    slotClearViewSource();
    AddViewDlg dialog;
    dialog.exec();
}

void PlayerViewTree::slotDelViewActionClicked()
{
    QTreeWidgetItem *item = currentItem();
    if (!isViewNode(item))
        return;
    if (PARSERCFG::PelkomessageBox::warning(
            this, tr("Delete View"), tr("The operation will delete the view,continue?"),
            PARSERCFG::PelkomessageBox::Ok | PARSERCFG::PelkomessageBox::Cancel) !=
        PARSERCFG::PelkomessageBox::Ok)
        return;
    bool deleted = false;
    {
        WaitScope wait(tr("Deleting view..."));
        // Do not use item after this call: if the deletion is signalled at once, slotDelViewNode
        // has already freed it. The inner block ends the wait before an error box can appear.
        deleted = UserManagerCore::instance()->DeleteView(item->data(0, NodeGuidRole).toString());
    }
    clearCurrentView();
    if (!deleted)
        PARSERCFG::PelkomessageBox::error(this, tr("Delete View"), tr("Delete view fail!"),
                                          PARSERCFG::PelkomessageBox::Ok);
}

void PlayerViewTree::slotEditViewActionClicked()
{
    QTreeWidgetItem *item = currentItem();
    if (!isViewNode(item))
        return;
    int divide = item->data(0, NodeDivideRole).toInt();
    // A stored 0, which is also what toInt() gives for missing data, is offered as 4; a 9 stays 9.
    if (divide == 0)
        divide = 4;
    EditViewDlg dialog;
    dialog.setViewInfo(item->data(0, NodeGuidRole).toString(), item->text(0), divide);
    dialog.exec();
}

} // namespace MODULEHost
