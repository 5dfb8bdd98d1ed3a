#pragma once

#include "platform/ThreadMessageQueue.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <thread>

// Posted by the player's progress callback while the show loads; the window ignores it.
inline constexpr std::uint32_t kLoadProgressMessage = 1025;
// Between messages the window is redrawn at about this pace, and never more often.
inline constexpr int kLoadingRedrawMilliseconds = 30;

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
    // How often the window has been drawn so far; 0 while it is not up, or when it never was.
    int frames_drawn() const { return frames_drawn_.load(); }

    platform::ThreadMessageQueue& queue() { return queue_; }

private:
    platform::ThreadMessageQueue queue_;
    std::thread thread_;
    std::atomic<int> frames_drawn_{0};
};

// The thread's body: shows the window and takes the queue's messages until the quit, counting the
// window's drawings in `frames`. A quit that comes while the window is still being made ends that
// too: nobody would see it.
void LoadingWindowThread(platform::ThreadMessageQueue& queue, const void* picture, std::size_t size,
                         std::atomic<int>& frames);

// The player's progress callback: posts the loaded fraction, truncated toward zero, to the
// loading window started last (nothing while there is none).
void PostLoadProgress(float fraction);

// The first parameter of the progress message for a fraction: truncated toward zero, 0 for a
// fraction that is not a number.
std::intptr_t ProgressParameter(float fraction);
