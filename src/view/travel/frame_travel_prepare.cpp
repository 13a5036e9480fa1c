/*
 * Prepares a journey, picks its heroes and, after one, shows the experience they gained.
 * FRAME_travel_prepare keeps the party as a map from slot, counted from 1, to hero id; refresh
 * derives both the hero slots and the reward chances from it. FRAME_travel_pick edits a copy of
 * the party and hands it back whole on confirming. Confirming the preparation asks the player
 * first; start then checks party and hours, sends the journey, and on success calls the opener's
 * callback before closing. POP_travel_exp stands apart and compares the heroes' earlier experience
 * with their present one.
 */
#include "view/travel/frame_travel_prepare.h"

#include "engine/action.h"
#include "model/drop/drop_manager.h"
#include "model/dust/info_dust.h"
#include "model/hero/info_hero.h"
#include "model/travel/info_travel.h"
#include "runtime/csv_parser.h"
#include "runtime/game_config.h"
#include "runtime/localization.h"
#include "runtime/sheet_util.h"
#include "runtime/string_util.h"
#include "ui/alert.h"
#include "ui/pop_manager.h"
#include "ui/pop_notice.h"
#include "view/common/drop_slot.h"

#include <algorithm>

namespace {

// The party's size in every loop here. start() names slots 1, 2 and 3 one by one, so a change of
// this number needs that call changed too.
constexpr int kHeroes = GameConfig::travel_hero_num;
constexpr double kEmptyOpacity = 100;
constexpr double kStarSpacing = 13;
constexpr double kHourCell = 120;
constexpr double kHeroCell = 100;
constexpr double kRewardCell = 96;
constexpr double kPickRow = 132;
constexpr int kPickColumns = 5;

std::string needHeroes() {
    return StringUtil::replace(getSrcText("需要选择{1}名冒险者"), kHeroes);
}

// Shared by the party's slots and the pick list. A null hero is an empty place, shown dimmed and
// without a drop. Both branches set the opacity, so a slot that was dimmed comes back to full when
// filled.
void showHeroSlot(UILayout& ui, const HeroRef& hero) {
    const auto slot = ui.widgetOnFlag<DropSlot>("flag_icon");
    ui.show("dust", hero && InfoDust::isSub(hero->id));
    if (!hero) {
        slot->clearDrop();
        slot->setOpacity(kEmptyOpacity);
        return;
    }
    slot->setOpacity(255);
    slot->setDrop({DropType::HERO, hero});
}

void showStars(UILayout& ui, const proto::heroInfo& hero) {
    // Copies from an earlier drawing go first, or a redrawn cell would gather stars.
    ui.clearDuplicated("star");
    // A job_level of 0 already gives one star.
    const int stars = static_cast<int>(InfoHero::getJob(hero).integer("job_level")) + 1;
    const auto star = ui.component("star");
    star->setVisible(stars > 0);
    if (stars <= 0) return;
    // Centre of the leftmost star. Three stars at a spacing of 13 have their centres at -13, 0 and
    // +13 from the flag's centre; half a star's width is then taken off, as setPos places the left
    // edge.
    const double first = ui.flag("flag_stars").center().x - (stars - 1) * kStarSpacing / 2;
    star->setPos(first - star->width / 2, {});
    // The original star counts as the first, so only the remaining ones are copied.
    ui.duplicateComponent("star", stars - 1, kStarSpacing, 0);
}

}

// ---- The lists

class LIST_travel_hour final : public ListOf<int> {
public:
    explicit LIST_travel_hour(const engine::Rect& box)
        : ListOf(box, {.cell = "cell_travel_hour",
                       .extent = kHourCell,
                       .direction = ListDirection::DIRECTION_HORIZONTAL,
                       .isBounc = false}) {}

private:
    void setUp() override {
        ListOf::setUp();
        setSelectEnabled(true);
    }
    void onCellInit(UILayout& ui, const Item& hours, int) override {
        for (const char* flag : {"flag_on", "flag_off"}) ui.replaceLabelOnFlag(flag, {hours});
    }
    // Each cell holds its number twice, once for either look, and selecting only swaps which one
    // is visible.
    void onCellSelected(UILayout& ui, const Item&, bool selected, bool) override {
        ui.show("on", selected);
        ui.show("flag_on", selected);
        ui.show("flag_off", !selected);
    }
};

class LIST_travel_hero final : public ListOf<HeroRef> {
public:
    explicit LIST_travel_hero(const engine::Rect& box)
        : ListOf(box, {.cell = "cell_travel_hero",
                       .extent = kHeroCell,
                       .direction = ListDirection::DIRECTION_HORIZONTAL,
                       .isBounc = false}) {}

private:
    void onCellInit(UILayout& ui, const Item& hero, int) override { showHeroSlot(ui, hero); }
};

class LIST_travel_reward final : public ListOf<TravelReward> {
public:
    explicit LIST_travel_reward(const engine::Rect& box)
        : ListOf(box, {.cell = "cell_travel_reward",
                       .extent = kRewardCell,
                       .direction = ListDirection::DIRECTION_HORIZONTAL,
                       .isBounc = false,
                       .centreShort = true}) {}

private:
    void onCellInit(UILayout& ui, const Item& reward, int) override {
        ui.widgetOnFlag<DropSlot>("flag_icon")->setDrop({DropType::ITEM, ItemCount{reward.base_id, reward.num}});
        ui.createLabelOnFlag("flag_prob", StringUtil::simplifyNumber(reward.prob) + "%", {.noLocal = true});
    }
};

using PickEntry = FRAME_travel_pick::Pick;

class LIST_travel_pick final : public ListOf<PickEntry> {
public:
    explicit LIST_travel_pick(const engine::Rect& box)
        : ListOf(box, {.cell = "cell_travel_pick", .extent = kPickRow, .cols = kPickColumns}) {}

private:
    void onCellInit(UILayout& ui, const Item& entry, int) override {
        showHeroSlot(ui, entry.hero);
        // Frame 2 is the ticked look and frame 1 the plain one.
        ui.component("choice")->setFrame(entry.chosen ? 2 : 1);
        ui.show("chosen", entry.chosen);
        const InfoHero::Progress progress = InfoHero::getExp(*entry.hero);
        ui.replaceLabelOnFlag("flag_level", {progress.shownLevel, progress.shownLevelMax});
        showStars(ui, *entry.hero);
    }
};

// ---- The preparation

void FRAME_travel_prepare::open(int baseID, OnStart onSuccess) {
    PopManager::open(make<FRAME_travel_prepare>(baseID, std::move(onSuccess)));
}

FRAME_travel_prepare::FRAME_travel_prepare(int baseID, OnStart onSuccess)
    : UI_base("frame_travel_prepare", BIG_TYPE::POP), baseID_(baseID), onSuccess_(std::move(onSuccess)) {}

// Keeps the order of travel_hour_list and drops what no longer fits: from 4, 8 and 12 with 9 hours
// left, 4 and 8 remain. start() sends a position in this shortened list, which matches the
// position in the full list as long as the full list ascends.
std::vector<int> FRAME_travel_prepare::offeredHours(int hoursLeft) {
    std::vector<int> offered;
    for (const int hours : GameConfig::travel_hour_list) {
        if (hours <= hoursLeft) offered.push_back(hours);
    }
    return offered;
}

// Works out the chance of each reward for the given party. The lib column is a comma-separated
// list: first the base chance, then what a hero of quality 0, 1, 2 and so on adds. For "10,0,5,8",
// two heroes of quality 1 give 10 + 5 + 5 = 20 percent. An empty party leaves the base chance.
std::vector<TravelReward> FRAME_travel_prepare::rewardsOf(const Row& destination, const std::vector<HeroRef>& heroes) {
    std::vector<TravelReward> rewards;
    for (const Row& entry : SheetUtil::getColumnList(destination, {"show_reward", "lib_pro"}, {"base_id", "lib"})) {
        const std::vector<std::string> parts = StringUtil::split(entry.text("lib"), ",");
        double chance = parts.empty() ? 0 : toNumber(parts[0]).value_or(0);
        for (const HeroRef& hero : heroes) {
            const std::size_t at = static_cast<std::size_t>(InfoHero::getQuality(*hero)) + 1;
            // A quality beyond the end of the list adds nothing, and a part that isn't a number
            // counts as 0.
            if (at < parts.size()) chance += toNumber(parts[at]).value_or(0);
        }
        rewards.push_back(
            {.base_id = static_cast<int>(entry.integer("base_id")), .num = 1, .prob = std::clamp(chance, 0.0, 100.0)});
    }
    return rewards;
}

void FRAME_travel_prepare::initUI() {
    blockTouches("bg");
    closeButton();
    const int left = InfoTravel::getHourLeft().left;
    replaceLabelOnFlag("flag_hours", {left});
    // Taken once on opening; the list, confirm() and start() all work from this same copy, so
    // hourIndex_ keeps its meaning while the screen is open.
    hours_ = offeredHours(left);

    hourList_ = createListOnFlag<LIST_travel_hour>("flag_hour_list");
    hourList_->setTapGroup();
    hourList_->setEmptyText(getSrcText("今日派遣时间已用完"));
    hourList_->setItems(hours_);
    // List positions count from 1, so this selects the shortest offer when the hours ascend. With
    // nothing offered there is nothing to select and the empty text shows.
    if (!hours_.empty()) hourList_->setSelectedIndex(1);
    hourList_->addTap([this](const auto& tap) {
        hourIndex_ = tap.index;
        refresh();
    });

    heroList_ = createListOnFlag<LIST_travel_hero>("flag_hero_list");
    heroList_->setTapGroup();
    // A tap on any slot opens the pick for the whole party, not for that slot alone.
    heroList_->addTap([this](const auto&) {
        std::vector<HeroId> chosen;
        for (const auto& [slot, hero] : heroes_) chosen.push_back(hero);
        FRAME_travel_pick::open(chosen, safeFunc([this](const std::vector<HeroId>& picked) {
                                    // The pick returns the complete party, so the old one is
                                    // dropped and the slots are numbered afresh from 1 in the
                                    // order picked.
                                    heroes_.clear();
                                    for (std::size_t i = 0; i < picked.size(); ++i) heroes_[int(i) + 1] = picked[i];
                                    refresh();
                                }));
    });

    rewardList_ = createListOnFlag<LIST_travel_reward>("flag_reward_list");
    rewardList_->setTapGroup("slot_click");
    rewardList_->addTap(
        [](const auto& tap) { DropManager::popDetail({DropType::ITEM, ItemCount{tap.data.base_id, 1}}); });

    button("bt_fill", [this] {
        // Replaces any choice made by hand. With only two heroes available, slots 1 and 2 are
        // filled and slot 3 stays empty, which start() then refuses.
        heroes_.clear();
        const std::vector<HeroRef> best = InfoTravel::getAvailableHeros(true);
        for (int slot = 1; slot <= kHeroes && slot <= std::ssize(best); ++slot) heroes_[slot] = best[slot - 1]->id;
        refresh();
    });
    button("bt_confirm", [this] { confirm(); });
}

// Skips empty slots and heroes that are no longer found, since rewardsOf reads every hero it is
// given. refresh() instead keeps a null for each such slot, so that the list always has its full
// number of places.
std::vector<HeroRef> FRAME_travel_prepare::chosenHeroes() const {
    std::vector<HeroRef> chosen;
    for (const auto& [slot, id] : heroes_) {
        if (const HeroRef hero = InfoHero::getHero(id)) chosen.push_back(hero);
    }
    return chosen;
}

void FRAME_travel_prepare::refresh() {
    std::vector<HeroRef> slots;
    for (int slot = 1; slot <= kHeroes; ++slot) {
        const auto found = heroes_.find(slot);
        slots.push_back(found == heroes_.end() ? HeroRef() : InfoHero::getHero(found->second));
    }
    heroList_->setItems(slots, true);
    // Recomputed on every refresh, because each change of the party changes the chances.
    rewardList_->setItems(rewardsOf(CsvParser::getCsvData("travel", baseID_), chosenHeroes()), true);
}

void FRAME_travel_prepare::confirm() {
    const Row row = CsvParser::getCsvData("travel", baseID_);
    // hourIndex_ counts from 1 and hours_ from 0. The test for empty avoids reading a position
    // that doesn't exist; the question then names 0 hours.
    const int hours = hours_.empty() ? 0 : hours_[static_cast<std::size_t>(hourIndex_ - 1)];
    const std::string question = StringUtil::replace(
        getSrcText("对[color=238,199,111]{1}[/color]地区进行派遣任务，任务周期为[color=238,199,111]{2}"
                   "小时[/color]，是否确认开始？"),
        row.text("name"), hours);
    // The checks of party and hours come in start(), after the player agrees.
    POP_notice::open(question, {.confirmFunc = safeFunc([this] { start(); })});
}

void FRAME_travel_prepare::start() {
    // Every slot must be filled before the lines below read heroes_ by index, because operator[]
    // would add an entry for a missing slot.
    for (int slot = 1; slot <= kHeroes; ++slot) {
        if (!heroes_.contains(slot)) return Alert::open(needHeroes());
    }
    // With fewer hours left than the shortest journey there is nothing to send.
    if (hours_.empty()) return Alert::open(getSrcText("今日派遣时间已用完"));
    const std::vector<HeroId> heroes{heroes_[1], heroes_[2], heroes_[3]};
    // Sends the position of the chosen hours, not their number. Screen and party stay as they are
    // until the reply comes.
    InfoTravel::start(baseID_, heroes[0], heroes[1], heroes[2], hourIndex_,
                      safeFunc([this, heroes](const proto::travel_start::Reply&) {
                          // The opener is told before closeSelf(), while the screen's members are
                          // still surely there to be read.
                          onSuccess_(baseID_, heroes, hourIndex_);
                          closeSelf();
                      }));
}

// ---- The pick

void FRAME_travel_pick::open(const std::vector<HeroId>& chosen, OnComplete onComplete) {
    PopManager::open(make<FRAME_travel_pick>(chosen, std::move(onComplete)));
}

// chosen_ is a copy, so closing without confirming leaves the preparation's party as it was.
FRAME_travel_pick::FRAME_travel_pick(const std::vector<HeroId>& chosen, OnComplete onComplete)
    : UI_base("frame_travel_pick", BIG_TYPE::POP), onComplete_(std::move(onComplete)), chosen_(chosen) {}

void FRAME_travel_pick::initUI() {
    blockTouches("bg");
    closeButton();
    list_ = createListOnFlag<LIST_travel_pick>("flag_list");
    // Heroes in the party or away are not offered: with none left the list says so.
    list_->setEmptyText(getSrcText("没有空闲的冒险者：队伍中和派遣中的冒险者不能出发"));
    list_->setTapGroup();
    list_->useHolder();
    list_->addTap([this](const auto& tap) { toggle(tap.data.hero->id); });
    // refresh() shows this button only with a full party; otherwise bt_confirm_off takes its place
    // and tells how many heroes are needed.
    button("bt_confirm", [this] {
        onComplete_(chosen_);
        closeSelf();
    });
    button("bt_confirm_off", [] { Alert::open(needHeroes()); });
}

// A second tap takes a hero out again, and those behind it move up: A, B, C without A becomes B,
// C, so B will go to slot 1. With the party full, a further hero is refused and the choice stays
// as it is.
void FRAME_travel_pick::toggle(HeroId hero) {
    const auto found = std::ranges::find(chosen_, hero);
    if (found != chosen_.end()) {
        chosen_.erase(found);
    } else if (std::ssize(chosen_) < kHeroes) {
        chosen_.push_back(hero);
    } else {
        return Alert::open(StringUtil::replace(getSrcText("只能选择{1}名冒险者"), kHeroes));
    }
    refresh();
}

// Rebuilds the rows from the heroes available now and marks those in chosen_.
void FRAME_travel_pick::refresh() {
    std::vector<PickEntry> entries;
    for (const HeroRef& hero : InfoTravel::getAvailableHeros()) {
        entries.push_back({.hero = hero, .chosen = std::ranges::count(chosen_, *hero->id) > 0});
    }
    list_->setItems(std::move(entries), true);
    // Counts chosen_ itself, not the marked rows. With one of three chosen the hint says 2; at 0
    // the hint goes and the real confirm button appears.
    const int toChoose = kHeroes - static_cast<int>(chosen_.size());
    show("hint_bg", toChoose > 0);
    show("flag_hint", toChoose > 0);
    if (toChoose > 0) replaceLabelOnFlag("flag_hint", {toChoose});
    show("bt_confirm", toChoose == 0);
    show("bt_confirm_off", toChoose != 0);
}

// ---- The exp pop-up

namespace {

constexpr double kBarSeconds = 1; // 60 frames
constexpr double kLetterSpacing = 5;
constexpr double kHopSeconds = 0.1;
constexpr double kHopRise = 2;
constexpr double kHopScale = 1.5;

// Splits a running total into a level and the experience within it, then draws bar and numbers: 30
// of 120 fills a quarter. A level without a row, or with no experience needed, shows a full bar,
// which also avoids dividing by zero.
void showExp(UILayout& part, std::int64_t total) {
    const InfoHero::Experience at = InfoHero::getTotalLevel(total);
    const std::int64_t need = CsvParser::getCsvData("hero_base_num", at.level, {.ignoreMiss = true}).integer64("exp");
    part.setBarProgressByTag("exp_bar", need > 0 ? std::clamp(static_cast<double>(at.exp) / need, 0.0, 1.0) : 1.0);
    part.replaceLabelOnFlag("flag_exp", {at.exp, need});
}

void hopLetters(UILayout& part) {
    const std::string text = part.flag("flag_levelup").text;
    if (text.empty()) return;
    const LabelGroup letters = part.createTextOnFlag("flag_levelup", Localization::getUiText(text));
    // Starts one gap below zero because the loop adds a gap after every letter, the last included.
    // Three letters 20 wide give -5 + 3 * 25 = 70.
    double width = -kLetterSpacing;
    for (const auto& letter : letters.labels) width += letter->getContentSize().width + kLetterSpacing;
    double x = part.flag("flag_levelup").center().x - width / 2;
    for (std::size_t i = 0; i < letters.labels.size(); ++i) {
        const auto& letter = letters.labels[i];
        const double half = letter->getContentSize().width / 2;
        // Places each letter by its centre: in that example the centres fall at -25, 0 and +25
        // from the flag's centre.
        letter->setPositionX(x + half);
        x += 2 * half + kLetterSpacing;
        namespace action = engine::action;
        // Read only after the letter has been placed, since the hop returns to this point.
        const engine::Vec2 rest = letter->getPosition();
        // Each letter waits 0.1 seconds longer than the one before and takes 0.1 seconds up and
        // 0.1 down, so a letter rises just as its neighbour starts to fall and the hop runs along
        // the word.
        letter->runAction(action::sequence(
            {action::delay(kHopSeconds * static_cast<double>(i)),
             action::together({action::moveTo(kHopSeconds, rest + engine::Vec2{0, kHopRise}, engine::Ease::OutSine),
                               action::scaleTo(kHopSeconds, kHopScale, engine::Ease::OutSine)}),
             action::together({action::moveTo(kHopSeconds, rest, engine::Ease::InSine),
                               action::scaleTo(kHopSeconds, 1, engine::Ease::InSine)})}));
    }
}

}

void POP_travel_exp::open(const proto::travelInfo& travelData, std::int64_t, const std::vector<Before>& hero_exp) {
    const auto pop = make<POP_travel_exp>(travelData, hero_exp);
    PopManager::open(pop, {.onOpen = [pop] { PopManager::getMask()->setVisible(false); },
                           .animType = PopManager::ANIM_TYPE::CENTER,
                           .maskOpacity = 0});
}

POP_travel_exp::POP_travel_exp(proto::travelInfo travelData, std::vector<Before> heroExp)
    : UI_base("pop_travel_exp", BIG_TYPE::POP), travelData_(std::move(travelData)), heroExp_(std::move(heroExp)) {}

void POP_travel_exp::initUI() {
    coverScreen();
    closeButton();
    for (int slot = 1; slot <= kHeroes; ++slot) showHero(slot);
}

// Shows one hero's gain. A slot whose hero isn't found is hidden, and the others are still drawn.
void POP_travel_exp::showHero(int slot) {
    const HeroRef hero = InfoHero::getHero(travelData_.hero[slot]);
    const auto part = createUIOnFlag(fmt::format("flag_hero_{}", slot), "com_travel_exp");
    part->setVisible(static_cast<bool>(hero));
    if (!hero) return;
    part->widgetOnFlag<DropSlot>("flag_icon")->setDrop({DropType::HERO, hero});
    const InfoHero::Progress progress = InfoHero::getExp(*hero);
    part->replaceLabelOnFlag("flag_level", {progress.shownLevel, progress.shownLevelMax});
    // Slots count from 1 and heroExp_ from 0. With fewer entries than slots, a default Before
    // stands in and the gain is counted from there.
    const Before before = static_cast<std::size_t>(slot) <= heroExp_.size() ? heroExp_[slot - 1] : Before{};
    // Totals over all levels make the gain a plain subtraction even across a level-up. If a level
    // took 100, going from level 1 with 80 to level 2 with 30 would be 80 to 130, a gain of 50.
    const std::int64_t from = InfoHero::getExpTotal(before.level, before.exp);
    const std::int64_t now = InfoHero::getExpTotal(static_cast<int>(*hero->level), hero->exp);
    part->replaceLabelOnFlag("flag_gain", {now - from});
    part->createBarByTag("exp_bar");
    part->show("flag_levelup", false);
    // Without a gain the present state is drawn at once, with neither bar animation nor level-up
    // text.
    if (now - from <= 0) return showExp(*part, now);
    showExp(*part, from);
    // Runs the total, not the bar's fraction, from old to new, and showExp splits it anew at each
    // step. The bar thus fills, starts again from empty at each level passed, and ends on the
    // present state.
    part->runAction(engine::action::progress(
        kBarSeconds,
        [part, from, now](double done) { showExp(*part, from + static_cast<std::int64_t>((now - from) * done)); },
        engine::Ease::OutQuad));
    // Compares levels rather than experience, so a gain within one level moves the bar only. The
    // letters begin together with the bar, not when it crosses the level.
    if (hero->level > before.level) {
        part->show("flag_levelup");
        hopLetters(*part);
    }
}
