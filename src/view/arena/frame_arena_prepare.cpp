/*
 * Shows one card per attacking hero before a fight and collects, in choices_, which form each one
 * fights in. The constructor derives the first choices from the hero records, initUI moves and
 * fills the cards, and refresh draws the skills through showSkill, which a tap on a card calls
 * again. team_ and choices_ run in parallel from 0, while the layout's tags count positions from
 * 1, hence the position - 1 throughout.
 */
#include "view/arena/frame_arena_prepare.h"

#include "model/arena/info_arena.h"
#include "model/hero/info_hero.h"
#include "proto/records/hero.h"
#include "runtime/csv_parser.h"
#include "runtime/game_config.h"
#include "runtime/icon_manager.h"
#include "runtime/localization.h"
#include "ui/alert.h"
#include "ui/pop_manager.h"

#include <algorithm>

namespace {

std::string tagOf(const char* prefix, int position) {
    return prefix + std::to_string(position);
}

bool switchesForm(const proto::heroInfo& hero) {
    return CsvParser::getCsvData("hero", hero.base_id).integer("is_switch_skill") == 1;
}

}

void FRAME_arena_prepare::open(std::vector<HeroRef> team, Callback<void(const Choices&)> onComplete) {
    const auto screen = make<FRAME_arena_prepare>(std::move(team), std::move(onComplete));
    screen->noCloseByKey = true;
    PopManager::open(screen, {.maskOpacity = 0});
}

FRAME_arena_prepare::FRAME_arena_prepare(std::vector<HeroRef> team, Callback<void(const Choices&)> onComplete)
    : UI_base("frame_arena_prepare", BIG_TYPE::POP), team_(std::move(team)), onComplete_(std::move(onComplete)) {
    // A hero without a second form is true whatever its auto_skill says; a two-form hero starts in
    // form 2 only if auto_skill is 1.
    for (const HeroRef& hero : team_) choices_.push_back(!switchesForm(*hero) || hero->auto_skill == 1);
}

void FRAME_arena_prepare::initUI() {
    coverScreen();
    blockTouches("bg");
    // The hint to switch forms is for a team that holds a hero of two forms; others are only told how they cast.
    if (std::ranges::none_of(team_, [](const HeroRef& hero) { return switchesForm(*hero); })) {
        createLabelOnFlag("flag_hint", getSrcText("技能均会自动施放"));
    }
    // Must come before the loop below, which puts names and types on the flags that this moves.
    centreCards();
    for (int position = 1; position <= GameConfig::hero_team_num; ++position) {
        const bool isHeld = position <= std::ssize(team_);
        for (const char* prefix : {"hero_", "auto_bg_", "skill_mask_", "auto_selected_"})
            show(tagOf(prefix, position), isHeld);
        if (!isHeld) continue;
        // One step above the label depth, so that labels do not cover the mask and the mark.
        for (const char* prefix : {"skill_mask_", "auto_selected_"})
            component(tagOf(prefix, position))->setDepth(kLabelDepth + 1);
        const proto::heroInfo& hero = *team_[position - 1];
        createLabelOnFlag(tagOf("flag_hero_name_", position), InfoHero::getName(hero),
                          {.color = InfoHero::getQualityColor(InfoHero::getQuality(hero)), .noLocal = true});
        createLabelOnFlag(tagOf("flag_type_", position), getSrcText(switchesForm(hero) ? "切换形态" : "锁定自动"));
        button(tagOf("auto_bg_", position), [this, position] {
            // The choice of a locked hero stays true; the tap only explains why nothing changes.
            if (!switchesForm(*team_[position - 1])) return Alert::open(getSrcText("锁定为自动施放"));
            choices_[position - 1] = !choices_[position - 1];
            showSkill(position);
        });
    }
    button("bt_start", [this] {
        // The choices are handed over before the server is told to go on, so the caller has them
        // when the fight is confirmed.
        onComplete_(choices_);
        InfoArena::battleConfirm();
        closeSelf();
    });
}

void FRAME_arena_prepare::centreCards() {
    const int held = static_cast<int>(std::ssize(team_));
    // A full row needs no shift, and an empty team has no last card to measure from.
    if (held < 1 || held >= GameConfig::hero_team_num) return;
    // The cards of a smaller team close up in the middle of the row, leaving no empty card beside them.
    const double shift =
        (component(tagOf("hero_", GameConfig::hero_team_num))->x - component(tagOf("hero_", held))->x) / 2;
    // With three places at x 100, 300 and 500 and two heroes, the shift is (500 - 300) / 2 = 100,
    // which puts the cards at 200 and 400, around the old middle. Cards and flags move by the same
    // amount, and a flag that the layout lacks is skipped.
    for (int position = 1; position <= held; ++position) {
        for (const char* prefix : {"hero_", "auto_bg_", "skill_mask_", "auto_selected_"}) {
            const auto part = component(tagOf(prefix, position));
            part->setPos(part->x + shift, {});
        }
        for (const char* prefix : {"flag_hero_name_", "auto_slot_", "flag_skll_name_", "flag_type_"}) {
            if (const auto flag = getFlagByTag(tagOf(prefix, position))) flag->x += shift;
        }
    }
}

void FRAME_arena_prepare::refresh() {
    for (int position = 1; position <= std::ssize(team_); ++position) showSkill(position);
}

void FRAME_arena_prepare::showSkill(int position) {
    const proto::heroInfo& hero = *team_[position - 1];
    const bool isForm = switchesForm(hero);
    const int skill =
        isForm ? InfoHero::getSwitchSkill(hero, choices_[position - 1] ? 2 : 1) : InfoHero::getSkill(hero);
    createLabelOnFlag(tagOf("flag_skll_name_", position), CsvParser::getCsvData("skill", skill).text("name"));
    createIconOnFlag(tagOf("auto_slot_", position), IconManager::getSkillIcon(skill), {.fit = SCALE_TYPE::SMALL});
    show(tagOf("auto_selected_", position), !isForm);
}
