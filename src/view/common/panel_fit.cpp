/*
 * Moves the children and flags of a finished layout when a list needs less or more height than
 * planned, or when a part has gone. Heights count upwards, so y is the lower edge and adding to it
 * raises things. Children and flags are separate collections, and whatever shifts one has to shift
 * the other, or a label made later on a flag would miss its picture.
 */
#include "view/common/panel_fit.h"

#include "ui/list.h"
#include "ui/ui_component.h"

#include <algorithm>
#include <limits>

namespace PanelFit {
namespace {

bool isKept(Tags kept, const std::string& tag) {
    return std::ranges::any_of(kept, [&](const char* name) { return tag == name; });
}

void raiseOne(UILayout& screen, const std::string& tag, double cut) {
    // A flag with this tag wins over a picture with it. The top edge stays: with a cut of 40, y
    // 100 and height 300 become 140 and 260, and the top is still 400.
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
    // Read before the general shift: taken after it, the rect would already be half a cut lower,
    // and a list among the moved children would go down twice.
    list.setRect(screen.flag(listFlag).rect());
    // A list from 100 to 400 cut by 40 spans 140 to 400, then 120 to 380 after this half, so its
    // centre stays at 250.
    const double down = cut / 2;
    std::vector<Ref<engine::Node>> still;
    for (const char* tag : kept) {
        // Children carry no tag in the loop below, so the kept ones are told apart by node. A tag
        // without a component still protects its flag further down.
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
    // The foot is taken as it stands at this call, so it matters whether raiseFoot has moved the
    // flag before.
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

void closeOverGone(UILayout& screen, const std::string& gone) {
    const engine::Rect foot = screen.flag(gone).rect();
    // The slack is one unit on each side. Nodes without width are left out, as they could
    // otherwise set the lowest foot.
    const auto above = [&foot](const engine::Rect& box) {
        return box.width > 0 && box.x >= foot.x - 1 && box.right() <= foot.right() + 1 && box.y >= foot.top() - 1;
    };
    double lowest = std::numeric_limits<double>::infinity();
    for (const auto& child : screen.getChildren()) {
        if (const engine::Rect box = child->getBoundingBox(); above(box)) lowest = std::min(lowest, box.y);
    }
    for (const auto& [tag, place] : screen.tagmap_Flag) {
        if (tag != gone && above(place->rect())) lowest = std::min(lowest, place->y);
    }
    // With nothing above, the shift would be infinite.
    if (lowest == std::numeric_limits<double>::infinity()) return;
    // With the flag's foot at 100 and the lowest remaining foot at 170, the column comes down by
    // 35.
    const double down = (lowest - foot.y) / 2;
    for (const auto& child : screen.getChildren()) {
        if (!above(child->getBoundingBox())) continue;
        if (const auto picture = child.as<UIComponent>()) {
            picture->setPos({}, picture->y - down);
        } else {
            child->setPositionY(child->getPosition().y - down);
        }
    }
    for (auto& [tag, place] : screen.tagmap_Flag) {
        if (tag != gone && above(place->rect())) place->y -= down;
    }
}

}
