#pragma once

#include "platform/registry/ComponentRegistry.h"
#include "platform/scene/Component.h"
#include "platform/ui/Color.h"
#include "platform/ui/Rect.h"
#include "platform/ui/Vec2.h"

#include <array>
#include <string>
#include <string_view>

namespace wf {

/// Where text sits inside its element's rectangle.
enum class TextAlignment : int {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};

template <>
struct EnumNames<TextAlignment> {
    static constexpr std::array<std::string_view, 9> names{"UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter", "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight"};
};

/// A line or block of text in the user interface; `get` prints its text. The renderer lays
/// it out in the node's UIRect with the named font at `fontSize` canvas units, wrapping at
/// the rectangle's width.
class TextLabel : public Component {
public:
    static void describe(TypeBuilder<TextLabel>& t);

    [[nodiscard]] const std::string& text() const { return text_; }
    /// Copies into the label's own buffer: no allocation once it has held a text this long.
    void setText(std::string_view text) { text_.assign(text); }
    /// Room for a text of `length` characters, for a label whose longest text is known ahead.
    void reserveText(std::size_t length) { text_.reserve(length); }

    [[nodiscard]] const std::string& font() const { return font_; }
    void setFont(std::string font) { font_ = std::move(font); }
    /// Canvas units; a size below 1 is drawn at 1.
    [[nodiscard]] int fontSize() const { return fontSize_ < 1 ? 1 : fontSize_; }
    void setFontSize(int size) { fontSize_ = size; }
    [[nodiscard]] Color color() const { return color_.clamped(); }
    void setColor(Color color) { color_ = color.clamped(); }
    [[nodiscard]] TextAlignment alignment() const { return alignment_; }
    void setAlignment(TextAlignment alignment) { alignment_ = alignment; }
    /// Canvas units kept clear inside the rectangle on the left and right (x) and at the top
    /// and bottom (y), so text on a backing of the same node stays off its rim.
    [[nodiscard]] Vec2 padding() const { return padding_; }
    void setPadding(Vec2 padding) { padding_ = padding; }
    /// The rectangle the text is laid out in: `rect` inset by the padding, never below nothing.
    [[nodiscard]] Rect textRect(const Rect& rect) const;

private:
    std::string text_;
    std::string font_ = "DejaVuSans";
    int fontSize_ = 36;
    Color color_{1.0f, 1.0f, 1.0f, 1.0f};
    TextAlignment alignment_ = TextAlignment::MiddleCenter;
    Vec2 padding_{0.0f, 0.0f};
};

} // namespace wf
