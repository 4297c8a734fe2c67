/*
 * Admits pieces of work against a shared byte limit, blocking each until it fits, must run alone
 * and can, or is stopped. Each successful Acquire needs one Release with the same arguments, or
 * the counts stay too high and later pieces wait in vain.
 */
#include "picture/MemoryBudget.h"

#include <chrono>

namespace morvex::picture {
namespace {
// How often a waiting piece looks whether the work was stopped.
constexpr auto kStopPoll = std::chrono::milliseconds(20);
}  // namespace

bool MemoryBudget::Acquire(int64_t bytes, bool alone, const std::atomic<bool>& stop) {
    std::unique_lock<std::mutex> lock(m_mutex);
    if (alone) ++m_aloneWaiting;
    for (;;) {
        if (stop.load()) {
            if (alone) --m_aloneWaiting;
            m_changed.notify_all();
            return false;
        }
        // A waiting lone piece holds back new shared ones, so they cannot starve it. A shared
        // piece larger than the limit still gets in when nothing runs.
        const bool fits = alone ? m_running == 0
                                : !m_alone && m_aloneWaiting == 0 && (m_running == 0 || m_inFlight + bytes <= m_limit);
        if (fits) break;
        m_changed.wait_for(lock, kStopPoll);
    }
    if (alone) {
        --m_aloneWaiting;
        m_alone = true;
    }
    m_inFlight += bytes;
    ++m_running;
    return true;
}

void MemoryBudget::Release(int64_t bytes, bool alone) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_inFlight -= bytes;
        --m_running;
        if (alone) m_alone = false;
    }
    m_changed.notify_all();
}

bool MemoryBudget::HasCompany() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_running > 1;
}

}  // namespace morvex::picture
