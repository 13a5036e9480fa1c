#pragma once

#include "model/hero/hero_ref.h"

#include <optional>
#include <vector>

namespace proto {
struct petInfo;
}

/// The teams that stages prescribe. They stay until the next is built.
namespace StageUtils {

/// From a row of "stage_team". The seed fixes names, looks and growth, but not the gear.
void initFixed(int teamID, std::optional<int> seed = {});
std::vector<HeroRef> getFixedHero();
std::vector<Ref<const proto::petInfo>> getFixedPet();
/// The current pet, counted from 1.
int getFixedIndex();
void setFixedIndex(int index);
/// The `auto_skill` of the hero at that position, which no server keeps.
void setFixedAutoSkill(int pos, bool isOn);

}
