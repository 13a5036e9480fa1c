#pragma once

#include "model/drop/reward_info.h"
#include "ui/list.h"
#include "view/common/side_panel.h"

#include <optional>
#include <string>
#include <vector>

/// A list of skills beside the building that teaches them. The party is out of sight while it is open.
class SkillLadderPanel : public SidePanel {
protected:
    using SidePanel::SidePanel;

    void initUI() override;
    void onClose() override;
};

/// The cells of such a list, in the template `skill_rung`.
namespace SkillLadder {

struct Rung {
    rewardInfo skill;
    std::string name;
    int level = 0;
    int max = 0;
    /// What the next level costs, or the translated text that says why there is none to be had.
    std::variant<ItemCount, std::string> next;
    /// The size that the names of the whole list share, from `nameSize`; absent, the layout's.
    std::optional<double> nameSize;
};
/// The largest size, up to the layout's, at which every one of `names` fits the name's place of `cell`.
double nameSize(UILayout& cell, const std::vector<std::string>& names);
void show(UILayout& cell, const Rung& rung);
/// Hides all but the slot, or brings it back.
void setLifted(UILayout& cell, bool isLifted);

std::string atMaximum();
std::string waitsFor(const std::string& building, int level);

/// Answers a tap: the slot opens the description, the button raises the skill, and the cost opens its item.
void routeTap(const List& list, const ListEvent& tap, const Callback<void()>& describe, const Callback<void()>& raise);

/// Fills "flag_icon", "flag_name" and "flag_desc" of a description pop-up from the row.
void showDescription(UILayout& popUp, const rewardInfo& skill, const Row& row);

}
