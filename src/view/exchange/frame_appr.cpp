/*
 * Edits the look and name of the player's stall, with a live preview on the map. The tab fills the
 * grid, and dragging an entry from the grid onto the map puts it into plan_, the working copy that
 * confirm hands over. showChoice alone changes what the figures show, and shown_ spares it
 * reloading a member already there. The figures stand on the map, not in the panel, so onClose has
 * to take them away and bring the hidden team back. Without a map or its appr_point event there is
 * no preview, but the plan can still be edited.
 */
#include "view/exchange/frame_appr.h"

#include "engine/edit_box.h"
#include "engine/input.h"
#include "model/drop/drop_manager.h"
#include "model/exchange/info_exchange.h"
#include "model/hero/info_hero.h"
#include "model/pet/info_pet.h"
#include "proto/hero.h"
#include "proto/pet.h"
#include "runtime/game_config.h"
#include "runtime/localization.h"
#include "runtime/string_util.h"
#include "ui/alert.h"
#include "view/bag/list_bag.h"
#include "view/common/tab_list.h"
#include "view/exchange/stall_stars.h"
#include "world/clip/effect.h"
#include "world/map/map.h"
#include "world/map/map_event_manager.h"
#include "world/unit/hero.h"
#include "world/unit/pet.h"
#include "world/unit/team_manager.h"
#include "world/unit/unit.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kApprMask = 50;
constexpr double kColumnWidth = 100;
constexpr int kBaseColumns = 4;
constexpr double kFull = 255;
constexpr double kPreview = 100;
constexpr double kTabWidth = 154;
constexpr const char* kHideTag = "FRAME_appr";
constexpr const char* kSpot = "appr_point";

// The three arrays are indexed by Tab, which starts at 1, so the first element only fills the gap.
// These keys are also the plan's own.
const char* const kTabKeys[] = {"", "hero", "pet", "blanket"};
const char* const kTabNames[] = {"", "冒险者", "宠物", "布置"};
const char* const kEmptyTexts[] = {"", "没有可摆放的冒险者", "没有可摆放的宠物", "没有可使用的地毯"};

// Reads the short keys that memberOf writes; the two must change together. Level 1 is enough for a
// figure that only shows a look.
Ref<Unit> makeHero(const Value& member) {
    proto::heroInfo hero{};
    hero.base_id = member["id"].integer();
    hero.level = 1;
    hero.quality = member["q"].integer();
    hero.hair = member["h"].text();
    hero.body = member["b"].text();
    const auto unit = make<Hero>();
    unit->setInfo(make<proto::heroInfo>(hero));
    return unit;
}

Ref<Unit> makePet(const Value& member) {
    proto::petInfo pet{};
    pet.base_id = member["id"].integer();
    pet.level = 1;
    pet.quality = member["q"].integer();
    const auto unit = make<Pet>();
    unit->setInfo(make<proto::petInfo>(pet));
    return unit;
}

}

void FRAME_appr::open(const Ref<ClipOnMap>& npc) {
    const auto screen = make<FRAME_appr>(npc);
    // The panel opens beside the carpet where there is one, otherwise beside the npc.
    screen->openBeside(screen->carpet_ ? Ref<ClipOnMap>(screen->carpet_) : npc, kApprMask);
}

FRAME_appr::FRAME_appr(const Ref<ClipOnMap>& npc) : SidePanel("frame_appr"), npc_(npc) {}

void FRAME_appr::initUI() {
    coverScreen("mask");
    blockTouches("bg");
    // Columns beyond the base four make the panel wider: two more add 200 to its left side.
    const int extra = extraColumns(kColumnWidth);
    widenLeft({"bg", "mask", "flag_list", "flag_list_bg", "flag_tabs"}, extra * kColumnWidth);
    // Widening to the left by 200 moves the panel's middle by 100, so centred parts go half the
    // way.
    moveLeft({"title", "label_drag", "flag_confirm"}, extra * kColumnWidth / 2);

    tabs_ = createListOnFlag<LIST_appr_tab>(
        "flag_tabs", LIST_appr_tab::Options{
                         .cellName = "cell_appr_tag",
                         .cellSpace = kTabWidth,
                         .onSelect = [this](UILayout&, const int& tab, int) { showTab(tab); },
                         .onCellInit = [](UILayout& ui, const int& tab) { labelTab(ui, getSrcText(kTabNames[tab])); },
                         .datas = {kHeroTab, kPetTab, kCarpetTab},
                         .direction = ListDirection::DIRECTION_HORIZONTAL});
    grid_ = createListOnFlag<LIST_bag>("flag_list", kBaseColumns + extra);
    grid_->setTapGroup();
    grid_->useHolder();
    grid_->setPickable(true);
    // A tap only shows the entry's details; choosing is done by dragging.
    grid_->addTap([](const auto& tap) { DropManager::popDetail(tap.data); });
    grid_->addPick([this](const auto& pick) { onPick(pick.data, pick.point, pick.state); });

    namePanel_ = createUIOnFlag("flag_confirm", "frame_appr_confirm");
    showStallStars(*namePanel_, "flag_stars", InfoExchange::getStallScore());
    const std::string& name = InfoExchange::getStallName();
    // Without a saved name the box starts with a default one, which confirm checks and saves like
    // any other.
    namePanel_->createEditBoxOnComponent("eb_name")->setText(name.empty() ? getSrcText("我的店铺") : name);
    namePanel_->replaceLabelOnFlag("flag_hint", {GameConfig::stall_name_min, GameConfig::stall_name_max});
    namePanel_->button("bt_confirm", [this](engine::Vec2) { confirm(); });

    // Must precede showPlan, because showChoice uses carpet_ without a test once the spot is
    // found.
    placeFigures();
    plan_ = InfoExchange::getApprData();
    showPlan(kFull);
    // The tab's number also serves as its position, which works because datas lists the tabs in
    // the order of the enum. Selecting comes after grid_ exists, since showTab fills it.
    tabs_->setSelectedIndex(kHeroTab);
    if (const auto npc = npc_.lock().as<Unit>()) npc->say(getSrcText("让店铺更漂亮！"));
    // The team makes room for the preview. onClose lifts the hiding under the same tag, so both
    // must use kHideTag.
    for (const Ref<Hero>& unit : TeamManager::getUnits()) unit->setHidden(kHideTag, true);
}

void FRAME_appr::onClose() {
    if (const auto npc = npc_.lock().as<Unit>()) npc->removeSay();
    for (const Ref<Hero>& unit : TeamManager::getUnits()) unit->setHidden(kHideTag, false);
    // Figures that were never made are null and are passed over.
    for (const Ref<ClipOnMap>& figure : {hero_.as<ClipOnMap>(), pet_.as<ClipOnMap>(), carpet_.as<ClipOnMap>()}) {
        if (figure) figure->removeFromParent();
    }
}

void FRAME_appr::placeFigures() {
    const Ref<Map> map = Map::current.lock();
    const MapEventRef spot = map ? MapEventManager::getEventByTagOne(kSpot) : nullptr;
    // showChoice makes the same test, so whenever it gets past it, the carpet was made here.
    if (!spot) return;
    const MapPoint at = MapEventManager::getEventCenter(spot);
    carpet_ = make<Effect>();
    carpet_->alwaysVisible = true;
    carpet_->display(map, at.x, at.y, map->lowLayer);
    carpet_->setScale(1 / map->config.scale.unit);
}

void FRAME_appr::showTab(int tab) {
    tab_ = tab;
    grid_->setItems(entriesOf(tab));
    grid_->setEmptyText(getSrcText(kEmptyTexts[tab]));
}

std::vector<rewardInfo> FRAME_appr::entriesOf(int tab) const {
    std::vector<rewardInfo> entries;
    if (tab == kHeroTab) {
        for (const HeroRef& hero : InfoHero::getAll()) entries.push_back({DropType::HERO, hero});
    } else if (tab == kPetTab) {
        for (const PetRef& pet : InfoPet::getAll()) entries.push_back({DropType::PET, pet});
    } else {
        // Carpets come as item entries, which is why memberOf reads an ItemCount for them and not
        // a record.
        entries = InfoExchange::getBlanketList();
    }
    return entries;
}

bool FRAME_appr::isOverMap(engine::Vec2 finger) const {
    // The panel covers the right of the screen, so a finger left of its background is over the
    // map.
    return finger.x < component("bg")->x;
}

void FRAME_appr::onPick(const rewardInfo& entry, engine::Vec2 finger, engine::TouchPhase state) {
    const bool overMap = isOverMap(finger);
    // Made from the entry on every call, so a drag leaves nothing behind if it is broken off.
    const Value member = memberOf(tab_, entry);
    if (state != engine::TouchPhase::Ended) {
        // A cancelled drag restores the plan at full opacity and changes nothing in it.
        if (state == engine::TouchPhase::Cancelled) return showPlan(kFull);
        // While the drag lasts, the figure is faint: over the map it shows the dragged entry, back
        // over the panel what the plan holds.
        return overMap ? showChoice(tab_, member, kPreview) : showChoice(tab_, plan_[kTabKeys[tab_]], kPreview);
    }
    grid_->stopPickAnimation();
    // The plan changes only here, on release over the map. An entry that yields no member leaves
    // the old choice standing.
    if (overMap && !member.isNull()) plan_.set(kTabKeys[tab_], member);
    showPlan(kFull);
}

// Gives only what decides the look, in the form the plan stores, so a dragged entry equal to the
// plan's counts as unchanged in showChoice.
Value FRAME_appr::memberOf(int tab, const rewardInfo& entry) {
    if (tab == kHeroTab) {
        const auto hero = entry.record<proto::heroInfo>();
        if (!hero) return {};
        return Value::object({{"id", *hero->base_id}, {"q", *hero->quality}, {"h", *hero->hair}, {"b", *hero->body}});
    }
    if (tab == kPetTab) {
        const auto pet = entry.record<proto::petInfo>();
        if (!pet) return {};
        return Value::object({{"id", *pet->base_id}, {"q", *pet->quality}});
    }
    const auto* item = std::get_if<ItemCount>(&entry.info);
    return item ? Value::object({{"id", item->base_id}}) : Value();
}

void FRAME_appr::showChoice(int tab, const Value& member, double opacity) {
    const Ref<Map> map = Map::current.lock();
    const MapEventRef spot = map ? MapEventManager::getEventByTagOne(kSpot) : nullptr;
    if (!spot) return;
    // An empty optional differs from every Value, even a null one, so the first call for a tab
    // always goes through the change.
    const bool changed = shown_[tab] != member;
    shown_[tab] = member;
    if (tab == kCarpetTab) {
        // The one carpet effect is loaded anew, whereas a hero or pet is replaced by a new unit.
        if (changed) carpet_->load(InfoExchange::getBlanketByItem(member["id"].integer()));
        return carpet_->setOpacity(opacity);
    }
    // A reference, so the assignments below reach hero_ or pet_ itself.
    Ref<Unit>& figure = tab == kHeroTab ? hero_ : pet_;
    if (changed) {
        if (figure) figure->removeFromParent();
        figure = nullptr;
        // A member that is no object, such as a pet not chosen, leaves the place empty after the
        // old figure is gone.
        if (member.isObject()) {
            figure = tab == kHeroTab ? makeHero(member) : makePet(member);
            figure->isBlock = false;
            figure->alwaysVisible = true;
            // The hero sits at the middle of the event, where the carpet lies; the pet stands one
            // tile further along x.
            const MapPoint at =
                tab == kHeroTab ? MapEventManager::getEventCenter(spot) : map->tileToMap(spot->x + 1, spot->y);
            figure->display(map, at.x, at.y);
            figure->setShadowEnabled(true);
            // Units without a sitting action stand idle.
            figure->setAction(figure->hasAction("sit") ? "sit" : "idle");
        }
    }
    // Set even when the member is unchanged: on release the same figure goes from 100 to 255
    // without being built again.
    if (figure) figure->setOpacity(opacity);
}

void FRAME_appr::showPlan(double opacity) {
    for (const int tab : {kHeroTab, kPetTab, kCarpetTab}) showChoice(tab, plan_[kTabKeys[tab]], opacity);
}

void FRAME_appr::confirm() {
    const std::string name = namePanel_->getEditBoxByTag("eb_name")->getText();
    // An illegal name ends the attempt at once, before its length is looked at.
    if (!StringUtil::checkNameLegal(name)) return;
    // Counts characters, not bytes: 店铺 has length 2, though it takes 6 bytes in UTF-8. Both limits
    // are themselves allowed.
    const int length = StringUtil::utf8len(name);
    if (length < GameConfig::stall_name_min || length > GameConfig::stall_name_max) {
        return Alert::open(getSrcText("店铺名称超出长度限制"));
    }
    // Only the hero is required; a plan without a pet or carpet is accepted.
    if (!plan_["hero"].isObject()) return Alert::open(getSrcText("未选择冒险者形象"));
    // The panel closes itself only from this callback, so the plan and name stay open for editing
    // until then.
    InfoExchange::setAppr(plan_, name, safeFunc([this] {
                              Alert::open(getSrcText("装饰方案已保存"));
                              closeSelf();
                          }));
}
