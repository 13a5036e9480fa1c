/*
 * Gives monster scripts their view of a CombatUnit and runs the functions those scripts supply.
 * The first wrap() builds one class description from the getters, the setter and the two method
 * tables, and sets the script globals Random and ClipOnMap on the way. A script's call reaches a
 * unit through method(), which hands the body the unit and the arguments by position. Functions
 * that a script leaves for later go the other way, through later() into call(). An error caught in
 * call() costs the unit its script and undoes the states listed there.
 */
#include "world/unit/unit_script.h"

#include "runtime/log.h"
#include "runtime/random.h"
#include "world/clip/unit_effect.h"
#include "world/map/map.h"
#include "world/unit/combat_unit.h"

namespace UnitScript {
namespace {

using engine::ScriptValue;

/// What a script passed, counted from 0; nil past the end.
struct Args {
    ScriptValue operator[](std::size_t index) const { return engine::script::argument(values, index); }
    // Nullopt for a missing or non-numeric argument, so the unit can tell a value that was left
    // out from a real 0, as in aiSetSkillCD with one argument.
    std::optional<double> numberIf(std::size_t index) const {
        return (*this)[index].isNumber() ? std::optional((*this)[index].number()) : std::nullopt;
    }

    // A reference, so an Args must not outlive the call. What has to last longer, such as a
    // callback, is captured by value in later().
    const engine::ScriptArgs& values;
};

using Self = CombatUnit&;

/// A method from a function of the unit and the arguments, with or without a result.
template <class Body>
auto method(Body body) {
    // The cast is unchecked. It holds because wrap() attaches this class to CombatUnit references
    // alone.
    return [body](Object& object, const engine::ScriptArgs& values) -> ScriptValue {
        // A void body has no value to convert to ScriptValue, so it needs its own branch, which
        // answers nil.
        if constexpr (std::is_void_v<std::invoke_result_t<Body, Self, Args>>) {
            body(static_cast<Self>(object), Args{values});
            return {};
        } else {
            return body(static_cast<Self>(object), Args{values});
        }
    };
}

template <class Body>
auto getter(Body body) {
    return [body](Object& object) -> ScriptValue { return body(static_cast<Self>(object)); };
}

/// A script's function for later. It does not run once the unit has died.
auto later(Self unit, const ScriptValue& function) {
    // The weak reference keeps a pending callback from holding the unit in memory, and the lock
    // keeps the unit alive while the function runs.
    return [self = weakOf(&unit), function](auto... args) {
        if (const auto alive = self.lock(); alive && !alive->isDead()) call(*alive, function, {args...});
    };
}

ScriptValue pointOf(double x, double y) {
    // The table does not say what it measures: `tile` and findPath fill it with tile columns and
    // rows, getCenter with the unit's centre. tileOf() reads x and y as a column and a row.
    return ScriptValue::table({{"x", x}, {"y", y}});
}

SpacePoint spacePointOf(const ScriptValue& point) {
    return {point["x"].number(), point["y"].number(), point["z"].number()};
}

Ref<Tile> tileOf(Self unit, const ScriptValue& place) {
    return unit.map->getTile(place["x"].integer(), place["y"].integer());
}

SkillTarget targetOf(const ScriptValue& target) {
    // The table test comes first, so a table is taken as a point on the map and anything else is
    // asked for a unit.
    if (target.isTable()) return MapPoint{target["x"].number(), target["y"].number()};
    return target.as<CombatUnit>();
}

bool isWalkable(Self unit, const ScriptValue& place) {
    const auto tile = tileOf(unit, place);
    // A place without a tile counts as not walkable.
    return tile && tile->getWalkable(unit.walkLevel, &unit);
}

/// To the tile, or with `endsAt` to the first one that this function accepts. Nil without a way.
ScriptValue findPath(Self unit, const ScriptValue& goal, const ScriptValue& endsAt) {
    const auto end = tileOf(unit, goal);
    if (!unit.tile || !end) return {};
    PathOptions options{.walkLevel = unit.walkLevel, .size = unit.size, .occupiedCheckUnit = &unit};
    if (endsAt.isFunction()) {
        // This calls the script directly, not through call(), so an error in it passes up through
        // the path search to whoever called into the script. Capturing by reference is enough
        // because the options are used only within this function.
        options.endTileMap = [&](const Tile& tile) { return endsAt.call({pointOf(tile.x, tile.y)}).isSet(); };
    }
    engine::ScriptArgs steps;
    for (const auto& tile : unit.map->findPath(unit.tile, end, options)) steps.push_back(pointOf(tile->x, tile->y));
    // An empty path becomes nil, not an empty list. Otherwise the steps have the same x and y form
    // that goPath() reads back.
    return steps.empty() ? ScriptValue() : ScriptValue::list(steps);
}

bool goPath(Self unit, const ScriptValue& steps) {
    Path tiles;
    for (const ScriptValue& step : steps.items()) tiles.push_back(tileOf(unit, step));
    return !tiles.empty() && unit.goPath(std::move(tiles));
}

void place(Self unit, SpacePoint at) {
    // The height is set before draw() runs, because draw() is handed only x and y.
    unit.z = at.z;
    unit.draw(at.x, at.y, true);
}

void addBattleMethods(engine::ScriptClass& kind) {
    const auto nothing = method([](Self, Args) {});
    kind.methods.insert({
        {"aiThinkFreeze", method([](Self unit, Args args) { unit.aiThinkFreeze(args[0].isSet()); })},
        {"aiCheckSkillReady", method([](Self unit, Args args) { return unit.aiCheckSkillReady(args[0].integer()); })},
        {"aiSetSkillCD", method([](Self unit, Args args) { unit.aiSetSkillCD(args[0].integer(), args.numberIf(1)); })},
        {"aiCastSkill", method([](Self unit, Args args) { unit.aiCastSkill(args[0].integer(), targetOf(args[1])); })},
        {"aiGetTargetFar", method([](Self unit, Args) { return wrap(unit.aiGetTargetFar()); })},
        {"aiGetTargetRandom", nothing},
        {"aiGetEnemies", nothing},
        {"aiGetFriends", nothing},
        {"isSkillFree", method([](Self unit, Args) { return unit.isSkillFree(); })},
        {"setUndeadable", method([](Self unit, Args args) { unit.setUndeadable(args[0].isSet()); })},
        {"die", method([](Self unit, Args) { unit.die(); })},
        {"markTime", method([](Self unit, Args args) { return unit.markTime(args[0].text()); })},
        {"timeMark", method([](Self unit, Args args) {
             const auto frame = unit.timeMark(args[0].text());
             // The test is on the optional, not on the number, so a mark made at frame 0 is
             // returned as 0 and only a missing mark gives nil.
             return frame ? ScriptValue(*frame) : ScriptValue();
         })},
        {"openWeakPoint", method([](Self unit, Args args) {
             // The script may leave the third argument out: later() then wraps nil, and call()
             // ignores what is not a function.
             unit.openWeakPoint(args[0].number(), args[1].number(), [onBreak = later(unit, args[2])] { onBreak(); });
         })},
        {"closeWeakPoint", method([](Self unit, Args args) { unit.closeWeakPoint(args[0].isSet()); })},
        {"addWeakpointValue", method([](Self unit, Args args) { unit.addWeakpointValue(args[0].number()); })},
    });
}

void addBodyMethods(engine::ScriptClass& kind) {
    kind.methods.insert({
        {"getCenter", method([](Self unit, Args) { return pointOf(unit.getCenter().x, unit.getCenter().y); })},
        {"isWalkable", method([](Self unit, Args args) { return isWalkable(unit, args[0]); })},
        {"findPath", method([](Self unit, Args args) { return findPath(unit, args[0], args[1]); })},
        {"goPath", method([](Self unit, Args args) { return goPath(unit, args[0]); })},
        {"stop", method([](Self unit, Args) { unit.stop(); })},
        {"place", method([](Self unit, Args args) { place(unit, spacePointOf(args[0])); })},
        {"move",
         method([](Self unit, Args args) { unit.getEffectGen()->move(args[0].number(), spacePointOf(args[1])); })},
        {"toHighLayer", method([](Self unit, Args) { unit.changeLayer(*unit.map->highLayer); })},
        {"hide", method([](Self unit, Args) { unit.setHidden("script", true); })},
        {"setAction", method([](Self unit, Args args) { unit.setAction(args[0].text()); })},
        {"castEffect", method([](Self unit, Args args) { unit.playEffect(args[0].text()); })},
        {"partAction", method([](Self unit, Args args) {
             unit.getEffectGen()->partAction(
                 args[0].text(), args[1].integer(), args[2].integer(), args.numberIf(3),
                 [onFrame = later(unit, args[4])](int frame) { onFrame(frame); },
                 [onComplete = later(unit, args[5])] { onComplete(); });
         })},
        {"partActionStop", method([](Self unit, Args) { unit.getEffectGen()->partActionStop(); })},
    });
}

/// The script keeps it alive through its functions.
ScriptValue newGenerator(const engine::ScriptArgs& seed) {
    const auto random = make<Random>(Args{seed}[0].number());
    const auto getInt = [random](const engine::ScriptArgs& values) -> ScriptValue {
        // The bounds are read at 1 and 2 because the generator table itself is expected at 0: the
        // arguments (random, 1, 6) ask for getInt(1, 6). order() below counts the same way, while
        // `new` and getUnitList take their first real argument at 0.
        return random->getInt(Args{values}[1].integer(), Args{values}[2].integer());
    };
    const auto order = [random](const engine::ScriptArgs& values) {
        return ScriptValue::list(random->order(Args{values}[1].items()));
    };
    return ScriptValue::table({{"getInt", ScriptValue::function(getInt)}, {"order", ScriptValue::function(order)}});
}

ScriptValue getUnitList(const engine::ScriptArgs& type) {
    engine::ScriptArgs units;
    for (const auto& clip : ClipOnMap::getUnitList({Args{type}[0].text()})) {
        // Clips of the asked type that are not combat units are left out. The result is a list
        // even when nothing is found, unlike findPath(), which answers nil.
        if (const auto unit = clip.as<CombatUnit>()) units.push_back(wrap(unit));
    }
    return ScriptValue::list(units);
}

// Runs once, for the static in wrap(). Because the globals are set here, this code provides them
// only once some unit has been wrapped.
engine::ScriptClass describeUnits() {
    engine::script::setGlobal("Random", ScriptValue::table({{"new", ScriptValue::function(newGenerator)}}));
    engine::script::setGlobal("ClipOnMap", ScriptValue::table({{"getUnitList", ScriptValue::function(getUnitList)}}));

    engine::ScriptClass kind{.name = "CombatUnit"};
    kind.getters = {
        {"rowID", getter([](Self unit) { return unit.data.id(); })},
        {"seed", getter([](Self unit) { return unit.seed; })},
        {"size", getter([](Self unit) { return unit.size; })},
        {"angle", getter([](Self unit) { return unit.angle; })},
        {"moving", getter([](Self unit) { return unit.moving; })},
        {"hp", getter([](Self unit) { return *unit.battleData.hp; })},
        {"hpMax", getter([](Self unit) { return unit.getHpMax(); })},
        {"target", getter([](Self unit) { return wrap(unit.battleData.target); })},
        {"tile", getter([](Self unit) { return unit.tile ? pointOf(unit.tile->x, unit.tile->y) : ScriptValue(); })},
        {"noBlock", getter([](Self unit) { return unit.noBlock; })},
    };
    // The one property here that scripts can write. call() sets it back to false when a script
    // fails.
    kind.setters["noBlock"] = [](Object& unit, const ScriptValue& on) { static_cast<Self>(unit).noBlock = on.isSet(); };
    addBattleMethods(kind);
    addBodyMethods(kind);
    return kind;
}

}

ScriptValue wrap(const Ref<CombatUnit>& unit) {
    static const engine::ScriptClass kind = describeUnits();
    return ScriptValue::object(unit, kind);
}

void call(CombatUnit& unit, const ScriptValue& function, const engine::ScriptArgs& args) {
    // A unit without a script and an absent function both end here quietly, which is what makes
    // script callbacks optional.
    if (unit.ai().isNil() || !function.isFunction()) return;
    try {
        function.call(args);
    } catch (const Error& error) {
        Log::warn("monster ai {} failed: {}", unit.data.text("ai"), error.what());
        // With the script gone, nothing would lift the states it had switched on: a frozen unit
        // would stay frozen and an undeadable one could not be killed. So each is reset here, and
        // a new script method that leaves such a lasting state needs its reset here too.
        unit.mind().dropScript();
        unit.noBlock = false;
        unit.aiThinkFreeze(false);
        unit.setUndeadable(false);
        unit.closeWeakPoint();
    }
}

}
