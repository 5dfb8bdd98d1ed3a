#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>

namespace platform {

// One thread's message queue. The owner makes it before starting the thread that reads it, so a
// message posted at any time after that, the quit included, is never lost.
class ThreadMessageQueue {
public:
    struct Message {
        std::uint32_t id = 0;
        std::intptr_t first = 0;
        std::intptr_t second = 0;
    };

    enum class Wait { Message, Quit, Timeout };

    void post(std::uint32_t id, std::intptr_t first, std::intptr_t second);

    // Asks the reader to stop. Messages posted before the quit are still handed out first.
    void post_quit();

    // True once the quit is posted, even while messages posted before it still wait.
    bool quit_posted();

    // Blocks until a message arrives (true) or the quit is reached (false).
    bool get(Message& message);

    // As get, but gives up after the given time.
    Wait wait_for(Message& message, int milliseconds);

private:
    bool take(Message& message);

    std::mutex lock_;
    std::condition_variable ready_;
    std::deque<Message> messages_;
    bool quit_ = false;
};

} // namespace platform
