#pragma once

#include "platform/ThreadMessageQueue.h"

#include <cstddef>
#include <cstdint>
#include <thread>

// Posted by the player's progress callback while the show loads; the window ignores it.
inline constexpr std::uint32_t kLoadProgressMessage = 1025;

// The loading window: a look-alike of the settings dialog with every control disabled, shown by
// a thread of its own until it is told to quit. Its queue exists before the thread starts, so a
// quit posted however early still ends it.
class LoadingWindow {
public:
    ~LoadingWindow();

    // Starts the thread; the picture's bytes must outlive it.
    void start(const void* picture, std::size_t size);
    // Posts the quit and waits for the thread to end. Safe to call when it never started.
    void stop();
    bool running() const { return thread_.joinable(); }

    platform::ThreadMessageQueue& queue() { return queue_; }

private:
    platform::ThreadMessageQueue queue_;
    std::thread thread_;
};

// The thread's body: shows the window and takes the queue's messages until the quit.
void LoadingWindowThread(platform::ThreadMessageQueue& queue, const void* picture, std::size_t size);

// The player's progress callback: posts the loaded fraction, truncated toward zero, to the
// loading window started last (nothing while there is none).
void PostLoadProgress(float fraction);

// The first parameter of the progress message for a fraction: truncated toward zero, 0 for a
// fraction that is not a number.
std::intptr_t ProgressParameter(float fraction);
