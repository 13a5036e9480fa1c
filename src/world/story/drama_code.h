#pragma once

#include "base/callback.h"
#include "base/error.h"
#include "base/ref.h"
#include "runtime/event_name.h"
#include "world/map/map_point.h"
#include "world/story/drama_references.h"
#include "world/story/drama_script.h"

#include <optional>
#include <span>
#include <string>

class Map;
class Player;
class Unit;
namespace engine {
class Node;
}

/// What the handlers of the story codes are made of. Only for the script player's own sources.
namespace DramaManager {

/// Something that an event names is not there. The event is logged and left, and the script goes on.
struct Unresolved {
    std::string what;
};

/// The parameters of an event, counted from 0. Where there is no fallback, a missing or bad one is `Unresolved`, so a
/// handler reads all that it needs before it changes anything.
class Args {
public:
    explicit Args(const std::vector<std::string>& params) : params_(params) {}

    bool has(std::size_t index) const { return index < params_.size() && !params_[index].empty(); }
    bool isOn(std::size_t index) const { return text(index, "") == "1"; }

    const std::string& text(std::size_t index) const;
    std::string text(std::size_t index, std::string_view fallback) const;
    std::optional<double> numberIf(std::size_t index) const;
    double number(std::size_t index) const;
    double number(std::size_t index, double fallback) const { return numberIf(index).value_or(fallback); }
    double positive(std::size_t index) const;
    int integer(std::size_t index) const;
    /// Written in degrees; 0 when absent.
    double radians(std::size_t index) const;

    Ref<Tile> tile(std::size_t index) const;
    TilePos tilePosition(std::size_t index) const;
    MapPoint tileCenter(std::size_t index) const;
    MapPoint mapPoint(std::size_t index) const;

    Ref<ClipOnMap> clip(std::size_t index) const;
    template <class Kind = Unit>
    Ref<Kind> unit(std::size_t index) const {
        return found(clip(index).as<Kind>(), index);
    }
    Ref<Tile> unitTile(std::size_t index) const;
    /// Here "preset" is a unit too.
    MapPoint unitPosition(std::size_t index) const;

private:
    template <class Maybe>
    Maybe found(Maybe value, std::size_t index) const {
        if (!value) reject(index);
        return value;
    }
    [[noreturn]] void reject(std::size_t index) const;

    const std::vector<std::string>& params_;
};

/// What a fast-forward does with a code.
enum class OnSkip {
    kRun,
    kPassOver,
    /// It needs more than time: a player's skip ends here, and a trunk-back replay passes it over.
    kStop,
};

struct Code {
    std::string_view name;
    void (*run)(const Args& args);
    OnSkip onSkip = OnSkip::kRun;
};

std::span<const Code> flowCodes();
std::span<const Code> tileMarkCodes();
std::span<const Code> mapCodes();
std::span<const Code> movementCodes();
std::span<const Code> lookCodes();
std::span<const Code> battleCodes();
std::span<const Code> overlayCodes();
std::span<const Code> guideCodes();

/// For codes that scripts may hold, though nothing in the game answers to them.
inline void ignore(const Args&) {}

/// Whatever goes wrong is logged, and does not leave the script waiting.
void runEvent(const DramaScript::Event& event);

using Resume = Callback<void()>;
/// Makes the script wait until the result is called. That does nothing once the script has been moved on otherwise.
[[nodiscard]] Resume wait();
/// Calls `then` the next time that the event is raised, unless the map goes first.
void onNextEvent(EventName name, Callback<void()> then);

/// Shows or hides the curtain of a script that has one.
void showCurtain(bool shown);
void goBranch(const std::string& name);

/// Both are `Unresolved` when there is none.
Ref<Map> theMap();
Ref<Player> thePlayer();

}
