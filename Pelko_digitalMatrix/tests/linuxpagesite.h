#pragma once

// The Linux decoder page's tests as the operator drives the page: its dialogs
// answered, its bar, views and area tree read and clicked by object name, and
// the calls the simulated decoder got.

#include <Pelko_digitalMatrix/areatreeformatrixconfig.h>
#include <Pelko_digitalMatrix/cellchannelscheckdlg.h>
#include <Pelko_digitalMatrix/cellsarrangewidget.h>
#include <Pelko_digitalMatrix/configchannelswidget.h>
#include <Pelko_digitalMatrix/linuxdigitalmatrixpage.h>
#include <Pelko_digitalMatrix/linuxmatrixupgradedlg.h>
#include <Pelko_digitalMatrix/matrixrowcolumnsetdlg.h>
#include <Pelko_digitalMatrix/matrixserverselwidget.h>
#include <Pelko_digitalMatrix/modifydigitalmatrixserverdlg.h>
#include <Pelko_digitalMatrix/turnshowtimesetdlg.h>

#include <dialogtest.h>

#include <Pelko_commonUseLib/ipaddressframe.h>
#include <Pelko_commonUseLib/waitdialog.h>
#include <serversetup/serversetup_sim.h>
#include <uiparts/modalresponder.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QStringList>
#include <QTest>
#include <QTreeWidget>

namespace linuxpagesite {

using namespace PELKO_DIGITALMATRIX_MODULE;
using dialogtest::field;

// Drives every dialog the page opens as the operator would: boxes are
// recorded as "title: text" and answered Ok unless an answer is queued (true
// Ok, false Cancel); the server dialog is saved with `serverName` (a new
// one at 10.0.0.35 with the user "admin"); the row and column dialog takes
// the queued wall (2 x 2 without one) or is cancelled when `rowColumnCancel`;
// the upgrade dialog upgrades from USB; the turn show's time is set to
// `turnShowTime`; the cell's channels dialog clears the cell (its question
// answered as the boxes are).
struct Operator
{
    UI_PARTS::ModalResponder responder;
    QStringList boxes;
    QList<bool> boxAnswers;
    QList<QPair<int, int>> walls;
    QList<QPair<int, int>> offeredWalls;
    bool rowColumnCancel = false;
    bool upgradeCancel = false;
    int serverDialogs = 0;
    QString serverName = QStringLiteral("Wall Z");
    int turnShowTime = 20;

    Operator()
    {
        responder.setDialogHandler([this](QDialog *dialog) { return answer(dialog); });
    }

    int answer(QDialog *dialog)
    {
        if (auto *server = qobject_cast<ModifyDigitalMatrixServerDlg *>(dialog)) {
            ++serverDialogs;
            field<QLineEdit>(*server, "serverName")->setText(serverName);
            auto *ip = field<COMMONUSELIB::IpAddressFrame>(*server, "ipFrame");
            if (ip->getIp().isEmpty())
                ip->setIp(QStringLiteral("10.0.0.35"));
            auto *user = field<QLineEdit>(*server, "user");
            if (user->text().isEmpty())
                user->setText(QStringLiteral("admin"));
            QTest::mouseClick(field<QPushButton>(*server, "saveBt"), Qt::LeftButton);
            return server->result();
        }
        if (auto *wall = qobject_cast<MatrixRowColumnSetDlg *>(dialog)) {
            int rows = 0;
            int columns = 0;
            wall->getRowColumn(&rows, &columns);
            offeredWalls << qMakePair(rows, columns);
            if (rowColumnCancel)
                return QDialog::Rejected;
            const QPair<int, int> chosen = walls.isEmpty() ? qMakePair(2, 2) : walls.takeFirst();
            field<QLineEdit>(*wall, "rowLineEt")->setText(QString::number(chosen.first));
            field<QLineEdit>(*wall, "columnLineEt")->setText(QString::number(chosen.second));
            QTest::mouseClick(field<QPushButton>(*wall, "okBt"), Qt::LeftButton);
            return wall->result();
        }
        if (auto *upgrade = qobject_cast<LinuxMatrixUpgradeDlg *>(dialog)) {
            if (upgradeCancel)
                return QDialog::Rejected;
            field<QComboBox>(*upgrade, "upgradeType")->setCurrentIndex(0);
            QTest::mouseClick(field<QPushButton>(*upgrade, "saveBt"), Qt::LeftButton);
            return upgrade->result();
        }
        if (auto *time = qobject_cast<TurnShowTimeSetDlg *>(dialog)) {
            field<QLineEdit>(*time, "turnShowTimeLineEt")->setText(QString::number(turnShowTime));
            QTest::mouseClick(field<QPushButton>(*time, "setBt"), Qt::LeftButton);
            return time->result();
        }
        if (auto *channels = qobject_cast<CellChannelsCheckDlg *>(dialog)) {
            QTest::mouseClick(field<QPushButton>(*channels, "clearChannelsBt"), Qt::LeftButton);
            return channels->result();
        }
        boxes << field<QLabel>(*dialog, "title")->text() + QStringLiteral(": ") +
                     field<QLabel>(*dialog, "text")->text();
        const bool ok = boxAnswers.isEmpty() || boxAnswers.takeFirst();
        QTest::mouseClick(field<QPushButton>(*dialog, ok ? "firstbutton" : "secondbutton"),
                          Qt::LeftButton);
        return dialog->result();
    }
};

// The Linux decoder calls sent since the last clearCalls, without the
// interface's name: "setConfigMode 0", "disconnectServer".
inline QStringList decoderCalls()
{
    QStringList calls;
    const std::string prefix = "base matrix ";
    for (const std::string &line : ServerSetupSim::callLog()) {
        if (line.rfind(prefix, 0) == 0)
            calls << QString::fromStdString(line.substr(prefix.size()));
    }
    return calls;
}

inline QStringList callNames()
{
    QStringList names;
    for (const QString &call : decoderCalls())
        names << call.section(QLatin1Char(' '), 0, 0);
    return names;
}

inline QString hint(LinuxDigitalMatrixPage &page)
{
    return field<QLabel>(page, "serverConnectInfo")->text();
}

inline bool barConnected(LinuxDigitalMatrixPage &page)
{
    return field<QPushButton>(page, "connectServerBtn")->isChecked();
}

inline void click(LinuxDigitalMatrixPage &page, const char *button)
{
    QTest::mouseClick(field<QPushButton>(page, button), Qt::LeftButton);
}

inline MatrixServerSelWidget *serverRow(LinuxDigitalMatrixPage &page)
{
    return field<MatrixServerSelWidget>(page, "serverSelWidget");
}

inline ConfigChannelsWidget *channelView(LinuxDigitalMatrixPage &page)
{
    return field<ConfigChannelsWidget>(page, "page");
}

inline AdjustCellNumWidget *arrangeView(LinuxDigitalMatrixPage &page)
{
    return field<AdjustCellNumWidget>(page, "page_2");
}

inline bool arrangementMode(LinuxDigitalMatrixPage &page)
{
    return field<QStackedWidget>(page, "cellSceneWidget")->currentIndex() == 1 &&
           field<QPushButton>(page, "saveConfigBt")->isVisibleTo(&page) &&
           field<AreaTreeForMatrixConfig>(page, "AreaTreeWidget")->isHidden();
}

inline bool waitShown()
{
    return COMMONUSELIB::WaitDialog::getInstance()->isVisible();
}

inline QTreeWidgetItem *treeItem(LinuxDigitalMatrixPage &page, const QString &text)
{
    QTreeWidget *tree = field<AreaTreeForMatrixConfig>(page, "AreaTreeWidget")->getTreeWidget();
    const QList<QTreeWidgetItem *> found =
        tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.value(0);
}

inline void select(LinuxDigitalMatrixPage &page, const QStringList &texts)
{
    field<AreaTreeForMatrixConfig>(page, "AreaTreeWidget")->getTreeWidget()->clearSelection();
    for (const QString &text : texts) {
        QTreeWidgetItem *item = treeItem(page, text);
        QVERIFY2(item, qPrintable(text));
        item->setSelected(true);
    }
}

} // namespace linuxpagesite
