#pragma once

#include "ui/ui_base.h"

#include <string>
#include <vector>

/// A few buttons beside a tapped point. It stays open when one is tapped: the callback closes the top pop-up.
class POP_menu final : public UI_base {
public:
    enum class BUTTON_TYPE : std::uint8_t { GREEN = 1, RED, BLUE };

    struct Button {
        BUTTON_TYPE buttonType = BUTTON_TYPE::BLUE;
        /// Already translated.
        std::string label;
        Callback<void()> callback;
    };

    /// `pos` is on the screen. The buttons are the members "button[1]", "button[2]" ...
    static Ref<POP_menu> open(const std::string& title, const LabelStyle& style, engine::Vec2 pos,
                              const std::vector<Button>& buttonArr);

    POP_menu() : UI_base("pop_menu", BIG_TYPE::POP) {}

private:
    void addButtons(const std::vector<Button>& buttons);
    void placeNear(engine::Vec2 pos);
};
