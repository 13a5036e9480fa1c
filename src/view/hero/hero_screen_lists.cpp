/*
 * Runs two lists of the hero screen: the tabs of the bag side and the strip of heads. `tabsFor`
 * decides which tabs exist, from the hero, the server's switches and where the player is; the list
 * then works out red dots and greying from the hero given to `setHero`. In the strip, a selected
 * head slides into line while the others stand 10 to the left and dimmed.
 */
#include "view/hero/hero_screen_lists.h"

#include "engine/action.h"
#include "model/abyss/info_abyss_reward.h"
#include "model/dungeon/dungeon_where.h"
#include "model/equip/info_equip.h"
#include "model/hero/info_hero.h"
#include "model/hero/info_hero_sp.h"
#include "model/params/info_params.h"
#include "runtime/csv_parser.h"
#include "runtime/localization.h"
#include "runtime/shader.h"
#include "view/hero/hero_display.h"
#include "view/hero/hero_screen_common.h"

using enum BagTabKind;

namespace {

constexpr double kTabHeight = 70;
constexpr double kBagTabHeight = 120;
constexpr int kPotentialStars = 5;

constexpr double kHeadScale = 2.25;
constexpr double kUnselectedOpacity = 150;
constexpr double kUnselectedX = -10;

bool hasStoryToClaim(const proto::heroInfo& hero) {
    return InfoHeroSp::countRedotHero(hero) > 0;
}

// All three must hold: the server's switches, an abyss level that reaches the configured one, and
// a hero who is ready.
bool hasArtifactTab(const proto::heroInfo& hero) {
    return HeroScreen::hasArtifacts() &&
           InfoDungeon::getAbyssMaxLevel() >= CsvParser::getConfig("artifact_open_abyss_level").integer() &&
           InfoHero::isArtifactReady(hero).isOpen;
}

void showHead(UILayout& ui, const proto::heroInfo& hero, bool selected) {
    ui.component("bg")->setFrame(selected ? 2 : 1);
    // The picture must already exist, which is why `onCellInit` draws the portrait before it calls
    // this function.
    ui.getComponentByTag("flag_icon__pic")->setOpacity(selected ? 255 : kUnselectedOpacity);
    const InfoHero::Stars stars = InfoHero::getStar(hero);
    // Each kind of star has its dimmed frame right after the lit one: peak stars use 4 when
    // selected and 5 when not, ordinary stars 1 and 2.
    const int litFrame = stars.type == InfoHero::STAR_TYPE::PEAK ? 4 : 1;
    UIUtil::createStar(ui, "star", stars.count,
                       {.dx = 12,
                        .align = Style::center,
                        .frame = selected ? litFrame : litFrame + 1,
                        .scale = 0.75,
                        .depth = UILayout::kLabelDepth});
}

}

std::vector<BagTab> LIST_bag_tag::tabsFor(const proto::heroInfo& hero) {
    std::vector<BagTab> tabs{{"装备", Equipment}, {"卡片", Cards}};
    if (hasArtifactTab(hero)) tabs.push_back({"饰物", Artifacts});
    tabs.push_back({"使用", Usable});
    // Here the list ends with the bag, so the biography and potential tabs are not offered,
    // whatever the hero has.
    if (InfoDungeon::inNoSafe()) {
        tabs.push_back({"背包", Bag});
        return tabs;
    }
    if (InfoHero::isSp(hero)) tabs.push_back({"传记", Biography, hasStoryToClaim});
    // A job level of 4 means 5 stars, the least for the potential tab, which also needs the "peak"
    // switch.
    const int stars = InfoHero::getJob(hero).integer("job_level") + 1;
    if (InfoParams::getValue("peak") == 1 && stars >= kPotentialStars) tabs.push_back({"潜能", Potential});
    return tabs;
}

LIST_bag_tag::LIST_bag_tag(const engine::Rect& box)
    : ListOf(box, {.topSpace = 5, .bottomSpace = 5, .isBounc = false}) {}

// Tests the same type as `getCellName`; the two must agree, or a cell would get the height of the
// other layout.
engine::Size LIST_bag_tag::getCellSize(int row) {
    return {rect.width, getData(row).type == Bag ? kBagTabHeight : kTabHeight};
}

std::string LIST_bag_tag::getCellName(int row) {
    return getData(row).type == Bag ? "cell_bag_tag_bag" : "cell_bag_tag";
}

void LIST_bag_tag::onCellInit(UILayout& ui, const Item& tab, int) {
    // The null tests matter: only the biography tab brings a function, and the hero may not be
    // set.
    if (ui.hasComponent("redot")) ui.show("redot", tab.redotFunc && heroInfo_ && tab.redotFunc(*heroInfo_));
    const std::string label = StringUtil::expandLineBreaks(getSrcText(tab.label));
    // Both faces get the label, as selecting a tab merely switches which of them is visible.
    for (const char* face : {"selected", "unselected"}) ui.component(face)->addLabel(label);
    onCellSelected(ui, tab, false, true);
    // The second branch is needed too, or a cell once greyed would stay grey after its tab became
    // available.
    isGrey(tab) ? Shader::gray(refOf(&ui)) : Shader::recover(refOf(&ui));
}

void LIST_bag_tag::onCellSelected(UILayout& ui, const Item&, bool selected, bool) {
    ui.show("selected", selected);
    ui.show("arrow", selected);
    ui.show("unselected", !selected);
}

// Artifact and potential tabs dereference the hero, so `setHero` must have supplied one before the
// items are set. Potential is grey unless the peak maximum is above zero and the hero is ready.
bool LIST_bag_tag::isGrey(const BagTab& tab) const {
    if (tab.type == Artifacts) return !InfoHero::isArtifactReady(*heroInfo_).isOpen;
    return tab.type == Potential && !(InfoAbyssReward::getPeakMax() && InfoHero::isPeakReady(*heroInfo_));
}

LIST_hero_detail::LIST_hero_detail(const engine::Rect& box)
    : ListOf(box, {.cell = "cell_hero_detail", .extent = 80, .topSpace = 5, .bottomSpace = 5}) {
    setSelectEnabled(true);
}

void LIST_hero_detail::onCellInit(UILayout& ui, const Item& hero, int index) {
    HeroDisplay::showPortrait(ui, "flag_icon", *hero,
                              {.scale = kHeadScale, .customKey = InfoEquip::getDisplayListOnHero(hero->id)});
    ui.createLabelOnFlag("flag_level", InfoHero::getExp(*hero).shownLevel);
    ui.component("quality")->setColor(InfoHero::getQualityColor(hero->quality));
    const bool selected = index == getSelectedIndex();
    showHead(ui, *hero, selected);
    // A slide still running would carry the cell away from the place set next. Here the cell jumps
    // to its place; only a change of selection is animated.
    ui.stopAllActions();
    ui.setPositionX(selected ? 0 : kUnselectedX);
}

void LIST_hero_detail::onCellSelected(UILayout& ui, const Item& hero, bool selected, bool) {
    showHead(ui, *hero, selected);
    // Only x changes; y stays where the list has put the cell.
    const engine::Vec2 place{selected ? 0 : kUnselectedX, ui.getPosition().y};
    // A quick change of selection cuts the running slide short, and the new one starts from
    // wherever the cell is, for example from -4 back to 0. A cell already in place gets no action.
    ui.stopAllActions();
    if (ui.getPosition() != place)
        ui.runAction(engine::action::moveTo(HeroScreen::kSlideSeconds, place, engine::Ease::OutSine));
}
