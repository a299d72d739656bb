// Shows the Windows storage page's widgets as an operator sees them and saves
// screenshots:
//   storagewidgets_preview <output folder> [zh_cn]
// writes storageserver_add.png, storageserver_edit.png,
// storageserver_refused.png, winstoragepage.png and setresource.png (whole
// screen; run under a
// real or virtual X server). With "zh_cn" the module installs its own Chinese
// catalog.
#include "storagepreview.h"

#include <Pelko_storage/modifyx86storageserverdlg.h>
#include <Pelko_storage/servertablewdt.h>
#include <Pelko_storage/setstoragesourcewdt.h>
#include <Pelko_storage/storageserverbutton.h>
#include <Pelko_storage/winstorageconfigpageform.h>

#include <Pelko_commonUseLib/ipaddressframe.h>
#include <dialogtest.h>
#include <pelkodatacenter/userdatacache.h>
#include <toolmanager/pelkotoolmanager.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTranslator>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

using namespace PELKO_STORAGE_MODULE;
using dialogtest::shootAndClose;

namespace {

// Shows three server dialogs in turn: one for a new server, one for a stored record, one that is
// refused. exec() blocks until its dialog closes, so whatever has to happen while a dialog is
// open, the screenshot included, is set up before that call.
void serverDialogs(const QString &out)
{
    // The fields are reached by object name, so these strings must match the names the dialog
    // gives its children.
    ModifyX86StorageServerDlg add;
    add.findChild<QLineEdit *>(QStringLiteral("serverName"))->setText(QStringLiteral("Store 2"));
    add.findChild<COMMONUSELIB::IpAddressFrame *>(QStringLiteral("ipFrame"))
        ->setIp(QStringLiteral("192.168.1.130"));
    add.findChild<QLineEdit *>(QStringLiteral("user"))->setText(QStringLiteral("admin"));
    add.findChild<QLineEdit *>(QStringLiteral("password"))->setText(QStringLiteral("secret"));
    shootAndClose(add, out + QStringLiteral("/storageserver_add.png"));
    add.exec();

    // Declared before the dialog that gets its address, so it is destroyed after it.
    StorageServerInfo record;
    record.guid = QStringLiteral("preview");
    record.name = QStringLiteral("北楼存储");
    record.ip = QStringLiteral("10.20.0.8");
    record.port = 59876;
    record.type = 1;
    record.user = QStringLiteral("operator");
    ModifyX86StorageServerDlg edit(nullptr, &record);
    shootAndClose(edit, out + QStringLiteral("/storageserver_edit.png"));
    edit.exec();

    // A server without a user: the refusal's tip at the field.
    ModifyX86StorageServerDlg refused;
    refused.findChild<QLineEdit *>(QStringLiteral("serverName"))
        ->setText(QStringLiteral("Store 3"));
    refused.findChild<COMMONUSELIB::IpAddressFrame *>(QStringLiteral("ipFrame"))
        ->setIp(QStringLiteral("192.168.1.131"));
    // The click waits for the event loop that exec() runs, so the dialog is already open when its
    // save button is pressed. The dialog is also the timer's context object: if it were destroyed
    // first, the click would be dropped and the captured reference not used.
    QTimer::singleShot(500, &refused, [&refused] {
        refused.findChild<QPushButton *>(QStringLiteral("saveBt"))->click();
    });
    shootAndClose(refused, out + QStringLiteral("/storageserver_refused.png"));
    refused.exec();
}

// Fills the page's form by hand on a bare dialog, so the picture needs no storage server. All
// values shown come from this function.
void pageForm(const QString &out)
{
    QDialog page;
    page.setProperty("pelko_whiteBodyWidget", false);
    WinStorageConfigPageForm form;
    // setupUi() creates the widgets, so it runs before decorate() and before any member of the
    // form is used.
    form.setupUi(&page);
    form.decorate();
    const QStringList names = {QStringLiteral("Store 1"), QStringLiteral("北楼存储"),
                               QStringLiteral("Archive of the east building")};
    for (int i = 0; i < names.size(); ++i) {
        UServerInfo server;
        server.guid = QString::number(i);
        server.name = names[i];
        server.ip = QStringLiteral("10.0.0.%1").arg(i + 1);
        form._serverButtonWdt->addServerButton(server);
    }
    // Comes after the loop, since there is no button to select before it.
    form._serverButtonWdt->selectFirstServer();
    ServerTableWdt *table = form._sourceTableWidget;
    for (int row = 0; row < 5; ++row) {
        table->insertRow(row);
        auto *box = new QCheckBox(table);
        box->setChecked(row == 1);
        // The table takes ownership of the box. Column 0 is taken by it, which is why the texts
        // below start at column 1.
        table->setCellWidget(row, 0, box);
        // Row 3 reads 4, N00004, 4, admin, offline. Row 4 wraps the fourth value back to 1, as 4 %
        // 4 + 1 = 1.
        const QStringList texts = {QString::number(row + 1), QStringLiteral("N0000%1").arg(row + 1),
                                   QString::number(row % 4 + 1), QStringLiteral("admin"),
                                   row == 3 ? QStringLiteral("offline") : QStringLiteral("online")};
        for (int column = 1; column <= texts.size(); ++column)
            table->setItem(row, column, new QTableWidgetItem(texts[column - 1]));
    }
    // Written by hand to agree with the five rows above; change both together.
    form._channelcountshow->setText(QStringLiteral("5"));
    form._connectStorageServce->setToolTip(QStringLiteral("Connect server"));
    page.resize(1000, 600);
    shootAndClose(page, out + QStringLiteral("/winstoragepage.png"));
    page.exec();
}

// Areas of cameras, one device each (the storage tree lists channel 1 of
// each device).
void fillDataCenter()
{
    const QList<QPair<QString, QStringList>> areas{
        {QStringLiteral("Main hall"),
         {QStringLiteral("Gate"), QStringLiteral("北门"), QStringLiteral("Yard")}},
        {QStringLiteral("Parking"), {QStringLiteral("P1"), QStringLiteral("P2")}},
    };
    // Four flat lists describe the tree, linked by guid: a channel names its device, and a
    // placement joins a region's guid to a channel.
    QList<UDeviceInfo> devices;
    QList<DeviceChancelInfo> channels;
    QList<RegionInfo> regions;
    QList<RegionChannelInfo> placements;
    for (int a = 0; a < areas.size(); ++a) {
        RegionInfo region;
        region.guid = QStringLiteral("area-%1").arg(a);
        region.name = areas[a].first;
        regions << region;
        for (int c = 0; c < areas[a].second.size(); ++c) {
            UDeviceInfo device;
            // The indexes keep guids unique across areas: "P2" is area 1, entry 1, so its device
            // is dev-1-1 and its channel ch-1-1, while its number counts from one and is N22.
            device.guid = QStringLiteral("dev-%1-%2").arg(a).arg(c);
            device.name = areas[a].second[c];
            device.devNo = QStringLiteral("N%1%2").arg(a + 1).arg(c + 1);
            device.ip = QStringLiteral("10.0.%1.%2").arg(a).arg(c + 1);
            device.port = 8000;
            devices << device;
            DeviceChancelInfo channel;
            channel.channelGuid = QStringLiteral("ch-%1-%2").arg(a).arg(c);
            channel.channelName = areas[a].second[c];
            channel.deviceGuid = device.guid;
            channel.channelNum = 1;
            channels << channel;
            placements << RegionChannelInfo{region.guid, channel};
        }
    }
    // The cache is a shared instance, so the lists reach the dialog without being passed to it.
    DATACore::UserDataCache *cache = DATACore::UserDataCache::instance();
    cache->setList_device_info(devices);
    cache->setList_device_channel_info(channels);
    cache->setList_region_info(regions);
    cache->setList_region_channel_info(placements);
}

void setResourceDialog(const QString &out)
{
    // The data is in the cache before the dialog exists, so it is there whenever the tree loads.
    fillDataCenter();
    setStorageSourceWdt dialog;
    // The tree loads when shown: check two channels once it has.
    QTimer::singleShot(500, &dialog, [&dialog] {
        auto *tree = dialog.findChild<QTreeWidget *>(QStringLiteral("_treeWidget"));
        // Visits the items at every depth and matches by the text shown. Both names come from
        // fillDataCenter(); if one is renamed there, its box silently stays unchecked.
        for (QTreeWidgetItemIterator it(tree); *it; ++it) {
            const QString name = (*it)->text(0);
            if (name == QStringLiteral("Gate") || name == QStringLiteral("P2"))
                (*it)->setCheckState(0, Qt::Checked);
        }
        tree->expandAll();
    });
    shootAndClose(dialog, out + QStringLiteral("/setresource.png"));
    dialog.exec();
}

} // namespace

int main(int argc, char *argv[])
{
    // Qt needs the application object before any widget is created.
    QApplication app(argc, argv);
    // Lives in main() so that it outlasts every dialog: Qt does not own an installed translator,
    // and its texts vanish once it is destroyed.
    QTranslator clientTranslation;
    const QString out = dialogtest::startPreview(argc, argv, clientTranslation);
    // Declared ahead of the previews, so it stays alive until all of them have closed.
    PelkoToolExt::PelkoToolManager tools;
    startStoragePreview(tools, argc, argv);
    serverDialogs(out);
    pageForm(out);
    setResourceDialog(out);
    return 0;
}
