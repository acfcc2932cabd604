/*
 * Checks that widgets clamp what they are given and describe themselves by their main value.
 * Setters are called with values inside and outside the range, then the getter, the description
 * and the captured log are compared.
 */
#include "platform/ui/ImageWidget.h"
#include "platform/ui/TextLabel.h"

#include "platform/ui/UITestKit.h"

#include <limits>

namespace wf::test {
namespace {

class WidgetTest : public PresentationTest {};

TEST_F(WidgetTest, FillAmountIsKeptWithinZeroAndOne)
{
    ImageWidget& bar = node("HealthBar").addComponent<ImageWidget>();
    struct Case {
        float set;
        float expected;
        bool logs;
    };
    // NaN compares false with both limits, so it has no nearer end to be clamped to. It reads as 0
    // and is logged, while infinity clamps to 1 silently.
    const Case cases[] = {
        {0.3f, 0.3f, false},
        {0.0f, 0.0f, false},
        {1.0f, 1.0f, false},
        {-0.5f, 0.0f, false}, // health below zero
        {1.7f, 1.0f, false},
        {std::numeric_limits<float>::infinity(), 1.0f, false},
        {std::numeric_limits<float>::quiet_NaN(), 0.0f, true}, // 0 / 0 maximum health
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        // Emptied for each case, so that one case's message cannot answer for the next.
        logLines.clear();
        bar.setFillAmount(c.set);
        EXPECT_FLOAT_EQ(bar.fillAmount(), c.expected);
        EXPECT_EQ(bar.type()->describe(bar), c.expected) << "`get` prints the fill amount";
        EXPECT_EQ(logged("not a number"), c.logs);
    }
}

TEST_F(WidgetTest, LabelPrintsItsTextAndColoursAreClamped)
{
    TextLabel& label = node("Timer").addComponent<TextLabel>();
    label.setText("0:59");
    EXPECT_EQ(label.type()->describe(label), "0:59");
    label.setColor(Color{1.2f, -0.1f, 0.5f, 2.0f});
    EXPECT_EQ(label.color(), (Color{1.0f, 0.0f, 0.5f, 1.0f}));
}

} // namespace
} // namespace wf::test
