#pragma once

#include <modulehost/modulehost_global.h>

#include <uiparts/moveabledialog.h>

#include <memory>

namespace MODULEHost {

namespace pointform {
struct Form;
}

// What the add and the edit device dialogs share: the form, the filters of the
// free-text fields, the port normalisation, the port default after an address
// change and the key handling (Return and Enter confirm, Escape closes, every
// key press that reaches the dialog is consumed).
class MODULEHOST_EXPORT PointDialogBase : public UI_PARTS::MoveableDialog
{
    Q_OBJECT

public:
    ~PointDialogBase() override;

public slots:
    void slotUserNameTextChanged(const QString &text);
    void slotPasswordTextChanged(const QString &text);
    void slotPortTextChanaged(const QString &text);
    void slotIPChange();

protected:
    // Builds the add form (with the type list and the group option) or the
    // edit form, with the texts of the dialog's translation context.
    PointDialogBase(bool addForm, const char *context, QWidget *parent);

    pointform::Form &form() const { return *m_form; }
    void filterName(const QString &text);
    // The first checks of a confirmation: the right to change devices (a
    // refusal shows a box), then a name (else a tool tip at the field).
    bool passesFirstChecks();
    // The address, when given, is a dotted IPv4 address and the port is at
    // most 65535; else a tool tip at the field. Run before anything is sent.
    bool passesAddressChecks();
    // What Return and Enter run.
    virtual void confirm() = 0;

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::unique_ptr<pointform::Form> m_form;
    const char *m_context;
};

} // namespace MODULEHost
