/*
 * Checks a queue that one thread posts to and another reads. Messages come out in posting order,
 * and a posted quit ends the reader's loop once the messages before it are taken. The timed wait
 * tells a message, a quit and an empty queue apart.
 */
#include "platform/ThreadMessageQueue.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using platform::ThreadMessageQueue;

TEST(ThreadMessageQueueTest, HandsOutMessagesInOrderThenTheQuit)
{
    ThreadMessageQueue queue;
    queue.post(1025, 0, 0);
    queue.post(1025, 1, 7);
    queue.post_quit();
    ThreadMessageQueue::Message m;
    ASSERT_TRUE(queue.get(m));
    EXPECT_EQ(m.first, 0);
    ASSERT_TRUE(queue.get(m));
    EXPECT_EQ(m.id, 1025u);
    EXPECT_EQ(m.first, 1);
    EXPECT_EQ(m.second, 7);
    EXPECT_FALSE(queue.get(m));
    EXPECT_FALSE(queue.get(m)); // the quit stays
}

TEST(ThreadMessageQueueTest, QuitPostedBeforeTheReaderStartsIsNotLost)
{
    ThreadMessageQueue queue;
    queue.post_quit();
    // Stays at -1 unless the reader runs, so the final 0 means that it started and took no
    // message.
    int taken = -1;
    std::thread reader([&] {
        ThreadMessageQueue::Message m;
        taken = 0;
        while (queue.get(m))
            ++taken;
    });
    // If the quit were lost, the reader would keep waiting and this join would never return.
    reader.join();
    EXPECT_EQ(taken, 0);
}

TEST(ThreadMessageQueueTest, WaitTimesOutWhenNothingCame)
{
    ThreadMessageQueue queue;
    ThreadMessageQueue::Message m;
    EXPECT_EQ(queue.wait_for(m, 1), ThreadMessageQueue::Wait::Timeout);
    queue.post(5, 0, 0);
    EXPECT_EQ(queue.wait_for(m, 1000), ThreadMessageQueue::Wait::Message);
    queue.post_quit();
    EXPECT_EQ(queue.wait_for(m, 1000), ThreadMessageQueue::Wait::Quit);
}

TEST(ThreadMessageQueueTest, ReaderOnAnotherThreadSeesEveryMessage)
{
    ThreadMessageQueue queue;
    std::vector<std::intptr_t> seen;
    std::thread reader([&] {
        ThreadMessageQueue::Message m;
        while (queue.get(m))
            seen.push_back(m.first);
    });
    for (int i = 0; i < 1000; ++i)
        queue.post(1025, i, 0);
    queue.post_quit();
    // The vector has no lock of its own; joining first makes the reader's writes complete and
    // visible here.
    reader.join();
    ASSERT_EQ(seen.size(), 1000u);
    for (int i = 0; i < 1000; ++i)
        EXPECT_EQ(seen[i], i);
}
