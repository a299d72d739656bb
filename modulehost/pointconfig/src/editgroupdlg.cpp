/*
 * Lets the user rename the group whose GUID was given at construction. The base class checks the
 * name and runs the edit; cancelling is also announced by a signal.
 */
#include <modulehost/editgroupdlg.h>

#include <pelkodatacenter/usermanagercore.h>

#include <QLineEdit>
#include <QPushButton>

namespace MODULEHost {

namespace {

constexpr int LabelWidth = 90;
constexpr int MaxNameLength = 15;

} // namespace

EditGroupDlg::EditGroupDlg(QWidget *parent, const QString &groupGuid)
    : GroupNameDialog({"MODULEHost__EditGroupDlg", "MODULEHost::EditGroupDlg",
                       QT_TRANSLATE_NOOP("MODULEHost::EditGroupDlg", "Edit Group"),
                       QT_TRANSLATE_NOOP("MODULEHost::EditGroupDlg", "Group Name:"), true,
                       LabelWidth, MaxNameLength, false},
                      parent),
      groupGuid(groupGuid)
{
    connect(cancelButton(), &QPushButton::clicked, this, &EditGroupDlg::slotCancelClicked);
    connect(closeButton(), &QPushButton::clicked, this, &EditGroupDlg::slotCancelClicked);
}

EditGroupDlg::~EditGroupDlg() = default;

void EditGroupDlg::setGroupName(const QString &name)
{
    nameEdit()->setText(name);
}

void EditGroupDlg::slotSureClicked()
{
    // Empty stands for any refusal: no permission to write, no text, or a name already taken.
    const QString name = confirmedGroupName();
    if (name.isEmpty())
        return;
    // Captured by reference in the lambda, as is the name; that holds because applyChange calls it
    // before returning.
    DATACore::UserManagerCore *core = DATACore::UserManagerCore::instance();
    applyChange(
        QT_TRANSLATE_NOOP("MODULEHost::EditGroupDlg", "Editing region..."),
        QT_TRANSLATE_NOOP("MODULEHost::EditGroupDlg", "Edit group fail!"),
        [&] { return core->EditOneRegion(groupGuid, name, QStringLiteral("nothing")); }, true);
}

void EditGroupDlg::slotCancelClicked()
{
    // Sent before close, so directly connected receivers run while the dialog is still open.
    emit sigCancelClicked();
    close();
}

} // namespace MODULEHost
