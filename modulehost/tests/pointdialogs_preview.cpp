// Shows the add and the edit device dialogs as an operator sees them and saves
// screenshots:
//   pointdialogs_preview <output folder>
// writes adddevice.png, editdevice.png, addgroup.png, editgroup.png and
// editchannel.png (whole screen; run under a real or virtual X server:
// xvfb-run -a build/bin/pointdialogs_preview /tmp/shots).
#include <modulehost/addgroupdlg.h>
#include <modulehost/addpointdlg.h>
#include <modulehost/editareachanneldlg.h>
#include <modulehost/editgroupdlg.h>
#include <modulehost/editpointdlg.h>

#include <cfgparser/systemconfig.h>
#include <dialogtest.h>
#include <uiparts/myipaddredit.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>

using namespace MODULEHost;
using dialogtest::shootAndClose;

// The dialogs run strictly one after another: each exec() returns only once its dialog is closed,
// so an earlier one is hidden before the next whole-screen picture is taken, although all of them
// live until main ends.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // A relative folder is resolved against the current directory, so "shots" started from /tmp
    // gives /tmp/shots; without an argument the pictures go to the current directory itself.
    const QString out =
        argc > 1 ? QDir(QString::fromLocal8Bit(argv[1])).absolutePath() : QDir::currentPath();
    QDir().mkpath(out);
    PARSERCFG::SystemConfig::instance()->initStyleSheet();

    AddPointDlg add;
    add.setWindowTitle(QStringLiteral("Add Point"));
    // The fields are reached by object name. findChild() gives null for a name or type that does
    // not match, and the result is used at once, so renaming a field in the dialog means changing
    // it here too.
    add.findChild<QLineEdit *>(QStringLiteral("_nameEdit"))->setText(QStringLiteral("Gate"));
    add.findChild<QLineEdit *>(QStringLiteral("_deviceNoEdit"))->setText(QStringLiteral("A10234"));
    add.findChild<UI_PARTS::MyIpAddrEdit *>(QStringLiteral("_ipEdit"))
        ->settext(QStringLiteral("192.168.1.64"));
    // From unchecked, this emits toggled() but not clicked(), so only slots on the former react.
    add.findChild<QCheckBox *>(QStringLiteral("_defineCheckbox"))->setChecked(true);
    // Called ahead of exec(), which blocks in the dialog's own event loop until something closes
    // it; a call placed after it would come too late.
    shootAndClose(add, out + QStringLiteral("/adddevice.png"));
    add.exec();

    UDeviceInfo device;
    device.guid = QStringLiteral("preview");
    device.name = QStringLiteral("Yard");
    device.devNo = QStringLiteral("N20001");
    device.ip = QStringLiteral("192.168.1.80");
    device.port = 80;
    device.user = QStringLiteral("admin");
    device.password = QStringLiteral("secret");
    device.channelCount = 4;
    device.type = 3;
    EditPointDlg edit;
    edit.setWindowTitle(QStringLiteral("Edit Point"));
    // The fields are filled through the dialog's own setter from a record made up here, not looked
    // up by name as above.
    edit.setDeviceInfo(device);
    shootAndClose(edit, out + QStringLiteral("/editdevice.png"));
    edit.exec();

    AddGroupDlg addGroup;
    addGroup.setWindowTitle(QStringLiteral("Add group"));
    addGroup.findChild<QLineEdit *>(QStringLiteral("_nameEdit"))->setText(QStringLiteral("North"));
    shootAndClose(addGroup, out + QStringLiteral("/addgroup.png"));
    addGroup.exec();

    EditGroupDlg editGroup(nullptr, QStringLiteral("preview"));
    editGroup.setWindowTitle(QStringLiteral("Edit group"));
    editGroup.setGroupName(QStringLiteral("North"));
    shootAndClose(editGroup, out + QStringLiteral("/editgroup.png"));
    editGroup.exec();

    EditAreaChannelDlg editChannel;
    editChannel.setChannelInfo(QStringLiteral("area"), QStringLiteral("channel"),
                               QStringLiteral("Front door"));
    shootAndClose(editChannel, out + QStringLiteral("/editchannel.png"));
    editChannel.exec();
    return 0;
}
