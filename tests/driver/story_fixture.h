#pragma once

#include "base/json.h"
#include "driver/game_fixture.h"
#include "model/dungeon/dungeon_reports.h"
#include "runtime/string_util.h"
#include "world/battle/war_machine.h"
#include "world/map/map_event_manager.h"
#include "world/story/drama_manager.h"
#include "world/story/pop_dialog.h"
#include "world/unit/monster.h"
#include "world/unit/player.h"

/// The game, with ways to write a script and to sit through one.
class StoryFixture : public GameFixture {
protected:
    /// Each line is a frame, a code and its parameters: "30 unit-gosync player 3,4". The last frame is the end.
    void provideScript(const std::string& name, const std::vector<std::string>& lines, const std::string& param = {}) {
        std::map<int, Value> groups;
        for (const std::string& line : lines) {
            const auto words = StringUtil::split(line, " ");
            const Value::Array params(words.begin() + 2, words.end());
            groups[std::stoi(words[0])].push(Value::object({{"code", words[1]}, {"param", params}}));
        }
        Value events = Value::array();
        for (const auto& [at, group] : groups) events.push(Value::object({{"position", at}, {"group", group}}));
        const Value script = Value::object({{"param", param}, {"max", groups.rbegin()->first}, {"events", events}});
        provideFile("res/drama/" + name + ".json", Json::encode(script));
    }

    /// Waits for a dialogue, and taps through it.
    void readDialog() {
        ASSERT_TRUE(waitUntil(POP_dialog::isOpening));
        const auto box = POP_dialog::getInstance();
        for (int taps = 0; taps < 20 && POP_dialog::getInstance() == box; ++taps) {
            settle();
            tap(engine::Vec2{568, 320});
        }
        ASSERT_NE(POP_dialog::getInstance(), box);
    }

    /// Lets the battle that has been prepared be fought out.
    void awaitVictory() {
        ASSERT_TRUE(waitUntil([] { return WarMachine::on(); }));
        ASSERT_TRUE(waitUntil([] { return !WarMachine::on() && !WarMachine::mapLocked(); }, 90));
    }

    /// Reports every pack of the run's map as beaten, without the fights.
    void clearRun() {
        for (const MapEventRef& pack : MapEventManager::getEventByTagArray("monster")) {
            InfoDungeon::finishMonster(pack->index);
            frames(3);
        }
        ASSERT_TRUE(InfoDungeon::isPassed().isPassed);
        settle();
    }

    static bool storyIsOver() { return !DramaManager::opening; }
    static Ref<Player> player() { return Player::current.lock(); }
};
