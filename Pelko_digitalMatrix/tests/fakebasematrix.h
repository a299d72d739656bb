#pragma once

// A Linux decoder whose answers a test writes byte by byte, for the answers the
// simulated decoder never gives: counts beyond the buffer or below zero,
// positions and cells outside the wall, unterminated texts, unknown states.
// Every call it does not script fails with -1. Not thread-safe; one test at a
// time.

#include <serversetup/serversetup.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

class FakeBaseMatrix final : public IBaseMatrixConfig
{
public:
    // The result every scripted call returns.
    int result = 0;

    // getCells: the records written (at most the capacity) and the count
    // reported.
    std::vector<MatrixCellInfo> cells;
    int cellCount = 0;
    // getLogicScreenMap: the bytes written (all of them: the call takes no
    // capacity) and the count reported.
    std::vector<unsigned char> logicMap;
    int logicMapCount = 0;
    // getCellChannels.
    std::vector<MatrixChannelSource> channels;
    int channelCount = 0;
    int split = 1;
    // getTurnShow.
    MatrixTurnShow turnShow{};
    // getUpgradeState.
    MatrixUpgradeState upgradeState{};

    // Names of the calls made, in order.
    std::vector<std::string> calls;

    int connectServer(int, const char *, const char *, const char *, int) override
    {
        return called("connectServer");
    }
    int login() override { return called("login"); }
    int disconnectServer() override { return called("disconnectServer"); }
    int reboot() override { return called("reboot"); }
    int restoreDefault(int) override { return called("restoreDefault"); }
    int upgrade(int, const char *) override { return called("upgrade"); }
    int getUpgradeState(MatrixUpgradeState *state) override
    {
        *state = upgradeState;
        return called("getUpgradeState");
    }
    int reserved7() override { return -1; }
    int setScreenArrange(int, int) override { return called("setScreenArrange"); }
    int reserved9() override { return -1; }
    int reserved10() override { return -1; }
    int reserved11() override { return -1; }
    int reserved12() override { return -1; }
    int reserved13() override { return -1; }
    int setConfigMode(int) override { return called("setConfigMode"); }
    int getLogicScreenMap(unsigned char *map, int *count) override
    {
        std::copy(logicMap.begin(), logicMap.end(), map);
        *count = logicMapCount;
        return called("getLogicScreenMap");
    }
    int setLogicScreenMap(const unsigned char *, int) override
    {
        return called("setLogicScreenMap");
    }
    int getCells(MatrixCellInfo *out, int capacity, int *count) override
    {
        std::copy_n(cells.begin(), std::min<size_t>(cells.size(), size_t(capacity)), out);
        *count = cellCount;
        return called("getCells");
    }
    int setCells(const MatrixCellRect *, int) override { return called("setCells"); }
    int reserved19() override { return -1; }
    int setCell(const MatrixCellRect *) override { return called("setCell"); }
    int clearCell(int) override { return called("clearCell"); }
    int setCellChannels(int, const MatrixChannelSource *, int, int) override
    {
        return called("setCellChannels");
    }
    int addCellChannel(int, const MatrixChannelSource *) override
    {
        return called("addCellChannel");
    }
    int modifyCellChannel(int, const MatrixChannelSource *) override
    {
        return called("modifyCellChannel");
    }
    int deleteCellChannel(int, int) override { return called("deleteCellChannel"); }
    int getCellChannels(int, MatrixChannelSource *out, int capacity, int *count,
                        int *splitOut) override
    {
        std::copy_n(channels.begin(), std::min<size_t>(channels.size(), size_t(capacity)), out);
        *count = channelCount;
        *splitOut = split;
        return called("getCellChannels");
    }
    int reserved27() override { return -1; }
    int setTurnShow(int, const MatrixTurnShow *) override { return called("setTurnShow"); }
    int getTurnShow(int, MatrixTurnShow *out) override
    {
        *out = turnShow;
        return called("getTurnShow");
    }
    int setWindowZoom(int, int, int) override { return called("setWindowZoom"); }
    int getWindowZoom(int, int *on, int *window) override
    {
        *on = 0;
        *window = 0;
        return called("getWindowZoom");
    }
    int setCellSplit(int, int, int) override { return called("setCellSplit"); }

    // A channel source at a position, its device number written as given
    // (up to the whole field, without a terminator when it fills it).
    static MatrixChannelSource source(int position, const std::string &deviceNumber, int channel)
    {
        MatrixChannelSource record;
        std::memset(&record, 0, sizeof record);
        record.nPosition = position;
        std::memcpy(record.szDevNo, deviceNumber.data(),
                    std::min(deviceNumber.size(), sizeof record.szDevNo));
        record.nChannel = channel;
        return record;
    }

    static MatrixCellInfo cell(int index, int merged, int x, int y, int width, int height)
    {
        MatrixCellInfo info{};
        info.rect = MatrixCellRect{index, merged, x, y, width, height};
        return info;
    }

private:
    int called(const char *name)
    {
        calls.emplace_back(name);
        return result;
    }
};
