/*
 * Shows the skeleton sets listed in a JSON file and plays a chosen action on a whole set at once.
 * Control runs one way: choosing a set calls showActions, which fills the action list and then
 * calls showSpines, while choosing an action calls showSpines alone. The grey bar colours the
 * backdrop independently of both, and its position is kept in a cookie.
 */
#include "devtools/panels/pop_view_spine.h"

#include "devtools/test/list_label.h"
#include "engine/skeleton.h"
#include "runtime/cookie.h"
#include "runtime/json_parser.h"
#include "runtime/resources.h"
#include "ui/pop_manager.h"
#include "ui/pop_sheet_select.h"
#include "ui/ui_component.h"

#include <algorithm>

namespace {

constexpr const char* kGrayKey = "POP_view_spine.gray";
constexpr double kScale = 1.5;
constexpr int kSpineDepth = 100;
/// Above every skeleton of a set.
constexpr int kCloseDepth = 1000;
constexpr double kSpineHeightShare = 0.4;
constexpr double kWhite = 255;

// A file that cannot be parsed yields an empty Value, so that callers find no entries in it
// instead of handling an error.
Value readJson(const std::string& path) {
    const auto parsed = JsonParser::parse(path);
    return parsed ? *parsed : Value();
}

Value setFile(const std::string& name) {
    return readJson("res/spine_set/" + name + ".json");
}

std::string skeletonPath(const std::string& name, const char* file) {
    return Resources::getFinalRes("res/spine/" + name + "/" + file);
}

}

void POP_view_spine::open() {
    PopManager::open(make<POP_view_spine>());
}

POP_view_spine::POP_view_spine() : UI_base("frame_spine_view", BIG_TYPE::POP) {}

std::vector<std::string> POP_view_spine::actionOrder(std::vector<std::string> actions) {
    std::ranges::sort(actions, [](const std::string& a, const std::string& b) {
        // false sorts before true, so "idle" leads: "walk", "idle", "attack" become "idle",
        // "attack", "walk".
        return std::pair(a != "idle", a) < std::pair(b != "idle", b);
    });
    return actions;
}

void POP_view_spine::initUI() {
    blockTouches("bg");
    button("btn_close", [this] { PopManager::closeTo(refOf(this)); })->setDepth(kCloseDepth);
    sets_ = createListOnFlag<LIST_label>("flag_list");
    sets_->setSelectEnabled(true);
    sets_->setTapGroup("list_click");
    sets_->useHolder("holder");
    sets_->addTap([this](const auto&) { showActions(); });
    actions_ = createListOnFlag<LIST_label>("flag_action");
    actions_->setSelectEnabled(true);
    actions_->setTapGroup("list_click");
    actions_->addTap([this](const auto&) { showSpines(); });
    expose("sets", sets_);
    expose("actions", actions_);

    std::vector<Value> rows;
    const Value list = readJson("res/spine_set/_list.json");
    for (const Value& name : list.items()) rows.push_back(Value::object({{"id", name.text()}}));
    sets_->setItems(rows);
    button("bt_jump", [this, rows] {
        POP_sheet_select::open("POP_view_spine.jumpButton", rows, safeFunc([this, rows](const Value& picked) {
                                   // List indices start at 1, so a match at offset 2 goes to index
                                   // 3. The jump does not call showActions, so the skeletons on
                                   // show stay.
                                   const auto at = std::ranges::find(rows, picked);
                                   if (at != rows.end()) sets_->toIndex(static_cast<int>(at - rows.begin()) + 1);
                               }));
    });
    const auto handle = component("bar_gray");
    handle->toTouchable();
    handle->addTouch([this](engine::TouchPhase phase, engine::Vec2 point) {
        const UIFlag& track = flag("flag_gray");
        const double room = track.width - component("bar_gray")->width;
        // Half the handle's width is taken off so that its middle follows the finger. With a track
        // at 100 of width 300 and a handle of width 40, room is 260; a touch at 250 gives left 230
        // and the fraction 130 / 260 = 0.5. The cookie is written when the touch ends, not on the
        // moves before.
        const double left = std::clamp(toLocal(point).x - component("bar_gray")->width / 2, track.x, track.x + room);
        setGray(room > 0 ? (left - track.x) / room : 0, phase == engine::TouchPhase::Ended);
    });
    if (!rows.empty()) {
        // The selection must come first, since showActions reads the set from it.
        sets_->setSelectedIndex(1);
        showActions();
    }
}

std::string POP_view_spine::selectedSet() const {
    const auto selected = sets_->getSelectedItem();
    return selected ? (*selected)["id"].text() : std::string();
}

// The actions come from the set's first skeleton and are offered for the whole set. A set without
// skeletons gets an empty action list, and showSpines then leaves the backdrop bare.
void POP_view_spine::showActions() {
    const std::string set = selectedSet();
    if (set.empty()) return;
    const Value spines = setFile(set)["spines"];
    std::vector<std::string> names;
    if (!spines.items().empty()) {
        const std::string first = spines[std::size_t{0}]["name"].text();
        const Value data = readJson("res/spine/" + first + "/skeleton.json");
        for (const auto& [action, body] : data["animations"].members()) names.push_back(action);
    }
    std::vector<Value> rows;
    for (const std::string& name : actionOrder(names)) rows.push_back(Value::object({{"id", name}}));
    actions_->setItems(rows);
    if (!rows.empty()) actions_->setSelectedIndex(1);
    showSpines();
    setGray(Cookie::get(kGrayKey).number(0), false);
}

void POP_view_spine::showSpines() {
    // Cleared before the checks below, so that an early return leaves no skeletons of the former
    // choice behind.
    for (const auto& node : std::exchange(shown_, {})) node->removeFromParent();
    const std::string set = selectedSet();
    const auto action = actions_->getSelectedItem();
    if (set.empty() || !action) return;
    const std::string actionName = (*action)["id"].text().empty() ? "idle" : (*action)["id"].text();
    const auto backdrop = component("bg1");
    int depth = kSpineDepth;
    const Value spines = setFile(set)["spines"];
    for (const Value& entry : spines.items()) {
        const std::string name = entry["name"].text();
        const auto skeleton =
            make<engine::Skeleton>(skeletonPath(name, "skeleton.json"), skeletonPath(name, "skeleton.atlas"));
        skeleton->setScale(entry["scale"].number(1) * kScale);
        skeleton->setAnimation(actionName, true);
        skeleton->setPosition({backdrop->x + backdrop->width / 2, backdrop->height * kSpineHeightShare});
        // Later entries of the set lie above earlier ones: the first gets depth 101, the next 102,
        // which stays below the close button for any set of fewer than 900.
        addChild(skeleton, ++depth);
        shown_.push_back(skeleton);
    }
}

void POP_view_spine::setGray(double fraction, bool store) {
    fraction = std::clamp(fraction, 0.0, 1.0);
    const UIFlag& track = flag("flag_gray");
    const auto handle = component("bar_gray");
    handle->setPos(track.x + (track.width - handle->width) * fraction, {});
    // Fraction 0 gives 255, white; 0.5 gives 127.5, cut to 127; 1 gives 0, black.
    const auto shade = static_cast<std::uint8_t>(kWhite * (1 - fraction));
    component("bg1")->setColor({shade, shade, shade});
    if (store) Cookie::set(kGrayKey, fraction, true);
}
