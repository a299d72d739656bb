// The storage module's variant of the channel group tree: its texts in the
// module's catalog, no progress marker, no stream rule, every area, and the
// submission of the record resources to the Windows storage server.

#include "matrixgrouptree.h"

#include "customsearchedit.h"

#include <Pelko_commonUseLib/messagebox.h>
#include <Pelko_storage/storageinteractionport.h>

#include <QCoreApplication>

#include <algorithm>
#include <cstring>

namespace PELKO_STORAGE_MODULE {

namespace {

// Two records name the same channel when channel number and device number both match, so channel 1
// of two devices stays two channels. The compare is bounded by the array size, so a device number
// that fills the array without a terminator is not read past its end.
bool sameChannel(const _ST_ChnInfo &a, const _ST_ChnInfo &b)
{
    return a.nChannel == b.nChannel && std::strncmp(a.szDevNo, b.szDevNo, sizeof a.szDevNo) == 0;
}

_ST_ChnInfoName storageRecord(const _ST_ChnInfo &channel)
{
    _ST_ChnInfoName record;
    // Zero first, then copy: the fields outside info would otherwise go to the server with
    // indeterminate contents.
    std::memset(&record, 0, sizeof record);
    record.info = channel;
    return record;
}

} // namespace

MatrixGroupTree::Texts MatrixGroupTree::texts()
{
    Texts texts;
    // Context and text stay literals in each call because lupdate collects them from the source;
    // moved into variables, they would drop out of the catalog.
    texts.form = QCoreApplication::translate("PELKO_STORAGE_MODULE::MatrixGroupTree", "Form");
    texts.searchHint =
        QCoreApplication::translate("PELKO_STORAGE_MODULE::MatrixGroupTree", "Search...");
    texts.startTurn =
        QCoreApplication::translate("PELKO_STORAGE_MODULE::MatrixGroupTree", "Start Turn");
    texts.splite = QCoreApplication::translate("PELKO_STORAGE_MODULE::MatrixGroupTree", "Splite:");
    texts.intervalTime =
        QCoreApplication::translate("PELKO_STORAGE_MODULE::MatrixGroupTree", "Interval Time: ");
    texts.seconds = QCoreApplication::translate("PELKO_STORAGE_MODULE::MatrixGroupTree", "S");
    return texts;
}

DATACore::AreaList MatrixGroupTree::areaList()
{
    // A storage server's resources are settings, listed whatever the role.
    return DATACore::AreaList::EveryArea;
}

void MatrixGroupTree::logProgressMarker() {}

void MatrixGroupTree::reportIntervalOutOfRange()
{
    COMMONUSELIB::MessageBox::infomation(
        this, QCoreApplication::translate("PELKO_STORAGE_MODULE::MatrixGroupTree", "Error"),
        QCoreApplication::translate("PELKO_STORAGE_MODULE::MatrixGroupTree",
                                    "The value must be between 10 to 100!"),
        COMMONUSELIB::MessageBox::Ok);
}

void MatrixGroupTree::slotSetSource()
{
    if (m_searchEdit->hasFocus() || !m_storageMode)
        return;
    // The server keeps only what it is sent: the channels it records already
    // go first, then each checked channel that is not among them.
    std::vector<_ST_ChnInfoName> records;
    for (const _ST_ChnInfo &recorded : qAsConst(m_groupRes))
        records.push_back(storageRecord(recorded));
    // Fixed before the loop appends anything, so it keeps marking where the recorded channels end.
    const int recordedCount = int(records.size());
    // As many as recordedCount checked channels may repeat recorded ones, so the count asked for
    // still leaves room for MaxChannels + 1 new ones, enough to notice an excess.
    for (const _ST_ChnInfo &checked : checkedRecords(MaxChannels + 1 + recordedCount, 0)) {
        // Taken afresh on each pass, since push_back may reallocate the vector and invalidate
        // older iterators.
        const auto recordedEnd = records.cbegin() + recordedCount;
        if (std::none_of(records.cbegin(), recordedEnd, [&](const _ST_ChnInfoName &record) {
                return sameChannel(record.info, checked);
            }))
            records.push_back(storageRecord(checked));
        // One record over the limit is enough for the check below, which then refuses the whole
        // list instead of sending a shortened one.
        if (int(records.size()) > MaxChannels)
            break;
    }
    const QString warn =
        QCoreApplication::translate("PELKO_STORAGE_MODULE::MatrixGroupTree", "Warn");
    if (int(records.size()) > MaxChannels) {
        COMMONUSELIB::MessageBox::warning(
            nullptr, warn,
            QCoreApplication::translate("PELKO_STORAGE_MODULE::MatrixGroupTree",
                                        "The number of selected channels can't more than 100!"),
            COMMONUSELIB::MessageBox::Ok);
        return;
    }
    const COMMONUSELIB::PeerReply<int> reply =
        StorageInteractionPort::instance()->setStoreRecordRes(
            this,
            QCoreApplication::translate("PELKO_STORAGE_MODULE::MatrixGroupTree", "Set Source..."),
            QVector<_ST_ChnInfoName>(records.cbegin(), records.cend()));
    // Tested before the failure branch, so a call that was given up ends with neither a warning
    // nor the finish signal.
    if (isGivenUp(reply))
        return;
    if (!reply.answered() || reply.value != 0) {
        COMMONUSELIB::MessageBox::warning(
            nullptr, warn,
            QCoreApplication::translate("PELKO_STORAGE_MODULE::MatrixGroupTree",
                                        "Set the record channels of the storage server fail!"),
            COMMONUSELIB::MessageBox::Ok);
        return;
    }
    // Reached only with an answer of 0; listeners can take the signal as success.
    emit sigsetStorageRecordResFinish();
}

} // namespace PELKO_STORAGE_MODULE
