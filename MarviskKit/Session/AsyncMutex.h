#pragma once
// A first-come, first-served lock for coroutines on one thread. Keychain operations that
// read and then write (save = delete + add, insert = read + add) hold it, so another
// caller's operation never lands between their steps.
#include <coroutine>
#include <deque>

namespace mvk {

class AsyncMutex
{
public:
    // Releases the lock when destroyed; the next waiter resumes from the event loop.
    class Guard
    {
    public:
        explicit Guard(AsyncMutex *mutex) : m_mutex(mutex) {}
        Guard(Guard &&other) noexcept : m_mutex(other.m_mutex) { other.m_mutex = nullptr; }
        Guard &operator=(Guard &&) = delete;
        Guard(const Guard &) = delete;
        ~Guard()
        {
            if (m_mutex)
                m_mutex->unlock();
        }

    private:
        AsyncMutex *m_mutex;
    };

    class Awaiter
    {
    public:
        explicit Awaiter(AsyncMutex &mutex) : m_mutex(mutex) {}
        bool await_ready() noexcept;
        void await_suspend(std::coroutine_handle<> waiter);
        Guard await_resume() noexcept { return Guard(&m_mutex); }

    private:
        AsyncMutex &m_mutex;
    };

    AsyncMutex() = default;
    AsyncMutex(const AsyncMutex &) = delete;
    AsyncMutex &operator=(const AsyncMutex &) = delete;

    // `auto guard = co_await mutex.lock();`
    [[nodiscard]] Awaiter lock() { return Awaiter(*this); }
    bool isLocked() const { return m_locked; }

private:
    void unlock();

    bool m_locked = false;
    std::deque<std::coroutine_handle<>> m_waiters;
};

} // namespace mvk
