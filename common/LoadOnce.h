#pragma once

#include <atomic>
#include <mutex>

namespace velk
{
/** Runs a load once per process. A caller that arrives while another runs it waits until it
    has finished, so nobody goes on with a half-loaded record. */
class LoadOnce
{
public:
    template <typename Load>
    void run (Load&& load)
    {
        if (done.load (std::memory_order_acquire))
            return;

        const std::lock_guard<std::mutex> lock (mutex);

        if (done.load (std::memory_order_relaxed))
            return;

        load();
        done.store (true, std::memory_order_release);
    }

    /** Lets the next run load again; for tests. The reset runs under the same lock. */
    template <typename Clear>
    void reset (Clear&& clear)
    {
        const std::lock_guard<std::mutex> lock (mutex);
        clear();
        done.store (false, std::memory_order_release);
    }

    bool hasRun() const noexcept { return done.load (std::memory_order_acquire); }

private:
    std::mutex mutex;
    std::atomic<bool> done { false };
};
} // namespace velk
