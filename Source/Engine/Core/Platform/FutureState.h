// What a TPromise and its TFuture share: the value, once it is there, and the wait for it.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <type_traits>

template <typename T>
class TFutureState
{
public:
    bool IsReady() const
    {
        std::lock_guard lock(m_mutex);
        return m_ready;
    }
    void Wait() const
    {
        std::unique_lock lock(m_mutex);
        m_readyChanged.wait(lock, [this] { return m_ready; });
    }
    // False when the value did not come within the time.
    bool WaitFor(double seconds) const
    {
        std::unique_lock lock(m_mutex);
        return m_readyChanged.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return m_ready; });
    }

    template <typename... Args>
    void Emplace(Args&&... args)
    {
        {
            std::lock_guard lock(m_mutex);
            if (m_ready) return;  // the first value stays
            if constexpr (!std::is_void_v<T>) m_value.emplace(std::forward<Args>(args)...);
            m_ready = true;
        }
        m_readyChanged.notify_all();
    }

    // After Wait: the value never changes once set.
    template <typename U = T, typename = std::enable_if_t<!std::is_void_v<U>>>
    const U& GetValue() const { return *m_value; }

private:
    struct FNoValue {};
    using StorageType = std::conditional_t<std::is_void_v<T>, FNoValue, T>;

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_readyChanged;
    bool m_ready = false;
    std::optional<StorageType> m_value;
};
