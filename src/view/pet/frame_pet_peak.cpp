// The potential of a pet of five stars: its peak levels, and the talents that they open.

#include "model/abyss/info_abyss_reward.h"
#include "model/attr/combat_attr.h"
#include "model/item/info_item.h"
#include "model/pet/info_pet.h"
#include "runtime/csv_parser.h"
#include "runtime/icon_manager.h"
#include "runtime/localization.h"
#include "ui/alert.h"
#include "ui/style.h"
#include "view/common/item_lists.h"
#include "view/hero/hero_screen_common.h"
#include "view/pet/frame_pet.h"
#include "view/pet/list_pet_passive.h"

#include <algorithm>

using HeroScreen::numbered;

namespace {

constexpr double kArrowOpacity = 50;
constexpr double kStarPitch = 20;
constexpr double kSmallStarPitch = 12;
constexpr double kSmallStarScale = 12.0 / 16;
constexpr int kPeakStarFrame = 3;
constexpr double kTwoColumnWidth = 360;
constexpr double kCostRowHeight = 30;

int starFrame(const InfoHero::Stars& stars) {
    return stars.type == InfoHero::STAR_TYPE::PEAK ? kPeakStarFrame : 1;
}

/// The highest level that the world lets a pet reach.
int peakLevelCap() {
    // The area's cap is a row id of `pet_peak_level`, not a level, so it is looked up before the
    // comparison. If that row's `pet_level` is 120 and the general maximum is 150, the cap is 120;
    // with no area cap, the general maximum stands.
    const std::optional<int> areaCap = InfoAbyssReward::getPeakMaxPet();
    if (!areaCap) return InfoPet::peakMaxLevel();
    return std::min(InfoPet::peakMaxLevel(), CsvParser::getCsvData("pet_peak_level", *areaCap).integer("pet_level"));
}

/// The in-star level in the peak range, otherwise the shown one.
int levelShown(const proto::petInfo& pet) {
    return InfoPet::isPeak(pet) ? InfoPet::getPeakCSV(pet.level).row.integer("level") : InfoPet::getExp(pet).shownLevel;
}

/// One column of the attribute panel, whose tags end in `suffix`. Returns the attributes shown.
AttrSet showColumn(UILayout& ui, const proto::petInfo& pet, const std::string& suffix = {}) {
    AttrSet values = CombatAttr::getPetAttr(pet);
    // Finalizing changes `values` in place, so it has to come before the labels are drawn and the
    // set is returned: `showPeakAttributes` subtracts two such sets to get the gains.
    CombatAttr::finalize(values);
    int number = 0;
    for (const std::string_view attr : CombatAttr::attrs) {
        // Tags count from 1 in the order of `CombatAttr::attrs`, with the suffix last: the third
        // attribute of the next column goes on `flag_attr_value_3_next`. `showPeakAttributes`
        // counts the same way to reach the same flags, so the two loops must stay in step.
        const std::string n = std::to_string(++number) + suffix;
        const InfoHero::Rank rank = InfoPet::getAttrRank(pet, attr);
        ui.createLabelOnFlag("flag_attr_rank_" + n, rank.name, {.color = rank.color, .noLocal = true});
        ui.createLabelOnFlag("flag_attr_" + n, CombatAttr::getAttrName(attr));
        ui.createLabelOnFlag("flag_attr_value_" + n, static_cast<std::int64_t>(values[attr]));
    }
    const InfoHero::Stars stars = InfoPet::getStar(pet);
    UIUtil::createStar(ui, "star" + suffix, stars.count,
                       {.dx = kStarPitch, .align = Style::center, .frame = starFrame(stars)});
    ui.replaceLabelOnFlag("flag_level" + suffix, {levelShown(pet)});
    return values;
}

}

// Builds the panel and its lists, which `showPeak` asks for while `peakUI_` is still null.
// `closePeak` merely hides the panel, so the handlers set here stay in place and read `petInfo_`
// at the time of the tap.
void FRAME_pet::initPeak() {
    peakUI_ = createUIOnFlag("flag_peak", "frame_pet_peak", {.zorder = HeroScreen::kCoverDepth});
    expose("peakUI", peakUI_);
    UILayout& panel = *peakUI_;
    // `flag_cost_passive` is among the widened tags, so this has to run before its width is read
    // further down to choose the number of columns. `passive_max` moves by half the extra width,
    // which keeps its place relative to the middle of the widened area.
    HeroScreen::widen(panel, {"bg", "flag_list", "flag_list_bg", "flag_cost_passive"}, moreWidth_);
    HeroScreen::moveRight(panel, {"bt_up", "bt_passive", "bt_passive_disable", "level_max", "flag_attr", "flag_cost"},
                          moreWidth_);
    HeroScreen::moveRight(panel, {"passive_max"}, moreWidth_ / 2);

    panel.button("bt_up", [this] {
        // The cost is taken from the list on screen, so the check covers just what the player
        // sees: the items that `showPeakAttributes` set for the next level.
        const std::vector<ItemCount> cost = peakCost_->items();
        if (!InfoItem::checkCost(cost)) return Alert::open(getSrcText("消耗物品不足"));
        InfoPet::peakUp(petInfo_->id, [] { Alert::open(getSrcText("潜能激发成功")); });
    });
    panel.button("bt_passive", [this] {
        const std::vector<ItemCount> cost = talentCost_->items();
        if (!InfoItem::checkCost(cost)) return Alert::open(getSrcText("消耗物品不足"));
        InfoPet::passiveUp(petInfo_->id, [] { Alert::open(getSrcText("天赋激活成功")); });
    });
    // Stands in for `bt_passive` while the pet's level is too low for the next talent, and gives
    // the reason instead of sending a request.
    panel.button("bt_passive_disable", [] { Alert::open(getSrcText("宠物潜能等级不足")); });

    talentList_ = panel.createListOnFlag<LIST_pet_passive>("flag_list");
    talentList_->useHolder();
    peakCost_ = panel.createListOnFlag<CostList>("flag_cost");
    peakCost_->setNumSimplify();
    // At a width of 360 or more the cost is laid out in two columns; at 359 it becomes one column
    // of `cell_cost` rows, each 30 high.
    const bool isWide = panel.flag("flag_cost_passive").width >= kTwoColumnWidth;
    talentCost_ = isWide ? panel.createListOnFlag<CostList>("flag_cost_passive")
                         : panel.createListOnFlag<CostList>("flag_cost_passive", "cell_cost", kCostRowHeight);
    if (isWide) talentCost_->setCols(2);
    talentCost_->setNumSimplify();
}

void FRAME_pet::closePeak() {
    if (peakUI_) peakUI_->setVisible(false);
}

void FRAME_pet::showPeak() {
    if (!peakUI_) initPeak();
    peakUI_->setVisible(true);
    showPeakAttributes(peakLevelCap());
    showTalents();
}

void FRAME_pet::showPeakAttributes(int cap) {
    const proto::petInfo& pet = *petInfo_;
    // A pet already above the cap counts as finished too: level 125 under a cap of 120 shows the
    // single column and no button.
    const bool isMax = pet.level >= cap;
    peakUI_->show("level_max", isMax);
    peakUI_->show("bt_up", !isMax);
    peakCost_->setVisible(!isMax);
    // The two states use different layouts, so the old one is taken out and a new one built on
    // every call.
    if (peakAttrUI_) peakAttrUI_->removeFromParent();
    peakAttrUI_ = peakUI_->createUIOnFlag("flag_attr", isMax ? "com_peak_max" : "com_peak_attr");
    // At the cap there is no next level to preview or pay for, so neither the second column nor
    // the cost row is looked up.
    if (isMax) {
        showColumn(*peakAttrUI_, pet);
        return;
    }
    // The layout is the hero's too; its lines of what a hero gains mean nothing here.
    for (const char* line : {"flag_addon_1", "flag_addon_2"}) peakAttrUI_->removeLabelOnFlag(line);
    peakAttrUI_->component("arrow")->setOpacity(kArrowOpacity);
    // The next column is worked out from a copy raised by one level, so the pet's own record keeps
    // its level.
    proto::petInfo next = pet;
    next.level = pet.level + 1;
    const AttrSet before = showColumn(*peakAttrUI_, pet);
    const AttrSet after = showColumn(*peakAttrUI_, next, "_next");
    int number = 0;
    for (const std::string_view attr : CombatAttr::attrs) {
        // With 500 before and 530 after, the gain reads "(+30)" and stands in green beside the new
        // value, on the flag `showColumn` used for the plain number.
        const std::string gain = "(+" + LabelText(after[attr] - before[attr]).text + ")";
        peakAttrUI_->createLabelGroupOnFlag(numbered("flag_attr_value_", ++number) + "_next",
                                            {after[attr], {gain, {.color = Style::green, .noLocal = true}}});
    }
    // The price stands in the row of the level to be reached: going from 104 to 105 costs what row
    // 105 lists.
    peakCost_->setItems(itemCounts(InfoPet::getPeakCSV(next.level).row, "growth_item_", "growth_num_"));
}

void FRAME_pet::showTalents() {
    const proto::petInfo& pet = *petInfo_;
    std::vector<PetTalent> talents;
    for (const Row& row : InfoPet::getPassiveList(InfoPet::getStage(pet))) {
        // With `passive_level` 2, the rows of level 1 and 2 are open and the row of level 3 is
        // shut.
        talents.push_back({.csv = row, .open = pet.passive_level >= row.integer("level")});
    }
    talentList_->setItems(talents);

    // With none open, the first row is shown, and it is the one to learn next.
    const auto lastOpen = std::ranges::find_if(talents.rbegin(), talents.rend(), &PetTalent::open);
    // Searching from both ends relies on the rows being in rising order of level. For levels 1 to
    // 5 with two open, the last open is 2 and the first shut is 3.
    const auto firstShut = std::ranges::find_if(talents, [](const PetTalent& talent) { return !talent.open; });
    const bool anyOpen = lastOpen != talents.rend();
    // An empty list also counts as all open, which makes the method return before `firstShut` is
    // dereferenced.
    const bool allOpen = firstShut == talents.end();
    if (!talents.empty()) {
        const Row best = anyOpen ? lastOpen->csv : talents.front().csv;
        peakUI_->createLabelOnFlag("flag_passive_name", best.text("name"),
                                   {.color = anyOpen ? Style::golden : Style::font1});
        peakUI_->createIconOnFlag("flag_icon", IconManager::getSkillIconPath(best.text("pic")),
                                  {.fit = SCALE_TYPE::FILL});
    } else {
        peakUI_->removeLabelOnFlag("flag_passive_name");
        peakUI_->removeIconOnFlag("flag_icon");
    }
    peakUI_->show("passive_max", allOpen);
    talentCost_->setVisible(!allOpen);
    if (allOpen) {
        for (const char* tag : {"bt_passive", "bt_passive_disable", "star_passive", "flag_level_passive"})
            peakUI_->hide(tag);
        return;
    }

    const Row& next = firstShut->csv;
    talentCost_->setItems(itemCounts(next, "cost_", "cost_num_"));
    // The talent's `pet_level` is a row id of `pet_peak_level`; the level to compare with the
    // pet's is in that row, under the same column name.
    const Row needed = CsvParser::getCsvData("pet_peak_level", next["pet_level"]);
    const bool isReady = pet.level >= needed.integer("pet_level");
    peakUI_->show("bt_passive", isReady);
    peakUI_->show("bt_passive_disable", !isReady);
    peakUI_->show("flag_level_passive", !isReady);
    if (isReady) {
        // Nothing is required any more, so the stars are redrawn with a count of zero and the
        // level label is removed, in case an earlier call drew them.
        UIUtil::createStar(*peakUI_, "star_passive", 0, {});
        peakUI_->removeLabelOnFlag("flag_level_passive");
        return;
    }
    // Stars and shown level are both derived from a pet record, so a copy set to the required
    // level is passed through the same functions that serve real pets.
    proto::petInfo required = pet;
    required.level = needed.integer("pet_level");
    const InfoHero::Stars stars = InfoPet::getStar(required);
    // The negative pitch with right alignment makes the row of stars grow leftwards.
    UIUtil::createStar(
        *peakUI_, "star_passive", stars.count,
        {.dx = -kSmallStarPitch, .align = Style::right, .frame = starFrame(stars), .scale = kSmallStarScale});
    peakUI_->replaceLabelOnFlag("flag_level_passive", {InfoPet::getExp(required).shownLevel});
}
