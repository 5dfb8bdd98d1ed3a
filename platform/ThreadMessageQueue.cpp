/*
 * Passes messages from posting threads to a reader that blocks, with or without a time limit. One
 * mutex guards both the messages and the quit flag, and the reader is notified after the mutex is
 * released, so it doesn't wake into a held lock. The quit is a flag beside the queue, so it shows
 * only once the queue is empty.
 */
#include "platform/ThreadMessageQueue.h"

#include <chrono>

namespace platform {

void ThreadMessageQueue::post(std::uint32_t id, std::intptr_t first, std::intptr_t second)
{
    {
        std::lock_guard<std::mutex> hold(lock_);
        messages_.push_back({id, first, second});
    }
    ready_.notify_one();
}

void ThreadMessageQueue::post_quit()
{
    {
        std::lock_guard<std::mutex> hold(lock_);
        quit_ = true;
    }
    ready_.notify_one();
}

bool ThreadMessageQueue::quit_posted()
{
    std::lock_guard<std::mutex> hold(lock_);
    return quit_;
}

// The caller must already hold lock_, which is not recursive.
bool ThreadMessageQueue::take(Message& message)
{
    if (messages_.empty())
        return false;
    message = messages_.front();
    messages_.pop_front();
    return true;
}

bool ThreadMessageQueue::get(Message& message)
{
    std::unique_lock<std::mutex> hold(lock_);
    ready_.wait(hold, [this] { return quit_ || !messages_.empty(); });
    return take(message);
}

ThreadMessageQueue::Wait ThreadMessageQueue::wait_for(Message& message, int milliseconds)
{
    std::unique_lock<std::mutex> hold(lock_);
    if (!ready_.wait_for(hold, std::chrono::milliseconds(milliseconds),
                         [this] { return quit_ || !messages_.empty(); }))
        return Wait::Timeout;
    // The wait ended with a message or the quit, so an empty queue here means the quit.
    return take(message) ? Wait::Message : Wait::Quit;
}

} // namespace platform
