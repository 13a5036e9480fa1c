#pragma once

#include "model/hero/hero_ref.h"
#include "runtime/row.h"
#include "ui/ui_layout.h"
#include "world/clip/portrait_manager.h"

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

/// A mugshot in the middle of the flag, in place of the one before; without a scale, the head fills its width.
Ref<engine::Node> showPortrait(UILayout& ui, const std::string& tag, const heroInfo& hero,
                               const PortraitOptions& options);

/// A slot on "flag_slot", the name on "flag_name", and the icon of the job's skill on "flag_skill".
void showSummary(UILayout& ui, const HeroRef& hero);

/// The row of "hero_affix"; absent for a hero without a personality.
Row affixOf(const heroInfo& hero);
/// Empty for a hero without a personality.
std::string affixName(const heroInfo& hero);
/// "flag_job_affix", whose text takes the job, the personality and the level. The button "affix_hint" stands before it,
/// for a hero with a personality.
void showJobLine(UILayout& ui, const heroInfo& hero, bool isHintAbove = false);

/// The final values.
AttrSet attributesOf(const heroInfo& hero, const CombatAttr::HeroOptions& options);
AttrSet attributesWithoutPets(const heroInfo& hero);
/// "flag_attr_rank_N", "flag_attr_N" and "flag_attr_value_N" for the main attributes, with `suffix` after each tag.
void showAttributes(UILayout& ui, const heroInfo& hero, const AttrSet& values, const std::string& suffix = {});

/// The icon on "slot_skill" under the frame "skill_mask", and the name on "flag_skill_name". Returns the icon.
Ref<engine::Node> showSkill(UILayout& ui, int skillID);

/// The hero's stars, or its peak stars, centred on the component `tag`.
void showStars(UILayout& ui, const heroInfo& hero, const std::string& tag = "star");

/// A figure that faces the viewer, on a stage of its own at the centre of the flag. Dress it next.
Ref<Hero> createFigure(UILayout& ui, double scale, const std::string& tag = "flag_unit");
/// The same figure standing on the bottom middle of the flag.
Ref<Hero> createStandingFigure(UILayout& ui, double scale, const std::string& tag = "flag_unit");
/// With `noDust` the figure shows the record as it is, also where the dust season has a copy of the hero.
void dress(Hero& figure, const HeroRef& hero, bool noDust = false);

/// Opens a pop-up of the hero screen, with all that is behind it darkened.
void openOverDarkness(const Ref<UILayout>& popUp);

}
