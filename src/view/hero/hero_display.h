#pragma once

#include "model/hero/hero_ref.h"
#include "ui/ui_layout.h"

class AttrSet;
class Hero;
namespace CombatAttr {
struct HeroOptions;
}

/// What the screens that present a hero draw alike. Each names the places that it fills.
namespace HeroDisplay {

using proto::heroInfo;

/// "flag_name", in the colour of the hero's quality.
void showName(UILayout& ui, const heroInfo& hero);

/// The row of "hero_affix"; absent for a hero without a personality.
Row affixOf(const heroInfo& hero);
/// Empty for a hero without a personality.
std::string affixName(const heroInfo& hero);
/// "flag_job_affix", whose text takes the job, the personality and the level. The button "affix_hint" stands before it,
/// for a hero with a personality.
void showJobLine(UILayout& ui, const heroInfo& hero);

/// The final values.
AttrSet attributesOf(const heroInfo& hero, const CombatAttr::HeroOptions& options);
AttrSet attributesWithoutPets(const heroInfo& hero);
/// "flag_attr_rank_N", "flag_attr_N" and "flag_attr_value_N" for the main attributes, with `suffix` after each tag.
void showAttributes(UILayout& ui, const heroInfo& hero, const AttrSet& values, const std::string& suffix = {});

/// The icon on "slot_skill" under the frame "skill_mask", and the name on "flag_skill_name". Returns the icon.
Ref<engine::Node> showSkill(UILayout& ui, int skillID);

/// The hero's stars, or its peak stars, centred on the component `tag`.
void showStars(UILayout& ui, const heroInfo& hero, const std::string& tag = "star");

/// An undressed figure that faces the viewer, on a stage of its own at the centre of "flag_unit".
Ref<Hero> createFigure(UILayout& ui, double scale);

}
