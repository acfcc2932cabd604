#include "platform/ui/TextLabel.h"

namespace wf {

void TextLabel::describe(TypeBuilder<TextLabel>& t)
{
    t.field("text", &TextLabel::text_)
        .field("font", &TextLabel::font_)
        .field("fontSize", &TextLabel::fontSize_)
        .field("color", &TextLabel::color_)
        .field("alignment", &TextLabel::alignment_)
        .operation("SetText", &TextLabel::setText)
        .describedAs([](const TextLabel& label) { return label.text(); });
}

} // namespace wf
