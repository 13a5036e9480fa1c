/*
 * Shows a hero built from table rows instead of a saved record, and a pop-up with one enlarged
 * picture. The constructor makes a level 1 hero, which initUI then draws with the shared
 * HeroDisplay helpers. Growth seeds are unknown for such a hero, so showAttributes works out the
 * attributes at both ends of the job's ranges and shows them in pairs when a range has any width.
 * The picture pop-up has no state of its own: its open call finds the file, adds the picture,
 * starts the fade and hands the result to PopManager.
 */
#include "view/hero/frame_hero_preview.h"

#include "engine/action.h"
#include "model/attr/combat_attr.h"
#include "model/hero/info_hero.h"
#include "runtime/csv_parser.h"
#include "runtime/json_parser.h"
#include "runtime/resources.h"
#include "runtime/sheet_util.h"
#include "ui/pop_manager.h"
#include "view/common/drop_slot.h"
#include "view/hero/frame_skill_detail.h"
#include "view/hero/hero_display.h"

namespace {

constexpr double kPreviewFigureScale = 1.75;
constexpr int kEquipPlaces = 4;
constexpr double kEmptySlotOpacity = 100;
// Seed bounds for an attribute whose growth range the job does not give.
constexpr SheetUtil::Bounds kAnySeed{0, 65535};
constexpr double kZoomMaskOpacity = 230;
constexpr double kZoomFadeSeconds = 0.2;

// Follows three tables: the "hero" row gives sp_id, that "hero_sp" row gives the name and
// random_hero, and that "random_hero" row gives looks and quality. Quality takes the low end of
// its range, or the default bounds if there is none. Body and hair come from columns chosen by
// gender and fall back to an empty string.
HeroRef sampleHero(int baseID) {
    const Row line = CsvParser::getCsvData("hero_sp", CsvParser::getCsvData("hero", baseID)["sp_id"]);
    const Row recipe = CsvParser::getCsvData("random_hero", line["random_hero"]);
    const int gender = SheetUtil::getInteger(recipe["gender"]);
    const auto quality = SheetUtil::getMinMax(recipe["quality"]).value_or(SheetUtil::Bounds{});
    return make<proto::heroInfo>(
        proto::heroInfo{.base_id = baseID,
                        .level = 1,
                        .exp = 0,
                        .quality = static_cast<int>(quality.min),
                        .name = line.text("name"),
                        .gender = gender,
                        .body = SheetUtil::getString(recipe[{"body_", gender}]).value_or(""),
                        .hair = SheetUtil::getString(recipe[{"fixed_hair_", gender}]).value_or("")});
}

/// The hero at both ends of its growth.
struct GrowthEnds {
    // Full copies of the same hero that differ in their growth seeds alone.
    proto::heroInfo low;
    proto::heroInfo high;
    /// No range that the job names spans more than one value.
    bool isFixed = true;
};

// A job range of 10 to 20 puts seed 10 in low and 20 in high, and clears isFixed. An attribute
// without a range gets 0 and 65535 but leaves isFixed alone, so it cannot bring about the paired
// display by itself.
GrowthEnds growthEndsOf(const proto::heroInfo& hero) {
    GrowthEnds ends{hero, hero};
    for (const std::string_view attr : CombatAttr::attrs) {
        const auto range = SheetUtil::getMinMax(InfoHero::getJob(hero)[fmt::format("{}_growth_range", attr)]);
        const std::string seed = fmt::format("{}_seed", attr);
        proto::setField(ends.low, seed, range.value_or(kAnySeed).min);
        proto::setField(ends.high, seed, range.value_or(kAnySeed).max);
        if (range && range->min != range->max) ends.isFixed = false;
    }
    return ends;
}

// One coloured piece, so that two grades can stand side by side in a label group.
GroupPiece gradeOf(const proto::heroInfo& hero, std::string_view attr) {
    const InfoHero::Rank rank = InfoHero::getAttrRank(hero, attr);
    return {rank.name, {.color = rank.color}};
}

}

void FRAME_hero_preview::open(int baseID) {
    PopManager::open(make<FRAME_hero_preview>(baseID));
}

FRAME_hero_preview::FRAME_hero_preview(int baseID)
    : UI_base("frame_hero_preview", BIG_TYPE::POP), hero_(sampleHero(baseID)) {}

void FRAME_hero_preview::initUI() {
    blockTouches("bg");
    closeButton();
    tapArea("skill_bg", [this] { FRAME_skill_detail::open(InfoHero::getSkill(*hero_), hero_); });
    for (int place = 1; place <= kEquipPlaces; ++place) {
        // The slots get no item here; they are merely dimmed as empty places.
        widgetOnFlag<DropSlot>(fmt::format("equip_{}", place))->setOpacity(kEmptySlotOpacity);
    }

    HeroDisplay::showStars(*this, *hero_);
    HeroDisplay::dress(*HeroDisplay::createFigure(*this, kPreviewFigureScale), hero_);
    component("equip_icon_1")->setFrame(InfoHero::getJob(*hero_).integer("class"));
    HeroDisplay::showName(*this, *hero_);
    showAttributes();
    HeroDisplay::showSkill(*this, InfoHero::getSkill(*hero_));
}

void FRAME_hero_preview::showAttributes() {
    const GrowthEnds ends = growthEndsOf(*hero_);
    const AttrSet low = HeroDisplay::attributesWithoutPets(ends.low);
    HeroDisplay::showAttributes(*this, ends.low, low);
    // With fixed ranges the low end already tells the whole story, so the single values drawn
    // above stay.
    if (ends.isFixed) return;

    const AttrSet high = HeroDisplay::attributesWithoutPets(ends.high);
    int number = 0;
    for (const std::string_view attr : CombatAttr::attrs) {
        // Flags are numbered from 1 in the order of CombatAttr::attrs, so that order must match
        // the layout.
        const std::string ending = std::to_string(++number);
        replaceLabelGroupOnFlag("flag_attr_rank_" + ending, {gradeOf(ends.low, attr), gradeOf(ends.high, attr)});
        replaceLabelOnFlag("flag_attr_value_" + ending, {low[attr], high[attr]});
    }
}

void FRAME_stand_zoom::open(const std::string& clippingName, const std::string& picName) {
    const auto clippingSet = JsonParser::parse("res/clipping/" + clippingName + ".json");
    // The clipping set names the image folder: path "a" and picName "b" give "res/image/a/b.png".
    const std::string path = "res/image/" + (*clippingSet)["path"].text() + "/" + picName + ".png";
    const auto zoom = make<FRAME_stand_zoom>();
    const auto picture = zoom->createIconOnFlag("flag_pic", Resources::getFinalRes(path), {.fit = SCALE_TYPE::SMALL});
    // Starts invisible, since the fade-in has to rise from zero.
    picture->setOpacity(0);
    picture->runAction(engine::action::fadeIn(kZoomFadeSeconds, engine::Ease::OutSine));
    PopManager::open(zoom, {.animType = PopManager::ANIM_TYPE::FADE, .maskOpacity = kZoomMaskOpacity});
}
