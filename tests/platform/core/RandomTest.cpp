/*
 * Pins down the random generator from its raw 32-bit outputs up to its integer and float ranges.
 * Fixed seeds make each run repeat the same draws, so even the statistical checks give the same
 * result every time. Exact sequences guard reproducibility, while counts and averages over many
 * draws guard bounds, reach and evenness. Integer ranges leave out the upper bound; float ranges
 * may return either bound.
 */
#include "platform/core/Random.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstdint>
#include <limits>
#include <vector>

namespace wf {
namespace {

// Advances the generator it is given, so a second call continues the sequence instead of repeating
// it.
std::vector<std::uint32_t> draws(Random& random, int count)
{
    std::vector<std::uint32_t> out;
    for (int i = 0; i < count; ++i) {
        out.push_back(random.nextUint32());
    }
    return out;
}

// The generator's published reference outputs for seed 42 on stream 54: if these hold,
// the core is the real PCG32 and not a near miss that merely looks random.
TEST(RandomTest, MatchesPublishedReferenceOutputs)
{
    Random random;
    random.seed(42);
    const std::vector<std::uint32_t> expected = {0xa15c02b7U, 0x7b47f409U, 0xba1d3330U,
                                                 0x83d2f293U, 0xbfa4784bU, 0xcbed606eU};
    EXPECT_EQ(draws(random, 6), expected);
}

// Our own mappings on top of the core, pinned so that a change of mapping (which would
// change every seeded headless run) is a deliberate one.
TEST(RandomTest, MappingsGiveTheGoldenSequence)
{
    Random random(2024);
    std::vector<int> ints;
    for (int i = 0; i < 6; ++i) {
        ints.push_back(random.range(0, 100));
    }
    EXPECT_EQ(ints, (std::vector<int>{68, 36, 86, 11, 67, 48}));

    // These floats continue from the state the six integers left behind, so a change in how many
    // draws an integer takes shows up here as well.
    std::vector<float> floats;
    for (int i = 0; i < 4; ++i) {
        floats.push_back(random.range(-5.0f, 5.0f));
    }
    EXPECT_EQ(floats, (std::vector<float>{0.0728172064f, 1.01993322f, 4.82604313f, 0.875253081f}));
}

TEST(RandomTest, SameSeedRepeatsAndReseedRestarts)
{
    Random a(7);
    Random b(7);
    const auto first = draws(a, 64);
    EXPECT_EQ(first, draws(b, 64));

    // Generator a has already made 64 draws; seeding must discard that progress completely.
    a.seed(7);
    EXPECT_EQ(draws(a, 64), first);
}

TEST(RandomTest, DifferentSeedsOrStreamsDiffer)
{
    Random base(1);
    Random otherSeed(2);
    Random otherStream(1, 99);
    const auto reference = draws(base, 16);
    EXPECT_NE(draws(otherSeed, 16), reference);
    EXPECT_NE(draws(otherStream, 16), reference);
}

TEST(RandomTest, IntegerRangeStaysInBoundsAndReachesEveryValue)
{
    struct Case {
        int min;
        int max;
    };
    // The upper bound is excluded: {10, 11} can only give 10, and the last case never gives
    // INT_MAX itself. The two cases at the ends of int would expose arithmetic that overflows near
    // them.
    const std::array<Case, 5> cases = {{{0, 6}, {-3, 3}, {10, 11}, {INT_MIN, INT_MIN + 4}, {INT_MAX - 4, INT_MAX}}};
    Random random(11);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "[" << c.min << ", " << c.max << ")");
        std::vector<int> seen(static_cast<std::size_t>(static_cast<std::int64_t>(c.max) - c.min), 0);
        // The widest case has six values, so about 333 hits are expected for each, and a value
        // with none means it cannot be reached.
        for (int i = 0; i < 2000; ++i) {
            const int v = random.range(c.min, c.max);
            ASSERT_GE(v, c.min);
            ASSERT_LT(v, c.max);
            // Shifts the value to an index from zero: for min -3, a draw of -1 counts in slot 2.
            ++seen[static_cast<std::size_t>(static_cast<std::int64_t>(v) - c.min)];
        }
        for (std::size_t k = 0; k < seen.size(); ++k) {
            EXPECT_GT(seen[k], 0) << "value " << static_cast<std::int64_t>(c.min) + static_cast<std::int64_t>(k);
        }
    }
}

TEST(RandomTest, FullIntegerRangeDoesNotOverflow)
{
    Random random(5);
    bool negative = false;
    bool positive = false;
    for (int i = 0; i < 1000; ++i) {
        // The span is 2^32 - 1, which does not fit in an int, so a signed subtraction inside range
        // would overflow.
        const int v = random.range(INT_MIN, INT_MAX);
        ASSERT_LT(v, INT_MAX);
        negative = negative || v < 0;
        positive = positive || v > 0;
    }
    EXPECT_TRUE(negative);
    EXPECT_TRUE(positive);
}

// A span of 3 * 2^30 is where a biased mapping shows: plain multiply-shift gives half of
// the draws a residue of 0 mod 3, plain modulo puts half of them below 2^30. Unbiased,
// both are a third.
TEST(RandomTest, IntegerRangeIsUnbiasedForAnAwkwardSpan)
{
    constexpr std::int64_t kSpan = 3LL << 30;
    const int min = INT_MIN;
    // INT_MIN + 3 * 2^30 is 1073741824, which fits in an int although the span itself does not.
    const auto max = static_cast<int>(INT_MIN + kSpan);
    Random random(3);
    constexpr int kDraws = 30000;
    int residueZero = 0;
    int lowThird = 0;
    for (int i = 0; i < kDraws; ++i) {
        // Widened before subtracting, since the offset can reach almost 3 * 2^30.
        const std::int64_t offset = static_cast<std::int64_t>(random.range(min, max)) - min;
        ASSERT_GE(offset, 0);
        ASSERT_LT(offset, kSpan);
        residueZero += offset % 3 == 0 ? 1 : 0;
        lowThird += offset < (1LL << 30) ? 1 : 0;
    }
    // With 30000 draws the share strays by about 0.003, so 0.02 leaves room for chance while a
    // biased share of one half fails clearly.
    EXPECT_NEAR(residueZero / double(kDraws), 1.0 / 3.0, 0.02);
    EXPECT_NEAR(lowThird / double(kDraws), 1.0 / 3.0, 0.02);
}

TEST(RandomTest, FloatRangesStayInBoundsWithSwappedBoundsAccepted)
{
    // a and b are passed as written, lo and hi are the same bounds in order; the second case
    // passes them swapped.
    struct Case {
        float a;
        float b;
        float lo;
        float hi;
    };
    // The width from -big to big overflows a float, so it is computed in double below.
    const float big = std::numeric_limits<float>::max();
    const std::array<Case, 4> cases = {{{0.0f, 1.0f, 0.0f, 1.0f},
                                        {2.0f, -2.0f, -2.0f, 2.0f},
                                        {100.0f, 100.5f, 100.0f, 100.5f},
                                        {-big, big, -big, big}}};
    Random random(13);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " .. " << c.b);
        // Each starts at the opposite end, so it can only reach its own end through actual draws.
        float smallest = c.hi;
        float largest = c.lo;
        for (int i = 0; i < 5000; ++i) {
            const float v = random.range(c.a, c.b);
            ASSERT_GE(v, c.lo);
            ASSERT_LE(v, c.hi);
            smallest = std::min(smallest, v);
            largest = std::max(largest, v);
        }
        // Draws spread over the range rather than sticking to one end.
        const double width = double(c.hi) - double(c.lo);
        // For 100 to 100.5 the smallest draw must lie below 100.005. Missing one hundredth of the
        // range in 5000 even draws is practically impossible.
        EXPECT_LT(double(smallest) - double(c.lo), width * 0.01);
        EXPECT_LT(double(c.hi) - double(largest), width * 0.01);
    }
}

TEST(RandomTest, ValueIsInUnitIntervalAndCentred)
{
    Random random(17);
    double sum = 0.0;
    constexpr int kDraws = 20000;
    for (int i = 0; i < kDraws; ++i) {
        const float v = random.value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        sum += v;
    }
    // The mean of 20000 even draws strays by about 0.002, so 0.01 is a wide margin.
    EXPECT_NEAR(sum / kDraws, 0.5, 0.01);
}

TEST(RandomTest, DegenerateRangesReturnTheBoundAndDrawNothing)
{
    const float inf = std::numeric_limits<float>::infinity();
    Random random(21);
    // A twin with the same seed that is left alone until the end, to show whether the calls
    // between used up any draws.
    Random untouched(21);

    EXPECT_EQ(random.range(5, 5), 5);
    // Unlike the float version, reversed integer bounds are not swapped: the first argument comes
    // back.
    EXPECT_EQ(random.range(5, 2), 5);
    EXPECT_EQ(random.range(3.5f, 3.5f), 3.5f);
    // An infinite width cannot be scaled, so the first argument is returned here too.
    EXPECT_EQ(random.range(1.0f, inf), 1.0f);
    EXPECT_EQ(random.range(-inf, 1.0f), -inf);

    EXPECT_EQ(random.nextUint32(), untouched.nextUint32());
}

} // namespace
} // namespace wf
