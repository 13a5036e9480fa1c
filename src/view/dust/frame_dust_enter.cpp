/*
 * Prepares the entry into a dust stage: it shows the team, the substitutes behind each team slot,
 * the starting level and the speedup and autopick options. The substitutes are held in `map_`,
 * which each refresh rebuilds from the dust model; adding or removing one edits an entry and sends
 * the whole map. Level and speedup are kept only in this screen and go out with the enter request.
 * Opening also checks the substitutes once, and the model's data changes bring later refreshes.
 */
#include "view/dust/frame_dust_enter.h"

#include "model/dungeon/dungeon_events.h"
#include "model/dungeon/dungeon_maps.h"
#include "model/dungeon/dungeon_where.h"
#include "model/dust/info_dust.h"
#include "model/hero/info_hero.h"
#include "model/item/info_item.h"
#include "model/travel/info_travel.h"
#include "proto/hero.h"
#include "runtime/csv_parser.h"
#include "runtime/icon_manager.h"
#include "runtime/localization.h"
#include "runtime/manager_info.h"
#include "runtime/string_util.h"
#include "runtime/time.h"
#include "ui/alert.h"
#include "ui/list_of.h"
#include "ui/pop_level_select.h"
#include "ui/pop_manager.h"
#include "ui/style.h"
#include "view/abyss/abyss_entry.h"
#include "view/common/drop_slot.h"
#include "view/dungeon/dungeon_scene.h"
#include "view/dust/frame_dust_next.h"
#include "view/dust/frame_dust_sub_select.h"
#include "view/hero/frame_hero.h"
#include "view/hero/hero_display.h"
#include "world/unit/hero.h"

#include <set>

namespace {

constexpr double kMaskOpacity = 200;
constexpr double kCellHeight = 170;
constexpr double kCardWidth = 340;
constexpr double kFigureScale = 1.6;
constexpr double kEmptyOpacity = 150;
constexpr double kSkillOpacity = 200;
constexpr double kSkillDimmed = 100;
constexpr double kEnterGuardSeconds = 1;
constexpr const char* kAutopickTask = "autopick";

// An empty slot gives no value, which is kept apart from a job level of 0: without a value the
// cell asks for no branches.
std::optional<int> jobLevelOf(const HeroRef& hero) {
    if (!hero) return std::nullopt;
    return CsvParser::getCsvData("hero", hero->base_id).integer("job_level");
}

// Returns a reference, so callers write straight into the map. Any `pos` other than 1 and 2 lands
// in `hero3`, so it must be a valid team slot.
Field<std::int64_t>& keyOf(proto::dustSubHeroes& map, int pos, int index) {
    switch (pos) {
    case 1: return map.hero1[index];
    case 2: return map.hero2[index];
    default: return map.hero3[index];
    }
}

}

/// The heroes of the team, as figures.
class LIST_dust_enter_hero final : public ListOf<HeroRef> {
public:
    explicit LIST_dust_enter_hero(const engine::Rect& box)
        : ListOf(box, {.cell = "cell_dust_enter_hero", .extent = kCellHeight, .isBounc = false}) {}

private:
    void onCellInit(UILayout& ui, const Item& hero, int) override {
        // The figure of the previous hero goes first, as the cell may be filled again. A slot
        // without a hero hides its cell but keeps its place in the list.
        ui.removeNodeOnFlag("flag_unit");
        ui.setVisible(hero != nullptr);
        if (!hero) return;
        const Ref<Hero> figure = HeroDisplay::createStandingFigure(ui, kFigureScale);
        HeroDisplay::dress(*figure, hero);
        HeroDisplay::showStars(ui, *hero);
    }
};

/// The substitute places, two for each slot.
class LIST_dust_enter_sub final : public ListOf<DustSubPlace> {
public:
    explicit LIST_dust_enter_sub(const engine::Rect& box)
        : ListOf(box, {.cell = "cell_dust_enter_sub", .extent = kCellHeight, .cols = 2, .isBounc = false}) {}

private:
    void onCellInit(UILayout& ui, const Item& place, int) override {
        const auto slot = ui.widgetOnFlag<DropSlot>("flag_slot");
        const bool isFilled = place.heroInfo != nullptr;
        ui.show("bt_remove", isFilled);
        ui.hide("skill_add");
        ui.show("skill_mask", isFilled);
        ui.show("add", !isFilled);
        ui.removeIconOnFlag("flag_skill");
        // An empty place shows its number in a faded slot and leaves early, because everything
        // after this reads the hero.
        if (!isFilled) {
            slot->clearDrop();
            slot->setOpacity(kEmptyOpacity);
            ui.replaceLabelOnFlag("flag_sub", {place.index});
            return;
        }
        slot->setOpacity(255);
        slot->setDrop({DropType::HERO, place.heroInfo});
        ui.removeLabelOnFlag("flag_sub");
        const Row row = CsvParser::getCsvData("hero", place.heroInfo->base_id);
        const auto icon = ui.createIconOnFlag("flag_skill", IconManager::getSkillIcon(row.integer("skill_id")),
                                              {.fit = SCALE_TYPE::SMALL});
        // The skill is dimmed and marked while the hero still needs branches saved for the job
        // level of the slot's team hero. With that slot empty there is no level to compare, so no
        // mark shows.
        const bool needsBranches = place.job_level && InfoDust::needSaveEnc(*place.heroInfo, *place.job_level);
        icon->setOpacity(needsBranches ? kSkillDimmed : kSkillOpacity);
        ui.show("skill_add", needsBranches);
    }
};

void FRAME_dust_enter::open(int baseID) {
    PopManager::open(make<FRAME_dust_enter>(baseID), {.maskOpacity = kMaskOpacity});
}

void FRAME_dust_enter::initUI() {
    blockTouches("bg");
    closeButton();
    heroes_ = createListOnFlag<LIST_dust_enter_hero>("flag_list");
    heroes_->setTapGroup();
    heroes_->addTap([](const auto& tap) {
        if (tap.data) FRAME_hero::open(tap.data);
    });
    subs_ = createListOnFlag<LIST_dust_enter_sub>("flag_list_sub");
    // The whole cell takes the tap, and the handler then works out which part of it was hit.
    subs_->addTap([this](const auto& tap) { tapPlace(tap.data, tap.point, *tap.ui); });
    card_ = createListOnFlag<LIST_dust_next>("flag_stage", "cell_dust_enter", kCardWidth);

    button("bt_enter", [this] {
        // A second tap within a second of the last accepted one is ignored, so a double tap does
        // not send two enter requests.
        if (Time::time() - lastEnter_ < kEnterGuardSeconds) return;
        lastEnter_ = Time::time();
        InfoDust::enterStage(level_, speedup_ ? 1 : 0, [](const proto::dungeonRun& result) {
            InfoDungeon::enterStage(result);
            DungeonScene::enterDungeon(DungeonScene::ENTER_TYPE::NEW);
        });
    })->setTapGroup("button_click");

    const int speedupItem = CsvParser::getConfig("speedup_item").integer();
    const auto speedupSlot = widgetOnFlag<DropSlot>("flag_speedup_slot", "slot_04");
    speedupSlot->setDrop({DropType::ITEM, ItemCount{speedupItem, InfoItem::getNum(speedupItem)}});
    speedupSlot->setDetailEnabled(true);
    tapArea("speedup_bg", [this, speedupItem] {
        // The item is needed only to switch the speedup on; switching it off works even with none
        // left.
        if (!speedup_ && InfoItem::getNum(speedupItem) <= 0)
            return Alert::open(CsvParser::getCsvData("item", speedupItem).text("name") + getSrcText("不足"));
        speedup_ = !speedup_;
        showSpeedup();
    })->setTapGroup("bg_click");
    tapArea("autopick_bg", [] { FRAME_autopick::open(); })->setTapGroup("bg_click");

    button("bg_level", [this] {
        POP_level_select::open({.msg = getSrcText("进入层数：{1}"),
                                .hintStr = StringUtil::replace(getSrcText("最大{1}层"), maxLevel_),
                                .defaultLevel = level_,
                                .minLevel = 1,
                                .maxLevel = maxLevel_,
                                .confirmFunc = safeFunc([this](std::int64_t level) {
                                    // The level comes back as a 64-bit number, so its range is
                                    // checked before it is narrowed to int.
                                    if (level < 1 || level > maxLevel_) return Alert::open(getSrcText("层数错误"));
                                    level_ = static_cast<int>(level);
                                    refresh();
                                })});
    })->setTapGroup("button_click");

    const InfoDust::RecordRef record = InfoDust::getData().record;
    maxLevel_ = std::max<int>(1, record ? static_cast<int>(*record->max_level) : 1);
    // The level is held between 1 and the maximum: with a maximum of 30, a stored 45 becomes 30
    // and a stored 0 becomes 1. Without a record both are 1.
    level_ = std::max<int>(1, std::min<int>(record ? static_cast<int>(*record->curr_level) : 1, maxLevel_));
    showSpeedup();
    showAutopick();
    fixSubs();
}

void FRAME_dust_enter::fixSubs() {
    // A hero that stands both in the team and behind a slot makes the server hear the map again first.
    std::set<HeroId> seen;
    bool isTwice = false;
    for (int pos = 1; pos <= InfoDust::kTeamSlots && !isTwice; ++pos) {
        std::vector<HeroRef> heroes = InfoDust::getSubHeroArr(baseID_, pos);
        // The hero in the team slot joins its substitutes in one set over all slots, so a hero
        // found twice anywhere, in the team or behind any slot, is noticed.
        if (const HeroRef inTeam = InfoHero::getHeroByPos(pos)) heroes.insert(heroes.begin(), inTeam);
        for (const HeroRef& hero : heroes) {
            if (!seen.insert(hero->id).second) isTwice = true;
        }
    }
    const auto fix = safeFunc([this] {
        InfoDust::subFix(safeFunc([this](bool changed) {
            // If nothing had to be removed the player hears nothing; otherwise a message explains
            // the missing heroes and the places are drawn again.
            if (!changed) return;
            Alert::open(getSrcText("移除已解雇或派遣中的冒险者"));
            refresh();
        }));
    });
    // With a duplicate, the fix is passed on as the callback of the map request instead of running
    // at once, which keeps the two requests in order.
    if (!isTwice) return fix();
    InfoDust::setSubHero(map_, fix);
}

void FRAME_dust_enter::refresh() {
    std::vector<HeroRef> team;
    std::map<int, std::optional<int>> jobs;
    for (int pos = 1; pos <= InfoDust::kTeamSlots; ++pos) {
        const HeroRef hero = InfoHero::getHeroByPos(pos);
        team.push_back(hero);
        // Kept by slot, because each substitute place below needs the job level of the hero it
        // stands behind.
        jobs[pos] = jobLevelOf(hero);
    }
    heroes_->setItems(team);

    // Starts from an empty map, so a substitute the model no longer lists does not stay in it and
    // go out with the next edit.
    map_ = {};
    std::vector<DustSubPlace> places;
    for (int pos = 1; pos <= InfoDust::kTeamSlots; ++pos) {
        const std::vector<HeroRef> subs = InfoDust::getSubHeroArr(baseID_, pos);
        for (int index = 1; index <= InfoDust::kSubsPerSlot; ++index) {
            DustSubPlace place{pos, index, jobs[pos], nullptr};
            // The n-th hero of the array fills the n-th place. With one substitute behind slot 2,
            // place 1 is filled and written to `hero2[1]`, and the remaining places of that slot
            // stay empty.
            if (index <= std::ssize(subs)) {
                place.heroInfo = subs[index - 1];
                keyOf(map_, pos, index) = place.heroInfo->id;
            }
            places.push_back(place);
        }
    }
    subs_->setItems(places);

    const InfoDust::RunSeason run = InfoDust::getData();
    DustCard card{
        InfoDust::getStageName(run.record, run.row, static_cast<double>(InfoDungeon::getSeed()), true, 1, level_)};
    card.dustID = run.id;
    card.level = level_;
    card_->setItems({card});
    replaceLabelGroupOnFlag("flag_level", {GroupPiece(level_, {.color = Style::font3}), GroupPiece(maxLevel_)});
}

void FRAME_dust_enter::subscribe() {
    // Dust data touches the places and the card, so everything is redrawn; dungeon data is used
    // here only for the autopick time.
    ManagerInfo::onDataChange(this, InfoDust::kTopic, [this] { delayCall("refresh", [this] { refresh(); }); });
    ManagerInfo::onDataChange(this, InfoDungeon::kTopic, [this] { showAutopick(); });
}

void FRAME_dust_enter::showSpeedup() {
    show("selected_speedup", speedup_);
    show("label_speedup_yes", speedup_);
    show("label_speedup_no", !speedup_);
}

void FRAME_dust_enter::showAutopick() {
    const int item = CsvParser::getConfig("autopick_item").integer();
    widgetOnFlag<DropSlot>("flag_autopick_slot", "slot_04")
        ->setDrop({DropType::ITEM, ItemCount{item, InfoItem::getNum(item)}});
    // Forgetting the last text makes the first tick write the label even if the time reads the
    // same as before.
    autopickShown_.clear();
    addEnterFrame(kAutopickTask, [this](double) {
        const auto now = static_cast<std::int64_t>(Time::now());
        const std::int64_t end = InfoDungeon::autoPickTime();
        if (end <= now) {
            show("label_autopick_no");
            hide("label_autopick_yes");
            // Once the time is over the task ends itself. A later change of the dungeon data calls
            // this function again and starts it anew, which is how a newly bought time appears.
            return removeEnterFrame(kAutopickTask);
        }
        hide("label_autopick_no");
        show("label_autopick_yes");
        const std::string text = Time::showMin(static_cast<double>(end - now));
        // The text is compared first, so the label is rebuilt only when the visible time changes
        // and not on each frame.
        if (text == autopickShown_) return;
        autopickShown_ = text;
        createLabelOnFlag("label_autopick_yes", text);
    });
}

void FRAME_dust_enter::tapPlace(const DustSubPlace& place, engine::Vec2 point, UILayout& cell) {
    // The hit tests below work with the converted point, so it is brought out of the list's own
    // space first.
    const engine::Vec2 world = subs_->toScreen(point);
    // The areas are tried in order and the slot wins: there a filled place opens its hero and an
    // empty one starts the choice.
    if (cell.hitTestByFlag("flag_slot", world, true)) {
        if (place.heroInfo) return static_cast<void>(FRAME_hero::open(place.heroInfo));
        return pick(place);
    }
    if (place.heroInfo && cell.hitTestByComponent("bt_remove", world, true)) {
        // An unset field stands for an empty place; the other entries stay as they are and go out
        // with it.
        keyOf(map_, place.pos, place.index) = Field<std::int64_t>();
        return sendMap();
    }
    // The same condition that marks the skill in the cell, so only a marked skill reacts to the
    // tap.
    if (place.heroInfo && place.job_level && InfoDust::needSaveEnc(*place.heroInfo, *place.job_level) &&
        cell.hitTestByComponent("skill_mask", world, true)) {
        FRAME_dust_sub_select::open({place.heroInfo}, *place.job_level,
                                    safeFunc([this](const HeroRef&) { refresh(); }));
    }
}

void FRAME_dust_enter::pick(const DustSubPlace& place) {
    const HeroRef inSlot = InfoHero::getHeroByPos(place.pos);
    // With no hero in the team slot the choice opens for job level 0.
    const int jobLevel = jobLevelOf(inSlot).value_or(0);
    const std::set<HeroId> taken = InfoDust::getSubHeroAll(baseID_).ids;
    std::vector<HeroRef> candidates;
    for (const HeroRef& hero : InfoHero::getAll()) {
        // Offers heroes outside the team, not travelling and not already behind any slot, so a
        // choice made here cannot place a hero twice.
        if (hero->pos == 0 && !InfoTravel::inTravel(hero->id) && !taken.contains(hero->id)) candidates.push_back(hero);
    }
    // The place is captured by value, because the parameter refers to a list item that a refresh
    // may replace while the choice is open.
    FRAME_dust_sub_select::open(candidates, jobLevel, safeFunc([this, place](const HeroRef& hero) {
                                    keyOf(map_, place.pos, place.index) = hero->id;
                                    sendMap();
                                }));
}

// Sends the full map, not the one change, so `map_` must hold all places when it is called. The
// next refresh takes the places from the model again, so the model has the last word over a local
// edit.
void FRAME_dust_enter::sendMap() {
    InfoDust::setSubHero(map_);
}
