#pragma once

namespace DmgCount {
struct Sums;
}

/// What the damage statistics ask of the HUDs.
namespace DmgCount::ports {

enum class Hud { kBattle, kMap };

/// Shows each hero's and pet's share on its head, if that HUD is there.
void showMeter(Hud hud, const Sums& sums);

}
