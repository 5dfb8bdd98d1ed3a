/*
 * Shows a loading window on its own thread while the document is read elsewhere. start publishes
 * the window's message queue, PostLoadProgress posts to it from the loading side, and the thread
 * redraws at a fixed pace until stop posts quit and joins it. The picture is passed on by pointer
 * and must stay valid while the thread runs.
 */
#include "startup/ui/LoadingWindow.h"

#include "platform/dialog/DialogWindow.h"
#include "startup/ui/SettingsDialog.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>

namespace {

// Null while no window takes progress; PostLoadProgress then drops its message.
std::atomic<platform::ThreadMessageQueue*> g_loading_queue{nullptr};

} // namespace

LoadingWindow::~LoadingWindow()
{
    stop();
}

void LoadingWindow::start(const void* picture, std::size_t size)
{
    if (thread_.joinable())
        return;
    // Published before the thread starts, so progress posted early waits in the queue.
    g_loading_queue = &queue_;
    thread_ = std::thread(LoadingWindowThread, std::ref(queue_), picture, size, std::ref(frames_drawn_));
}

void LoadingWindow::stop()
{
    if (!thread_.joinable())
        return;
    platform::ThreadMessageQueue* self = &queue_;
    // Cleared only if it still names this window's queue, so a window started later keeps its own.
    // This comes before the quit so that later progress calls find null.
    g_loading_queue.compare_exchange_strong(self, nullptr);
    queue_.post_quit();
    thread_.join();
}

void LoadingWindowThread(platform::ThreadMessageQueue& queue, const void* picture, std::size_t size,
                         std::atomic<int>& frames)
{
    using Clock = std::chrono::steady_clock;
    platform::ThreadMessageQueue::Message message;
    platform::ModelessDialog window;
    if (!window.open(LoadingWindowTemplate(picture, size), [&queue] { return queue.quit_posted(); })) {
        // No window, or one given up half made: only the messages are left to take.
        while (queue.get(message)) {
        }
        return;
    }
    ++frames;
    Clock::time_point next_redraw = Clock::now();
    for (;;) {
        // A redraw due in 12 ms waits at most 12 ms for a message; an overdue one gives a negative
        // number, raised to 0.
        const auto wait_ms = std::chrono::duration_cast<std::chrono::milliseconds>(next_redraw - Clock::now()).count();
        const auto wait = queue.wait_for(message, static_cast<int>(std::max<long long>(0, wait_ms)));
        if (wait == platform::ThreadMessageQueue::Wait::Quit)
            return;
        if (wait == platform::ThreadMessageQueue::Wait::Message)
            window.state()->set_title(kShowTitle);
        // Drawn at a steady pace, not once per message: a document of many chunks posts many.
        if (Clock::now() >= next_redraw) {
            window.pump();
            ++frames;
            next_redraw = Clock::now() + std::chrono::milliseconds(kLoadingRedrawMilliseconds);
        }
    }
}

// Truncates, so 0.75 gives 0 and 1.0 gives 1. The upper bound is the largest float below 2^31, as
// 2147483647 itself would round up to 2^31.
std::intptr_t ProgressParameter(float fraction)
{
    if (std::isnan(fraction))
        return 0;
    // Clamped first: converting a float outside the integer's range is undefined.
    const float whole = std::trunc(std::fmax(-2147483648.0f, std::fmin(fraction, 2147483520.0f)));
    return static_cast<std::intptr_t>(whole);
}

void PostLoadProgress(float fraction)
{
    if (platform::ThreadMessageQueue* queue = g_loading_queue.load())
        queue->post(kLoadProgressMessage, ProgressParameter(fraction), 0);
}
