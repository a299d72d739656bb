// The digital-matrix module's variant of the channel group tree: its texts in
// the client's catalog, its progress marker, the role's video areas, and the
// submission of the checked channels to a monitor of the X86 decoder.

#include "matrixgrouptree.h"

#include "customsearchedit.h"
#include "ispinbox.h"
#include "sourcesubmission_p.h"

#include <Pelko_commonUseLib/messagebox.h>
#include <Pelko_digitalMatrix/digitalmatrixinteractionport.h>
#include <cfgparser/systemconfig.h>
#include <logkeeper/qlogger.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>

#include <chrono>
#include <thread>

namespace PELKO_DIGITALMATRIX_MODULE {

namespace {

// Lets the decoder take the fixed video before the wall page asks it for the
// monitor's new layout (on the decoder's line, not the GUI thread).
constexpr std::chrono::milliseconds FixedVideoSettle{100};

QString text(const char *source)
{
    return QCoreApplication::translate("PELKO_DIGITALMATRIX_MODULE::MatrixGroupTree", source);
}

} // namespace

MatrixGroupTree::Texts MatrixGroupTree::texts()
{
    Texts texts;
    texts.form = QCoreApplication::translate("PELKO_DIGITALMATRIX_MODULE::MatrixGroupTree", "Form");
    texts.searchHint =
        QCoreApplication::translate("PELKO_DIGITALMATRIX_MODULE::MatrixGroupTree", "Search...");
    texts.startTurn =
        QCoreApplication::translate("PELKO_DIGITALMATRIX_MODULE::MatrixGroupTree", "Start Turn");
    texts.splite =
        QCoreApplication::translate("PELKO_DIGITALMATRIX_MODULE::MatrixGroupTree", "Splite:");
    texts.intervalTime = QCoreApplication::translate("PELKO_DIGITALMATRIX_MODULE::MatrixGroupTree",
                                                     "Interval Time: ");
    texts.seconds = QCoreApplication::translate("PELKO_DIGITALMATRIX_MODULE::MatrixGroupTree", "S");
    return texts;
}

DATACore::AreaList MatrixGroupTree::areaList()
{
    // What goes to a wall is video.
    return DATACore::AreaList::RoleVideoAreas;
}

void MatrixGroupTree::logProgressMarker()
{
    QLogger::LogInfo("test");
}

void MatrixGroupTree::reportIntervalOutOfRange()
{
    COMMONUSELIB::MessageBox::warning(
        this, QCoreApplication::translate("PELKO_DIGITALMATRIX_MODULE::MatrixGroupTree", "Error"),
        QCoreApplication::translate("PELKO_DIGITALMATRIX_MODULE::MatrixGroupTree",
                                    "The value must be between 10 to 100!"),
        COMMONUSELIB::MessageBox::Ok);
}

void MatrixGroupTree::slotSetSource()
{
    // Storage mode belongs to the storage module's copy, which has the port.
    if (m_searchEdit->hasFocus() || m_storageMode)
        return;
    const int monitor = m_monitorIndex;
    const int split = m_spliteCBox->currentText().toInt();
    const bool turnShow = m_startCBox->isChecked();
    const QString warn =
        QCoreApplication::translate("PELKO_DIGITALMATRIX_MODULE::MatrixGroupTree", "WARN");
    // Everything is counted and asked before anything goes to the decoder.
    std::vector<_ST_ChnInfo> records = checkedRecords(
        MaxChannels + 1, PARSERCFG::SystemConfig::instance()->getMatrixVideoBitStream());
    const int count = int(records.size());
    if (count == 0) {
        COMMONUSELIB::MessageBox::warning(
            this, warn,
            QCoreApplication::translate("PELKO_DIGITALMATRIX_MODULE::MatrixGroupTree",
                                        "There are no channels to set!"),
            COMMONUSELIB::MessageBox::Ok);
        return;
    }
    if (count > MaxChannels) {
        COMMONUSELIB::MessageBox::warning(
            this, warn,
            QCoreApplication::translate("PELKO_DIGITALMATRIX_MODULE::MatrixGroupTree",
                                        "The number of selected channels can't more than 100!"),
            COMMONUSELIB::MessageBox::Ok);
        return;
    }
    const char *question = nullptr;
    if (!turnShow && count > split)
        question = QT_TRANSLATE_NOOP(
            "PELKO_DIGITALMATRIX_MODULE::MatrixGroupTree",
            "The number of screen spliter is less than selected channels number,countine?");
    else if (turnShow && count < split)
        question = QT_TRANSLATE_NOOP(
            "PELKO_DIGITALMATRIX_MODULE::MatrixGroupTree",
            "The number of selected channels is less than screen spliter number,countine?");
    // The connection may drop while the question is open: the channels were
    // meant for the one it was asked on.
    const int connection = m_connection ? m_connection() : 0;
    if (question && COMMONUSELIB::MessageBox::warning(this, warn, text(question),
                                                      COMMONUSELIB::MessageBox::Ok |
                                                          COMMONUSELIB::MessageBox::Cancel) !=
                        COMMONUSELIB::MessageBox::Ok)
        return;
    if (m_connection && (connection == 0 || m_connection() != connection))
        return;

    // The submission goes to the decoder while the operator waits, a call at
    // a time, each under its own limit and each only when the decoder took
    // the one before (a monitor still turning, or split otherwise, has not
    // got the channels).
    DigitalMatrixInteractionPort *port = DigitalMatrixInteractionPort::instance();
    std::vector<MatrixRequest> steps;
    steps.push_back(port->groupPollingCtrl(monitor, POLLING_STOP));
    steps.push_back(port->setScreenNum(monitor, split));
    if (turnShow) {
        steps.push_back(port->setGroupRes(monitor, std::move(records), m_nElapseSpin->value()));
        steps.push_back(port->groupPollingCtrl(monitor, POLLING_START));
    } else {
        steps.push_back(port->setVideoRes(monitor, std::move(records)));
        steps.push_back(MatrixRequest{QStringLiteral("settle"), [] {
                                          std::this_thread::sleep_for(FixedVideoSettle);
                                          return 0;
                                      }});
    }
    const SourceSent sent = sendSource(
        this,
        text(QT_TRANSLATE_NOOP("PELKO_DIGITALMATRIX_MODULE::MatrixGroupTree", "Setting source...")),
        std::move(steps), m_connection, connection);
    // The dialog stays unless the decoder took the channels.
    if (sent == SourceSent::Refused)
        COMMONUSELIB::MessageBox::warning(
            this, warn,
            QCoreApplication::translate("PELKO_DIGITALMATRIX_MODULE::MatrixGroupTree",
                                        "Set channels to the monitor fail!"),
            COMMONUSELIB::MessageBox::Ok);
    if (sent != SourceSent::Taken)
        return;
    emit sigSetGroupFinished(split, turnShow);
}

} // namespace PELKO_DIGITALMATRIX_MODULE
