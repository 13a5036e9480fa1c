#pragma once

#include "ui/ui_base.h"

#include <string>

/// A tooltip at a point of the screen, above it with `upOrDown` and else below. A tap beside it closes it.
class TinyHint final : public UI_base {
public:
    /// `msg` may have markup, unless it is wrapped.
    static Ref<TinyHint> open(engine::Vec2 pos, const std::string& msg, bool upOrDown = false, bool isWrap = false);
    static Ref<TinyHint> openWrap(engine::Vec2 pos, const std::string& msg, bool upOrDown = false);
    /// Tells of a hero's personality.
    static Ref<TinyHint> openHeroAffix(engine::Vec2 pos, int affixID, bool upOrDown = false);
    /// The side on which there is more room.
    static bool autoUpOrDown(double y);

    TinyHint() : UI_base("com_tiny_hint", BIG_TYPE::BOTTOM) {}

private:
    engine::Size showText(const std::string& msg, bool isWrap);
    void fitAround(engine::Size text);
    void placeAt(engine::Vec2 pos, bool isAbove);
};
