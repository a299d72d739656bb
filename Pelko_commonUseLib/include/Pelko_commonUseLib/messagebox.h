#pragma once

#include <Pelko_commonUseLib/moveabledialog.h>

#include <QMap>
#include <QString>

#include <memory>

class QPushButton;

namespace COMMONUSELIB {

// The message box of the module libraries: a modal, frameless box with a
// title, a text, one of three pictures and up to three buttons chosen by
// flags. Only the static functions show it; each returns the button that was
// clicked, or 0 when the box ended any other way (Escape, a close request).
//
// Buttons are placed left to right in the order Ok, Open, Yes, Cancel, Save,
// Help, Close, No; at most three, further flags and bits above 0x80 are
// ignored.
//
// With an active UI_PARTS::ModalResponder the box does not block: without a
// dialog handler the call is recorded as a MessageBox request (icon "warning",
// "information" or "error") and returns the scripted answer; with a handler
// the handler gets the live box to click or dismiss.
class COMMONUSELIB_EXPORT MessageBox : public MoveableDialog
{
    Q_OBJECT

public:
    enum StandardButton : quint16 {
        NoButton = 0x00,
        Ok = 0x01,
        Cancel = 0x02,
        Open = 0x04,
        Save = 0x08,
        Help = 0x10,
        Close = 0x20,
        No = 0x40,
        Yes = 0x80,
    };
    enum MessageIcon : quint16 {
        Warning = 1,
        Information = 2,
        Error = 3,
    };

    static StandardButton warning(QWidget *parent, QString title, QString text, short buttons);
    // The name is spelled so in the library's interface.
    static StandardButton infomation(QWidget *parent, QString title, QString text, short buttons);
    static StandardButton critical(QWidget *parent, QString title, QString text, short buttons);

    ~MessageBox() override;

private slots:
    void slotFirstBtClicked();
    void slotSecondBtClicked();
    void slotThirdBtClicked();

private:
    struct Form;

    explicit MessageBox(QWidget *parent);
    void init();
    void setButtonRole(short buttons);
    void setMsgBoxShowInfo(const QString &title, const QString &text, MessageIcon icon);
    void buttonClicked(int place);
    static StandardButton ask(MessageIcon icon, QWidget *parent, const QString &title,
                              const QString &text, short buttons);

    std::unique_ptr<Form> m_form;
    StandardButton m_clickedButton = NoButton;
    int m_placedButtons = 0;
    QMap<int, QPushButton *> m_buttonPlaces;
    int m_mostButtons = 3;
};

} // namespace COMMONUSELIB
