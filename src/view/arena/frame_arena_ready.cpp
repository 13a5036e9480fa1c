/*
 * Runs the editor in which the player places heroes and pets for attack and defence on an area of
 * the current map. open fetches the saved records and copies, initUI takes over the map and the
 * controls, and loadSides turns the records into one SideData per side. Each edit changes that
 * data and its changed and modified flags, then redraws the units and the list from them. confirm,
 * save and onSaved send a side and make it the new default. onClose undoes what onOpen did to map,
 * player and HUD, so the two must stay in step.
 */
#include "view/arena/frame_arena_ready.h"

#include "base/json.h"
#include "engine/action.h"
#include "engine/director.h"
#include "model/arena/info_arena.h"
#include "model/attr/combat_attr.h"
#include "model/attr/copy_attr.h"
#include "model/drop/reward_info.h"
#include "model/hero/info_hero.h"
#include "model/pet/info_pet.h"
#include "model/quick_slots/info_quick_slots.h"
#include "proto/records/hero.h"
#include "proto/records/pet.h"
#include "runtime/icon_manager.h"
#include "runtime/localization.h"
#include "runtime/string_util.h"
#include "ui/alert.h"
#include "ui/list_of.h"
#include "ui/pop_manager.h"
#include "ui/pop_msg.h"
#include "ui/pop_notice.h"
#include "ui/ui_manager.h"
#include "view/arena/arena_show.h"
#include "view/arena/copy_cards.h"
#include "view/common/drop_slot.h"
#include "view/dungeon/dungeon_scene.h"
#include "view/hero/frame_hero.h"
#include "view/hud/bottom_bar.h"
#include "view/hud/frame_dungeon.h"
#include "view/hud/map_hud.h"
#include "view/pet/frame_pet.h"
#include "world/map/map.h"
#include "world/map/map_event_manager.h"
#include "world/map/tile.h"
#include "world/unit/hero.h"
#include "world/unit/hero_copy.h"
#include "world/unit/pet.h"
#include "world/unit/player.h"

#include <algorithm>
#include <numbers>

namespace {

/// Most heroes and most pets in a placement.
constexpr int hero_team_num = 3;
constexpr int pet_team_num = 3;
constexpr int kPetSpots = 3;
/// Which slots a line of so many heroes takes, in order.
constexpr std::array<std::array<int, 3>, 3> team_pos{{{2, 0, 0}, {1, 3, 0}, {1, 2, 3}}};
constexpr int kFrontClass = 1;
constexpr double kSideSeconds = 0.1;
constexpr double kCountSize = 24;
constexpr double kCaptionSize = 20;
constexpr double kSmallestCaption = 16;
constexpr double kHintSize = 20;
constexpr double kTagHeight = 80;
constexpr double kCellHeight = 165;
constexpr double kSpacing = 5;
constexpr double kListBottom = 35;
constexpr int kLabelLayerDepth = 3000;
constexpr const char* kLockTag = "FRAME_arena_ready";
constexpr const char* kRangeMark = "skill_range";
constexpr const char* kFallbackMark = "skill_range_add";

// A tap writes a label's position here into tab_, so the order has to agree with
// ArenaShow::HEROES; every other tab value is treated as pets.
const char* const TAGS[] = {"队伍", "宠物"};

/// The roster as the list offers it, best first (quality, level, power, then id), leaving out what stands on the
/// area when the side keeps its placement.
template <typename RecordRef, typename Score, typename Placement>
std::vector<rewardInfo> unplacedEntries(int type, std::vector<RecordRef> records, Score score,
                                        const Placement& placement, bool leavesPlaced) {
    std::ranges::stable_sort(records, [&](const RecordRef& a, const RecordRef& b) {
        if (a->quality != b->quality) return *a->quality > *b->quality;
        if (a->level != b->level) return *a->level > *b->level;
        // The score is worked out only on a tie in quality and level. The id settles the last tie,
        // so equal records keep a fixed order between refreshes.
        const std::int64_t scoreA = score(*a);
        const std::int64_t scoreB = score(*b);
        return scoreA != scoreB ? scoreA > scoreB : *a->id < *b->id;
    });
    std::vector<rewardInfo> entries;
    for (const RecordRef& record : records) {
        const bool placed =
            std::ranges::any_of(placement, [&](const auto& entry) { return entry.second == record->id; });
        if (!(leavesPlaced && placed)) entries.push_back({type, record});
    }
    return entries;
}

int heroClass(const proto::heroInfo& hero) {
    return static_cast<int>(InfoHero::getJob(hero).integer("class"));
}

// Returns 1 or 2: class 1 stands on the first line and every other class shares the second.
int lineOf(const proto::heroInfo& hero) {
    return heroClass(hero) == kFrontClass ? 1 : 2;
}

/// The place that the `place`-th (from 0) of `count` heroes of a line takes.
int slotOf(int count, int place) {
    // Two heroes take the row {1, 3}, so place 0 gets slot 1 and place 1 gets slot 3; a single
    // hero gets slot 2. The clamp and the min keep larger teams inside the table, where further
    // heroes repeat the last slot.
    return team_pos.at(std::clamp(count, 1, 3) - 1).at(std::min(place, 2));
}

/// The tag of the default place of each hero, in order: the k-th of a line takes that line's k-th slot.
std::vector<std::string> defaultPlaces(const std::vector<HeroRef>& heroes) {
    std::array<int, 3> counts{};
    // The whole team is counted first, because a hero's slot depends on how many share its line.
    // Index 0 stays unused, as lines start at 1.
    for (const HeroRef& hero : heroes) ++counts.at(lineOf(*hero));
    std::array<int, 3> taken{};
    std::vector<std::string> tags;
    for (const HeroRef& hero : heroes) {
        const int line = lineOf(*hero);
        // For classes 1, 2, 1 the first line holds two and the second one, so the tags looked up
        // are pos_1_1_1, pos_1_2_2 and pos_1_1_3.
        const int slot = slotOf(counts.at(line), taken.at(line)++);
        const MapEventRef place = MapEventManager::getEventByTagOne(fmt::format("pos_1_{}_{}", line, slot));
        // A map without that event yields an empty tag instead of no entry, which keeps the result
        // parallel to the heroes; callers skip empty tags.
        tags.push_back(place ? fmt::format("{}_{}", place->x, place->y) : "");
    }
    return tags;
}

// Reads back what tagOf writes: "12_7" becomes column 12, row 7. Text without two such numbers
// gives nullopt.
std::optional<TilePos> tileOfTag(const std::string& tag) {
    int column = 0;
    int row = 0;
    if (std::sscanf(tag.c_str(), "%d_%d", &column, &row) != 2) return std::nullopt;
    return TilePos{column, row};
}

}

// ---- The tab list and the unit list

struct ReadyTag {
    /// A source text.
    std::string label;
};

// The two tabs of the editor. Both states of a cell carry the same caption, and selection only
// swaps which one is visible.
class LIST_arena_ready_tag final : public ListOf<ReadyTag> {
public:
    explicit LIST_arena_ready_tag(const engine::Rect& box)
        : ListOf(box, {.cell = "cell_arena_ready_tag",
                       .extent = kTagHeight,
                       .topSpace = kSpacing,
                       .bottomSpace = kSpacing,
                       .isBounc = false}) {
        setSelectEnabled(true);
    }

private:
    void onCellInit(UILayout& ui, const Item& tag, int) override {
        // The source text holds a backslash followed by an n, which has to become a real line
        // break before it is shown.
        const std::string label = StringUtil::replaceAll(getSrcText(tag.label), "\\n", "\n");
        for (const char* part : {"selected", "unselected"}) ui.component(part)->addLabel(label);
        ui.component("selected_arrow")->setScaleX(-1);
    }
    void onCellSelected(UILayout& ui, const Item&, bool selected, bool) override {
        ui.show("selected", selected);
        ui.show("selected_arrow", selected);
        ui.show("unselected", !selected);
    }
};

// The roster from which units are dragged, three cells to a row. One cell layout serves heroes and
// pets, told apart by the type of the record in the entry.
class LIST_arena_ready final : public ListOf<rewardInfo> {
public:
    explicit LIST_arena_ready(const engine::Rect& box)
        : ListOf(box, {.cell = "cell_arena_ready",
                       .extent = kCellHeight,
                       .cols = 3,
                       .topSpace = kSpacing,
                       .bottomSpace = kListBottom}) {}

private:
    void onCellInit(UILayout& ui, const Item& entry, int) override {
        const auto slot = ui.widgetOnFlag<DropSlot>("flag_slot", "slot_01");
        slot->setVisible(true);
        slot->setDrop(entry);
        // A hero's skill icon is found by the skill id of its job, a pet's by the picture path of
        // its stage.
        if (const auto hero = entry.record<proto::heroInfo>()) {
            ui.createLabelOnFlag("flag_name", InfoHero::getName(*hero),
                                 {.color = InfoHero::getQualityColor(*hero->quality), .noLocal = true});
            ui.replaceLabelOnFlag("flag_score", {InfoHero::getScore(*hero)});
            ui.createIconOnFlag("flag_skill", IconManager::getSkillIcon(InfoHero::getJob(*hero)["skill_id"]),
                                {.fit = SCALE_TYPE::FILL});
        } else if (const auto pet = entry.record<proto::petInfo>()) {
            ui.createLabelOnFlag("flag_name", InfoPet::getName(*pet),
                                 {.color = InfoHero::getQualityColor(*pet->quality), .noLocal = true});
            ui.replaceLabelOnFlag("flag_score", {InfoPet::getScore(*pet)});
            ui.createIconOnFlag("flag_skill", IconManager::getSkillIconPath(InfoPet::getStage(*pet).text("skill_pic")),
                                {.fit = SCALE_TYPE::FILL});
        }
        ui.component("skill_mask")->setDepth(UILayout::kLabelDepth + 1);
        // Brings back the parts that an earlier drag may have hidden on this cell.
        showParts(ui, true);
    }

    // While a cell is dragged only its slot stays in view, since getPickNode gives that slot as
    // the node to drag.
    void onCellPicked(UILayout& ui, const Item&, bool picked) override { showParts(ui, !picked); }

    Ref<engine::Node> getPickNode(UILayout& ui) override { return ui.getMember("flag_slot"); }

    static void showParts(UILayout& ui, bool shown) {
        for (const char* part : {"flag_skill", "flag_name", "flag_score", "skill_mask"}) ui.show(part, shown);
    }
};

// ---- Opening and closing

void FRAME_arena_ready::open(std::optional<int> defaultSide, const Ref<engine::Node>& navUI, Callback<void()> onClose,
                             Callback<void()> beforeOpen) {
    // The editor is built only from the server's reply, so nothing opens before it; beforeOpen
    // runs once the reply is there, ahead of the editor's construction.
    InfoArena::getFormation([=](const proto::arena_get_formation::Reply& reply) {
        beforeOpen();
        const auto editor = make<FRAME_arena_ready>(defaultSide.value_or(ATTACK), reply, navUI);
        PopManager::open(editor, {.onClose =
                                      [editor, onClose] {
                                          // The editor gives back the map and the player first, so
                                          // the caller's onClose finds them restored.
                                          editor->onClose();
                                          onClose();
                                      },
                                  .animType = PopManager::ANIM_TYPE::FADE,
                                  .maskOpacity = 0});
    });
}

FRAME_arena_ready::FRAME_arena_ready(int side, const proto::arena_get_formation::Reply& reply, Ref<engine::Node> navUI)
    : UI_base("frame_arena_ready", BIG_TYPE::POP), side_(side), navUI_(navUI) {
    // copy_ is what a defence without custom placement shows. sideCopies_ holds each side's own
    // copy, shown while that side is custom and has no edits.
    copy_ = ArenaCopies::decodePacked(*reply.copy);
    sideCopies_[ATTACK] = ArenaCopies::decodePacked(*reply.copy_1);
    sideCopies_[DEFENCE] = ArenaCopies::decodePacked(*reply.copy_2);
    formations_ = reply.formations;
}

void FRAME_arena_ready::initUI() {
    onOpen();
    if (const MapEventRef area = MapEventManager::getEventByTagOne("area_arena_ready")) {
        // An event without a size still gives an area of one tile.
        area_ = {area->x, area->y, std::max(area->w, 1), std::max(area->h, 1)};
    }
    const Ref<Map> map = Map::current.lock();
    for (int column = area_.x; column < area_.x + area_.w; ++column) {
        for (int row = area_.y; row < area_.y + area_.h; ++row) {
            if (const auto tile = map ? map->getTile(column, row) : nullptr) enabledTilesMap_[tile->tag] = tile;
        }
    }
    for (int spot = 1; spot <= kPetSpots; ++spot) {
        const MapEventRef event = MapEventManager::getEventByTagOne(fmt::format("arena_pet_{}", spot));
        // A spot that the map lacks is stored as an empty tag, which the code below tests for
        // before it places a pet there.
        petSpots_.at(spot - 1) = event ? tagOf(event->x, event->y) : "";
    }

    tagList_ = createListOnFlag<LIST_arena_ready_tag>("flag_tag_list");
    tagList_->setTapGroup();
    tagList_->addTap([this](const auto& tap) {
        // A tap on the open tab is ignored, which spares a rebuild of the units and the list.
        if (tap.index != tab_) selectTab(tap.index);
    });
    list_ = createListOnFlag<LIST_arena_ready>("flag_list");
    list_->setTapGroup();
    list_->useHolder();
    list_->addTap([](const auto& tap) {
        // An entry holds either a hero or a pet, so at most one of the two details opens. The
        // template keyword is needed because tap is a generic parameter.
        if (const auto hero = tap.data.template record<proto::heroInfo>()) FRAME_hero::openDetail(hero);
        if (const auto pet = tap.data.template record<proto::petInfo>()) FRAME_pet::openDetail(pet);
    });
    list_->addPick([this](const auto& pick) {
        // Only a custom placement can be edited, so drags on an automatic side go no further.
        if (!isCustom()) return;
        if (pick.state == engine::TouchPhase::Began) return onPickBegan(pick.data, pick.point);
        if (pick.state == engine::TouchPhase::Moved) return onPickMoved(pick.point);
        // Every phase besides Began and Moved ends the drag.
        onPickEnded(pick.data, pick.point);
    });

    button("bt_side", [this] { switchSide(); });
    // The button itself is transparent; its state is shown by selected_custom, which
    // refreshFormation sets.
    button("bt_custom", [this] { toggleCustom(); })->setOpacity(0);
    button("bt_default", [this] { defaultSide(); });
    button("bt_reset", [this] { resetSide(); });
    button("bt_confirm", [this] { confirm(); });
    button("bt_close", [this] {
        if (readyUI_) readyUI_->removeFromParent();
        closeSelf();
    });
    button("hint", [this] {
        const std::string text = Localization::getLoneText(fmt::format("FRAME_arena_ready_{}", side_));
        if (!text.empty()) POP_msg::open(text, {.size = kHintSize, .align = Style::left});
    });
    blockTouches("bg");
    initMapControl();

    // Comes last because it needs the area's corner, the pet spots and the tab list made above.
    loadSides();
}

void FRAME_arena_ready::loadSides() {
    for (int side = ATTACK; side <= DEFENCE; ++side) {
        SideData& data = sideData_.at(side);
        data = {};
        // Sides count from 1 and the records from 0. A side that the reply does not hold keeps
        // empty maps and the default custom value.
        if (static_cast<std::size_t>(side) > formations_.size()) continue;
        const proto::arenaFormation& record = formations_.at(side - 1);
        data.custom = static_cast<int>(*record.custom);
        // Text that cannot be decoded counts as no placement; the custom flag, read just before,
        // is kept.
        const Value formation = Json::tryDecode(*record.formation).value_or(Value());
        if (!formation.isObject()) continue;
        if (formation["hero"].isArray()) {
            for (const Value& spot : formation["hero"].items()) {
                if (!spot.isObject() || !spot["id"].isInteger()) continue;
                // Saved places are relative to the area's corner: with the area at column 40, row
                // 12, a spot of x 2, y 1 becomes the tag "42_13". serialize subtracts the corner
                // again, so both must use the same area_.
                data.heroMap[tagOf(area_.x + static_cast<int>(spot["x"].integer()),
                                   area_.y + static_cast<int>(spot["y"].integer()))] = spot["id"].integer();
            }
        }
        if (formation["pet"].isArray()) {
            // The position in the array is the spot, and an id of 0 means that the spot is empty.
            for (int spot = 1; spot <= kPetSpots && spot <= static_cast<int>(formation["pet"].size()); ++spot) {
                const Value& id = formation["pet"][static_cast<std::size_t>(spot - 1)];
                if (id.isInteger() && id.integer() != 0 && !petSpots_.at(spot - 1).empty()) {
                    data.petMap[petSpots_.at(spot - 1)] = id.integer();
                }
            }
        }
    }
    // This is the state that resetSide goes back to, until a save replaces it.
    defaultData_ = sideData_;
    changedData_ = {};
    modifiedData_ = {};
    std::vector<ReadyTag> tags;
    for (const char* label : TAGS) tags.push_back({label});
    tagList_->setItems(tags);
    tagList_->setSelectedIndex(ArenaShow::HEROES);
    // Set directly, without the redraw that selectTab would do; the drawing is left to refresh.
    tab_ = ArenaShow::HEROES;
}

void FRAME_arena_ready::refresh() {
    refreshSide(false);
    refreshFormation();
    refreshList();
}

void FRAME_arena_ready::onOpen() {
    if (const auto nav = navUI_.lock()) nav->setVisible(false);
    if (MapHud::current) MapHud::current->setVisible(false);
    if (FRAME_dungeon::instance && FRAME_dungeon::instance->bottomUI)
        FRAME_dungeon::instance->bottomUI->setVisible(false);
    if (const auto player = Player::current) {
        player->stopMove();
        // The same tag has to release the lock in onClose, and likewise the position offset set
        // further down.
        player->setGoDirectionLocked(kLockTag, true);
        player->setNpcNavDisabled(true);
    }
    // The view stays on the ready area: the camera no longer follows the player's avatar.
    Unit::setFocusUnit({}, true);
    const Ref<Map> map = Map::current.lock();
    if (!map) return;
    // Only the lower limit of the light changes; the radius stays the map's own.
    map->setLightConfig({.min = 1, .radius = map->config.light.radius});
    if (const MapEventRef centre = MapEventManager::getEventByTagOne("arena_ready")) {
        const MapPoint at = MapEventManager::getEventCenter(centre);
        map->scrollTo(at.x, at.y, true);
        map->setFov(at.x, at.y, true, true);
    }
    // The ready area stands in the middle of what the panel leaves of the view.
    const engine::Rect panel = component("bg")->getScreenBox();
    const double width = engine::Director::viewSize().width;
    // With a panel from 0 to 400 in a view 1000 wide, the free part has its middle at 700, and the
    // offset is 700 - 500 = 200.
    map->setPositionOffset(kLockTag, (panel.x + panel.width + width) / 2 - width / 2, 0);
    if (const auto scene = DungeonScene::running()) scene->clearWeather();
}

void FRAME_arena_ready::onClose() {
    // Takes both kinds of tile marks away and opens none.
    refreshEnabledTiles(true);
    clearUnits();
    // The member is emptied before the node leaves the tree, so nothing reaches a removed node
    // through it.
    if (readyUI_) std::exchange(readyUI_, {})->removeFromParent();
    if (const auto nav = navUI_.lock()) nav->setVisible(true);
    if (MapHud::current) MapHud::current->setVisible(true);
    if (FRAME_dungeon::instance && FRAME_dungeon::instance->bottomUI)
        FRAME_dungeon::instance->bottomUI->setVisible(true);
    if (const Ref<Map> map = Map::current.lock()) {
        map->setPositionOffset(kLockTag, 0, 0);
        map->recoverConfig();
    }
    if (const auto player = Player::current) {
        player->stopMove();
        player->setGoDirectionLocked(kLockTag, false);
        player->setNpcNavDisabled(false);
        // Focus goes back to the player before the scroll and the view are set to the player's own
        // place.
        Unit::setFocusUnit(player.lock(), true);
        if (const Ref<Map> map = Map::current.lock()) {
            map->scrollTo(player->x, player->y, true);
            map->setFov(player->x, player->y, true, true);
        }
        // Runs after NPC navigation has been allowed again, so that an NPC beside the player is
        // noticed without a step.
        player->checkNearNpc();
    }
    if (const auto scene = DungeonScene::running()) scene->refreshWeather();
}

// ---- Placements

std::string FRAME_arena_ready::tagOf(int column, int row) const {
    // Must give the same text as the tiles' own tags, because placeUnit and labelOn look tiles up
    // by it.
    return fmt::format("{}_{}", column, row);
}

std::string FRAME_arena_ready::petSpotTag(int spot) const {
    return petSpots_.at(spot - 1);
}

std::map<std::string, HeroId> FRAME_arena_ready::getDefaultHeroMap() const {
    const std::vector<HeroRef> team = InfoHero::getTeam();
    const std::vector<std::string> places = defaultPlaces(team);
    std::map<std::string, HeroId> heroes;
    // Stops at three heroes and passes over those whose default place is not on the map.
    for (std::size_t n = 0; n < team.size() && heroes.size() < hero_team_num; ++n) {
        if (!places[n].empty()) heroes[places[n]] = *team[n]->id;
    }
    return heroes;
}

std::map<std::string, PetId> FRAME_arena_ready::getDefaultPetMap() const {
    std::vector<PetRef> team = InfoPet::getTeam();
    const PetRef fighting = InfoPet::getPetByIndex(InfoQuickSlots::getPetIndex());
    std::ranges::stable_sort(team, [&](const PetRef& a, const PetRef& b) {
        // The fighting pet comes first because spot 1 is the one labelled as fighting; the others
        // follow by their pos. Without a fighting pet, pos alone decides.
        if ((a == fighting) != (b == fighting)) return a == fighting;
        return *a->pos < *b->pos;
    });
    std::map<std::string, PetId> pets;
    for (int spot = 1; spot <= kPetSpots && spot <= static_cast<int>(team.size()); ++spot) {
        // The n-th pet belongs to the n-th spot; if that spot is not on the map, its pet is left
        // out and the later ones do not move up.
        if (!petSpots_.at(spot - 1).empty()) pets[petSpots_.at(spot - 1)] = *team[spot - 1]->id;
    }
    return pets;
}

FRAME_arena_ready::Serialized FRAME_arena_ready::serialize(std::optional<SideData> customData) const {
    // Without an argument the side on screen is taken.
    const SideData& data = customData ? *customData : sideData_.at(side_);
    Serialized sent{.custom = data.custom};
    for (const auto& [tag, id] : data.heroMap) {
        const auto tile = tileOfTag(tag);
        if (!tile) continue;
        sent.hero.push_back({.x = tile->x - area_.x, .y = tile->y - area_.y, .id = id});
    }
    // The map is ordered by its tags as text, where "10_1" comes before "9_1", so the spots are
    // sorted again by number.
    std::ranges::stable_sort(sent.hero, [](const proto::arenaSpot& a, const proto::arenaSpot& b) {
        return *a.x != *b.x ? *a.x < *b.x : *a.y < *b.y;
    });
    for (int spot = 1; spot <= kPetSpots; ++spot) {
        const auto found = data.petMap.find(petSpots_.at(spot - 1));
        const bool owned = found != data.petMap.end() && InfoPet::getPet(found->second);
        // There are always three entries, with 0 for a spot that is empty or whose pet is no
        // longer owned; dropping one would move the later pets to other spots.
        sent.pet.push_back(owned ? found->second : 0);
    }
    return sent;
}

const std::map<std::string, std::int64_t>& FRAME_arena_ready::getCurrentMap() const {
    const SideData& data = sideData_.at(side_);
    return tab_ == ArenaShow::HEROES ? data.heroMap : data.petMap;
}

// The reference leads into sideData_, so a write through it edits the placement of the current
// side and tab at once.
std::map<std::string, std::int64_t>& FRAME_arena_ready::currentMap() {
    SideData& data = sideData_.at(side_);
    return tab_ == ArenaShow::HEROES ? data.heroMap : data.petMap;
}

std::pair<int, int> FRAME_arena_ready::getCurrentCount() const {
    return {static_cast<int>(getCurrentMap().size()), tab_ == ArenaShow::HEROES ? hero_team_num : pet_team_num};
}

// Looks by id in the open tab's placement only and returns an empty tag if the unit is not in it.
std::string FRAME_arena_ready::findUnitTag(const Shown& shown) const {
    const std::int64_t id = shown.hero ? *shown.hero->id : shown.pet ? *shown.pet->id : 0;
    for (const auto& [tag, placed] : getCurrentMap()) {
        if (placed == id) return tag;
    }
    return "";
}

// ---- Showing a side

void FRAME_arena_ready::refreshFormation() {
    clearUnits();
    if (readyUI_) readyUI_->removeFromParent();
    // All labels hang on this one node, so a redraw can drop them together with it.
    readyUI_ = make<engine::Node>();
    addChild(readyUI_, kLabelLayerDepth);
    expose("readyUI", readyUI_);

    const SideData& data = sideData_.at(side_);
    // Three cases: an automatic defence shows copy_, a custom side without edits shows its saved
    // copy, and the rest, an automatic attack or an edited custom side, is built from the roster.
    // Just switching a side to custom therefore shows the saved copy until the placement itself is
    // edited.
    if (side_ == DEFENCE && data.custom != 1) {
        showMirror(copy_);
    } else if (data.custom == 1 && !modifiedData_.at(side_)) {
        showMirror(sideCopies_.at(side_));
    } else {
        showLive();
    }
    // The mark belongs to the caption about the automatic line-up, so it shows while custom is not
    // 1.
    show("selected_custom", data.custom != 1);
    refreshEnabledTiles();
    list_->setPickable(data.custom == 1, {.oneDirection = true});
    // Comes after the units, since showMirror and showLive set the two counts.
    refreshCounts();
}

void FRAME_arena_ready::refreshCounts() {
    const auto counter = [this](const char* tag, int count, int most) {
        replaceLabelGroupOnFlag(tag, {{count, {.size = kCountSize, .color = Style::font3}},
                                      {most, {.size = kCountSize, .color = Style::font2}}});
    };
    counter("flag_hero_count", heroCount_, hero_team_num);
    counter("flag_pet_count", petCount_, pet_team_num);
}

void FRAME_arena_ready::showMirror(const ArenaCopy& copy) {
    const CombatAttr::Pets pets = copy.petsInOrder();
    // Both counts are set before the tab is looked at, because both counters are visible on either
    // tab.
    heroCount_ = static_cast<int>(copy.team->hero.size());
    petCount_ = std::min(static_cast<int>(pets.size()), kPetSpots);
    if (tab_ == ArenaShow::HEROES) {
        const std::vector<std::string> places = defaultPlaces(copy.team->hero);
        for (std::size_t n = 0; n < copy.team->hero.size(); ++n) {
            const HeroRef& hero = copy.team->hero[n];
            // A hero that carries coordinates stands there, counted from the area's corner; one
            // without takes the default place worked out for the whole team.
            const std::string tag = hero->x.has() && hero->y.has() ? tagOf(area_.x + static_cast<int>(*hero->x),
                                                                           area_.y + static_cast<int>(*hero->y))
                                                                   : places[n];
            // A hero without a place is skipped, and on a shared tile the first one stays.
            if (tag.empty() || formation_.contains(tag)) continue;
            auto unit = make<HeroCopy>();
            unit->camp = 1;
            unit->setInfo(hero, copy.team);
            placeUnit(tag, {.unit = unit, .hero = hero, .copy = copy.team});
            // This layout has the flag_pos for the mirror caption; live heroes use com_arena_hero
            // and show just a score.
            const auto label = labelOn(tag, "com_arena_pet");
            label->replaceLabelOnFlag("flag_score", {CopyAttr::getHeroScore(*hero, *copy.team)});
            label->createLabelOnFlag("flag_pos", getSrcText("镜像"), {.noLocal = true});
        }
        return;
    }
    for (int spot = 1; spot <= kPetSpots; ++spot) {
        const std::string& tag = petSpots_.at(spot - 1);
        if (tag.empty()) continue;
        // Each spot on the map gets its label even without a pet, so the player sees what the spot
        // is for; only the score is removed then.
        const auto label = labelOn(tag, "com_arena_pet");
        const std::string pos = getSrcText(spot == 1 ? "出战" : "属性") + "(" + getSrcText("镜像") + ")";
        label->createLabelOnFlag("flag_pos", pos, {.noLocal = true});
        if (spot > static_cast<int>(pets.size())) {
            label->removeLabelOnFlag("flag_score");
            continue;
        }
        const PetRef& pet = pets[spot - 1];
        auto unit = make<Pet>();
        unit->setInfo(pet);
        placeUnit(tag, {.unit = unit, .pet = pet, .copy = copy.team});
        label->replaceLabelOnFlag("flag_score", {CopyAttr::getPetScore(*pet)});
    }
}

void FRAME_arena_ready::showLive() {
    const SideData& data = sideData_.at(side_);
    const bool custom = data.custom == 1;
    const std::map<std::string, HeroId> heroes = custom ? data.heroMap : getDefaultHeroMap();
    const std::map<std::string, PetId> pets = custom ? data.petMap : getDefaultPetMap();
    CombatAttr::Pets ownedPets;
    for (const auto& [tag, id] : pets) {
        // Ids of pets that the player no longer owns drop out here, and so count neither for the
        // number shown nor for the heroes' share.
        if (const PetRef pet = InfoPet::getPet(id)) ownedPets.push_back(pet);
    }
    heroCount_ = static_cast<int>(std::ranges::count_if(
        heroes, [](const auto& entry) { return static_cast<bool>(InfoHero::getHero(entry.second)); }));
    petCount_ = static_cast<int>(ownedPets.size());

    if (tab_ == ArenaShow::HEROES) {
        // What the placed pets give to heroes is worked out once and shared by all of them. An
        // automatic side passes null instead.
        const auto share = custom ? std::make_shared<const AttrSet>(CombatAttr::getPetTohero(ownedPets)) : nullptr;
        for (const auto& [tag, id] : heroes) {
            const HeroRef owned = InfoHero::getHero(id);
            if (!owned) continue;
            // The unit gets its own heroInfo made from the roster's; findUnitTag still finds it,
            // since it compares ids and not references.
            const auto copy = make<proto::heroInfo>(*owned);
            auto unit = make<Hero>();
            unit->setInfo(copy);
            placeUnit(tag, {.unit = unit, .hero = copy, .petShare = share});
            labelOn(tag, "com_arena_hero")
                ->replaceLabelOnFlag("flag_score", {InfoHero::getScore(*copy, share.get(), true)});
        }
        return;
    }
    for (int spot = 1; spot <= kPetSpots; ++spot) {
        const std::string& tag = petSpots_.at(spot - 1);
        if (tag.empty()) continue;
        const auto label = labelOn(tag, "com_arena_pet");
        label->createLabelOnFlag("flag_pos", getSrcText(spot == 1 ? "出战" : "属性"), {.noLocal = true});
        const auto found = pets.find(tag);
        // Null both for an empty spot and for a pet that is no longer owned; the two look the same
        // on the map.
        const PetRef pet = found != pets.end() ? InfoPet::getPet(found->second) : nullptr;
        if (!pet) {
            label->removeLabelOnFlag("flag_score");
            continue;
        }
        auto unit = make<Pet>();
        unit->setInfo(pet);
        placeUnit(tag, {.unit = unit, .pet = pet});
        label->replaceLabelOnFlag("flag_score", {InfoPet::getScore(*pet)});
    }
}

// Puts a unit on its tile and records it in formation_, from which clearUnits removes it later.
// Without a map or a matching tile it does neither.
void FRAME_arena_ready::placeUnit(const std::string& tag, Shown shown) {
    const Ref<Map> map = Map::current.lock();
    const Ref<Tile> tile = map ? map->getTileByTag(tag) : nullptr;
    if (!tile) return;
    const MapPoint at = map->tileToMap(tile);
    shown.unit->setAngle(std::numbers::pi);
    shown.unit->fixedDarkness = true;
    shown.unit->display(map, at.x, at.y);
    shown.unit->setAction("idle");
    formation_[tag] = std::move(shown);
}

Ref<UILayout> FRAME_arena_ready::labelOn(const std::string& tag, const std::string& layout) {
    const auto label = UIManager::getUI(layout);
    const Ref<Map> map = Map::current.lock();
    const Ref<Tile> tile = map ? map->getTileByTag(tag) : nullptr;
    if (tile) {
        // Screen units are divided by the scale to get this screen's own. At a scale of 1.5, a
        // tile at 600 lies at 400, and a label 100 wide starts at 350.
        const engine::Vec2 screen = map->mapToScreen(map->tileToMap(tile)) / getBigScale();
        label->setPosition(screen.x - label->width / 2, screen.y);
    }
    // A label without a tile is added and returned all the same, so callers can fill it without a
    // check.
    readyUI_->addChild(label);
    return label;
}

void FRAME_arena_ready::clearUnits() {
    // formation_ is already empty while the units are being removed, so none of them can be found
    // through it any more.
    for (auto& [tag, shown] : std::exchange(formation_, {})) shown.unit->removeFromParent();
}

void FRAME_arena_ready::refreshEnabledTiles(bool clear) {
    for (const auto& [tag, tile] : enabledTilesMap_) {
        // Either mark may be open from the state before, so both are closed before the fitting one
        // is opened.
        tile->closeAsset(kRangeMark);
        tile->closeAsset(kFallbackMark);
        if (!clear) tile->openAsset(isCustom() ? kRangeMark : kFallbackMark);
    }
}

void FRAME_arena_ready::refreshSide(bool animated) {
    show("label_side_1", side_ == ATTACK);
    show("label_side_2", side_ == DEFENCE);
    const auto marker = component("side");
    // Stops a slide from an earlier switch, which would otherwise go on pulling the marker to the
    // other side.
    marker->stopAllActions();
    // The flag gives its left edge and the marker is placed by its middle, hence the added half
    // width.
    const double x = flag(fmt::format("flag_side_{}", side_)).x + marker->width / 2;
    const engine::Vec2 to{x, marker->getPosition().y};
    if (animated) {
        marker->runAction(engine::action::moveTo(kSideSeconds, to, engine::Ease::OutSine));
    } else {
        marker->setPosition(to);
    }
}

void FRAME_arena_ready::refreshConfirm() {
    // The two buttons take turns: a side with unsaved changes offers confirm, any other offers
    // close.
    show("bt_confirm", changedData_.at(side_));
    show("bt_close", !changedData_.at(side_));
    const char* caption = side_ == ATTACK ? "使用当前队伍挑战竞技场" : "使用上一次进攻阵容防守";
    const std::string text = getSrcText(caption);
    const auto label = createLabelOnFlag("flag_custom", text, {.size = kCaptionSize, .noLocal = true});
    const double room = flag("flag_custom").width;
    // The caption is first made at size 20 to measure it. With room for 200, a width of 230 gives
    // 200 / 230 * 20, about 17.4, while a width of 400 would give 10 and is held at 16.
    if (label->width > room) {
        const double size = std::max(kSmallestCaption, room / label->width * kCaptionSize);
        createLabelOnFlag("flag_custom", text, {.size = size, .noLocal = true});
    }
}

void FRAME_arena_ready::refreshList(bool keepOffset) {
    const SideData& data = sideData_.at(side_);
    // While a stored copy or an automatic team is shown, the list holds the whole roster; placed
    // units leave it only once a custom side has been edited.
    const bool leavesPlaced = data.custom == 1 && modifiedData_.at(side_);
    std::vector<rewardInfo> entries;
    if (tab_ == ArenaShow::HEROES) {
        // This call and buffScoreOver enclose the sort, which asks for scores again and again;
        // nothing may return between them and leave the pair open.
        InfoHero::buffScoreStart();
        entries = unplacedEntries(
            DropType::HERO, InfoHero::getAll(), [](const proto::heroInfo& hero) { return InfoHero::getScore(hero); },
            data.heroMap, leavesPlaced);
        InfoHero::buffScoreOver();
        list_->setEmptyText(getSrcText("没有可选的冒险者"));
    } else {
        InfoPet::buffScoreStart();
        entries = unplacedEntries(
            DropType::PET, InfoPet::getAll(), [](const proto::petInfo& pet) { return InfoPet::getScore(pet); },
            data.petMap, leavesPlaced);
        InfoPet::buffScoreOver();
        list_->setEmptyText(getSrcText("没有可选的宠物"));
    }
    list_->setItems(std::move(entries), keepOffset);
    // The confirm and close buttons are updated here, so code that sets changedData_ must call
    // refreshList afterwards.
    refreshConfirm();
}

// ---- Controls

void FRAME_arena_ready::stopListReturn() {
    list_->stopPickAnimation(false);
}

void FRAME_arena_ready::selectTab(int tab) {
    // Set first, because both refreshes below read it to choose between heroes and pets.
    tab_ = tab;
    tagList_->setSelectedIndex(tab);
    refreshList();
    refreshFormation();
}

void FRAME_arena_ready::switchSide() {
    // Swaps 1 and 2. The side that is left keeps its unsaved edits in sideData_.
    side_ = 3 - side_;
    refreshSide(true);
    refreshFormation();
    refreshList();
}

void FRAME_arena_ready::toggleCustom() {
    SideData& data = sideData_.at(side_);
    // Flips between 0 and 1 and leaves the placement alone, so switching twice brings the same
    // heroes and pets back. modifiedData_ is not touched, as no unit has moved.
    data.custom = 1 - data.custom;
    changedData_.at(side_) = true;
    refreshFormation();
    refreshList();
}

void FRAME_arena_ready::defaultSide() {
    SideData& data = sideData_.at(side_);
    // Copies the player's current teams into a custom placement, heroes and pets alike whichever
    // tab is open. Setting modifiedData_ makes refreshFormation draw this placement and not the
    // saved copy.
    data.heroMap = getDefaultHeroMap();
    data.petMap = getDefaultPetMap();
    data.custom = 1;
    changedData_.at(side_) = true;
    modifiedData_.at(side_) = true;
    refreshFormation();
    refreshList();
}

void FRAME_arena_ready::resetSide() {
    // Goes back to the side as last loaded or saved; the other side is not touched.
    sideData_.at(side_) = defaultData_.at(side_);
    changedData_.at(side_) = false;
    modifiedData_.at(side_) = false;
    refreshFormation();
    refreshList();
}

void FRAME_arena_ready::confirm() {
    const Serialized sent = serialize();
    if (sent.hero.empty()) return Alert::open(getSrcText("至少需要上一个角色"));
    // An empty hero line is refused above, while a line-up that is merely short of three heroes or
    // three pets is saved after a question.
    if (heroCount_ < hero_team_num || petCount_ < pet_team_num) {
        POP_notice::open(getSrcText("还有角色或宠物可以上阵，是否保存当前阵容？"),
                         {.confirmFunc = safeFunc([this, sent] { save(sent); })});
        return;
    }
    save(sent);
}

/// The side record goes with the request as it was sent: edits made while it is on its way stay unsaved.
void FRAME_arena_ready::save(const Serialized& sent) {
    // Kept for the reply, because the player can switch sides before it comes.
    const int side = side_;
    const SideData asSent = sideData_.at(side);
    InfoArena::setFormation(side, sent.custom, sent.hero, sent.pet,
                            safeFunc([this, side, asSent](const proto::arena_set_formation::Reply& reply) {
                                onSaved(side, asSent, reply);
                            }));
}

void FRAME_arena_ready::onSaved(int side, const SideData& sent, const proto::arena_set_formation::Reply& reply) {
    Alert::open(getSrcText("保存成功"));
    // What was sent is now what a reset restores, even if the player has gone on editing.
    defaultData_.at(side) = sent;
    // The flags are cleared only if the side still equals what was sent. A hero moved in the
    // meantime keeps them set, so confirm stays on offer for the newer placement.
    if (sideData_.at(side) == sent) {
        changedData_.at(side) = false;
        modifiedData_.at(side) = false;
    }
    // The new copies must be in place before refreshFormation, which shows them once modifiedData_
    // is cleared. A copy that the reply leaves out stays as it was.
    if (reply.copy_1.has()) sideCopies_[ATTACK] = ArenaCopies::decodePacked(*reply.copy_1);
    if (reply.copy_2.has()) sideCopies_[DEFENCE] = ArenaCopies::decodePacked(*reply.copy_2);
    // Keeps the scroll position, since a save should not throw the player back to the top of the
    // list.
    refreshList(true);
    refreshFormation();
}

// ---- The mirror copy pop-up

void FRAME_arena_ready_copy::open(TYPE type, const std::variant<HeroRef, PetRef>& copyInfo,
                                  const Ref<const TeamCopy>& copy) {
    PopManager::open(make<FRAME_arena_ready_copy>(type, copyInfo, copy));
}

FRAME_arena_ready_copy::FRAME_arena_ready_copy(TYPE type, std::variant<HeroRef, PetRef> copyInfo,
                                               Ref<const TeamCopy> copy)
    : UI_base("frame_arena_ready_copy", BIG_TYPE::POP), type_(type), copyInfo_(std::move(copyInfo)),
      copy_(std::move(copy)) {}

void FRAME_arena_ready_copy::initUI() {
    blockTouches("bg");
    closeButton();
    Ref<UILayout> card;
    // type_ has to agree with what copyInfo_ holds: std::get throws if the variant contains the
    // other kind.
    if (type_ == TYPE::HERO) {
        card = make<CELL_arena_look>(std::get<HeroRef>(copyInfo_), CopyCardOf{copy_, std::nullopt});
    } else {
        card = make<CELL_arena_look_pet>(std::get<PetRef>(copyInfo_), CopyCardOf{copy_, std::nullopt});
    }
    const engine::Vec2 place = flag("flag_2").center();
    // Subtracting half the card's size puts its middle on the middle of the flag.
    card->setPosition(place.x - card->width / 2, place.y - card->height / 2);
    addChild(card, kListDepth - 1);
    expose("card", card);
}
