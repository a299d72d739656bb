/*
 * Lets the user rename one channel within an area. The caller passes the area, the channel and the
 * present name through setChannelInfo before the dialog is used; OK then checks the new name and
 * has the base class run the store's edit. The base supplies the layout, the name check and the
 * error display, while this class supplies the texts and the call.
 */
#include <modulehost/editareachanneldlg.h>

#include <pelkodatacenter/usermanagercore.h>

#include <QLineEdit>
#include <QPushButton>

namespace MODULEHost {

namespace {

constexpr int LabelWidth = 100;
constexpr int MaxNameLength = 25;

} // namespace

EditAreaChannelDlg::EditAreaChannelDlg(QWidget *parent)
    : GroupNameDialog({"MODULEHost__EditAreaChannelDlg", "MODULEHost::EditAreaChannelDlg",
                       QT_TRANSLATE_NOOP("MODULEHost::EditAreaChannelDlg", "Edit Channel"),
                       QT_TRANSLATE_NOOP("MODULEHost::EditAreaChannelDlg", "Channel Name:"), false,
                       LabelWidth, MaxNameLength, true},
                      parent)
{
    // The base connects only OK, so the two ways of leaving without a change are connected here.
    connect(cancelButton(), &QPushButton::clicked, this, &EditAreaChannelDlg::close);
    connect(closeButton(), &QPushButton::clicked, this, &EditAreaChannelDlg::close);
}

EditAreaChannelDlg::~EditAreaChannelDlg() = default;

void EditAreaChannelDlg::setChannelInfo(const QString &areaGuid, const QString &channelGuid,
                                        const QString &name)
{
    this->areaGuid = areaGuid;
    this->channelGuid = channelGuid;
    // Kept so that OK can tell an untouched name from an edit.
    oldName = name;
    nameEdit()->setText(name);
}

void EditAreaChannelDlg::slotSureClicked()
{
    const QString name = confirmedName(
        QT_TRANSLATE_NOOP("MODULEHost::EditAreaChannelDlg", "Channel Name can't be empty!"));
    if (name.isEmpty())
        return;
    // Nothing to write, so the store is not called and the dialog closes without being accepted.
    if (name == oldName) {
        close();
        return;
    }
    applyChange(QT_TRANSLATE_NOOP("MODULEHost::EditAreaChannelDlg", "Editing..."),
                QT_TRANSLATE_NOOP("MODULEHost::EditAreaChannelDlg", "Edit channel fail!"), [&] {
                    return DATACore::UserManagerCore::instance()->EditRegionChannel(
                        areaGuid, channelGuid, name);
                });
}

} // namespace MODULEHost
