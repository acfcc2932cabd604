/*
 * Registers the label's fields and its text operation for scene data, and insets a rectangle by
 * the padding.
 */
#include "platform/ui/TextLabel.h"

#include <algorithm>

namespace wf {

void TextLabel::describe(TypeBuilder<TextLabel>& t)
{
    t.field("text", &TextLabel::text_)
        .field("font", &TextLabel::font_)
        .field("fontSize", &TextLabel::fontSize_)
        .field("color", &TextLabel::color_)
        .field("alignment", &TextLabel::alignment_)
        .field("padding", &TextLabel::padding_)
        .operation("SetText", &TextLabel::setText)
        .describedAs([](const TextLabel& label) { return label.text(); });
}

Rect TextLabel::textRect(const Rect& rect) const
{
    // Capping at half the width keeps the result from going negative: padding 30 in a width of 40
    // becomes 20, leaving width 0.
    const float px = std::clamp(padding_.x, 0.0f, 0.5f * rect.width);
    const float py = std::clamp(padding_.y, 0.0f, 0.5f * rect.height);
    return Rect{rect.x + px, rect.y + py, rect.width - 2.0f * px, rect.height - 2.0f * py};
}

} // namespace wf
