// Shows the point settings pages over the store beside the client libraries
// (the sample installation of scripts/client.sh: BIZPELKO.db in build/bin) and
// saves screenshots:
//   pointconfig_preview <output folder>
// writes groupsettings.png, pointconfig.png (the device tab with the found
// devices open), import_opening.png (the import dialog as it opens) and
// import.png (its nodes opened) (whole screen; run under a real or virtual X server:
// xvfb-run -a build/bin/pointconfig_preview /tmp/shots).
#include <modulehost/groupsettingpage.h>
#include <modulehost/importdlg.h>
#include <modulehost/multiselectdevicetree.h>
#include <modulehost/pointconfig.h>

#include <cfgparser/systemconfig.h>
#include <pelkodatacenter/eventreceiver.h>
#include <pelkodatacenter/usermanagercore.h>

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QTreeWidget>

#include <cstdio>

namespace {

// Shows the widget for a moment, saves the screen and closes the widget.
void shoot(QWidget &widget, const QString &file)
{
    if (widget.minimumSize() != widget.maximumSize())
        widget.resize(900, 560);
    widget.show();
    QTimer::singleShot(1500, &widget, [&widget, file] {
        QGuiApplication::primaryScreen()->grabWindow(0).save(file);
        widget.close();
        QCoreApplication::quit();
    });
    QCoreApplication::exec();
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QString out =
        argc > 1 ? QDir(QString::fromLocal8Bit(argv[1])).absolutePath() : QDir::currentPath();
    QDir().mkpath(out);
    PARSERCFG::SystemConfig::instance()->initStyleSheet();
    auto *core = DATACore::UserManagerCore::instance();
    if (!core->ExportInterFace(DATACore::EventReceiver::instance(), QString(), 0, false) ||
        !core->getCacheFromSDK()) {
        std::fprintf(stderr, "the local store did not open\n");
        return 1;
    }

    MODULEHost::GroupSettingPage groups;
    shoot(groups, out + QStringLiteral("/groupsettings.png"));

    MODULEHost::PointConfig view;
    view.findChild<QPushButton *>(QStringLiteral("_Onlinebtn"))->click();
    shoot(view, out + QStringLiteral("/pointconfig.png"));

    {
        // As it opens: the nodes show that they open, their channels come then.
        MODULEHost::ImportDlg import;
        import.loadTrees();
        import.selectGroup(QStringLiteral("Entrance"));
        import.setWindowTitle(QObject::tr("Import"));
        shoot(import, out + QStringLiteral("/import_opening.png"));
    }
    MODULEHost::ImportDlg import;
    import.loadTrees();
    import.selectGroup(QStringLiteral("Entrance"));
    for (QTreeWidget *tree :
         {import.deviceTree()->treeWidget(), import.groupTree()->treeWidget()}) {
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            tree->topLevelItem(i)->setExpanded(true);
    }
    import.setWindowTitle(QObject::tr("Import"));
    shoot(import, out + QStringLiteral("/import.png"));
    return 0;
}
