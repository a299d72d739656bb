#pragma once

// The X86 wall page's tests: the boxes and dialogs it runs answered as a
// script says, what the page sent to the stand-in's decoders, and the page's
// widgets by name.

#include "decodercalls.h"

#include <Pelko_digitalMatrix/digitalmatrix.h>
#include <Pelko_digitalMatrix/matrixmanagewidget.h>
#include <Pelko_digitalMatrix/mirrorwidget.h>

#include <Pelko_commonUseLib/exitdeadline.h>
#include <Pelko_commonUseLib/waitdialog.h>
#include <dialogtest.h>
#include <serversetup/serversetup_sim.h>
#include <uiparts/modalresponder.h>

#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <QVector>

#include <functional>
#include <utility>

namespace x86wallsite {

using dialogtest::field;
using PELKO_DIGITALMATRIX_MODULE::DigitalMatrix;
using PELKO_DIGITALMATRIX_MODULE::MatrixManageWidget;
using PELKO_DIGITALMATRIX_MODULE::MirrorWidget;

// Drives every box and dialog the page runs: a box is recorded as "title:
// text" and answered from the script (1 Ok, anything else Cancel; Ok when the
// script is empty); a dialog goes to `onDialog`, which fills and ends it.
struct Answering
{
    UI_PARTS::ModalResponder responder;
    QStringList boxes;
    QStringList dialogs;
    QVector<int> script;
    std::function<int(QDialog *)> onDialog;
    // Runs as a message box shows, before it is answered.
    std::function<void()> onBox;

    Answering()
    {
        responder.setDialogHandler([this](QDialog *dialog) {
            if (dialog->objectName() == QLatin1String("COMMONUSELIB__MessageBox")) {
                boxes << field<QLabel>(*dialog, "title")->text() + QStringLiteral(": ") +
                             field<QLabel>(*dialog, "text")->text();
                if (onBox)
                    std::exchange(onBox, nullptr)();
                const int answer = script.isEmpty() ? 1 : script.takeFirst();
                if (answer == 1)
                    QTest::mouseClick(field<QPushButton>(*dialog, "firstbutton"), Qt::LeftButton);
                else
                    dialog->reject();
                return dialog->result();
            }
            dialogs << QString::fromLatin1(dialog->metaObject()->className());
            if (onDialog)
                return onDialog(dialog);
            dialog->reject();
            return int(QDialog::Rejected);
        });
    }
};

using decodercalls::sent;

// After a test: the stand-in as new, the connection ended (a call the
// decoder still holds keeps its line only), and no wait or exit deadline
// left over.
inline void endDecoderTest()
{
    ServerSetupSim::reset();
    PELKO_DIGITALMATRIX_MODULE::DigitalMatrixInteractionPort::instance()->disconnectServer();
    COMMONUSELIB::WaitDialog::release();
    COMMONUSELIB::ExitDeadline::resetForTesting();
}

// Lets every answer of the decoder sent so far reach the page.
inline void settle()
{
    for (int round = 0; round < 3; ++round) {
        decodercalls::x86CallsEnded();
        ServerSetupSim::waitIdle();
        QCoreApplication::sendPostedEvents();
    }
}

inline QPushButton *button(DigitalMatrix &page, const char *name)
{
    return field<QPushButton>(page, name);
}

inline MatrixManageWidget *wall(DigitalMatrix &page)
{
    return field<MatrixManageWidget>(page, "_virtualServerWdt");
}

inline bool inConfigMode(DigitalMatrix &page)
{
    return !button(page, "_saveMatrixSettingBtn")->isHidden() &&
           button(page, "_MatrixSettingBtn")->isHidden();
}

inline MirrorWidget *mirror(DigitalMatrix &page, int monitor)
{
    for (MirrorWidget *m : wall(page)->mirrors()) {
        if (m->monitorIndex() == monitor)
            return m;
    }
    return nullptr;
}

// The screen dialog answered with rows x columns.
inline int answerScreen(QDialog *dialog, const char *rows, const char *columns)
{
    field<QLineEdit>(*dialog, "_rowEdt")->setText(QLatin1String(rows));
    field<QLineEdit>(*dialog, "_columnEdt")->setText(QLatin1String(columns));
    QTest::mouseClick(field<QPushButton>(*dialog, "_OKBtn"), Qt::LeftButton);
    return dialog->result();
}

} // namespace x86wallsite
