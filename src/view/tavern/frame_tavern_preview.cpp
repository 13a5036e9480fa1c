/*
 * Shows one tavern offer with its price and hires it. The dialog works on its own copy of the
 * offer, taken when it opens, and sends the list index with the offer's hash. The tutorial shapes
 * it in two places: the first hire is shown as free, and guideForbidsHiring() blocks later ones
 * except at one step. The dialog closes on the server's reply, not on the tap.
 */
#include "view/tavern/frame_tavern_preview.h"

#include "model/building/info_building.h"
#include "model/guide/info_guide.h"
#include "model/hero/info_hero.h"
#include "model/tavern/info_tavern.h"
#include "rules/attr_set.h"
#include "runtime/csv_parser.h"
#include "runtime/localization.h"
#include "runtime/ta_helper.h"
#include "ui/alert.h"
#include "ui/pop_manager.h"
#include "ui/style.h"
#include "view/common/item_lists.h"
#include "view/hero/frame_hero_drop.h"
#include "view/hero/hero_display.h"

#include <cmath>

namespace {

/// After its first hire the tutorial allows no other, until the step that asks for one.
constexpr int kGuideFirstHireStep = 1030;
constexpr int kGuideSecondHireStep = 4020;
constexpr int kRecruitedAtTavern = 1;

bool guideForbidsHiring() {
    // A finished tutorial forbids nothing, nor does one that is not yet past step 1030, where the
    // first hire takes place. After that only step 4020 allows hiring, and having no current step
    // counts as forbidden.
    if (InfoGuide::isFin() || !InfoGuide::isAfter(kGuideFirstHireStep)) return false;
    const Row step = InfoGuide::getCurrent();
    return !step || step.id() != kGuideSecondHireStep;
}

std::vector<ItemCount> hireCost(int quality) {
    auto cost = itemCounts(CsvParser::getCsvData("hero_quality", quality), "recruit_id", "recruit_value");
    if (const Row plugIn = InfoBuilding::getPlusData(InfoBuilding::TAG::TAVERN, InfoTavern::kCheaperHire)) {
        // value1 is a discount in percent and the result is rounded down: 250 at 15 percent off is
        // 212.5, so 212 is asked.
        for (ItemCount& item : cost) item.num = std::floor(item.num * (1 - plugIn.number("value1") / 100));
    }
    return cost;
}

}

void FRAME_tavern_preview::open(const proto::tavernOffer& offer, int index) {
    PopManager::open(make<FRAME_tavern_preview>(offer, index));
}

FRAME_tavern_preview::FRAME_tavern_preview(proto::tavernOffer offer, int index)
    : UI_base("frame_tavern_preview", BIG_TYPE::POP), offer_(std::move(offer)), index_(index) {
    offer_.id = 0; // so that no owned hero's gear counts for it
}

void FRAME_tavern_preview::initUI() {
    blockTouches("bg");
    closeButton();
    HeroDisplay::showName(*this, offer_);
    showJob();
    const proto::heroInfo& hero = offer_;
    HeroDisplay::showPortrait(*this, "flag_head", hero,
                              {.scale = 4, .offset = {0, 4}, .isAnimation = true, .customFrameSkip = 6});
    HeroDisplay::showAttributes(*this, hero, HeroDisplay::attributesWithoutPets(hero));
    component("border")->setColor(InfoHero::getQualityColor(hero.quality));
    showSkill();
    // The camp pays for the first party, as the keeper tells the newcomer, so its hire asks for nothing.
    if (InfoGuide::isAfter(kGuideFirstHireStep)) {
        createListOnFlag<CostListH>("flag_cost")->setItems(hireCost(hero.quality));
    } else {
        createLabelOnFlag("flag_cost", getSrcText("免费"),
                          {.size = 20, .color = Style::enableColor, .align = Style::left});
    }
    // An offer already hired can still be looked at, but has no button.
    button("bt_hire", [this] { hire(); })->setVisible(offer_.hired == 0);
}

void FRAME_tavern_preview::showJob() {
    HeroDisplay::showJobLine(*this, offer_, true);
    // showJobLine() runs first; the affix label is then taken away for a hero without one.
    if (offer_.affix <= 0) removeLabelOnFlag("flag_job_affix");
}

void FRAME_tavern_preview::showSkill() {
    const int skillID = InfoHero::getActiveSkill(offer_);
    HeroDisplay::showSkill(*this, skillID);
    createLabelOnFlag("flag_skill_desc", CsvParser::getCsvData("skill", skillID).text("desc_advance"));
}

void FRAME_tavern_preview::hire() {
    if (guideForbidsHiring()) return Alert::open(getSrcText("引导期间该功能无法使用"));
    // The callback holds a reference to the dialog, so that it still exists when the reply comes.
    InfoTavern::hire(index_, offer_.hash, [self = refOf(this)](const proto::tavern_hire::Reply& reply) {
        self->closeSelf();
        // The new hero is looked up by the id in the reply, because the offer's own id was set to
        // 0.
        const HeroRef hero = InfoHero::getHero(reply.hero_id);
        TaHelper::taTrack("recruit_hero",
                          Value::object({{"recruit_type", kRecruitedAtTavern}, {"hero_id", *reply.hero_id}}));
        // The screen of the new hero is left out during the tutorial.
        if (InfoGuide::isFin()) FRAME_hero_drop::open(hero);
    });
}
