// Admits work by the memory it takes: each piece waits till its bytes fit
// beside those of the pieces under way. A piece larger than the whole
// budget runs once nothing else does; one that ran short of memory beside
// others can ask to run alone.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace morvex::picture {

class MemoryBudget {
public:
    explicit MemoryBudget(int64_t limit) : m_limit(limit) {}

    // Waits till the bytes fit (alone: till nothing else is under way);
    // false, holding nothing, when stop is set meanwhile.
    bool Acquire(int64_t bytes, bool alone, const std::atomic<bool>& stop);
    void Release(int64_t bytes, bool alone);
    // Whether other pieces are under way beside the caller's.
    bool HasCompany() const;
    int64_t Limit() const { return m_limit; }

private:
    const int64_t m_limit;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    int64_t m_inFlight = 0;
    int m_running = 0;
    int m_aloneWaiting = 0;
    bool m_alone = false;
};

// Holds bytes of a budget for a scope.
class BudgetLease {
public:
    BudgetLease(MemoryBudget& budget, int64_t bytes, bool alone, const std::atomic<bool>& stop)
        : m_budget(budget), m_bytes(bytes), m_alone(alone), m_held(budget.Acquire(bytes, alone, stop)) {}
    ~BudgetLease() {
        if (m_held) m_budget.Release(m_bytes, m_alone);
    }
    BudgetLease(const BudgetLease&) = delete;
    BudgetLease& operator=(const BudgetLease&) = delete;
    bool Held() const { return m_held; }

private:
    MemoryBudget& m_budget;
    int64_t m_bytes;
    bool m_alone;
    bool m_held;
};

}  // namespace morvex::picture
