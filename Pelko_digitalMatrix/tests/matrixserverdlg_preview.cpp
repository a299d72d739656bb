// Shows the decoder server dialog as an operator sees it and saves screenshots:
//   matrixserverdlg_preview <output folder> [zh_cn]
// writes matrixserver_add_linux.png, matrixserver_add_x86.png,
// matrixserver_edit_linux.png and matrixserver_refused.png (whole screen; run under a real or
// virtual X server: xvfb-run -a build/bin/matrixserverdlg_preview /tmp/shots zh_cn). With "zh_cn"
// the client's Chinese translation from <program dir>/languages is used.
#include <Pelko_digitalMatrix/modifydigitalmatrixserverdlg.h>

#include <Pelko_commonUseLib/ipaddressframe.h>
#include <cfgparser/systemconfig.h>
#include <dialogtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTranslator>

#include <cstdio>

using dialogtest::shootAndClose;
using PELKO_DIGITALMATRIX_MODULE::DigitalMatrixServerInfo;
using PELKO_DIGITALMATRIX_MODULE::ModifyDigitalMatrixServerDlg;

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QTranslator translator;
    const QString out = dialogtest::startPreview(argc, argv, translator);
    if (!PARSERCFG::SystemConfig::instance()->initStyleSheet())
        std::fprintf(stderr, "the style sheet could not be loaded\n");

    ModifyDigitalMatrixServerDlg addLinux;
    addLinux.findChild<QLineEdit *>(QStringLiteral("serverName"))
        ->setText(QStringLiteral("Wall 2"));
    addLinux.findChild<COMMONUSELIB::IpAddressFrame *>(QStringLiteral("ipFrame"))
        ->setIp(QStringLiteral("192.168.1.120"));
    addLinux.findChild<QLineEdit *>(QStringLiteral("user"))->setText(QStringLiteral("admin"));
    addLinux.findChild<QLineEdit *>(QStringLiteral("password"))->setText(QStringLiteral("secret"));
    shootAndClose(addLinux, out + QStringLiteral("/matrixserver_add_linux.png"));
    addLinux.exec();

    ModifyDigitalMatrixServerDlg addX86;
    addX86.findChild<QComboBox *>(QStringLiteral("serverType"))->setCurrentIndex(0);
    addX86.findChild<QLineEdit *>(QStringLiteral("serverName"))->setText(QStringLiteral("Hall"));
    addX86.findChild<COMMONUSELIB::IpAddressFrame *>(QStringLiteral("ipFrame"))
        ->setIp(QStringLiteral("192.168.1.121"));
    shootAndClose(addX86, out + QStringLiteral("/matrixserver_add_x86.png"));
    addX86.exec();

    DigitalMatrixServerInfo record;
    record.guid = QStringLiteral("preview");
    record.name = QStringLiteral("Control room");
    record.ip = QStringLiteral("10.20.0.8");
    record.port = 6001;
    record.kind = 2;
    record.user = QStringLiteral("operator");
    record.password = QStringLiteral("secret");
    ModifyDigitalMatrixServerDlg edit(nullptr, &record);
    shootAndClose(edit, out + QStringLiteral("/matrixserver_edit_linux.png"));
    edit.exec();

    // A Linux decoder without a user: the refusal's tip at the field.
    ModifyDigitalMatrixServerDlg refused;
    refused.findChild<QLineEdit *>(QStringLiteral("serverName"))->setText(QStringLiteral("Wall 3"));
    refused.findChild<COMMONUSELIB::IpAddressFrame *>(QStringLiteral("ipFrame"))
        ->setIp(QStringLiteral("192.168.1.122"));
    QTimer::singleShot(500, &refused, [&refused] {
        refused.findChild<QPushButton *>(QStringLiteral("saveBt"))->click();
    });
    shootAndClose(refused, out + QStringLiteral("/matrixserver_refused.png"));
    refused.exec();
    return 0;
}
