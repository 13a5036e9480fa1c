#pragma once

#include "base/callback.h"
#include "base/ref.h"
#include "rules/map_event.h"
#include "rules/tile_pos.h"
#include "runtime/event_listener.h"
#include "world/map/map_point.h"

#include <optional>
#include <string>
#include <vector>

class ClipOnMap;

/// Plays story scripts, "res/drama/<name>.json", one at a time on the scene's clock. "drama_over" tells that one has
/// ended, before its completion runs. docs/story.md lists the codes.
namespace DramaManager {

/// A script has ended, before its completion runs.
inline constexpr EventName kOver{"drama_over"};
/// Raised by the scripts of the first hour, which the HUD answers with a screen.
inline constexpr EventName kOpenNickname{"drama_open_nickname"};
inline constexpr EventName kOpenTavern{"drama_open_tavern"};

/// Carries whether the script now stands still.
inline constexpr Signal<bool> kFreeze{"drama_freeze"};
/// The freeze tag of every code that waits.
inline constexpr char kDefaultTag[] = "_default";

/// A story is playing.
inline bool opening = false;

struct Start {
    /// "name:120" starts at that frame, whatever `startIndex` says.
    std::string name;
    int startIndex = 0;
    /// The first script of a chain.
    std::string superName;
    /// Only runs if the script plays to its end.
    Callback<void()> onComplete;
    /// The map event that started it. Tiles in the script count from the corner of that event's room.
    MapEventRef eventData;
    /// With either of these it takes the place of a script that is playing, which ends without a word.
    bool isReset = false;
    bool isBranch = false;
    bool isRecover = false;
};

/// What `start` answers. A script is refused while another is playing, for a broken file, and with `ui_clear=1` under
/// a pop-up: only the last is `underPopUp`.
struct Started {
    bool started = false;
    bool underPopUp = false;

    explicit operator bool() const { return started; }
};

/// Its first events run in the next frame.
Started start(Start how);
Started start(const std::string& name, Callback<void()> onComplete = {}, const MapEventRef& event = {});
/// For developers: breaks off whatever plays, and enters the script's map first.
void testStart(Start how);
/// With `isFinish` its completion runs.
void over(bool isFinish);

/// Empty while none is playing.
std::string playingName();
/// The name of the first script of the chain.
std::string getRealName();

/// The script stands still while any tag is held, and goes on within the call that removes the last.
void setFreeze(bool on, const std::string& tag = kDefaultTag);
/// Whether a tag is held: the script waits for one of its codes to finish, for the player, or for the server.
bool isFrozen();
/// For the listener of a "pause-notify", when it is done. The curtain comes back.
void resumeFromEvent();

// ---- Fast-forward

/// An event of a script: its frame, and its place in that frame's group, from 1.
struct EventPlace {
    int frame = 0;
    int index = 0;

    bool operator==(const EventPlace&) const = default;
};

/// Plays on unseen, all within this call: to the end, to `target`, or to a code that needs the player or the server.
/// A trunk-back replay passes such codes over. Nothing happens during a battle.
void skip(std::optional<EventPlace> target = {}, bool isTrunkBack = false);
void cancelSkip();
bool isSkiping();
bool isTrunkSkip();

// ---- Branches: side scripts on a map of their own

/// From "go-branch" until the next script that is no branch starts.
bool isBranch();
/// Enters the run's map again, where the trunk goes on after its "go-branch".
void backToTrunk();
/// From `backToTrunk` until the scene goes. A way back lost with the line is taken again once the line is back.
bool isReturningToTrunk();
/// The action runs once the next map has been entered; the last one put runs first.
void putRecoverFunc(Callback<void()> action);
/// Runs one such action. False if there is none.
bool recover();

// ---- What others leave for the next script. Each stays until it is set again.

void presetEventID(int eventIndex);
/// The tile "preset".
void presetTile(TilePos tile);
/// The unit "preset", which is only a place to look at or turn to.
void presetUnit(MapPoint position);
void presetUnit(const Ref<ClipOnMap>& unit);
std::optional<MapPoint> getPresetUnit();
/// What "{1}", "{2}" ... stand for in the paths that hints point at.
void presetHintReplace(std::vector<int> values);
const std::vector<int>& getHintReplace();

/// When the scene goes.
void clear();
/// Before a map is entered again: also ends the battle. Nobody is told.
void clearOnRetry();

}
