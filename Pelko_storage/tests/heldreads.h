#pragma once

// The simulated Linux storage server at one address holds every channel read
// inside the server, on the reading thread, until released or at most a
// bound: a read that takes that long, or, with a bound beyond the test, one
// that never returns while the test runs. Every other call is answered at
// once. Destroyed, it releases the held reads and returns once none is left
// in the server.

#include <serversetup/serversetup_sim.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

class HeldReads
{
public:
    HeldReads(std::string server, std::chrono::milliseconds bound)
        : m_state(std::make_shared<State>())
    {
        ServerSetupSim::setCallRule([state = m_state, server = std::move(server),
                                     bound](const std::string &ip, const std::string &call) {
            if (call == "storage getChannels" && ip == server)
                state->hold(bound);
            return ServerSetupSim::Answer();
        });
    }
    ~HeldReads()
    {
        release();
        ServerSetupSim::setCallRule(nullptr);
    }
    HeldReads(const HeldReads &) = delete;
    HeldReads &operator=(const HeldReads &) = delete;

    // How many reads the server holds now.
    int holding() const
    {
        std::lock_guard<std::mutex> guard(m_state->lock);
        return m_state->holding;
    }
    // The held reads end, and the server holds none from now on.
    void release()
    {
        std::unique_lock<std::mutex> guard(m_state->lock);
        m_state->released = true;
        m_state->changed.notify_all();
        m_state->changed.wait(guard, [this] { return m_state->holding == 0; });
    }

private:
    struct State
    {
        std::mutex lock;
        std::condition_variable changed;
        bool released = false;
        int holding = 0;

        void hold(std::chrono::milliseconds bound)
        {
            std::unique_lock<std::mutex> guard(lock);
            ++holding;
            changed.wait_for(guard, bound, [this] { return released; });
            --holding;
            changed.notify_all();
        }
    };

    std::shared_ptr<State> m_state;
};
