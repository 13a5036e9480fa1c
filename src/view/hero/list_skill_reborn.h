#pragma once

#include "model/hero/hero_ref.h"
#include "ui/list_of.h"

#include <map>

/// The two skill branches, 1 and 2, of a job level. A layout has "enc_bg_N", "enc_select_N", "skill_bg_N",
/// "flag_skill_N" and "flag_desc_N" for each.
namespace SkillBranch {

inline constexpr int kCount = 2;

/// The branch that the player has picked on a screen, by job level.
using Choices = std::map<int, int>;

/// A true special hero has the first one only.
int countFor(const proto::heroInfo& hero);
/// What the record holds for that job level; 0 for nothing.
int stored(const proto::heroInfo& hero, int jobLevel);
/// The choice, or else the stored branch.
int chosen(const proto::heroInfo& hero, int jobLevel, const Choices& choices);
/// The skill that the hero would have in the job `baseID`, with `branch` at that job's level.
int skillOf(proto::heroInfo hero, int baseID, int branch);
/// Draws the icons and texts of the branches that the job `baseID` offers the hero.
void show(UILayout& ui, const proto::heroInfo& hero, int baseID);

}

struct BranchRow {
    int level = 0;
    /// The branch that is shown as chosen, and the one that the hero has; 0 for none.
    int index = 0;
    int originalIndex = 0;
    /// The job of that level.
    int baseID = 0;
    /// A copy with the choices of all rows in place.
    HeroRef heroInfo;
    bool disabled = false;
};

/// A hero's job levels, each with its two branches.
class LIST_skill_reborn final : public ListOf<BranchRow> {
public:
    /// For the levels from 1 to `jobLevel`, which may lie beyond the hero's own.
    static std::vector<BranchRow> rowsFor(const proto::heroInfo& hero, int jobLevel,
                                          const SkillBranch::Choices& choices);

    explicit LIST_skill_reborn(const engine::Rect& box);

    struct BranchTaps {
        Callback<void(int skillID)> onSkill;
        /// Anywhere else on the branch.
        Callback<void(const BranchRow& row, int branch)> onBranch;
    };
    void addBranchTaps(BranchTaps taps);

private:
    void onCellInit(UILayout& ui, const Item& row, int index) override;
};
