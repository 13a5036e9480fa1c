#pragma once

#include "base/callback.h"
#include "base/ref.h"

#include <optional>
#include <string>
#include <vector>

class ClipOnMap;
class CombatUnit;
class Value;
struct MapEvent;

/// What the map asks of the screens.
namespace ports {

/// Shows or hides the current HUD, if there is one.
void showMapHud(bool shown);

/// What a plain map character says when its menu opens; absent for any other clip, and for one without a line.
std::optional<std::string> npcOpeningLine(const ClipOnMap& clip);

/// Tells the HUD that a battle has been prepared.
void onBattleReady();
/// Hides the HUD's head strip and makes the rest of it transparent, or brings both back.
void dimMapHud(bool dimmed);

/// The button that the HUD offers while the player stands on a talking spot.
void addInquireNpcUI(const std::string& tag, const Value& info, Callback<void()> onTouch);
void removeInquireNpcUI(const std::string& tag);
void openAside(const std::string& id);
void openDialog(const std::string& id);
void openDustNext(int eventIndex);

}
