/*
 * Asks the user for a view name and creates or changes a view through UserManagerCore. The dialogs
 * share one path: confirm() turns down an empty name, then a name already in use, then runs the
 * change its caller passed in, and accepts the dialog only if that change reports success. Adding
 * and saving both reach it through confirmAdd() and differ in their texts and in how a duplicate
 * is shown. Editing needs setViewInfo() first, because the change is applied to the view stored
 * there.
 */
#include <modulehost/playerviewcore.h>
#include <modulehost/viewdialogs.h>

#include <cfgparser/pelkomessagebox.h>
#include <pelkodatacenter/usermanagercore.h>
#include <uiparts/waitdialog.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using DATACore::UserManagerCore;

namespace MODULEHost {

namespace {

constexpr int NameLabelWidth = 90;
constexpr int NameMaxLength = 15;

} // namespace

GroupNameDialog::Design ViewNameDialog::design(const char *objectName, const char *title)
{
    // Values are matched by position, so their order has to follow Design. QT_TRANSLATE_NOOP only
    // marks a text for extraction; the literal itself is passed on untranslated.
    return {objectName,    "MODULEHost::ViewNameDialog",
            title,         QT_TRANSLATE_NOOP("MODULEHost::ViewNameDialog", "View Name:"),
            false,         NameLabelWidth,
            NameMaxLength, false};
}

ViewNameDialog::ViewNameDialog(const Design &design, const char *confirmText, QWidget *parent)
    : GroupNameDialog(design, parent)
{
    okButton()->setText(translated(confirmText));
    connect(cancelButton(), &QPushButton::clicked, this, &ViewNameDialog::close);
    connect(closeButton(), &QPushButton::clicked, this, &ViewNameDialog::close);
}

ViewNameDialog::~ViewNameDialog() = default;

void ViewNameDialog::showError(const char *text)
{
    PARSERCFG::PelkomessageBox::error(
        this, translated(QT_TRANSLATE_NOOP("MODULEHost::ViewNameDialog", "error")),
        translated(text), PARSERCFG::PelkomessageBox::Ok);
}

// Each failure returns with the dialog still open, so the name can be corrected. change runs at
// most once and before this returns, which is why callers may capture their locals by reference.
void ViewNameDialog::confirm(const QString &name, ExistingName existing, const char *waitTitle,
                             const char *failText, const std::function<bool()> &change)
{
    if (name.isEmpty()) {
        showNameTip(QT_TRANSLATE_NOOP("MODULEHost::ViewNameDialog", "View Name can't be empty!"));
        return;
    }
    UI_PARTS::WaitDialog *wait = UI_PARTS::WaitDialog::instance();
    wait->setTitle(translated(waitTitle));
    bool waitShown = wait->showWaitDialog(QString());
    // Runs before any error or tip appears, and hides the shared wait dialog only if this call
    // showed it.
    const auto hideWait = [&] {
        if (waitShown)
            wait->hide();
        waitShown = false;
    };
    if (UserManagerCore::instance()->viewNameExists(name)) {
        hideWait();
        if (existing == ExistingName::Hint)
            showNameTip(
                QT_TRANSLATE_NOOP("MODULEHost::ViewNameDialog", "The name of view has exsit!"));
        else
            showError(
                QT_TRANSLATE_NOOP("MODULEHost::ViewNameDialog", "The name of view has exsit!"));
        return;
    }
    const bool changed = change();
    hideWait();
    if (!changed) {
        showError(failText);
        return;
    }
    accept();
}

void ViewNameDialog::confirmAdd(ExistingName existing, const char *waitTitle)
{
    const QString name = nameEdit()->text();
    // The window count is read only when the change runs, after the name has passed both checks.
    confirm(name, existing, waitTitle,
            QT_TRANSLATE_NOOP("MODULEHost::ViewNameDialog", "Add view fail!"), [&name] {
                return UserManagerCore::instance()->AddView(
                    name, PlayerViewCore::instance()->GetWindowNum());
            });
}

AddViewDlg::AddViewDlg(QWidget *parent)
    : ViewNameDialog(design("MODULEHost__AddViewDlg",
                            QT_TRANSLATE_NOOP("MODULEHost::ViewNameDialog", "Add View")),
                     QT_TRANSLATE_NOOP("MODULEHost::ViewNameDialog", "OK"), parent)
{
}

void AddViewDlg::slotSureClicked()
{
    confirmAdd(ExistingName::Hint,
               QT_TRANSLATE_NOOP("MODULEHost::ViewNameDialog", "Adding View..."));
}

SaveViewDlg::SaveViewDlg(QWidget *parent)
    : ViewNameDialog(design("MODULEHost__SaveViewDlg",
                            QT_TRANSLATE_NOOP("MODULEHost::ViewNameDialog", "Save View")),
                     QT_TRANSLATE_NOOP("MODULEHost::ViewNameDialog", "Save"), parent)
{
}

void SaveViewDlg::slotSureClicked()
{
    confirmAdd(ExistingName::ErrorBox,
               QT_TRANSLATE_NOOP("MODULEHost::ViewNameDialog", "Adding view..."));
}

EditViewDlg::EditViewDlg(QWidget *parent)
    : ViewNameDialog(design("MODULEHost__EditViewDlg",
                            QT_TRANSLATE_NOOP("MODULEHost::ViewNameDialog", "Edit View")),
                     QT_TRANSLATE_NOOP("MODULEHost::ViewNameDialog", "Save"), parent)
{
}

// The guid and divide go back to EditView() as given here; the name is kept to recognise an
// unchanged entry.
void EditViewDlg::setViewInfo(const QString &guid, const QString &name, int divide)
{
    m_view.guid = guid;
    m_view.name = name;
    m_view.divide = divide;
    nameEdit()->setText(name);
}

void EditViewDlg::slotSureClicked()
{
    const QString name = nameEdit()->text();
    // An unchanged name skips confirm(), whose duplicate check could find this very view: "Lobby"
    // confirmed as "Lobby" just closes, without calling EditView(). An empty name still goes on,
    // to get its tip.
    if (!name.isEmpty() && name == m_view.name) {
        accept();
        return;
    }
    confirm(name, ExistingName::ErrorBox,
            QT_TRANSLATE_NOOP("MODULEHost::ViewNameDialog", "Editing view..."),
            QT_TRANSLATE_NOOP("MODULEHost::ViewNameDialog", "Edit view fail!"), [this, &name] {
                return UserManagerCore::instance()->EditView(m_view.guid, name, m_view.divide);
            });
}

} // namespace MODULEHost
