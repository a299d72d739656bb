// Not a test: a client whose Linux decoder takes an upgrade and then never
// answers a read of its state. With "limit" it quits once the page has given
// the upgrade up at its limit (1 s), with "upgrade" while the read is still
// held; its window goes, the page with it, and it prints how long that took.
// tst_linuxdigitalmatrixpage times its exit.

#include <Pelko_digitalMatrix/linuxdigitalmatrixpage.h>
#include <Pelko_digitalMatrix/linuxmatrixupgradedlg.h>

#include "pointconfigstore.h"

#include <cfgparser/systemconfig.h>
#include <childexit.h>
#include <dialogtest.h>
#include <serversetup/serversetup_sim.h>
#include <uiparts/modalresponder.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <cstring>

using namespace PELKO_DIGITALMATRIX_MODULE;
using dialogtest::field;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const bool atLimit = argc > 1 && std::strcmp(argv[1], "limit") == 0;
    PARSERCFG::SystemConfig::instance()->setConfigFile(
        QDir::current().filePath(QStringLiteral("sysConfig.ini")));
    PointConfigStore store;
    if (!store.open() || !store.wipe() ||
        !store.core()->AddServer(QStringLiteral("Wall A"), QStringLiteral("10.0.0.30"),
                                 QStringLiteral("admin"), QStringLiteral("pw"), 6000,
                                 LinuxMatrixServer))
        return 2;
    ServerSetupSim::setUpgradeReads(1000000);
    ServerSetupSim::holdBaseMatrixCalls("base matrix getUpgradeState");

    // The operator upgrades from USB and takes every notice; the notice of
    // the limit is the cue to quit.
    UI_PARTS::ModalResponder responder;
    responder.setDialogHandler([](QDialog *dialog) {
        if (auto *upgrade = qobject_cast<LinuxMatrixUpgradeDlg *>(dialog)) {
            field<QComboBox>(*upgrade, "upgradeType")->setCurrentIndex(0);
            field<QPushButton>(*upgrade, "saveBt")->click();
            return upgrade->result();
        }
        if (field<QLabel>(*dialog, "text")->text() ==
            QLatin1String("Linux matrix upgrade time out!"))
            QMetaObject::invokeMethod(qApp, &PelkoTest::quitSaying, Qt::QueuedConnection);
        field<QPushButton>(*dialog, "firstbutton")->click();
        return dialog->result();
    });

    // As in the client: the page in the main window, connected, upgrading.
    auto *window = new QWidget;
    auto *page = new LinuxDigitalMatrixPage(window);
    page->setUpgradeTiming(50, atLimit ? 1000 : LinuxDigitalMatrixPage::UpgradeLimitMs);
    window->show();
    page->slotTheFirstShow();
    page->slotConnectServerBtClicked(true);
    page->slotUpgradeBtClicked();
    if (!page->upgradeTimer()->isActive())
        return 3;
    QTimer held;
    if (!atLimit) {
        QObject::connect(&held, &QTimer::timeout, [&held] {
            if (ServerSetupSim::heldBaseMatrixCalls() > 0) {
                held.stop();
                PelkoTest::quitSaying();
            }
        });
        held.start(10);
    }
    const int result = app.exec();

    PelkoTest::destroyTimed([window] { delete window; });
    store.close();
    return result;
}
