#pragma once

#include <modulehost/modulehost_global.h>

#include <pelkodatacenter/datarecords.h>

#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

namespace MODULEHost {

// Input rules of the point settings dialogs, kept apart from the widgets so
// that they can be checked alone.

// One step of the port field's normalisation: commas go, a trailing plus sign
// goes, and a leading zero goes when more characters follow. The field applies
// it on every change, so "00080" settles on "80" one step at a time.
MODULEHOST_EXPORT QString normalisedPortStep(const QString &text);

// Removes every ' and \ from the text; true when there was one.
MODULEHOST_EXPORT bool removeQuotesAndBackslashes(QString &text);

// True when the digits after the number's letter prefix pass 2147483647.
MODULEHOST_EXPORT bool deviceNumberTooLarge(const QString &number);

// A number whose first character (after trimming) is N or n names an ONVIF
// device; every other number a cloud number.
MODULEHOST_EXPORT bool isOnvifNumber(const QString &number);

// The type number of a type text of the add dialog: "CARD" 0, "DVR" 2,
// "IPC" 3, "NVR" 4, anything else -1 (exact, case-sensitive).
MODULEHOST_EXPORT int deviceTypeFromText(const QString &text);
// The untranslated text of a type number (-1 to 5); empty for any other.
MODULEHOST_EXPORT const char *deviceTypeName(int type);

// A dotted IPv4 text of four decimal parts 0 to 255 (no blanks, no signs);
// its value in host order goes to *value when given.
MODULEHOST_EXPORT bool parseIPv4(const QString &text, quint32 *value = nullptr);

// A port field's text that the dialogs may store: empty (port 0) or decimal
// digits worth 0 to 65535. The field's validator lets five digits past 65535
// through while typing.
MODULEHOST_EXPORT bool isStorablePort(const QString &text);

// Outcome of the device limits for one more device.
enum DeviceLimit {
    WithinLimits = 0,
    TotalLimitPassed = -1, // more than maxTotal devices
    OnvifLimitPassed = -2, // more than maxOnvif ONVIF devices
};
// The cached devices plus a candidate with this number, against both limits;
// the total limit is checked first.
MODULEHOST_EXPORT int checkDeviceLimits(const QList<UDeviceInfo> &devices,
                                        const QString &candidateNumber, int maxTotal, int maxOnvif);
// The same over the device numbers of the configured devices.
MODULEHOST_EXPORT int checkDeviceLimits(const QStringList &numbers, const QString &candidateNumber,
                                        int maxTotal, int maxOnvif);

// The account and password given to a device whose number begins with A when
// the operator leaves the account empty, and to the devices that the cloud
// search finds. Settings of the user settings file ("Device/DefaultAccount",
// "Device/DefaultPassword"), defaults "vqz" and "097".
MODULEHOST_EXPORT QString defaultDeviceAccount();
MODULEHOST_EXPORT QString defaultDevicePassword();

// The right to change devices and groups, as the point settings view is
// opened: anyone without a login, otherwise a role with "pointConfig". When
// refused, shows the warning "Insufficient permissions,..." over parent.
MODULEHOST_EXPORT bool pointConfigWriteAllowed(QWidget *parent);
// The same check without the warning, for writes that no operator started.
MODULEHOST_EXPORT bool pointConfigWritesPermitted();

} // namespace MODULEHost
