/*
 * Shows one lent hero's card from the war's own record. The record is converted to an ordinary
 * hero so that the `InfoHero` helpers can give stars, name and job, while score, level, quality
 * and attributes are read from the record directly. The figure stands on a small map made just for
 * this card, apart from the war map behind it.
 */
#include "view/union/war_army_card.h"

#include "base/wire/record.h"
#include "model/attr/combat_attr.h"
#include "model/hero/info_hero.h"
#include "proto/records/hero.h"
#include "proto/union.h"
#include "ui/pop_manager.h"
#include "ui/style.h"
#include "ui/ui_component.h"
#include "world/gwar/hero_gwar.h"
#include "world/map/map.h"

#include <numbers>

namespace {

constexpr double kStarPitch = 20;
constexpr int kPeakStarFrame = 4;
constexpr double kScoreIconGap = 20;
constexpr double kFigureScale = 1.8;
constexpr double kShadowScale = 0.5;
constexpr engine::Size kStageSize{96, 48};
constexpr int kFigureDepth = 100;
constexpr double kFootLift = 24;

// `numbered("flag_attr_", 2)` gives "flag_attr_2".
std::string numbered(std::string_view tag, int number) {
    return std::string(tag) + std::to_string(number);
}

}

void FRAME_hero_gwar::open(std::shared_ptr<const proto::gwarHeroInfo> heroInfo) {
    PopManager::open(make<FRAME_hero_gwar>(std::move(heroInfo)));
}

void FRAME_hero_gwar::initUI() {
    blockTouches("bg");
    const proto::heroInfo hero = proto::convert<proto::heroInfo>(*info_);
    const InfoHero::Stars stars = InfoHero::getStar(hero);
    // Peak stars differ from the normal ones only in the picture's frame; the count is drawn the
    // same way.
    UIUtil::createStar(*this, "star", stars.count,
                       {.dx = kStarPitch,
                        .align = Style::center,
                        .frame = stars.type == InfoHero::STAR_TYPE::PEAK ? kPeakStarFrame : 1});
    const auto score = createLabelOnFlag("flag_score", *info_->score);
    const auto icon = component("score_icon");
    // Placed from the finished label, so the icon keeps 20 before the digits however many there
    // are: a label starting at 200 puts it at 180.
    icon->setPositionX(score->rect().x - kScoreIconGap);
    createLabelOnFlag("flag_name", InfoHero::getName(hero),
                      {.color = InfoHero::getQualityColor(static_cast<int>(*info_->quality)), .noLocal = true});
    const Row job = InfoHero::getJob(hero);
    const LabelStyle figure{.color = Style::font3};
    replaceLabelGroupOnFlag("flag_job_level",
                            {GroupPiece(job.text("job_name"), figure), GroupPiece(*info_->level, figure)});
    const auto jobIcon = component("equip_icon");
    jobIcon->setFrame(static_cast<int>(job.integer("class")));
    jobIcon->setColor(Style::golden);
    // Counts from 1 in the order of `CombatAttr::attrs`, so that order decides which flags an
    // attribute lands on. The layout needs a name flag and a value flag for each entry.
    int number = 0;
    for (const std::string_view attr : CombatAttr::attrs) {
        ++number;
        createLabelOnFlag(numbered("flag_attr_", number), CombatAttr::getAttrName(attr));
        // The value is looked up by name, so each attribute in the list needs an "attr_" field of
        // that name in the war record. Renaming either side breaks the match without a compile
        // error.
        const std::string field = "attr_" + std::string(attr);
        createLabelOnFlag(numbered("flag_attr_value_", number), proto::getField(*info_, field).integer());
    }
    standFigure();
}

// Loads the map pictures first, since the shadow uses one of them. The stage is added above the
// label depth, and the figure gets its hero before it is displayed.
void FRAME_hero_gwar::standFigure() {
    Map::loadAssets();
    const auto stage = make<Map>(kStageSize.width, kStageSize.height, true);
    stage->config.scale.map = 1;
    // The figure stands on the flag's lower part, so that its head stays below the texts above.
    const UIFlag& place = flag("flag_unit");
    stage->setPosition(place.center().x, place.y + kFootLift);
    stage->add<engine::Sprite>("#map_assets_shadow")->setScale(kShadowScale);
    addChild(stage, kLabelDepth + kFigureDepth);
    const auto figure = make<HeroGwar>();
    figure->setInfo(info_);
    figure->setAngle(std::numbers::pi / 2);
    figure->display(stage);
    figure->setScale(kFigureScale);
    figure->setAction("idle");
    figure->selfUpdate();
    expose("figure", figure);
}
