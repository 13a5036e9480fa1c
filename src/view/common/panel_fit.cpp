#include "view/common/panel_fit.h"

#include "ui/list.h"
#include "ui/ui_component.h"

#include <algorithm>

namespace PanelFit {
namespace {

bool isKept(Tags kept, const std::string& tag) {
    return std::ranges::any_of(kept, [&](const char* name) { return tag == name; });
}

void raiseOne(UILayout& screen, const std::string& tag, double cut) {
    if (const auto place = screen.getFlagByTag(tag)) {
        place->y += cut;
        place->height -= cut;
    } else if (const auto picture = screen.getComponentByTag<UIComponent>(tag)) {
        picture->setSize({}, picture->height - cut, true);
        picture->setPos({}, picture->y + cut);
    }
}

}

void raiseFoot(UILayout& screen, List& list, const std::string& listFlag, Tags around, double cut, Tags kept) {
    raiseOne(screen, listFlag, cut);
    for (const char* tag : around) raiseOne(screen, tag, cut);
    list.setRect(screen.flag(listFlag).rect());
    const double down = cut / 2;
    std::vector<Ref<engine::Node>> still;
    for (const char* tag : kept) {
        if (const auto found = screen.tagmap_Component.find(tag); found != screen.tagmap_Component.end()) {
            still.push_back(found->second);
        }
    }
    for (const auto& child : screen.getChildren()) {
        if (std::ranges::find(still, child) != still.end()) continue;
        if (const auto picture = child.as<UIComponent>()) {
            picture->setPos({}, picture->y - down);
        } else {
            child->setPositionY(child->getPosition().y - down);
        }
    }
    for (auto& [tag, place] : screen.tagmap_Flag) {
        if (!isKept(kept, tag)) place->y -= down;
    }
}

void liftUnderFoot(UILayout& screen, const std::string& listFlag, double cut) {
    const double foot = screen.flag(listFlag).y;
    for (const auto& child : screen.getChildren()) {
        const engine::Rect box = child->getBoundingBox();
        if (box.y + box.height > foot + 1) continue;
        if (const auto picture = child.as<UIComponent>()) {
            picture->setPos({}, picture->y + cut);
        } else {
            child->setPositionY(child->getPosition().y + cut);
        }
    }
    for (auto& [tag, place] : screen.tagmap_Flag) {
        if (place->y + place->height <= foot + 1) place->y += cut;
    }
}

}
