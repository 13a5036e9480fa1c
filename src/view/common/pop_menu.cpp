/*
 * Builds a menu as high as its buttons need and keeps it on the screen. The order in open()
 * matters: addButtons sets the height that placeNear reads.
 */
#include "view/common/pop_menu.h"

#include "engine/director.h"
#include "view/common/floating_pop_up.h"

#include <algorithm>

namespace {

/// From the screen's sides, and from the tapped point.
constexpr double kMargin = 50;

}

Ref<POP_menu> POP_menu::open(const std::string& title, const LabelStyle& style, engine::Vec2 pos,
                             const std::vector<Button>& buttonArr) {
    const auto menu = make<POP_menu>();
    menu->createLabelOnFlag("flag_title", title, style);
    menu->blockTouches("bg");
    menu->addButtons(buttonArr);
    menu->placeNear(pos);
    openFloating(menu);
    return menu;
}

void POP_menu::addButtons(const std::vector<Button>& buttons) {
    const UIFlag& first = flag("flag_list");
    std::vector<Ref<UILayout>> rows;
    for (const Button& entry : buttons) {
        // The enum's number is part of the layout's name: RED loads pop_menu_button_2.
        const auto row = UIManager::getUI(fmt::format("pop_menu_button_{}", static_cast<int>(entry.buttonType)));
        row->setPosition(first.x, first.top() - rows.size() * first.height);
        addChild(row, kListDepth);
        row->button("button", entry.callback)->addLabel(entry.label);
        rows.push_back(row);
    }
    expose("button", rows);

    // Negative when the rows need less than the flag's room, and then the box shrinks. Its top
    // stays put either way.
    const double extra = rows.size() * first.height - first.originalHeight;
    for (const char* tag : {"bg", "bg1"}) {
        const auto box = component(tag);
        box->setSize({}, box->originalHeight + extra);
        box->setPos({}, box->originalY - extra);
    }
    height = component("bg")->height;
}

void POP_menu::placeNear(engine::Vec2 pos) {
    const engine::Size view = engine::Director::viewSize();
    const double x = std::max(kMargin, std::min(view.width - kMargin - width, pos.x - width / 2));
    // The position is the menu's top edge. In a view 720 high, a menu of 300 tapped at 200 gets
    // its top at 550 and its foot at 250, 50 above the point.
    const double top = pos.y < view.height / 2 ? pos.y + height + kMargin : pos.y - kMargin;
    setPosition(x, std::max(height, std::min(view.height, top)));
}
