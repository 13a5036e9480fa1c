/*
 * Stretches a slot's layout to the wanted size, holds the one entry it shows, and empties and
 * repaints it. The layout is stretched at the start, and its flags then remember their new places.
 * setDrop first runs clearDrop, then stores the entry, then lets a Painter read it back from the
 * slot and put icons, labels and marks on the tagged parts. The painter in turn calls the setters
 * here, and followEquip, which repaints the slot when the record of the shown equipment changes.
 */
#include "view/common/drop_slot.h"

#include "model/equip/info_equip.h"
#include "model/hero/info_hero.h"
#include "runtime/game_config.h"
#include "runtime/localization.h"
#include "runtime/manager_info.h"
#include "view/common/drop_slot_painter.h"
#include "view/common/widget_size.h"

namespace {

/// What lies over the icon is raised by the icon's depth.
constexpr int kRaise = 100;

/// How much of the slot's extra width and height a part takes up: in its place, and in its size.
struct Stretch {
    const char* tag;
    engine::Vec2 move;
    engine::Vec2 grow;
};

// Tags that a layout lacks are skipped, so one table serves different layouts. With 20 of extra
// width, a move of 1 shifts a part by 20 and keeps it at the right edge, a move of 0.5 shifts it
// by 10 and keeps it centred, and a grow of 1 widens it by 20.
constexpr Stretch kComponentStretches[] = {
    {"quality", {}, {1, 1}}, {"selected", {}, {1, 1}},       {"border", {}, {1, 1}},   {"ex_border", {}, {1, 1}},
    {"bg", {}, {1, 1}},      {"quality_border", {}, {1, 1}}, {"cd_flash", {}, {1, 1}}, {"hero_border", {}, {1, 1}},
    {"bar_bg", {}, {1, 0}},  {"hp_bar", {}, {1, 0}},         {"bg1", {}, {1, 0}},      {"growth", {1, 0}, {}},
    {"equiped", {0, 1}, {}}, {"skill_border", {0, 1}, {}},   {"locker", {1, 1}, {}},   {"star", {0.5, 0}, {}},
};

constexpr Stretch kFlagStretches[] = {
    {"flag_skill", {0, 1}, {}},   {"flag_hero_level", {0, 1}, {}}, {"flag_icon", {}, {1, 1}},
    {"flag_num", {1, 0}, {}},     {"flag_num_1", {1, 0}, {}},      {"flag_enhance", {1, 0}, {}},
    {"flag_gem_1", {0.5, 0}, {}}, {"flag_gem_2", {0.5, 0}, {}},    {"flag_gem_3", {0.5, 0}, {}},
    {"flag_name", {}, {1, 0}},
};

constexpr const char* kRaisedParts[] = {"equiped",  "locker",      "quality_border", "bg1",       "border",
                                        "selected", "hero_border", "star",           "ex_border", "illusion"};
// Hidden by clearDrop, so the painter has only to show what the new entry needs. The selection
// goes too: call setSelected after setDrop, not before.
constexpr const char* kEntryParts[] = {"quality", "equiped",  "selected",  "skill_border", "hero_border",
                                       "locker",  "illusion", "ex_border", "growth"};
constexpr const char* kLabelFlags[] = {"flag_num",   "flag_num_1", "flag_enhance",
                                       "flag_level", "flag_name",  "flag_hero_level"};

engine::Rect stretched(const engine::Rect& box, const Stretch& stretch, double extraWidth, double extraHeight) {
    return {box.x + extraWidth * stretch.move.x, box.y + extraHeight * stretch.move.y,
            box.width + extraWidth * stretch.grow.x, box.height + extraHeight * stretch.grow.y};
}

}

DropSlot::DropSlot(const engine::Rect& rect, std::string uiName) : UI_base(std::move(uiName)), size(rect) {}

void DropSlot::init() {
    initUI();
    setSelected(false);
}

void DropSlot::initUI() {
    resize();
    for (const char* tag : kRaisedParts) {
        // Adding keeps the parts' order among themselves: depths 1 and 3 become 101 and 103, both
        // over an icon at 100.
        if (const auto raised = part(tag)) raised->setDepth(raised->getDepth() + kRaise);
    }
    // The worn mark is a letter of the player's language.
    if (const auto worn = part("equiped")) worn->setFrame(Localization::isSourceLang() ? 1 : 2);
    clearDrop();
}

// Run this once per slot: it adds the extra size to the current rectangles, so a second run would
// stretch them again.
void DropSlot::resize() {
    const engine::Size extra = placeWidget(*this, size);
    widthOffset = extra.width;
    heightOffset = extra.height;
    for (const Stretch& stretch : kComponentStretches) {
        const auto component = part(stretch.tag);
        if (!component) continue;
        const engine::Rect box = stretched(component->rect(), stretch, widthOffset, heightOffset);
        component->setSize(box.width, box.height);
        component->setPos(box.x, box.y);
    }
    for (const Stretch& stretch : kFlagStretches) {
        const auto place = getFlagByTag(stretch.tag);
        if (!place) continue;
        static_cast<engine::Rect&>(*place) = stretched(*place, stretch, widthOffset, heightOffset);
        // The painter moves the x of the gem flags and measures from originalX, which therefore
        // has to be the stretched place.
        place->originalX = place->x;
    }
}

void DropSlot::onCleanup() {
    drag_.reset();
    UI_base::onCleanup();
}

Ref<UIComponent> DropSlot::part(const std::string& tag) const {
    return getComponentByTag<UIComponent>(tag);
}

void DropSlot::showPart(const std::string& tag, bool visible, std::optional<engine::Color> tint) {
    const auto component = part(tag);
    if (!component) return;
    component->setVisible(visible);
    if (tint) component->setColor(*tint);
}

// The entry is taken by value, so the slot's own entry() can be passed although clearDrop empties
// entry_.
void DropSlot::setDrop(rewardInfo entry, const SlotMode& mode) {
    clearDrop();
    entry_ = std::move(entry);
    Painter(*this, mode).paint();
}

void DropSlot::clearDrop() {
    removeIconOnFlag("flag_icon");
    removeIconOnFlag("flag_skill");
    for (int socket = 1; socket <= GameConfig::equip_gem_max; ++socket) removeIconOnFlag(Painter::gemFlag(socket));
    for (const char* tag : kLabelFlags) removeLabelOnFlag(tag);
    for (const auto& animation : std::exchange(animations_, {})) animation->removeFromParent();
    if (follower_) std::exchange(follower_, {})->removeFromParent();

    for (const char* tag : kEntryParts) showPart(tag, false);
    refreshStars(0);
    // setQuality and setBorderColor tint without remembering the old colour, so white is put back
    // here.
    for (const char* tag : {"hero_border", "quality_border"}) {
        if (const auto border = part(tag)) border->setColor(Style::white);
    }
    if (const auto bg = part("bg")) bg->setFrame(1);
    icon = {};
    entry_ = {};
}

void DropSlot::followEquip(std::int64_t id) {
    follower_ = add<engine::Node>();
    ManagerInfo::onDataChange(follower_.get(), InfoEquip::kTopic, id, [this, id] {
        // The copy comes first because setDrop empties entry_ and removes the follower; painting
        // then subscribes anew. The default mode loses nothing, since the painter follows only
        // equipment that is not shown as Simple and reads no other setting for it.
        rewardInfo changed = entry_;
        changed.info = InfoEquip::getInfo(id);
        setDrop(std::move(changed));
    });
}

void DropSlot::setNum(const LabelText& num) {
    createLabelOnFlag("flag_num", num, {.noLocal = true});
}

void DropSlot::clearNum() {
    removeLabelOnFlag("flag_num");
}

void DropSlot::setAlwaysShowNumber(bool on) {
    alwaysShowNumber = on;
    // Only a plain count is redrawn. A text given in numText stays as it was painted.
    if ((entry_.type != DropType::ITEM && entry_.type != DropType::EQUIP) || !entry_.numText.empty()) return;
    const auto* item = std::get_if<ItemCount>(&entry_.info);
    // A count of 1 appears when `on` is true and is removed when it is false; a count of 5 stays
    // either way.
    if (item && (item->num > 1 || on)) {
        setNum(item->num);
    } else {
        clearNum();
    }
}

void DropSlot::refreshStars(std::optional<int> n) {
    if (n) Painter(*this, {}).showStars(*n, false);
}

void DropSlot::setQuality(int quality) {
    Painter(*this, {}).showColor(InfoHero::getQualityColor(quality));
}

// Tints without changing visibility, whereas setQuality also shows the parts it colours.
void DropSlot::setBorderColor(engine::Color color) {
    for (const char* tag : {"quality_border", "border"}) {
        if (const auto border = part(tag)) border->setColor(color);
    }
}

void DropSlot::setSelected(bool on) {
    showPart("selected", on);
}

Ref<UIComponent> DropSlot::fitSize(const std::string& tag) {
    const auto component = part(tag);
    if (!component) return {};
    // Each call adds to the current size, so use it once per part, and not on one that resize has
    // already grown.
    component->setSize(component->width + widthOffset, component->height + heightOffset);
    component->resetLabel();
    return component;
}
