#pragma once

/// The screens that the battle HUD opens.
namespace BattleHudLinks {

void openAttrDebug();

}
