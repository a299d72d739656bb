#pragma once

// The table of addresses and ports that the add and the edit device dialogs
// either store or refuse with a tip, and the typing of both into a dialog.

#include <uiparts/modalresponder.h>
#include <uiparts/myipaddredit.h>

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <QToolTip>

namespace pointaddress {

// Rows: the address and the port as typed; the tip of a refusal, or empty
// when the dialog stores both as they are (an empty port as 0).
inline void addRows()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("tip");
    const QStringList addresses{QString(), QStringLiteral("300.1.2.3"), QStringLiteral("1.2.3"),
                                QStringLiteral("1.2.3.4")};
    const QStringList ports{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("65535"),
                            QStringLiteral("65536"), QStringLiteral("70000")};
    for (const QString &address : addresses) {
        const bool addressOk = address.isEmpty() || address == QLatin1String("1.2.3.4");
        for (const QString &port : ports) {
            const bool portOk = port.toInt() <= 65535;
            const QString tip = !addressOk ? QStringLiteral("IP address is wrong!")
                                : !portOk  ? QStringLiteral("Port can't be more than 65535!")
                                           : QString();
            QTest::addRow("address \"%s\", port %s", qPrintable(address), qPrintable(port))
                << address << port << tip;
        }
    }
}

// Types the address into the dialog's IP editor, field by field as the keys
// reach them, then the port, replacing what the fields held.
inline void type(QWidget &dialog, const QString &address, const QString &port)
{
    auto *editor = dialog.findChild<UI_PARTS::MyIpAddrEdit *>(QStringLiteral("_ipEdit"));
    editor->clear();
    const QStringList parts = address.split(QLatin1Char('.'));
    for (int i = 0; i < parts.size() && !address.isEmpty(); ++i)
        QTest::keyClicks(editor->findChild<QLineEdit *>(QStringLiteral("ipPart%1").arg(i + 1)),
                         parts.at(i));
    auto *portEdit = dialog.findChild<QLineEdit *>(QStringLiteral("_portEdit"));
    portEdit->clear();
    QTest::keyClicks(portEdit, port);
}

// Types the row's address and port into the dialog and confirms with "Sure".
// True when the dialog did as the row says: accepted, or (for a refusal) the
// row's tip shows at the field, the dialog stays open and no box or wait came.
inline bool typeAndConfirm(QDialog &dialog, const UI_PARTS::ModalResponder &responder)
{
    const QString tip = *static_cast<QString *>(QTest::qData("tip", qMetaTypeId<QString>()));
    type(dialog, *static_cast<QString *>(QTest::qData("address", qMetaTypeId<QString>())),
         *static_cast<QString *>(QTest::qData("port", qMetaTypeId<QString>())));
    dialog.show();
    QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("_sureBtn")), Qt::LeftButton);
    if (tip.isEmpty())
        return dialog.result() == QDialog::Accepted;
    return QTest::qWaitFor([&tip] { return QToolTip::text() == tip; }) && dialog.isVisible() &&
           responder.count() == 0;
}

} // namespace pointaddress
