/*
 * Builds a pop-up that presents one hero: its figure, stars, score, level, attributes and skill.
 * `open` hands the new pop-up to PopManager together with the sound and the closing callback, and
 * the pop-up keeps the hero and the title until `init` runs. `init` lays out the frame first, then
 * places the figure and fills the labels from the hero's record.
 */
#include "view/hero/frame_hero_drop.h"

#include "model/hero/info_hero.h"
#include "rules/attr_set.h"
#include "runtime/sound.h"
#include "ui/pop_manager.h"
#include "view/hero/frame_skill_detail.h"
#include "view/hero/hero_display.h"

namespace {

constexpr double kDropFigureScale = 2;
constexpr double kStarPitch = 18;

}

void FRAME_hero_drop::open(const HeroRef& hero, const std::string& title, Callback<void()> onClose) {
    PopManager::open(make<FRAME_hero_drop>(hero, title), {.onOpen = [] { Sound::playSound("gotitem"); },
                                                          .onClose = std::move(onClose),
                                                          .animType = PopManager::ANIM_TYPE::CENTER});
}

FRAME_hero_drop::FRAME_hero_drop(HeroRef hero, std::string title)
    : UI_base("frame_drop_hero", BIG_TYPE::POP), hero_(std::move(hero)), title_(std::move(title)) {}

void FRAME_hero_drop::init() {
    initUI();
    initMap();
    setHero();
}

void FRAME_hero_drop::initUI() {
    coverScreen();
    blockTouches("bg");
    closeButton("bt_close");
    tapArea("skill_bg", [this] { FRAME_skill_detail::open(InfoHero::getSkill(*hero_)); });
    // An empty title, the default of `open`, leaves the flag without a label. `noLocal` is set
    // because the text arrives translated.
    if (!title_.empty()) createLabelOnFlag("flag_title", title_, {.noLocal = true});
}

void FRAME_hero_drop::initMap() {
    HeroDisplay::dress(*HeroDisplay::createFigure(*this, kDropFigureScale), hero_);
}

void FRAME_hero_drop::setHero() {
    const proto::heroInfo& hero = *hero_;
    // Job levels start at 0 but a hero shows at least one star, so job level 2 gives 3 stars.
    const int stars = InfoHero::getJob(hero).integer("job_level") + 1;
    UIUtil::createStar(*this, "star", stars, {.dx = kStarPitch, .align = Style::center});
    HeroDisplay::showName(*this, hero);
    HeroDisplay::showJobLine(*this, hero);
    replaceLabelOnFlag("flag_score", {InfoHero::getScore(hero)});
    const InfoHero::Progress progress = InfoHero::getExp(hero);
    replaceLabelOnFlag("flag_level", {progress.shownLevel, progress.shownLevelMax});
    HeroDisplay::showAttributes(*this, hero, HeroDisplay::attributesWithoutPets(hero));
    HeroDisplay::showSkill(*this, InfoHero::getSkill(hero));
}
