#include "kit/base/Queue.h"

#include <chrono>
#include <future>

namespace kit {

namespace {
thread_local const Queue* t_currentQueue = nullptr;

// Runs a block on `queue` after a real-time delay, from a short-lived thread.
void postAfter(Queue& queue, double seconds, Block block)
{
    std::thread([&queue, seconds, block = std::move(block)]() mutable {
        std::this_thread::sleep_for(std::chrono::duration<double>(std::max(0.0, seconds)));
        queue.async(std::move(block));
    }).detach();
}
}

DispatchQueue::DispatchQueue(std::string label)
    : m_label(std::move(label))
    , m_thread([this] { run(); })
{
}

DispatchQueue::~DispatchQueue()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void DispatchQueue::async(Block block)
{
    {
        std::lock_guard lock(m_mutex);
        m_blocks.push_back(std::move(block));
    }
    m_wake.notify_one();
}

void DispatchQueue::asyncAfter(double seconds, Block block)
{
    postAfter(*this, seconds, std::move(block));
}

bool DispatchQueue::isCurrent() const { return t_currentQueue == this; }

void DispatchQueue::sync(Block block)
{
    if (isCurrent()) {
        block();
        return;
    }
    std::promise<void> done;
    async([&] {
        block();
        done.set_value();
    });
    done.get_future().wait();
}

void DispatchQueue::run()
{
    t_currentQueue = this;
    while (true) {
        Block block;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_blocks.empty(); });
            if (m_blocks.empty())
                return;
            block = std::move(m_blocks.front());
            m_blocks.pop_front();
        }
        if (block)
            block();
    }
}

ConcurrentQueue::ConcurrentQueue(std::string label, unsigned threads)
    : m_label(std::move(label))
{
    for (unsigned i = 0; i < std::max(1u, threads); ++i)
        m_threads.emplace_back([this] { run(); });
}

ConcurrentQueue::~ConcurrentQueue()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    for (auto& t : m_threads)
        t.join();
}

void ConcurrentQueue::async(Block block)
{
    {
        std::lock_guard lock(m_mutex);
        m_blocks.push_back(std::move(block));
    }
    m_wake.notify_one();
}

void ConcurrentQueue::asyncAfter(double seconds, Block block)
{
    postAfter(*this, seconds, std::move(block));
}

bool ConcurrentQueue::isCurrent() const { return t_currentQueue == this; }

void ConcurrentQueue::run()
{
    t_currentQueue = this;
    while (true) {
        Block block;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_blocks.empty(); });
            if (m_blocks.empty())
                return;
            block = std::move(m_blocks.front());
            m_blocks.pop_front();
        }
        if (block)
            block();
    }
}

Queue& globalQueue()
{
    // Leaked on purpose: worker threads may still post while statics unwind.
    static auto* queue = new ConcurrentQueue("global", std::max(2u, std::thread::hardware_concurrency()));
    return *queue;
}

Queue& systemQueue()
{
    static auto* queue = new DispatchQueue("system");
    return *queue;
}

} // namespace kit
