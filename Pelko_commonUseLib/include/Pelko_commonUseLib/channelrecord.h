#pragma once

#include <Pelko_commonUseLib/commonuselib_global.h>

#include <pelkodatacenter/datarecords.h>
#include <streamview/streamview.h>

#include <QByteArray>
#include <QString>

namespace COMMONUSELIB {

// The one way every module fills the player's channel record. Each text ends
// with a NUL inside its field (at most width - 1 bytes); every text goes to
// the player in its 8-bit code page, GBK, whatever the locale, and is cut
// only at a character boundary. Unused bytes stay zero.

// Text in the 8-bit code page of the player and the servers (GBK); a character
// GBK lacks becomes '?'.
COMMONUSELIB_EXPORT QByteArray recordBytes(const QString &text);
// The text of a field of `width` bytes, read up to its NUL.
COMMONUSELIB_EXPORT QString recordText(const char *field, int width);

// Writes text converted to GBK into a field of `width` bytes, cut to fit.
COMMONUSELIB_EXPORT void writeRecordGbkText(char *field, int width, const QString &text);
// The same: the record has one code page for names and other texts alike.
COMMONUSELIB_EXPORT void writeRecordText(char *field, int width, const QString &text);

// The record of a channel on its device, for the given window.
COMMONUSELIB_EXPORT _ST_ChnInfo makeChannelRecord(const DeviceChancelInfo &channel,
                                                  const UDeviceInfo &device, int window);
// The same from the data center's cache (a channel placed in no area by its
// device's record): a channel the cache does not know gives a record with
// empty texts (port and channel number 0).
COMMONUSELIB_EXPORT _ST_ChnInfo makeChannelRecord(const QString &channelGuid, int window);

} // namespace COMMONUSELIB
