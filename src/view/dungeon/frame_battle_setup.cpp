/*
 * Lets the player switch automatic skills or forms for each team position, and turn the speed-up
 * off and on. `initUI` builds the fixed parts and the buttons, while `refresh` redraws the skill
 * at each position. A tap runs `toggle`, which writes to the hero's own setting or, for a fixed
 * team, to the unit on the map and to `StageUtils`, and then has the skills redrawn. The speed-up
 * is separate and lives in a cookie.
 */
#include "view/dungeon/frame_battle_setup.h"

#include "model/dungeon/dungeon_where.h"
#include "model/dungeon/stage_utils.h"
#include "model/hero/info_hero.h"
#include "runtime/cookie.h"
#include "runtime/csv_parser.h"
#include "runtime/game_config.h"
#include "runtime/icon_manager.h"
#include "runtime/localization.h"
#include "ui/pop_manager.h"
#include "ui/pop_msg.h"
#include "view/manual/frame_manual_monster.h"
#include "world/battle/skill_manager.h"
#include "world/map/map.h"
#include "world/unit/team_manager.h"

namespace {

constexpr char kSpeedupBan[] = "speedup_ban";
constexpr double kHintGap = 10;
constexpr double kHelpSize = 20;

std::string tagOf(const char* prefix, int pos) {
    return prefix + std::to_string(pos);
}

bool switchesForm(const proto::heroInfo& hero) {
    return CsvParser::getCsvData("hero", hero.base_id).integer("is_switch_skill") == 1;
}

/// Only a fixed team's units keep the setting themselves.
Ref<Hero> fixedUnitAt(int pos) {
    return InfoDungeon::isFixedTeam() ? TeamManager::getHeroByPos(pos) : nullptr;
}

void openMonsterCodex() {
    // The codex is opened from the callback of `close`, so that it follows the closing popup.
    PopManager::close([] { FRAME_manual_monster::open(); });
}

}

void FRAME_battle_setup::open() {
    PopManager::open(make<FRAME_battle_setup>());
}

void FRAME_battle_setup::initUI() {
    blockTouches("bg");
    closeButton();
    const auto team = InfoHero::getTeamInPos();
    // Positions count from 1. One without a hero is passed as null, so that its frame is hidden
    // and not left as the layout has it.
    for (int pos = 1; pos <= GameConfig::hero_team_num; ++pos)
        initPosition(pos, team.contains(pos) ? team.at(pos) : nullptr);

    const bool isUnlocked = SkillManager::autoEnabled();
    const std::string remark = isUnlocked ? "label_auto_hint" : "label_auto_disabled";
    removeLabelOnFlag(isUnlocked ? "label_auto_disabled" : "label_auto_hint");
    // The remark's flag is moved next to the finished label before the remark is placed on it:
    // with the label ending at 200, the flag goes to 210.
    flag(remark).x = replaceLabelOnFlag("label_auto")->rect().right() + kHintGap;
    replaceLabelOnFlag(remark);

    initSpeedup();
    // Each option shows the item that grants it, as the abyss's entry does.
    for (const auto& [place, item] :
         {std::pair{"flag_speedup_slot", "speedup_item"}, std::pair{"flag_autopick_slot", "autopick_item"}}) {
        const Row row = CsvParser::getCsvData("config", item);
        createIconOnFlag(place, IconManager::getItemIcon(row["value"]), {.fit = SCALE_TYPE::SMALL});
    }
    removeLabelOnFlag(InfoDungeon::isAutoPick() ? "label_autopick_no" : "label_autopick_yes");

    button("bt_manual_monster", [this] {
        closeSelf();
        openMonsterCodex();
    });
    const std::string help = Localization::getLoneText("FRAME_battle_setup");
    // The button is made in any case and hidden when there is no help text for this screen.
    button("hint", [help] {
        POP_msg::open(help, {.size = kHelpSize, .align = Style::left});
    })->setVisible(!help.empty());
}

void FRAME_battle_setup::refresh() {
    for (const auto& [pos, hero] : InfoHero::getTeamInPos()) showSkill(pos, hero);
}

void FRAME_battle_setup::initPosition(int pos, const HeroRef& hero) {
    for (const char* prefix : {"auto_bg_", "skill_mask_", "auto_selected_"}) show(tagOf(prefix, pos), hero != nullptr);
    if (!hero) return;
    // The mask and the selection mark are raised above label depth, so that what is placed on the
    // flags later does not cover them.
    for (const char* prefix : {"skill_mask_", "auto_selected_"})
        component(tagOf(prefix, pos))->setDepth(kLabelDepth + 1);
    createLabelOnFlag(tagOf("flag_hero_name_", pos), InfoHero::getName(*hero),
                      {.color = InfoHero::getQualityColor(InfoHero::getQuality(*hero)), .noLocal = true});
    createLabelOnFlag(tagOf("flag_type_", pos), getSrcText(switchesForm(*hero) ? "切换形态" : "切换自动"));
    // While automatic skills are locked, a team that is not fixed gets no button, so its settings
    // cannot be changed here.
    if (InfoDungeon::isFixedTeam() || SkillManager::autoEnabled())
        button(tagOf("auto_bg_", pos), [this, pos, hero] { toggle(pos, hero); });
}

void FRAME_battle_setup::showSkill(int pos, const HeroRef& hero) {
    const Ref<Hero> unit = fixedUnitAt(pos);
    // A fixed team's unit holds the current setting, so it is preferred to the hero's record.
    const int setting = (unit ? unit->info : hero)->auto_skill;
    const bool isForm = switchesForm(*hero);
    // For a hero that switches form, `auto_skill` selects the form, and the lookup counts one
    // higher: setting 0 asks for skill 1 and setting 1 for skill 2.
    const int skill = isForm ? InfoHero::getSwitchSkill(*hero, setting + 1) : InfoHero::getSkill(*hero);
    createLabelOnFlag(tagOf("flag_skll_name_", pos), CsvParser::getCsvData("skill", skill).text("name"));
    createIconOnFlag(tagOf("auto_slot_", pos), IconManager::getSkillIcon(skill), {.fit = SCALE_TYPE::SMALL});
    const bool isAuto = unit ? unit->isAutoSkill() : SkillManager::autoEnabled() && setting == 1;
    // A form switch is shown by its skill's name and icon, so it never gets the mark for automatic
    // use.
    show(tagOf("auto_selected_", pos), !isForm && isAuto);
}

void FRAME_battle_setup::toggle(int pos, const HeroRef& hero) {
    // Asks for the opposite of the stored setting: 1 turns off, anything else turns on. The redraw
    // waits for the callback, as the new value is not assumed here.
    if (!InfoDungeon::isFixedTeam())
        return InfoHero::setAutoSkill(hero->id, hero->auto_skill != 1, safeFunc([this] { refresh(); }));
    const Ref<Hero> unit = fixedUnitAt(pos);
    if (!unit) return;
    // An ordinary skill is flipped on the unit first, so the next line reads its new state. A form
    // switch is not flipped here: the next line works out the opposite of its present setting, and
    // `setFixedAutoSkill` is given that.
    if (!switchesForm(*hero)) unit->setAutoSkill(!unit->isAutoSkill());
    const bool isOn = switchesForm(*hero) ? unit->info->auto_skill != 1 : unit->isAutoSkill();
    StageUtils::setFixedAutoSkill(pos, isOn);
    refresh();
}

void FRAME_battle_setup::initSpeedup() {
    const auto ban = [this](const Value& isBanned) {
        // The cookie is written first, because `showSpeedup` reads it back to choose the button.
        Cookie::set(kSpeedupBan, isBanned, true);
        if (Map::current) Map::current->refreshSpeedup();
        showSpeedup();
    };
    // Each button shows the present state and a tap reverses it: "yes" stands there while the
    // speed-up is on, so tapping it sets the ban.
    button("bt_speedup_yes", [ban] { ban(true); });
    button("bt_speedup_no", [ban] { ban(Value()); });
    showSpeedup();
}

void FRAME_battle_setup::showSpeedup() {
    const bool isOffered = InfoDungeon::isSpeedup();
    // Only a stored true counts as a ban; the empty value that the other button writes lifts it.
    const bool isBanned = Cookie::get(kSpeedupBan) == true;
    // Exactly one of the three is visible, whatever the two flags are.
    show("no_speedup", !isOffered);
    show("bt_speedup_yes", isOffered && !isBanned);
    show("bt_speedup_no", isOffered && isBanned);
}
