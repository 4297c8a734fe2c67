// Scratch memory a mapping keeps from one picture to the next (fresh planes
// for each picture cost more in page faults than the work on them), taken
// for a call from a pool that every thread shares and given back after.
// Not thread_local: the MinGW-w64 runtime of the Windows build frees such
// objects at a thread's end in a way that faults the heap when many import
// workers end at once.
#pragma once

#include <memory>
#include <mutex>
#include <vector>

namespace morvex::detail {

template <class T>
class Scratch {
public:
    Scratch() {
        std::lock_guard<std::mutex> lock(Mutex());
        std::vector<std::unique_ptr<T>>& free = Free();
        if (free.empty()) {
            m_item = std::make_unique<T>();
        } else {
            m_item = std::move(free.back());
            free.pop_back();
        }
    }
    ~Scratch() {
        std::lock_guard<std::mutex> lock(Mutex());
        Free().push_back(std::move(m_item));
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    T& operator*() { return *m_item; }
    T* operator->() { return m_item.get(); }

private:
    static std::mutex& Mutex() {
        static std::mutex mutex;
        return mutex;
    }
    static std::vector<std::unique_ptr<T>>& Free() {
        static std::vector<std::unique_ptr<T>> free;
        return free;
    }
    std::unique_ptr<T> m_item;
};

}  // namespace morvex::detail
