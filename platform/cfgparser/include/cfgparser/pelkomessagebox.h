#pragma once

#include <cfgparser/cfgparser_global.h>

#include <uiparts/moveabledialog.h>

class QLabel;
class QPushButton;

namespace PARSERCFG {

// The client's modal message box.
//
// The static functions show a box with the given buttons (a set of
// StandardButton flags: 1 = one OK button, 3 = confirm and cancel, 192 = yes
// and no, 266 = cancel, save and discard) and return the flag of the button
// pressed, so 1 confirms. Escape answers as the declining button would: Cancel
// (2) where the box has it, else No (64), else the only button (1 for an OK
// box). With the cancel flag (setCancelFlag(true), which applies to the next
// box only) the box also has a close button in its title strip, and closing it
// or pressing Escape answers Cancel.
//
// While a UI_PARTS::ModalResponder is active the functions do not block: they
// record the box (icon "warning", "error" or "information", title, text,
// buttons, cancel flag, parent) and return the responder's answer.
class CFGPARSER_EXPORT PelkomessageBox : public UI_PARTS::MoveableDialog
{
    Q_OBJECT

public:
    enum StandardButton {
        NoButton = 0x0,
        Ok = 0x1,
        Cancel = 0x2,
        Save = 0x8,
        No = 0x40,
        Yes = 0x80,
        Discard = 0x100,
    };
    enum Icon { Warning, Error, Information };

    static int warning(QWidget *parent, const QString &title, const QString &text,
                       short buttons = Ok);
    static int error(QWidget *parent, const QString &title, const QString &text,
                     short buttons = Ok);
    // The name is spelled so by its callers.
    static int infomation(QWidget *parent, const QString &title, const QString &text,
                          short buttons = Ok);
    static void setCancelFlag(bool cancel);

    PelkomessageBox(Icon icon, const QString &title, const QString &text, short buttons,
                    bool cancelFlag, QWidget *parent = nullptr);
    ~PelkomessageBox() override;

    // The button that stands for flag, or null.
    QPushButton *button(StandardButton flag) const;

public slots:
    void reject() override;

private:
    static int ask(Icon icon, QWidget *parent, const QString &title, const QString &text,
                   short buttons);

    int m_escapeAnswer = 0;
};

} // namespace PARSERCFG
