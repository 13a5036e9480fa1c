/*
 * Draws a hero's data into a layout that the caller owns, and keeps no state of its own. Records
 * and tables supply the values, and the caller's layout must contain the tags that a function
 * fills. Figures take two steps: one of the create functions sets up a stage with a bare figure,
 * and `dress` then gives it a hero, as often as needed.
 */
#include "view/hero/hero_display.h"

#include "model/attr/combat_attr.h"
#include "model/hero/info_hero.h"
#include "runtime/csv_parser.h"
#include "runtime/icon_manager.h"
#include "ui/layer_config.h"
#include "ui/pop_manager.h"
#include "ui/pop_mask.h"
#include "view/common/drop_slot.h"
#include "view/common/tiny_hint.h"
#include "world/map/map.h"
#include "world/unit/hero.h"

namespace HeroDisplay {
namespace {

constexpr double kHintGap = 15;
constexpr double kStarPitch = 20;
constexpr int kPeakStarFrame = 4;
constexpr engine::Size kStageSize{96, 48};
constexpr double kDarknessOpacity = 180;
constexpr double kPopUpMaskOpacity = 100;

}

void showName(UILayout& ui, const heroInfo& hero) {
    ui.createLabelOnFlag("flag_name", InfoHero::getName(hero),
                         {.color = InfoHero::getQualityColor(hero.quality), .noLocal = true});
}

Ref<engine::Node> showPortrait(UILayout& ui, const std::string& tag, const heroInfo& hero,
                               const PortraitOptions& options) {
    const engine::Size size = ui.flag(tag).size();
    // Copied so that a missing scale can be filled in; a scale set by the caller is kept, and the
    // other options pass through unchanged.
    PortraitOptions framed = options;
    if (!framed.scale) framed.scale = PortraitManager::headScale(size.width);
    const auto portrait = PortraitManager::getHeroMugshot(hero, size, framed);
    portrait->setPosition(size.width / 2, size.height / 2);
    return ui.createNodeOnFlag(tag, portrait, UILayout::kListDepth).node;
}

// The hero must be present, as it is dereferenced for the name and the skill.
void showSummary(UILayout& ui, const HeroRef& hero) {
    const auto slot = ui.widgetOnFlag<DropSlot>("flag_slot");
    slot->setVisible(true);
    slot->setDrop({DropType::HERO, hero});
    showName(ui, *hero);
    ui.createIconOnFlag("flag_skill", IconManager::getSkillIcon(InfoHero::getJob(*hero)["skill_id"]),
                        {.fit = SCALE_TYPE::FILL});
}

// An affix of 0 or less is never looked up. The empty row tests as false, which `affixName` and
// `showJobLine` rely on.
Row affixOf(const heroInfo& hero) {
    return hero.affix > 0 ? CsvParser::findCsvData("hero_affix", hero.affix) : Row{};
}

std::string affixName(const heroInfo& hero) {
    const Row affix = affixOf(hero);
    return affix ? affix.text("name") : "";
}

void showJobLine(UILayout& ui, const heroInfo& hero, bool isHintAbove) {
    const auto line = ui.replaceLabelOnFlag("flag_job_affix",
                                            {InfoHero::getJob(hero).text("job_name"), affixName(hero), *hero.level});
    const auto hint = ui.component("affix_hint");
    hint->setVisible(hero.affix > 0);
    // A layout can be filled again for another hero, so a tap set for the previous one has to be
    // taken away here.
    if (!affixOf(hero)) return hint->removeTap();
    // Needs the finished label, whose left edge depends on its text. With that edge at 200 and a
    // hint 30 wide, the hint's centre goes to 200 - 15 - 15 = 170, which leaves a gap of 15.
    hint->setPos(line->rect().x - kHintGap - hint->width / 2, {});
    // The handler belongs to the hint itself, so it holds a bare pointer: a `Ref` would make the
    // hint keep itself alive. The affix is copied because the hero's record may be gone by the
    // time of the tap.
    ui.button("affix_hint", [hint = hint.get(), affix = *hero.affix, isHintAbove] {
        TinyHint::openHeroAffix(hint->getGlobalPosition(), affix, isHintAbove);
    });
}

AttrSet attributesOf(const heroInfo& hero, const CombatAttr::HeroOptions& options) {
    AttrSet values = CombatAttr::getHeroAttr(hero, options).attrs;
    CombatAttr::finalize(values);
    return values;
}

AttrSet attributesWithoutPets(const heroInfo& hero) {
    return attributesOf(hero, {.noPet = true});
}

// Tags are numbered from 1 in the order of `CombatAttr::attrs`, so reordering that list moves
// values to other flags. With the suffix "_b", the third attribute's rank goes on
// "flag_attr_rank_3_b".
void showAttributes(UILayout& ui, const heroInfo& hero, const AttrSet& values, const std::string& suffix) {
    int number = 0;
    for (const std::string_view attr : CombatAttr::attrs) {
        const std::string ending = std::to_string(++number) + suffix;
        const InfoHero::Rank rank = InfoHero::getAttrRank(hero, attr);
        ui.createLabelOnFlag("flag_attr_rank_" + ending, rank.name, {.color = rank.color});
        ui.createLabelOnFlag("flag_attr_" + ending, CombatAttr::getAttrName(attr), {.noLocal = true});
        ui.createLabelOnFlag("flag_attr_value_" + ending, values[attr]);
    }
}

Ref<engine::Node> showSkill(UILayout& ui, int skillID) {
    ui.createLabelOnFlag("flag_skill_name", CsvParser::getCsvData("skill", skillID).text("name"));
    ui.component("skill_mask")->setDepth(UILayout::kLabelDepth + 1);
    return ui.createIconOnFlag("slot_skill", IconManager::getSkillIcon(skillID), {.fit = SCALE_TYPE::FILL});
}

void showStars(UILayout& ui, const heroInfo& hero, const std::string& tag) {
    const InfoHero::Stars stars = InfoHero::getStar(hero);
    const int frame = stars.type == InfoHero::STAR_TYPE::PEAK ? kPeakStarFrame : 1;
    UIUtil::createStar(ui, tag, stars.count, {.dx = kStarPitch, .align = Style::center, .frame = frame});
}

namespace {

// A figure is displayed on a map, so each gets a small one of its own as its stage. The stage, not
// the figure, is moved to `feet`, and the scale is set on it before the figure is displayed. The
// layout holds the stage; the caller receives the figure, still without a hero.
Ref<Hero> createFigureAt(UILayout& ui, double scale, engine::Vec2 feet) {
    Map::loadAssets(); // for its shadow, in a scene without a map
    const auto stage = make<Map>(kStageSize.width, kStageSize.height, true);
    stage->config.scale.unit = scale;
    stage->setPosition(feet);
    ui.addChild(stage, UILayout::kListDepth);
    const auto figure = make<Hero>();
    figure->setAngle(0);
    figure->display(stage);
    return figure;
}

}

Ref<Hero> createFigure(UILayout& ui, double scale, const std::string& tag) {
    return createFigureAt(ui, scale, ui.flag(tag).center());
}

Ref<Hero> createStandingFigure(UILayout& ui, double scale, const std::string& tag) {
    const engine::Rect flag = ui.flag(tag).rect();
    // The rectangle's y is its bottom edge: a flag from x 100 to 200 with y 50 puts the feet at
    // (150, 50).
    return createFigureAt(ui, scale, {flag.center().x, flag.y});
}

void dress(Hero& figure, const HeroRef& hero, bool noDust) {
    // The old avatar is cleared before the new record is set, so a figure can be dressed again for
    // another hero.
    figure.clearAvatar();
    figure.setInfo(hero, noDust);
    figure.randomizeFrame();
}

void openOverDarkness(const Ref<UILayout>& popUp) {
    // Opened before the pop-up and held weakly: the closing handler does not keep the backdrop
    // alive, and does nothing if it has already gone. The pop-up's own mask, at opacity 100, comes
    // on top of this one at 180.
    const Weak<POP_mask> darkness = POP_mask::openBackdrop(kDarknessOpacity, LayerConfig::sys - 2);
    const auto lift = [darkness] {
        if (darkness) darkness.lock()->fadeAway();
    };
    PopManager::open(popUp, {.onClose = lift, .maskOpacity = kPopUpMaskOpacity});
}

}
