#pragma once

// The storage port's calls, for tests that set a server up or look at a
// call's result: each runs on the port's line as in the client, and the test
// waits for its answer in an event loop.

#include <Pelko_storage/storageinteractionport.h>

#include <QTest>

#include <climits>
#include <memory>
#include <optional>

namespace portcalls {

// What a call that got no answer gives.
constexpr int NoAnswer = INT_MIN;

// Connects and logs the port in on `server`: the connect's result.
inline int connectLinux(PELKO_STORAGE_MODULE::StorageInteractionPort &port,
                        const PELKO_STORAGE_MODULE::StorageServerInfo &server)
{
    auto answered = std::make_shared<std::optional<int>>();
    port.connectLinuxStorage(
        server, &port, [answered](COMMONUSELIB::PeerCall::End end, int result) {
            *answered = end == COMMONUSELIB::PeerCall::End::Answered ? result : NoAnswer;
        });
    (void)QTest::qWaitFor([&answered] { return answered->has_value(); },
                          4 * PELKO_STORAGE_MODULE::StorageInteractionPort::CallLimitMs);
    return answered->value_or(NoAnswer);
}

// The result of a call made under a wait (its owner, the page that waits,
// given); NoAnswer when it was not answered.
inline int result(const COMMONUSELIB::PeerReply<int> &reply)
{
    return reply.answered() ? reply.value : NoAnswer;
}

} // namespace portcalls
