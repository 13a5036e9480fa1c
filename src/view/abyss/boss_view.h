#pragma once

#include "runtime/row.h"
#include "ui/ui_layout.h"

// What the screens of the abyss's bosses draw alike.

/// The pictures of those rows of "abyss_neo" in the shape of "stand_mask", each behind the one before.
std::vector<Ref<engine::Sprite>> stackStands(UILayout& ui, const std::string& clippingName,
                                             const std::vector<Row>& bosses);
/// The look of a boss that is still to come.
void dimStand(const Ref<engine::Sprite>& stand);

/// "flag_score" and "flag_score_boss", and the first scores against that boss: "flag_score_my_first" and, when the
/// server has told it, "flag_score_average".
void showBossScores(UILayout& ui, int areaID, std::optional<int> neoIndex, int layer);
