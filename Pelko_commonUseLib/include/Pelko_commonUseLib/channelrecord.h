#pragma once

#include <Pelko_commonUseLib/commonuselib_global.h>

#include <pelkodatacenter/datarecords.h>
#include <streamview/streamview.h>

#include <QString>

namespace COMMONUSELIB {

// The one way every module fills the player's channel record. Each text ends
// with a NUL inside its field (at most width - 1 bytes); names go to the
// player in GBK, the other texts in the local 8-bit encoding; a text is cut
// only at a character boundary. Unused bytes stay zero.

// Writes text (UTF-8) into a field of `width` bytes, cut to fit.
COMMONUSELIB_EXPORT void writeRecordText(char *field, int width, const QString &text);
// Writes text converted to GBK into a field of `width` bytes, cut to fit.
COMMONUSELIB_EXPORT void writeRecordGbkText(char *field, int width, const QString &text);

// The record of a channel on its device, for the given window.
COMMONUSELIB_EXPORT _ST_ChnInfo makeChannelRecord(const DeviceChancelInfo &channel,
                                                  const UDeviceInfo &device, int window);
// The same from the data center's cache: a channel that no area holds gives a
// record with empty texts (port and channel number 0).
COMMONUSELIB_EXPORT _ST_ChnInfo makeChannelRecord(const QString &channelGuid, int window);

} // namespace COMMONUSELIB
