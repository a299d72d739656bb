#pragma once

// The form that the add and the edit device dialogs share: the same rows,
// field rules, filters and key handling, each dialog with its own texts.

#include <QObject>
#include <QString>

#include <functional>

class QCheckBox;
class QDialog;
class QEvent;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace UI_PARTS {
class MyIpAddrEdit;
}

namespace MODULEHost {
namespace pointform {

enum class Kind { Add, Edit };

struct Form
{
    QLabel *titleLabel = nullptr;
    QLabel *nameLabel = nullptr;
    QLineEdit *nameEdit = nullptr;
    QLabel *deviceNameLabel = nullptr;
    QLineEdit *deviceNoEdit = nullptr;
    QLabel *typeLabel = nullptr;
    QWidget *typeField = nullptr; // a combo box to add, a line edit to edit
    QLabel *ipLabel = nullptr;
    QFrame *ipBox = nullptr;
    UI_PARTS::MyIpAddrEdit *ipEdit = nullptr;
    QLabel *portLabel = nullptr;
    QLineEdit *portEdit = nullptr;
    QLabel *userNameLabel = nullptr;
    QLineEdit *userNameEdit = nullptr;
    QLabel *passwordLabel = nullptr;
    QLineEdit *passwordEdit = nullptr;
    QLabel *channelCountLabel = nullptr;
    QLineEdit *channelCountEdit = nullptr;
    QCheckBox *defineCheckbox = nullptr; // add only
    QPushButton *sureBtn = nullptr;
    QPushButton *cancelBtn = nullptr;
};

// Builds the rows on the dialog with the texts of the dialog's translation
// context, the style properties and the rules of the name, port, account and
// password fields.
void build(QDialog *dialog, Form &form, Kind kind, const char *context);

// The tool tip of the free-text filter in the dialog's translation context.
QString quoteTip(const char *context);
// A tool tip at the top-left corner of the field.
void showFieldTip(QWidget *field, const QString &text);
// Removes ' and \ from the field's text, with the tool tip, when it has them.
void filterQuotes(QLineEdit *field, const QString &text, const QString &tip);

// A refusal of the field's text shown as its tool tip, now and each time the
// dialog becomes the active window again, until the text changes or the next
// attempt clears it: the wait dialog's going hands the activation back a
// moment later, and a change of the active window takes a tip away.
class RefusalTip : public QObject
{
public:
    RefusalTip(QWidget *dialog, QLineEdit *field);
    void show(const QString &text);
    void clear() { m_text.clear(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_dialog;
    QLineEdit *m_field;
    QString m_text;
};

} // namespace pointform
} // namespace MODULEHost
