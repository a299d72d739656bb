#pragma once

// Pieces the module's small dialogs share: the refusal tip at a field, the
// title bar with its close button, and the blue buttons.

#include <Pelko_commonUseLib/fieldinput.h>
#include <Pelko_commonUseLib/intvalidator.h>
#include <Pelko_commonUseLib/messagebox.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPoint>
#include <QPushButton>
#include <QString>
#include <QVBoxLayout>
#include <QVariant>
#include <QWidget>

namespace PELKO_DIGITALMATRIX_MODULE {

// A refused value is reported as a tool tip at the top-left corner of the
// field that holds it.
using COMMONUSELIB::showFieldTip;

// The frame of a fixed-size dialog form: its object name, window title and
// size, and a column layout without margins that starts with the title bar
// "widget_title": the label "title" on the left and, when asked, the
// text-less 18 x 18 close button "closeBt" on the right.
struct DialogFrame
{
    QVBoxLayout *column = nullptr;
    QLabel *title = nullptr;
    QPushButton *closeBt = nullptr;

    DialogFrame(QWidget *dialog, const char *objectName, const char *windowTitle, const QSize &size,
                int titleHeight, bool withClose)
    {
        dialog->setObjectName(QLatin1String(objectName));
        dialog->setWindowTitle(QLatin1String(windowTitle));
        dialog->setFixedSize(size);
        column = new QVBoxLayout(dialog);
        column->setSpacing(0);
        column->setContentsMargins(0, 0, 0, 0);
        auto *bar = new QWidget(dialog);
        bar->setObjectName(QStringLiteral("widget_title"));
        bar->setFixedHeight(titleHeight);
        auto *row = new QHBoxLayout(bar);
        row->setContentsMargins(15, 0, 10, 0);
        title = new QLabel(bar);
        title->setObjectName(QStringLiteral("title"));
        title->setProperty("pelko_modifyServerTitle", true);
        row->addWidget(title, 1);
        if (withClose) {
            closeBt = new QPushButton(bar);
            closeBt->setObjectName(QStringLiteral("closeBt"));
            closeBt->setFixedSize(18, 18);
            closeBt->setProperty("pelko_closeBt", true);
            row->addWidget(closeBt);
        }
        column->addWidget(bar);
    }
};

// Frameless over a translucent background: the style sheet draws the white
// body.
inline void makeWhiteFrameless(QWidget *dialog, Qt::WindowFlags kind)
{
    dialog->setWindowFlags(kind | Qt::FramelessWindowHint);
    dialog->setAttribute(Qt::WA_TranslucentBackground);
    dialog->setProperty("pelko_whiteBodyWidget", true);
}

// The shared integer validator lets a number above the top be typed while it
// has no more digits than the top (5 for 1 to 4, 61 for 5 to 60). The
// module's small number fields refuse it at once: with a positive bottom no
// further digit can bring it back into range.
class RangeIntValidator : public COMMONUSELIB::IntValidator
{
public:
    RangeIntValidator(int bottom, int top, QObject *parent)
        : COMMONUSELIB::IntValidator(bottom, top, parent)
    {
    }

    State validate(QString &input, int &pos) const override
    {
        const State state = COMMONUSELIB::IntValidator::validate(input, pos);
        bool isNumber = false;
        const qlonglong value = input.toLongLong(&isNumber);
        return state != Invalid && isNumber && value > top() ? Invalid : state;
    }
};

// A question in an information box with Ok and Cancel: true only for Ok.
inline bool askOkCancel(QWidget *parent, const QString &title, const QString &text)
{
    return COMMONUSELIB::MessageBox::infomation(parent, title, text,
                                                COMMONUSELIB::MessageBox::Ok |
                                                    COMMONUSELIB::MessageBox::Cancel) ==
           COMMONUSELIB::MessageBox::Ok;
}

// A notice in an information box with Ok alone.
inline void showOkNotice(QWidget *parent, const QString &title, const QString &text)
{
    COMMONUSELIB::MessageBox::infomation(parent, title, text, COMMONUSELIB::MessageBox::Ok);
}

inline QPushButton *makeBlueButton(QWidget *parent, const char *name, const QSize &size)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setFixedSize(size);
    button->setProperty("pelko_blueButton", true);
    return button;
}

} // namespace PELKO_DIGITALMATRIX_MODULE
