/*
 * Checks the input state that game code reads: key names, key presses and named axes. A press
 * lasts until the next beginFrame(), while an axis keeps its value until it is set again.
 * Key::Count and Axis::Count name no real entry and must read as empty, up or zero.
 */
#include "platform/input/Input.h"

#include <gtest/gtest.h>

#include <limits>

namespace wf {
namespace {

TEST(InputTest, KeyNamesRoundTrip)
{
    for (std::size_t i = 0; i < static_cast<std::size_t>(Key::Count); ++i) {
        const Key key = static_cast<Key>(i);
        SCOPED_TRACE(keyName(key));
        EXPECT_FALSE(keyName(key).empty());
        // This also proves the names distinct: a name shared by two keys could map back to only
        // one.
        EXPECT_EQ(keyFromName(keyName(key)), key);
    }
    EXPECT_EQ(keyFromName("Escape"), Key::Escape);
    EXPECT_EQ(keyFromName("escape"), std::nullopt) << "names are exact";
    EXPECT_EQ(keyFromName(""), std::nullopt);
    EXPECT_EQ(keyName(Key::Count), "");
}

TEST(InputTest, PressesLastOneFrameAxesHold)
{
    Input input;
    input.pressKey(Key::Escape);
    input.pressKey(Key::Count); // names no key: ignored
    EXPECT_TRUE(input.keyDown(Key::Escape));
    EXPECT_FALSE(input.keyDown(Key::Space));
    EXPECT_FALSE(input.keyDown(Key::Count));
    EXPECT_TRUE(input.setAxis("Horizontal", 0.5f));
    input.beginFrame();
    EXPECT_FALSE(input.keyDown(Key::Escape));
    EXPECT_EQ(input.axis("Horizontal"), 0.5f);
}

TEST(InputTest, AxesAreClampedAndNamed)
{
    struct Case {
        float in;
        float out;
    };
    const Case cases[] = {{0.25f, 0.25f},
                          {2.0f, 1.0f},
                          {-7.0f, -1.0f},
                          {std::numeric_limits<float>::quiet_NaN(), 0.0f},
                          {std::numeric_limits<float>::infinity(), 0.0f}};
    Input input;
    // One Input serves all cases, so NaN reading 0 straight after -1 shows it replaces the old
    // value.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        // The result tells whether the name is known, not whether the value was in range.
        EXPECT_TRUE(input.setAxis("Vertical", c.in));
        EXPECT_EQ(input.axis("Vertical"), c.out);
        EXPECT_EQ(input.axis(Input::Axis::Vertical), c.out);
    }
    EXPECT_FALSE(input.setAxis("Sideways", 1.0f));
    EXPECT_EQ(input.axis("Sideways"), 0.0f);
    EXPECT_EQ(input.axis(Input::Axis::Count), 0.0f);
}

} // namespace
} // namespace wf
