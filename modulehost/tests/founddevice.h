/*
 * Turns a short spec with defaults into a full device record that is marked online.
 */
#pragma once

// Found-device records of the player stand-in, as the network search reports them.

#include <streamview/streamview.h>

#include <QByteArray>

#include <cstring>

struct FoundDeviceSpec
{
    // These three have no default and are read as C strings, so every spec must set them.
    const char *name;
    const char *number;
    const char *ip;
    int port = 8000;
    int type = 3; // IPC
    const char *user = "";
    const char *password = "";
    int channels = 1;
};

inline ST_Device foundDevice(const FoundDeviceSpec &spec)
{
    // Zeroing the record supplies the terminator: copying at most width - 1 characters leaves the
    // last byte 0. A 16-byte field would keep 15 characters of a longer text.
    ST_Device record{};
    const auto copy = [](char *field, std::size_t width, const char *text) {
        std::strncpy(field, text, width - 1);
    };
    copy(record.szDevName, sizeof record.szDevName, spec.name);
    copy(record.szDevNo, sizeof record.szDevNo, spec.number);
    copy(record.szDevIP, sizeof record.szDevIP, spec.ip);
    copy(record.szUser, sizeof record.szUser, spec.user);
    copy(record.szPassword, sizeof record.szPassword, spec.password);
    record.nDevPort = spec.port;
    record.nDevType = spec.type;
    record.nChannelCount = spec.channels;
    record.nOnline = 1;
    return record;
}
