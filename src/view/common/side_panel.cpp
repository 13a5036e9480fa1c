/*
 * Opens a screen over the map, shifts and zooms the map so that a character stands in the free
 * part beside the panel, and undoes this on close. A static weak reference names the panel opened
 * last, and the static queries answer from it. Opening, releasing and retaking the focus set the
 * map's offset under the same key, so a zero there takes back whichever was set before. The
 * `ScreenWidth` functions stretch or shift tagged parts of a layout on a view wider than 960.
 */
#include "view/common/side_panel.h"

#include "engine/director.h"
#include "ui/pop_manager.h"
#include "view/ring/nav_base.h"
#include "world/map/map.h"
#include "world/map/map_focus.h"

#include <algorithm>

namespace {

constexpr const char* kMapOffset = "ui_open";
constexpr double kDesignWidth = 960;
constexpr double kFocusInFrames = 10;
constexpr double kFocusOutFrames = 15;

}

void SidePanel::openBeside(const Ref<ClipOnMap>& character, double maskOpacity, Callback<void()> onOpened) {
    focused_ = character;
    open_ = weakOf(this);
    const Weak<Map> map = Map::current;
    if (map) {
        const auto [zoom, lift, aim] = framing();
        map->setPositionOffset(kMapOffset, focusShift(), lift + NAV_base::mapDrop());
        MapUtils::focusIn(character, {.onComplete = safeFunc([this] { onFocused(); }),
                                      .time = kFocusInFrames,
                                      .zoom = zoom,
                                      .offset = {aim, aim}});
    } else {
        // Here the hook runs before the screen is on the pop-up stack.
        onFocused();
    }
    // The panel and the map are held weakly, as either may be gone when this runs; the character
    // is kept alive for the way back.
    const auto restore = [self = weakOf(this), map, character] {
        // Another panel may have been opened since and taken `open_`, which is cleared only while
        // it still names this one.
        if (self && open_.lock().get() == self.lock().get()) open_ = {};
        if (self) self->onClose();
        if (!map) return;
        map->setPositionOffset(kMapOffset, 0, 0);
        MapUtils::focusOut(character, {.time = kFocusOutFrames});
    };
    PopManager::open(refOf(this), {.onOpen = std::move(onOpened),
                                   .onClose = restore,
                                   .animType = PopManager::ANIM_TYPE::FADE,
                                   .maskOpacity = maskOpacity});
}

std::vector<engine::Rect> SidePanel::openNotes() {
    const Ref<SidePanel> panel = open_.lock();
    return panel && panel->isShown() ? panel->notesOverTheMap() : std::vector<engine::Rect>{};
}

std::vector<engine::Rect> SidePanel::openPanels() {
    const Ref<SidePanel> panel = open_.lock();
    if (!panel || !panel->isShown()) return {};
    std::vector<engine::Rect> boxes;
    for (const char* tag : {"bg", "bg1"}) {
        const auto part = panel->getComponentByTag<engine::Node>(tag);
        if (part && part->isShown()) boxes.push_back(part->getScreenBox());
    }
    return boxes;
}

void SidePanel::releaseFocus() {
    const Ref<Map> map = Map::current.lock();
    if (!map) return;
    map->setPositionOffset(kMapOffset, 0, 0);
    // One frame instead of fifteen, so the view is back almost at once. `focused_` stays set, for
    // `retakeFocus` to close in on again.
    MapUtils::focusOut(focused_.lock(), {.time = 1, .noRefocus = true});
}

void SidePanel::retakeFocus() {
    const Ref<Map> map = Map::current.lock();
    if (!map) return;
    const auto [zoom, lift, aim] = framing();
    map->setPositionOffset(kMapOffset, focusShift(), lift + NAV_base::mapDrop());
    // No completion callback is passed, so `onFocused` does not run a second time.
    MapUtils::focusIn(focused_.lock(), {.time = kFocusInFrames, .zoom = zoom, .offset = {aim, aim}});
}

/// The ring that opened the screen may have slid the map aside and down, and stays open under it: its slide is taken
/// off, so that the character stands where the screen puts it.
double SidePanel::focusShift() const {
    // With a view 960 wide, "bg" at x 500 and a slide of 30, the character is to stand at 250, and
    // the shift is 250 - 480 - 30 = -260.
    return focusX() - engine::Director::viewSize().width / 2 - NAV_base::mapSlide();
}

double SidePanel::focusX() const {
    return component("bg")->x / 2;
}

namespace ScreenWidth {

int extraColumns(const UILayout& screen, double columnWidth, int most) {
    // The cast drops a part column: a view 1110 wide gains 150, which holds one column of 100.
    return std::clamp(static_cast<int>(gained(screen, most * columnWidth) / columnWidth), 0, most);
}

double gained(const UILayout& screen, double most) {
    const double spare = std::max(screen.getBigWidth(), engine::Director::viewSize().width) - kDesignWidth;
    return std::clamp(spare, 0.0, most);
}

void widenLeft(UILayout& screen, Tags tags, double amount) {
    // Moving left and then growing by the same amount keeps the right edge in place: x 100 and
    // width 200, widened by 50, become x 50 and width 250.
    moveLeft(screen, tags, amount);
    widenRight(screen, tags, amount);
}

void widenRight(UILayout& screen, Tags tags, double amount) {
    for (const char* tag : tags) {
        if (const auto place = screen.getFlagByTag(tag)) {
            place->width += amount;
        } else if (const auto picture = screen.getComponentByTag<UIComponent>(tag)) {
            picture->setSize(picture->width + amount, {});
        }
    }
}

void moveLeft(UILayout& screen, Tags tags, double amount) {
    for (const char* tag : tags) {
        if (const auto place = screen.getFlagByTag(tag)) {
            place->x -= amount;
            // Labels already drawn do not follow the flag's x, so each is moved by the same
            // amount.
            for (const auto& label : screen.getLabelsOnFlag(tag)) label->setPositionX(label->getPosition().x - amount);
        } else if (const auto picture = screen.getComponentByTag<UIComponent>(tag)) {
            picture->setPos(picture->x - amount, {});
        }
    }
}

}
