/*
 * Shows a hero's job levels with the two skill branches of each, and reports taps on them.
 * rowsFor() lays the player's choices over the stored branches and puts the result into one hero
 * copy that the rows share. The cells draw skills from that copy, and the markers compare the
 * chosen branch with the stored one. The SkillBranch functions hold the rules on their own, so
 * they also work without the list.
 */
#include "view/hero/list_skill_reborn.h"

#include "model/hero/info_hero.h"
#include "runtime/csv_parser.h"
#include "runtime/icon_manager.h"
#include "view/hero/hero_screen_common.h"

using HeroScreen::numbered;

namespace {

constexpr double kOpaque = 255;
constexpr double kDimmed = 100;
constexpr double kStoredMarkerOpacity = 80;

// The chosen branch is opaque, and the stored one stays faintly visible when the choice differs:
// with index 2 and originalIndex 1, branch 1 gets 80 and branch 2 gets 255. A stored 0 matches no
// branch, as they count from 1. A true special hero shows branch 1 as chosen, whatever the row
// says.
double markerOpacity(const BranchRow& row, int branch) {
    if (InfoHero::isTrueSp(*row.heroInfo)) return branch == 1 ? kOpaque : 0;
    if (branch == row.index) return kOpaque;
    return branch == row.originalIndex ? kStoredMarkerOpacity : 0;
}

}

namespace SkillBranch {

int countFor(const proto::heroInfo& hero) {
    return InfoHero::isTrueSp(hero) ? 1 : kCount;
}

int stored(const proto::heroInfo& hero, int jobLevel) {
    return static_cast<int>(proto::getField(hero, numbered("skill_enc_", jobLevel)).integer());
}

int chosen(const proto::heroInfo& hero, int jobLevel, const Choices& choices) {
    const auto choice = choices.find(jobLevel);
    return choice != choices.end() ? choice->second : stored(hero, jobLevel);
}

// Works on its own copy, taken by value. `base_id` is set first because the job level, which picks
// the slot of `skill_enc` to write, is then read from the new job and not from the hero's present
// one.
int skillOf(proto::heroInfo hero, int baseID, int branch) {
    hero.base_id = baseID;
    hero.skill_enc[InfoHero::getJob(hero).integer("job_level")] = branch;
    return InfoHero::getSkill(hero);
}

void show(UILayout& ui, const proto::heroInfo& hero, int baseID) {
    for (int branch = 1; branch <= kCount; ++branch) {
        const std::string icon = numbered("flag_skill_", branch);
        const std::string desc = numbered("flag_desc_", branch);
        const bool isOffered = branch <= countFor(hero);
        const Row skill = isOffered ? CsvParser::findCsvData("skill", skillOf(hero, baseID, branch)) : Row{};
        ui.show(numbered("skill_bg_", branch), isOffered);
        // The old icon and text go before the check below, so a branch that is not offered, or
        // whose skill has no row, is left blank and keeps nothing from an earlier drawing.
        ui.removeIconOnFlag(icon);
        ui.removeLabelOnFlag(desc);
        if (!skill) continue;
        ui.createIconOnFlag(icon, IconManager::getSkillIcon(skill.id()), {.fit = SCALE_TYPE::FILL});
        ui.createLabelOnFlag(desc, skill.text("desc_advance"));
    }
    ui.show("label_sp", InfoHero::isTrueSp(hero));
}

}

// For job level 3 with stored branches 1, 2, 0 and the choice 3 -> 1, the rows get index 1, 2, 1
// and originalIndex 1, 2, 0. `jobs` is looked up by the level itself, starting at 1.
std::vector<BranchRow> LIST_skill_reborn::rowsFor(const proto::heroInfo& hero, int jobLevel,
                                                  const SkillBranch::Choices& choices) {
    const auto jobs = InfoHero::getJobTree(InfoHero::getJobLevelCSV(hero.base_id, jobLevel).id());
    // One copy serves the whole result. The loop goes on writing to it after the first rows
    // already point to it, so its branches are complete only once the loop has ended.
    const auto copy = make<proto::heroInfo>(hero);
    std::vector<BranchRow> rows;
    for (int level = 1; level <= jobLevel; ++level) {
        const int branch = SkillBranch::chosen(hero, level, choices);
        copy->skill_enc[level] = branch;
        rows.push_back({.level = level,
                        .index = branch,
                        .originalIndex = SkillBranch::stored(hero, level),
                        .baseID = checkedAt(jobs, level),
                        .heroInfo = copy});
    }
    return rows;
}

LIST_skill_reborn::LIST_skill_reborn(const engine::Rect& box)
    : ListOf(box, {.cell = "cell_skill_reborn", .extent = 110, .topSpace = 5, .bottomSpace = 5, .noEmptyText = true}) {}

void LIST_skill_reborn::addBranchTaps(BranchTaps taps) {
    setTapGroup();
    addTap([this, taps = std::move(taps)](const Event& tap) {
        const BranchRow& row = tap.data;
        const auto isHit = [&](const char* area, int branch) {
            return tap.ui->hitTestByComponent(numbered(area, branch), toScreen(tap.point), true);
        };
        // The skill areas lie on the branch backgrounds, so they are asked first.
        const int offered = SkillBranch::countFor(*row.heroInfo);
        for (int branch = 1; branch <= offered; ++branch) {
            if (isHit("skill_bg_", branch))
                return taps.onSkill(SkillBranch::skillOf(*row.heroInfo, row.baseID, branch));
        }
        // Reached only when no skill area was hit. Both loops stop at the offered count, so a true
        // special hero's second branch does not respond, and a tap outside these areas calls
        // nothing.
        for (int branch = 1; branch <= offered; ++branch) {
            if (isHit("enc_bg_", branch)) return taps.onBranch(row, branch);
        }
    });
}

void LIST_skill_reborn::onCellInit(UILayout& ui, const Item& row, int) {
    SkillBranch::show(ui, *row.heroInfo, row.baseID);
    for (int branch = 1; branch <= SkillBranch::kCount; ++branch) {
        ui.component(numbered("enc_bg_", branch))->setOpacity(kDimmed);
        ui.component(numbered("enc_select_", branch))->setOpacity(markerOpacity(row, branch));
    }
    ui.setOpacity(row.disabled ? kDimmed : kOpaque);
}
