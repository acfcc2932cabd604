/*
 * Exercises BoundedEventQueue from a single thread, pushing and popping by hand. A full queue
 * refuses the new report and counts it, and what it holds comes out in the order it went in. The
 * caller passes its own QueuedEvent to tryPop(), which fills it, so both queue slots and that
 * object are reused between reports.
 */
#include "platform/analytics/BoundedEventQueue.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace wf {
namespace {

using Clock = std::chrono::system_clock;

// Small, distinct times let a popped report be matched to its push without the real clock.
Clock::time_point at(int seconds)
{
    return Clock::time_point{} + std::chrono::seconds(seconds);
}

TEST(BoundedEventQueueTest, RefusesAndCountsWhenFullThenAcceptsAgain)
{
    BoundedEventQueue queue(2);
    EXPECT_TRUE(queue.tryPush(AnalyticsSink::Custom, at(1), "a", "", ""));
    EXPECT_TRUE(queue.tryPush(AnalyticsSink::Custom, at(2), "b", "", ""));
    EXPECT_FALSE(queue.tryPush(AnalyticsSink::Custom, at(3), "c", "", ""));
    EXPECT_FALSE(queue.tryPush(AnalyticsSink::Custom, at(4), "d", "", ""));
    EXPECT_EQ(queue.size(), 2U);
    EXPECT_EQ(queue.dropped(), 2U);

    QueuedEvent out;
    ASSERT_TRUE(queue.tryPop(out));
    EXPECT_EQ(out.name, "a"); // the dropped ones never displaced what was queued
    // The pop freed one slot, so this push succeeds. The drop count is a running total and stays
    // at 2.
    EXPECT_TRUE(queue.tryPush(AnalyticsSink::Custom, at(5), "e", "", ""));
    EXPECT_EQ(queue.dropped(), 2U);
}

TEST(BoundedEventQueueTest, KeepsOrderAndContentAcrossTheWrapAround)
{
    BoundedEventQueue queue(3);
    QueuedEvent out;
    int pushed = 0;
    int popped = 0;
    // Push two, pop one, repeatedly: the ring's head and tail pass the end several times.
    for (int round = 0; round < 5; ++round) {
        // The size check stops before a push would be refused. With capacity 3 the five rounds
        // push 2, 2, 1, 1 and 1, seven in all, and pop five, which leaves two for the loop below.
        for (int i = 0; i < 2 && queue.size() < queue.capacity(); ++i, ++pushed) {
            const std::string n = std::to_string(pushed);
            ASSERT_TRUE(queue.tryPush(AnalyticsSink::Progression, at(pushed), "name" + n, "param" + n, "value" + n));
        }
        ASSERT_TRUE(queue.tryPop(out));
        const std::string n = std::to_string(popped);
        EXPECT_EQ(out.sink, AnalyticsSink::Progression);
        EXPECT_EQ(out.time, at(popped));
        EXPECT_EQ(out.name, "name" + n);
        EXPECT_EQ(out.parameterName, "param" + n);
        EXPECT_EQ(out.parameterValue, "value" + n);
        ++popped;
    }
    // tryPop() returns false on an empty queue, which ends the loop.
    while (queue.tryPop(out)) {
        EXPECT_EQ(out.name, "name" + std::to_string(popped));
        ++popped;
    }
    EXPECT_EQ(popped, pushed);
    EXPECT_TRUE(queue.empty());
    EXPECT_EQ(queue.dropped(), 0U);
}

TEST(BoundedEventQueueTest, ReusedSlotDoesNotKeepTextOfAnEarlierReport)
{
    // With one slot the second push must reuse the slot of the first. The output object is reused
    // too, so old text surviving in either place would show.
    BoundedEventQueue queue(1);
    QueuedEvent out;
    ASSERT_TRUE(queue.tryPush(AnalyticsSink::Progression, at(0), "LevelProgression", "Completed", "Level12"));
    ASSERT_TRUE(queue.tryPop(out));
    ASSERT_TRUE(queue.tryPush(AnalyticsSink::Custom, at(1), "Play Clicked", "", ""));
    ASSERT_TRUE(queue.tryPop(out));
    EXPECT_EQ(out.sink, AnalyticsSink::Custom);
    EXPECT_EQ(out.name, "Play Clicked");
    EXPECT_EQ(out.parameterName, "");
    EXPECT_EQ(out.parameterValue, "");
}

TEST(BoundedEventQueueTest, ZeroCapacityStillHoldsOneReport)
{
    // A capacity of 0 is raised to 1; otherwise every push would be refused.
    BoundedEventQueue queue(0);
    EXPECT_EQ(queue.capacity(), 1U);
    EXPECT_TRUE(queue.tryPush(AnalyticsSink::Custom, at(0), "x", "", ""));
    EXPECT_FALSE(queue.tryPush(AnalyticsSink::Custom, at(0), "y", "", ""));
}

} // namespace
} // namespace wf
