/*
 * Lets heroes of the party speak in turn while the scene is in the camp. `startChat` draws the
 * first wait and starts a loop that calls `chat` on its ticks; `chat` counts the wait down, asks
 * `nextSpeaker` for a hero and has it say a line. `stopChat` ends the loop, either when walking
 * starts or when the scene calls it.
 */
#include "model/dungeon/dungeon_where.h"
#include "model/hero/info_hero.h"
#include "model/story/lines_manager.h"
#include "runtime/looper.h"
#include "runtime/notify.h"
#include "runtime/random.h"
#include "ui/pop_manager.h"
#include "view/dungeon/dungeon_scene.h"
#include "view/hud/steering.h"
#include "world/unit/team_manager.h"

namespace {

constexpr Unseeded::Range kFirstWait{160, 200};
constexpr Unseeded::Range kPartyWait{360, 480};
constexpr Unseeded::Range kAloneWait{480, 600};

// One state for the whole program, whose address also identifies the loop. `startChat` leaves the
// last speaker and line alone, so they carry over to the next visit to the camp.
struct {
    int framesLeft = 0;
    std::optional<std::size_t> lastSpeaker;
    int lastLine = 0;
    HandlerId stopHandler = 0;
    Weak<Hero> speaking;
} chatter;

Ref<Hero> nextSpeaker() {
    const std::vector<Ref<Hero>> party = TeamManager::getTeam();
    if (party.size() < 2) {
        // The wait is drawn even for an empty party, so the next attempt comes only after this
        // longer wait.
        chatter.framesLeft = kAloneWait.draw();
        return party.empty() ? nullptr : party.front();
    }
    std::vector<std::size_t> positions = Random::randomIndices(party.size());
    // Nobody speaks twice in a row. With the last speaker at 1, positions {1, 2, 0} become {2, 0}
    // and position 2 speaks. A party of two or more leaves at least one position, so `front` is
    // valid.
    std::erase(positions, chatter.lastSpeaker);
    chatter.lastSpeaker = positions.front();
    chatter.framesLeft = kPartyWait.draw();
    return party[positions.front()];
}

void chat(const Tick& tick) {
    // A screen over the camp, as a cast at the pond, has the party's attention: its words would stand over the
    // screen's own bars, so it breaks off and waits until the screen has closed.
    if (PopManager::count() > 0) {
        // The exchange empties `speaking`, so the words are taken away once and not on each tick
        // while the screen is open.
        if (const Ref<Hero> speaker = std::exchange(chatter.speaking, {}).lock()) speaker->removeSay(true);
        return;
    }
    if (chatter.framesLeft > 0) {
        chatter.framesLeft -= tick.sharp;
        return;
    }
    const Ref<Hero> speaker = nextSpeaker();
    // `nextSpeaker` has already drawn a new wait, so giving up here or below skips one turn
    // instead of trying again on the next tick.
    if (!speaker || !speaker->info) return;
    const int heroClass = InfoHero::getJob(*speaker->info).integer("class");
    const auto line = LinesManager::getEnterCamp(heroClass, InfoDungeon::getAbyssMaxLevel(), chatter.lastLine);
    if (!line.row) return;
    chatter.lastLine = line.row.id();
    speaker->say(line.row.text("text"), line.time);
    chatter.speaking = speaker;
}

}

void DungeonScene::startChat() {
    if (!Player::current) return;
    chatter.framesLeft = kFirstWait.draw();
    Looper::startLoop(&chatter, chat);
    chatter.stopHandler = notify::safeRegister(Player::current.lock().get(), Steering::kGoStart, [] { stopChat(); });
}

void DungeonScene::stopChat() {
    // This can run twice in one visit, when walking starts and again when the scene exits. The
    // exchange leaves 0 behind, so the same handler id is not handed back a second time.
    notify::unregister(Steering::kGoStart, std::exchange(chatter.stopHandler, 0));
    Looper::stopLoop(&chatter, chat);
}
