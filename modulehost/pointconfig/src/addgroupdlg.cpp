/*
 * Asks for a group name and creates a region with it in the data center. The base dialog supplies
 * the form, the name check and the handling of the request; this class adds its texts, its limits
 * and the request itself.
 */
#include <modulehost/addgroupdlg.h>

#include <pelkodatacenter/usermanagercore.h>

#include <QCheckBox>
#include <QPushButton>

namespace MODULEHost {

namespace {

constexpr int LabelWidth = 90;
constexpr int MaxNameLength = 15;

} // namespace

AddGroupDlg::AddGroupDlg(QWidget *parent)
    : GroupNameDialog({"MODULEHost__AddGroupDlg", "MODULEHost::AddGroupDlg",
                       QT_TRANSLATE_NOOP("MODULEHost::AddGroupDlg", "Add Group"),
                       QT_TRANSLATE_NOOP("MODULEHost::AddGroupDlg", "Group Name:"), true,
                       LabelWidth, MaxNameLength, false},
                      parent)
{
    // Kept in the form but never offered.
    auto *groupFromDevice = new QCheckBox(translated("Generate  group accord thie device"), this);
    groupFromDevice->setObjectName(QStringLiteral("checkBox"));
    groupFromDevice->hide();
    connect(cancelButton(), &QPushButton::clicked, this, &AddGroupDlg::close);
    connect(closeButton(), &QPushButton::clicked, this, &AddGroupDlg::close);
}

AddGroupDlg::~AddGroupDlg() = default;

void AddGroupDlg::slotSureClicked()
{
    const QString name = confirmedGroupName();
    // An empty result means there is no usable name, so no request is sent and the dialog stays as
    // it is.
    if (name.isEmpty())
        return;
    DATACore::UserManagerCore *core = DATACore::UserManagerCore::instance();
    // The lambda captures the local name by reference, so it has to run before this slot returns.
    applyChange(
        QT_TRANSLATE_NOOP("MODULEHost::AddGroupDlg", "Adding region..."),
        QT_TRANSLATE_NOOP("MODULEHost::AddGroupDlg", "Add group fail!"),
        [&] { return core->AddOneRegion(name, QString(), 0, QStringLiteral("nothing")); }, true);
}

} // namespace MODULEHost
