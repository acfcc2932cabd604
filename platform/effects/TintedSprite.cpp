/*
 * Registers the sprite's fields and SetAlpha; the description writes the clamped color(), while
 * the color field binds the raw member.
 */
#include "platform/effects/TintedSprite.h"

namespace wf {

void TintedSprite::describe(TypeBuilder<TintedSprite>& t)
{
    t.field("sprite", &TintedSprite::sprite_)
        .field("color", &TintedSprite::color_)
        .field("size", &TintedSprite::size_)
        .field("screenOverlay", &TintedSprite::screenOverlay_)
        .operation("SetAlpha", &TintedSprite::setAlpha)
        .describedAs([](const TintedSprite& s) { return FieldCodec<Color>::write(s.color()); });
}

} // namespace wf
