#pragma once

// The areas and channels of the channel group tree tests, added through the
// data center on the test's local store, and the helpers that drive the tree
// as the operator does: the tree in a window, nodes found by their text, check
// boxes clicked with the mouse.

#include <pelkodatacenter/userdatacache.h>
#include <pelkodatacenter/usermanagercore.h>

#include <QLineEdit>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>
#include <QVariant>

namespace grouptreesite {

struct Device
{
    QString name = QStringLiteral("Gate");
    QString devNo = QStringLiteral("A1");
    int type = 2;
    QString ip = QStringLiteral("10.0.0.1");
    QString user = QStringLiteral("admin");
    QString password = QStringLiteral("devpw");
    int port = 8000;
};

inline QString createdGuid()
{
    return DATACore::UserDataCache::instance()->dataObj().property("guid").toString();
}

// Adds a device with one channel per name and an area that holds them under
// those names (channel 1 first); false on any refusal.
inline bool addArea(const QString &area, const QStringList &channels, const Device &device = {})
{
    auto *core = DATACore::UserManagerCore::instance();
    if (!core->AddDevice(device.name, device.devNo, device.user, device.password, device.ip,
                         device.port, channels.size(), 1, device.type, 1))
        return false;
    const QString deviceGuid = createdGuid();
    bool answered = false;
    core->getDevChannelInfoFromSDK(QString(), answered);
    if (!answered || !core->AddOneRegion(area, QString(), 0, QString()))
        return false;
    const QString areaGuid = createdGuid();
    for (int number = 1; number <= channels.size(); ++number) {
        const QString channel = core->channelInfoByDeviceGUID(deviceGuid, number).channelGuid;
        if (channel.isEmpty() ||
            !core->AddRegionChannel(areaGuid, channel, channels.at(number - 1)))
            return false;
    }
    return true;
}

// "<prefix> 1" to "<prefix> <count>".
inline QStringList numbered(const QString &prefix, int count)
{
    QStringList names;
    for (int n = 1; n <= count; ++n)
        names << QStringLiteral("%1 %2").arg(prefix).arg(n);
    return names;
}

inline QTreeWidgetItem *nodeNamed(QTreeWidget *tree, const QString &text)
{
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        if ((*it)->text(0) == text)
            return *it;
    }
    return nullptr;
}

inline QStringList checkedNodes(QTreeWidget *tree)
{
    QStringList names;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        if ((*it)->checkState(0) != Qt::Unchecked)
            names << (*it)->text(0);
    }
    return names;
}

// The nodes the operator sees: neither they nor an ancestor is hidden.
inline QStringList shownNodes(QTreeWidget *tree)
{
    QStringList names;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        bool shown = true;
        for (const QTreeWidgetItem *item = *it; item && shown; item = item->parent())
            shown = !item->isHidden();
        if (shown)
            names << (*it)->text(0);
    }
    return names;
}

// A module's MatrixGroupTree in a shown window, beside a line edit that can
// take the focus.
template <typename Tree> struct ShownTree
{
    QWidget window;
    Tree *tree = new Tree(&window);
    QLineEdit *other = new QLineEdit(&window);

    explicit ShownTree(bool storageMode = false, int monitor = 0)
    {
        if (storageMode)
            tree->setStorageMode();
        tree->setMonitorIndex(monitor);
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(tree);
        layout->addWidget(other);
        window.resize(400, 600);
        window.show();
        window.activateWindow();
    }
    // Active, with the focus on the other edit: the dialog's set button takes
    // it from the search edit that the tree focuses when shown.
    bool ready()
    {
        if (!QTest::qWaitForWindowActive(&window))
            return false;
        other->setFocus(Qt::MouseFocusReason);
        return QTest::qWaitFor([this] { return other->hasFocus(); });
    }
    QTreeWidget *view()
    {
        return tree->template findChild<QTreeWidget *>(QStringLiteral("_treeWidget"));
    }
    QTreeWidgetItem *node(const QString &text) { return nodeNamed(view(), text); }
    void check(const QString &text) { node(text)->setCheckState(0, Qt::Checked); }
};

// Clicks the node's check box with the mouse, as the operator does.
inline void clickCheckBox(QTreeWidget *tree, QTreeWidgetItem *item)
{
    tree->scrollToItem(item);
    QStyleOptionViewItem option;
    option.initFrom(tree->viewport());
    option.rect = tree->visualItemRect(item);
    option.features |= QStyleOptionViewItem::HasCheckIndicator;
    const QRect box =
        tree->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, tree);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, box.center());
}

} // namespace grouptreesite
