#pragma once

#include "base/callback.h"
#include "base/ref.h"
#include "engine/geometry.h"
#include "runtime/hud_area.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class UILayout;
class Value;
struct WaveListEntry;
struct rewardInfo;
namespace DmgCount {
struct Sums;
}
namespace engine {
class Node;
}

/// The HUDs of the map scene: the one for walking, the battle's, and the resource strip. Answered by view/hud, in
/// view/ports/hud.cpp. Whatever is for a HUD does nothing without one.
namespace ports {

// ---- The HUD that is shown

/// The main HUD, which pop-ups dim; absent in a scene without one.
Ref<engine::Node> mainHud();
/// Shows or hides the current HUD.
void showMapHud(bool shown);
/// What the shown HUD takes of the screen. Whatever must stay clear of it reads this one answer: the rings, the words
/// of characters and of the tutorial, the marks of the way, and the camera. Empty without a shown HUD; with `only`, the
/// lists but those asked for are empty too.
HudArea hudArea(HudArea::Only only = HudArea::Only::All);
/// Hides the HUD's head strip and makes the rest of it transparent, or brings both back.
void dimMapHud(bool dimmed);
/// Tells the HUD that a battle has been prepared.
void onBattleReady();

// ---- The HUD for walking

/// Absent outside a map scene.
Ref<UILayout> adventureUI();
void stopControl();
void setExitButtonVisible(bool visible);
void playMapBgm();
/// Where on the screen the bag button "bt_bag" is.
engine::Vec2 bagButtonPosition();
/// Where on the screen the buttons of the open ring and their bubbles stand; none while no ring is open or the open one
/// is hidden.
std::vector<engine::Rect> openRingBoxes();
/// Where on the screen the unit that the open ring is for stands, as the gate's arch; none while no ring is open, the
/// open one is hidden or its unit is out of sight.
std::optional<engine::Rect> openRingUnitBox();
/// The notes that a screen open beside a character lays over the map it frames; none while no such screen is open.
std::vector<engine::Rect> openPanelNotes();
/// The panels of a screen open beside a character, which the words said on the map it frames keep clear of; none while
/// no such screen is open.
std::vector<engine::Rect> openPanelBoxes();
/// The notices that stand over the map for a moment, as the title of the banner of a finished quest or the titled bar
/// of a campfire or of a held button, which the words said on the map keep clear of while they show; none while none
/// shows.
std::vector<engine::Rect> shownNotices();
/// The button that a HUD may offer while the player stands on a talking spot. Neither map HUD offers one, so these do
/// nothing, and stepping on such a spot opens nothing.
void addInquireNpcUI(const std::string& tag, const Value& info, Callback<void()> onTouch);
void removeInquireNpcUI(const std::string& tag);

/// The entries burst out of a point of the map, and fly to the resource strip.
void popItems(engine::Vec2 center, const std::vector<rewardInfo>& items, const Callback<void()>& onComplete);
struct Coins {
    int baseId = 0;
    std::int64_t num = 0;
    std::string customPic; ///< in place of the item's icon
};
void flyCoins(engine::Vec2 center, const std::vector<Coins>& items, const Callback<void()>& onComplete = {});

// ---- The resource strip. A locked counter keeps its number until what is flying to it has landed.

void lockResource(int itemID);
void unlockResource(int itemID);
/// Gives the item a counter for a while, if it has none.
void prepareTempResource(int itemID);
void lockAllResources();
void unlockAllResources();

/// The strip's cell for an item that is on its way there.
struct ResourceLanding {
    engine::Vec2 position;
    double iconScale = 1;
    /// Adds the count to the cell, and tells the strip that this flight is over.
    Callback<void(std::int64_t num)> land;
};
ResourceLanding readyResourceFly(std::int64_t itemId);

// ---- The battle's HUD

void refreshWaveList(const std::vector<WaveListEntry>& waves);
/// Marks the first of them as about to enter.
void prepareNextWave();
/// The developer's damage meter.
void startDamageCount();
void stopDamageCount();

enum class DamageHud { kBattle, kMap };
/// Shows each hero's and pet's share on its head, if that HUD is there.
void showDamageMeter(DamageHud hud, const DmgCount::Sums& sums);

}
