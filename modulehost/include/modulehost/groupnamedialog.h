#pragma once

#include <modulehost/modulehost_global.h>

#include <uiparts/moveabledialog.h>

#include <QString>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace MODULEHost {

namespace pointform {
class RefusalTip;
}

// The design that the group dialogs share: a draggable dialog with a title
// bar of its own, one name field that refuses ' and \, OK and Cancel. Return
// and Enter confirm (slotSureClicked), Escape closes, and every key press that
// reaches the dialog is consumed. A confirmation that the data center refuses
// shows an error box and keeps the dialog open with its input; a group name
// that the store refuses because another group holds it (one another program
// added, or one differing only in letter case) is said at the name field
// instead.
class MODULEHOST_EXPORT GroupNameDialog : public UI_PARTS::MoveableDialog
{
    Q_OBJECT

public:
    ~GroupNameDialog() override;

public slots:
    void slotNameTextChanged(const QString &text);
    virtual void slotSureClicked() = 0;

protected:
    struct Design
    {
        const char *objectName;
        const char *context; // translation context of the texts below
        const char *title;
        const char *label;
        bool requiredLabel; // a StartLabel with its star
        int labelWidth;
        int maxLength;
        bool focusOnMove; // the name field takes the focus on a move, else on show and release
    };
    GroupNameDialog(const Design &design, QWidget *parent);

    QLineEdit *nameEdit() const { return m_nameEdit; }
    QPushButton *okButton() const { return m_okBtn; }
    QPushButton *cancelButton() const { return m_cancelBtn; }
    QPushButton *closeButton() const { return m_closeBtn; }
    QString translated(const char *text) const;
    void focusName();

    // The name as typed after the right to change groups was checked; empty
    // (with a tool tip at the field for an empty name) when confirming stops.
    QString confirmedName(const char *emptyText);
    // The same for a group name, which no visible group may have already.
    QString confirmedGroupName();
    void showNameTip(const char *text);
    // Runs the data-center change behind the wait dialog; closes the dialog
    // on success, shows failText in an error box and stays open otherwise.
    // For a change of a group's name (`groupName`), the store's refusal of a
    // name that another group holds is shown at the name field instead.
    void applyChange(const char *waitTitle, const char *failText,
                     const std::function<bool()> &change, bool groupName = false);

    bool eventFilter(QObject *watched, QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private:
    const char *m_context;
    bool m_focusOnMove;
    QLabel *m_titleLabel = nullptr;
    QPushButton *m_closeBtn = nullptr;
    QLabel *m_nameLabel = nullptr;
    QLineEdit *m_nameEdit = nullptr;
    QPushButton *m_okBtn = nullptr;
    QPushButton *m_cancelBtn = nullptr;
    pointform::RefusalTip *m_nameRefused = nullptr;
};

} // namespace MODULEHost
