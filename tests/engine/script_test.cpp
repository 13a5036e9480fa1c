/*
 * Checks the bridge between the game's objects and its Lua scripts, and the limits that scripts
 * run under. Most tests hand a piece of script to run(), which compiles and calls it; a small
 * Monster, described to scripts by kMonster, stands for a game object. Errors raised on either
 * side are expected as Error on the game's side.
 */
#include "engine/script.h"

#include "base/error.h"

#include <gmock/gmock.h>

using namespace engine;
using testing::HasSubstr;
using testing::ThrowsMessage;

namespace {

// Text that does not compile fails at value(), before anything is called. The arguments reach the
// script as its "...".
ScriptValue run(std::string_view text, const ScriptArgs& args = {}) {
    return script::compile(text, "test.lu").value().call(args);
}

struct Monster : Object {
    double health = 10;
    // Keeps a script function beyond the call that passed it in.
    ScriptValue onBreak;
};

Monster& monster(Object& object) {
    // Casting to a reference throws for an object of another type instead of giving null.
    return dynamic_cast<Monster&>(object);
}

// Names that scripts may use on a monster. Any other field, such as hits below, is the script's
// own and is kept for it beside the object.
const ScriptClass kMonster{
    .name = "monster",
    .methods = {{"watch",
                 [](Object& self, const ScriptArgs& args) {
                     monster(self).onBreak = script::argument(args, 0);
                     return ScriptValue();
                 }}},
    .getters = {{"health", [](Object& self) { return monster(self).health; }}},
    .setters = {{"health", [](Object& self, const ScriptValue& value) { monster(self).health = value.number(); }}},
};

}

TEST(Script, HooksDriveAnObjectAndKeepTheirOwnFieldsOnIt) {
    const ScriptValue hooks = run(R"(return {
        onBattleStart = function(unit)
            unit.hits = {}
            unit:watch(function() return #unit.hits .. " hits, first " .. table.remove(unit.hits, 1) end)
        end,
        onBeDamage = function(unit, value)
            table.insert(unit.hits, value)
            unit.health = unit.health - value
        end})");
    const auto ogre = make<Monster>();
    hooks["onBattleStart"].call({ScriptValue::object(ogre, kMonster)});
    // The ogre is wrapped anew for each call, yet the hits stored in the first call are still
    // there: the fields belong to the object and not to the wrapper. Its health goes 10 - 3 - 4 =
    // 3.
    for (const int damage : {3, 4}) hooks["onBeDamage"].call({ScriptValue::object(ogre, kMonster), damage});

    EXPECT_EQ(ogre->health, 3);
    // The count is taken before table.remove shortens the list, hence 2 hits and not 1.
    EXPECT_EQ(ogre->onBreak.call().text(), "2 hits, first 3");
    EXPECT_TRUE(hooks["onUpdate"].isNil());
}

TEST(Script, AnObjectThatHasGoneReadsAsNilAndCannotBeUsed) {
    // The only reference is a temporary, so the monster dies at the end of this line. The script
    // value does not keep it alive.
    const ScriptValue gone = ScriptValue::object(make<Monster>(), kMonster);
    EXPECT_TRUE(run("return (...).health", {gone}).isNil());
    EXPECT_THAT([&] { run("(...):watch()", {gone}); }, ThrowsMessage<Error>(HasSubstr("the monster has gone")));
}

TEST(Script, ErrorsCrossBetweenScriptAndGameInBothDirections) {
    // A game function that calls back into the script, so an error inside passes from script to
    // game to script and out to the game again.
    const auto relay = ScriptValue::function([](const ScriptArgs& args) { return args.at(0).call(); });
    EXPECT_THAT([&] { run("(...)(function()\nerror('deep') end)", {relay}); },
                ThrowsMessage<Error>(HasSubstr("test.lu:2: deep")));
    // Without an argument the relay's at(0) throws a C++ exception, which the script's pcall must
    // turn into a plain false.
    EXPECT_FALSE(run("return pcall(...)", {relay}).isSet());
    EXPECT_FALSE(script::compile("return {", "test.lu"));
    // The mark that opens precompiled Lua code; only source text is accepted.
    EXPECT_FALSE(script::compile("\x1bLua", "test.lu"));
}

TEST(Script, RunawayAndPryingScriptsAreStopped) {
    // The time limit must also break through pcall, which could otherwise catch it for ever.
    // Entries at powers of two up to 2^62 let the table's length come out that large, so a single
    // table.insert would shift elements for ages inside one library call. The string doubled 22
    // times is 4 MiB, and the copies made from it must not pile up although each is dropped at
    // once.
    const std::pair<const char*, const char*> cases[] = {
        {"while true do end", "too long"},
        {"while true do pcall(function() while true do end end) end", "too long"},
        {"local t = {} for i = 62, 0, -1 do t[1 << i] = 1 end while true do table.insert(t, 1, 1) end", "too long"},
        {"local s = 'x' while true do s = s .. s end", "memory"},
        {"local s = 'x' for i = 1, 22 do s = s .. s end while true do local t = s .. 'y' end", "memory"},
        {"io.open('/etc/passwd')", "global 'io'"},
        {"os.exit()", "global 'os'"},
        {"dofile('/etc/passwd')", "global 'dofile'"},
        {"require('io')", "global 'require'"},
        {"load('return 1')", "global 'load'"},
        {"setmetatable({}, {__gc = function() while true do end end})", "global 'setmetatable'"},
    };
    for (const auto& [text, message] : cases) {
        EXPECT_THAT([script = text] { run(script); }, ThrowsMessage<Error>(HasSubstr(message))) << text;
    }
    // A global set in one run must not be seen by the next, which would otherwise return 1 instead
    // of 1000 * 1001 / 2.
    run("leak = 1");
    EXPECT_EQ(run("local n = 0 for i = 1, 1000 do n = n + i end return leak or n").number(), 500500);
}
