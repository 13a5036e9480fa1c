/*
 * Runs one story event by finding its code in the families of handlers and calling it with the
 * event's parameters. Args turns the texts into numbers, tiles and units, and throws Unresolved
 * when one cannot be used. runEvent catches that, logs it and lets the script go on.
 */
#include "world/story/drama_code.h"

#include "runtime/cell.h"
#include "runtime/log.h"
#include "runtime/notify.h"
#include "world/map/map.h"
#include "world/story/drama_manager.h"
#include "world/unit/player.h"

#include <numbers>

namespace DramaManager {
namespace {

// The families are searched in this order, so if two hold the same name, the earlier one wins.
const Code* findCode(std::string_view name) {
    for (const auto family : {flowCodes(), tileMarkCodes(), mapCodes(), movementCodes(), lookCodes(), battleCodes(),
                              overlayCodes(), guideCodes()}) {
        if (const auto code = std::ranges::find(family, name, &Code::name); code != family.end()) return &*code;
    }
    return nullptr;
}

/// False if the fast-forward passes the code over.
bool meetSkip(OnSkip rule) {
    if (!isSkiping() || rule == OnSkip::kRun) return true;
    // A kStop code is passed over in a trunk skip; in any other skip it falls through, ends the
    // skip and runs.
    if (rule == OnSkip::kPassOver || isTrunkSkip()) return false;
    cancelSkip();
    return true;
}

}

void runEvent(const DramaScript::Event& event) {
    const Code* code = findCode(event.code);
    if (!code) return Log::warn("story {}: there is no code {}", playingName(), event.code);
    if (!meetSkip(code->onSkip)) return;
    try {
        return code->run(Args(event.param));
    } catch (const Unresolved& missing) {
        Log::warn("story {}: {} cannot use {}", playingName(), event.code, missing.what);
    } catch (const std::exception& error) {
        reportError(error);
    }
    // Reached only after a failure, as a handler that succeeds has returned above. The handler may
    // have stopped halfway, and the script must not stay frozen.
    setFreeze(false);
}

void onNextEvent(EventName name, Callback<void()> then) {
    // Registered on the map, so theMap throws Unresolved here if there is none.
    notify::safeRegisterOnce(theMap().get(), name, std::move(then));
}

Ref<Map> theMap() {
    if (!Map::current) throw Unresolved{"the map"};
    return Map::current.lock();
}

Ref<Player> thePlayer() {
    if (!Player::current) throw Unresolved{"the player"};
    return Player::current.lock();
}

void Args::reject(std::size_t index) const {
    // Uses the text overload with a fallback, as the other would call reject again for a missing
    // parameter. Index 0 is reported as parameter 1.
    throw Unresolved{fmt::format("its parameter {}, \"{}\"", index + 1, text(index, ""))};
}

const std::string& Args::text(std::size_t index) const {
    if (!has(index)) reject(index);
    return params_[index];
}

std::string Args::text(std::size_t index, std::string_view fallback) const {
    return has(index) ? params_[index] : std::string(fallback);
}

std::optional<double> Args::numberIf(std::size_t index) const {
    return toNumber(text(index, ""));
}

double Args::number(std::size_t index) const {
    // The test is for a value being there, so a written 0 is accepted.
    return *found(numberIf(index), index);
}

double Args::positive(std::size_t index) const {
    if (number(index) <= 0) reject(index);
    return number(index);
}

int Args::integer(std::size_t index) const {
    return toInteger(number(index));
}

double Args::radians(std::size_t index) const {
    // 180 becomes pi. This uses the fallback form, so it does not throw.
    return number(index, 0) * std::numbers::pi / 180;
}

Ref<Tile> Args::tile(std::size_t index) const {
    return found(parseTile(text(index)), index);
}

TilePos Args::tilePosition(std::size_t index) const {
    return *found(parseTilePosition(text(index)), index);
}

MapPoint Args::tileCenter(std::size_t index) const {
    return *found(parseTileToMap(text(index)), index);
}

MapPoint Args::mapPoint(std::size_t index) const {
    return *found(parseMapPosition(text(index)), index);
}

Ref<ClipOnMap> Args::clip(std::size_t index) const {
    return found(parseUnit(text(index)), index);
}

Ref<Tile> Args::unitTile(std::size_t index) const {
    // Fails in two ways: the unit is not found, or it stands on no tile.
    return found(clip(index)->tile, index);
}

MapPoint Args::unitPosition(std::size_t index) const {
    return *found(parseUnitPosition(text(index)), index);
}

}
