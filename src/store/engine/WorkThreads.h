#pragma once

#include <QtGlobal>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace store {

// Work done on threads of their own while the caller prepares what comes
// next. The caller hands over batches of items, at most `maxQueued` batches
// waiting at a time so that memory stays bounded; each item is done by one
// thread. An item that throws stops all work, and the caller gets what it
// threw (rethrowFailure). The caller stays in charge: it waits with time
// limits, so that meanwhile it can tell how far the work has come and stop it.
template <class Item>
class WorkThreads {
public:
    using Work = std::function<void(Item&)>;

    WorkThreads(int threadCount, std::size_t maxQueued, Work work) : m_maxQueued(maxQueued), m_work(std::move(work))
    {
        m_threads.reserve(std::size_t(threadCount));
        for (int i = 0; i < threadCount; ++i)
            m_threads.emplace_back([this] { run(); });
    }

    ~WorkThreads() { stopAndWait(); }

    WorkThreads(const WorkThreads&) = delete;
    WorkThreads& operator=(const WorkThreads&) = delete;

    // Waits at most `wait` for room for one more batch. True when there is
    // room, or when the work has stopped (push then drops the batch).
    bool waitForRoom(std::chrono::milliseconds wait)
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, wait, [this] { return m_stopped || m_queue.size() < m_maxQueued; });
    }

    // Queues a batch; the caller waited for room. Dropped when the work has stopped.
    void push(std::vector<Item> batch)
    {
        if (batch.empty())
            return;
        std::lock_guard lock(m_mutex);
        if (m_stopped)
            return;
        m_queue.push_back(std::move(batch));
        m_changed.notify_all();
    }

    // Waits at most `wait` until every queued item is done, or the work has
    // stopped; true then.
    bool waitUntilIdle(std::chrono::milliseconds wait)
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, wait, [this] { return m_stopped || (m_queue.empty() && m_busy == 0); });
    }

    // Drops what is queued; each thread ends after the item it is doing.
    void stop()
    {
        std::lock_guard lock(m_mutex);
        m_stopped = true;
        m_changed.notify_all();
    }

    // Drops what is queued and waits for the threads to end; each finishes
    // the item it is doing.
    void stopAndWait()
    {
        stop();
        for (std::thread& thread : m_threads) {
            if (thread.joinable())
                thread.join();
        }
    }

    bool stopped() const { return m_stopped; }
    qint64 done() const { return m_done; }

    // Throws here what an item threw, if one did.
    void rethrowFailure()
    {
        std::exception_ptr failure;
        {
            std::lock_guard lock(m_mutex);
            failure = m_failure;
        }
        if (failure)
            std::rethrow_exception(failure);
    }

private:
    void run()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_changed.wait(lock, [this] { return m_stopped || !m_queue.empty(); });
            if (m_stopped)
                return;
            std::vector<Item> batch = std::move(m_queue.front());
            m_queue.pop_front();
            ++m_busy;
            // The caller may be waiting for the room this made.
            m_changed.notify_all();
            lock.unlock();

            std::exception_ptr failure;
            for (Item& item : batch) {
                if (m_stopped)
                    break;
                try {
                    m_work(item);
                } catch (...) {
                    failure = std::current_exception();
                    break;
                }
                ++m_done;
            }

            lock.lock();
            --m_busy;
            if (failure && !m_failure) {
                m_failure = failure;
                m_stopped = true;
            }
            m_changed.notify_all();
        }
    }

    const std::size_t m_maxQueued;
    const Work m_work;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::vector<Item>> m_queue;
    int m_busy = 0;
    std::atomic<bool> m_stopped = false;
    std::atomic<qint64> m_done = 0;
    std::exception_ptr m_failure;
    std::vector<std::thread> m_threads;
};

}  // namespace store
