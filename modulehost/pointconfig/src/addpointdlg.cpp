/*
 * Adds a device to the data center from the values typed into the form. Field handlers keep the
 * name and number within their limits and preset the port. The confirm slot checks the input, then
 * the existing devices and the device limits, and only then sends the request. After that it
 * fetches the channels and, if the box is ticked, puts them into a group named after the device.
 * Records report their new guid through one shared result object, so each guid must be read before
 * the next request.
 */
#include <modulehost/addpointdlg.h>

#include "pointform_p.h"
#include "waitscope_p.h"

#include <modulehost/pointinput.h>

#include <cfgparser/pelkomessagebox.h>
#include <cfgparser/systemconfig.h>
#include <pelkodatacenter/userdatacache.h>
#include <pelkodatacenter/usermanagercore.h>
#include <uiparts/myipaddredit.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpressionValidator>

namespace MODULEHost {

namespace {

constexpr char Context[] = "MODULEHost::AddPointDlg";
constexpr int MinimumNumberLength = 4;
// The dialog's size: 512 x 471, no smaller than 490 x 460.
constexpr QSize MaximumSize(512, 471);
constexpr QSize MinimumSize(490, 460);

DATACore::UserManagerCore *dataCenter()
{
    return DATACore::UserManagerCore::instance();
}

// Valid only directly after a successful creating request. A result without the property gives an
// empty string, which placeInGroup() refuses.
QString newRecordGuid()
{
    return DATACore::UserDataCache::instance()->dataObj().property("guid").toString();
}

} // namespace

AddPointDlg::AddPointDlg(QWidget *parent) : PointDialogBase(true, Context, parent)
{
    setObjectName(QStringLiteral("MODULEHost__AddPointDlg"));
    resize(MaximumSize);
    setMinimumSize(MinimumSize);
    setMaximumSize(MaximumSize);

    pointform::Form &f = form();
    f.channelCountEdit->setText(QStringLiteral("1"));
    // One to three letters, then 1 to 16 digits. "N12" matches but has only three characters, so
    // the confirm slot still turns it away for its length.
    f.deviceNoEdit->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[A-Za-z]{1,3}[0-9]{1,16}")), this));
    f.deviceNoEdit->setToolTip(tr("The device number of onvif device must start with letter 'N'"));
    // Takes 1 to 64, with an optional zero before a single digit: "7", "07" and "64" match, "65"
    // does not.
    f.channelCountEdit->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("^(0?[1-9]|[1-5][0-9]|6[0-4])$")), this));

    f.nameEdit->setFocus();
    m_numberRefused = new pointform::RefusalTip(this, f.deviceNoEdit);

    connect(f.deviceNoEdit, &QLineEdit::textChanged, this, &AddPointDlg::slotDeviceNoChange);
    connect(f.sureBtn, &QPushButton::clicked, this, &AddPointDlg::slotAddOneDevice);
    connect(f.nameEdit, &QLineEdit::textChanged, this, &AddPointDlg::slotNameTextChanged);
}

AddPointDlg::~AddPointDlg() = default;

void AddPointDlg::slotNameTextChanged(const QString &text)
{
    filterName(text);
}

void AddPointDlg::slotDeviceNoChange(const QString &text)
{
    // The port is preset at the first character only, so typing on does not overwrite a port the
    // user has changed since.
    if (text.size() == 1) {
        // ONVIF devices answer on the web port; cloud devices without an
        // address need none.
        if (isOnvifNumber(text))
            form().portEdit->setText(QStringLiteral("80"));
        else if (form().ipEdit->text().isEmpty())
            form().portEdit->setText(QStringLiteral("0"));
    }
    // setText() emits textChanged and so enters this slot again with the shortened text, until the
    // number is no longer too large.
    if (deviceNumberTooLarge(text))
        form().deviceNoEdit->setText(text.left(text.size() - 1));
}

// Only devNo of the candidate is read. The result tells which limit would be passed, and the
// caller picks its message by it.
int AddPointDlg::IsAllowAddClient(UDeviceInfo tempItem)
{
    PARSERCFG::SystemConfig *config = PARSERCFG::SystemConfig::instance();
    return checkDeviceLimits(DATACore::UserDataCache::instance()->list_device_info(),
                             tempItem.devNo, config->maxAddDeviceCount(),
                             config->maxAddOnvifDeviceCount());
}

// Refusals before the device is stored mostly keep the dialog open for a correction; a passed
// device limit closes it, as other input would rarely help.
void AddPointDlg::slotAddOneDevice()
{
    // Only this attempt's refusal is shown again.
    m_numberRefused->clear();
    pointform::Form &f = form();
    if (!passesFirstChecks())
        return;
    if (f.deviceNoEdit->text().size() < MinimumNumberLength) {
        pointform::showFieldTip(f.deviceNoEdit, tr("Device number is wrong!"));
        return;
    }
    if (f.channelCountEdit->text().isEmpty()) {
        pointform::showFieldTip(f.channelCountEdit, tr("Channel Count can't be empty!"));
        return;
    }
    if (!passesAddressChecks())
        return;

    const QString name = f.nameEdit->text();
    // Upper case before the prefix test and the duplicate check, so "a1234" is handled as "A1234".
    const QString number = f.deviceNoEdit->text().toUpper();
    QString account = f.userNameEdit->text();
    QString password = f.passwordEdit->text();
    // The cast is unchecked: the base form has to hold a QComboBox in typeField for this dialog.
    const int type = deviceTypeFromText(static_cast<QComboBox *>(f.typeField)->currentText());
    // Account and password are replaced as a pair, so a password typed without an account is not
    // used for these numbers.
    if (account.isEmpty() && number.startsWith(QLatin1Char('A'))) {
        account = defaultDeviceAccount();
        password = defaultDevicePassword();
    }
    const QString ip = f.ipEdit->text();

    if (dataCenter()->isExistByCloudNo(number)) {
        pointform::showFieldTip(f.deviceNoEdit, tr("Device already exists!"));
        return;
    }

    // Each exit below closes the wait display before a message appears or the dialog ends.
    WaitScope wait(tr("Adding device..."));
    UDeviceInfo candidate;
    candidate.devNo = number;
    const int allowed = IsAllowAddClient(candidate);
    if (allowed != WithinLimits) {
        PARSERCFG::SystemConfig *config = PARSERCFG::SystemConfig::instance();
        const QString text =
            allowed == TotalLimitPassed
                ? tr("Devices total count is beyond limit %1!").arg(config->maxAddDeviceCount())
                : tr("Onvif count is beyond limit %1!").arg(config->maxAddOnvifDeviceCount());
        wait.close();
        PARSERCFG::PelkomessageBox::warning(this, tr("Add Devices"), text,
                                            PARSERCFG::PelkomessageBox::Ok);
        close();
        return;
    }

    // A number taken in the meantime is shown at its field; other failures get an error box, with
    // the store's reason on a second line if there is one. Both keep the input.
    if (!dataCenter()->AddDevice(name, number, account, password, ip, f.portEdit->text().toInt(),
                                 f.channelCountEdit->text().toInt(), 0, type, 0)) {
        wait.close();
        // Another program (the migration tool, a second client) added the
        // number since this client read the store: the store's own check.
        if (dataCenter()->deviceNumberRefused()) {
            m_numberRefused->show(tr("Device already exists!"));
            return;
        }
        QString text = tr("Add device fail!");
        const QString why = storeRefusalText(dataCenter()->deviceAddRefusal());
        if (!why.isEmpty())
            text += QLatin1Char('\n') + why;
        PARSERCFG::PelkomessageBox::error(this, tr("Add Devices"), text,
                                          PARSERCFG::PelkomessageBox::Ok);
        return;
    }
    // Taken at once: later requests leave their own guids on the result object.
    const QString deviceGuid = newRecordGuid();

    // The device has been accepted by now, so failures from here on close the dialog instead of
    // inviting a second attempt with the same number.
    if (!fetchChannels()) {
        wait.close();
        PARSERCFG::PelkomessageBox::error(nullptr, tr("Error"), tr("Get devices' channel fail!"),
                                          PARSERCFG::PelkomessageBox::Ok);
        close();
        return;
    }

    if (f.defineCheckbox->isChecked() && !placeInGroup(deviceGuid, name)) {
        wait.close();
        PARSERCFG::PelkomessageBox::error(this, tr("Add Devices"), tr("Add group fail!"),
                                          PARSERCFG::PelkomessageBox::Ok);
        close();
        return;
    }

    wait.close();
    accept();
}

// Success depends on the answered flag alone; it is reset for each of the two attempts.
bool AddPointDlg::fetchChannels()
{
    // The fetch makes the data center take the server's channel list, the new
    // device's channels included; one retry when it is not answered in time.
    for (int attempt = 0; attempt < 2; ++attempt) {
        bool answered = false;
        dataCenter()->getDevChannelInfoFromSDK(QString(), answered);
        if (answered)
            return true;
    }
    return false;
}

// Reuses a group that already has this name, otherwise creates one. The first refused channel ends
// the loop with false, and channels placed before it stay in the group. A device without channels
// counts as success.
bool AddPointDlg::placeInGroup(const QString &deviceGuid, const QString &name)
{
    // An empty guid would name every channel of every device.
    if (deviceGuid.isEmpty())
        return false;
    QString groupGuid;
    if (dataCenter()->isExistByAreaName(name)) {
        groupGuid = dataCenter()->getAreaUidByName(name);
    } else {
        if (!dataCenter()->AddOneRegion(name, QString(), 0, QString()))
            return false;
        // Read before any AddRegionChannel() call can replace the guid on the result object.
        groupGuid = newRecordGuid();
    }
    if (groupGuid.isEmpty())
        return false;
    for (const DeviceChancelInfo &channel : dataCenter()->getDevChannelInfo(deviceGuid)) {
        if (!dataCenter()->AddRegionChannel(groupGuid, channel.channelGuid, name))
            return false;
    }
    return true;
}

QString AddPointDlg::storeRefusalText(DATACore::UserManagerCore::StoreRefusal refusal)
{
    using Refusal = DATACore::UserManagerCore::StoreRefusal;
    switch (refusal) {
    case Refusal::Busy:
        return tr("The local database is busy: another program holds it locked.");
    case Refusal::ReadOnly:
        return tr("The local database is read-only.");
    case Refusal::Full:
        return tr("The local database is full.");
    // These give no text: the caller then shows its general message alone, and a taken number has
    // been reported at the field before this is asked.
    case Refusal::None:
    case Refusal::NumberTaken:
        break;
    }
    return QString();
}

// Releasing the mouse on the dialog returns the focus to the name field. The call names
// MoveableDialog explicitly, so an override in PointDialogBase would be skipped.
void AddPointDlg::mouseReleaseEvent(QMouseEvent *event)
{
    form().nameEdit->setFocus(Qt::OtherFocusReason);
    UI_PARTS::MoveableDialog::mouseReleaseEvent(event);
}

} // namespace MODULEHost
