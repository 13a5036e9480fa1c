/*
 * Works out who stands in the team and at which position, and sends position changes to the
 * server. getTeam, getTeamInPos and countTeam first ask whether the stage supplies a team, while
 * the other readers look at the roster's `pos` values alone. Every change goes through
 * setposQueue, and nothing here writes `pos` on a record, so a move shows in the readers only once
 * the roster itself has changed.
 */
#include "model/hero/info_hero.h"
#include "runtime/ports/map_state.h"

#include "base/callback.h"
#include "model/dungeon/dungeon_where.h"
#include "model/dungeon/stage_utils.h"
#include "model/hero/hero_ref.h"
#include "net/connection.h"
#include "runtime/game_config.h"

#include <algorithm>

namespace InfoHero {
namespace {

std::vector<HeroRef> rosterTeam() {
    return getAll([](const heroInfo& hero) { return hero.pos != 0; });
}

/// The team that the current stage sets in place of the player's, if it does.
std::optional<std::vector<HeroRef>> stageTeam() {
    // The solo stage is tested before the fixed team, so it wins if both hold. A soloist that the
    // roster lacks gives an empty team, not nullopt, because nullopt would send the callers back
    // to the player's own team.
    if (InfoDungeon::inDungeon()) {
        const auto stage = InfoDungeon::getStage();
        if (stage.type == InfoDungeon::STAGE_TYPE::UNION_SOLO) {
            const HeroRef soloist = getHero(stage.params["hero_id"].integer());
            return soloist ? std::vector{soloist} : std::vector<HeroRef>();
        }
    }
    if (InfoDungeon::isFixedTeam()) return StageUtils::getFixedHero();
    return std::nullopt;
}

}

std::vector<HeroRef> getTeam() {
    if (auto team = stageTeam()) return *std::move(team);
    return rosterTeam();
}

std::map<int, HeroRef> getTeamInPos() {
    std::map<int, HeroRef> byPos;
    if (const auto team = stageTeam()) {
        // The heroes' own `pos` is ignored here: a stage team of three gets the keys 1, 2 and 3 in
        // list order.
        for (int pos = 1; const HeroRef& hero : *team) byPos[pos++] = hero;
    } else {
        // If two heroes share a position the later one overwrites the earlier, so the map can hold
        // fewer heroes than countTeam reports.
        for (const HeroRef& hero : rosterTeam()) byPos[hero->pos] = hero;
    }
    return byPos;
}

int countTeam() {
    return static_cast<int>(getTeam().size());
}

HeroRef getHeroByPos(int pos) {
    const auto holders = getAll([&](const heroInfo& hero) { return hero.pos == pos; });
    return holders.empty() ? nullptr : holders.front();
}

std::map<int, HeroId> getPosMap() {
    std::map<int, HeroId> ids;
    for (const HeroRef& hero : rosterTeam()) ids[hero->pos] = hero->id;
    return ids;
}

int getTeamMainLevel() {
    const auto team = rosterTeam();
    int sum = 0;
    for (const HeroRef& hero : team) sum += hero->level;
    // Integer division drops the fraction: levels 10, 11 and 13 sum to 34 and give 11. An empty
    // team is caught first because it would divide by zero.
    return team.empty() ? 0 : sum / static_cast<int>(team.size());
}

int getTeamMax() {
    return GameConfig::hero_team_num;
}

void setposQueue(std::vector<proto::heroMove> queue, OnSuccess onSuccess, OnError onFailure) {
    const auto moved = [=] {
        ports::refreshTeam();
        onSuccess();
    };
    Connection::request(proto::hero_setpos{.queue = std::move(queue)}, moved, onFailure);
}

void setpos(HeroId id, int pos, OnSuccess onSuccess, OnError onFailure) {
    setposQueue({{.id = id, .pos = pos}}, onSuccess, onFailure);
}

void switchPos(HeroId id, int pos, OnSuccess onSuccess, OnError onFailure) {
    std::vector<proto::heroMove> queue{{.id = id, .pos = pos}};
    // The old position is read before anything is sent. If hero 7 at position 3 goes to 1, held by
    // hero 9, the queue is 7 to 1 and 9 to 3; had hero 7 come from the bench, hero 9 would go to
    // 0. When the position is held, `id` must be in the roster, since its record is read here.
    if (const HeroRef holder = getHeroByPos(pos)) queue.push_back({.id = holder->id, .pos = getHero(id)->pos});
    setposQueue(std::move(queue), onSuccess, onFailure);
}

void solidPos(OnSuccess onSuccess, OnError onFailure) {
    std::vector<proto::heroMove> queue;
    // The map runs in ascending position, so positions 1, 3 and 4 yield the moves 3 to 2 and 4 to
    // 3, while the hero at 1 stays out of the queue.
    for (int place = 1; const auto& [pos, id] : getPosMap()) {
        if (pos != place) queue.push_back({.id = id, .pos = place});
        ++place;
    }
    // Without gaps no request is sent, yet the caller still gets its success, immediately and
    // without a refresh of the map.
    if (queue.empty()) return onSuccess();
    setposQueue(std::move(queue), onSuccess, onFailure);
}

void autoOff() {
    std::map<int, std::vector<HeroRef>> holders;
    for (const HeroRef& hero : rosterTeam()) holders[hero->pos].push_back(hero);

    std::vector<proto::heroMove> queue;
    for (const auto& [pos, heroes] : holders) {
        if (heroes.size() < 2) continue;
        // On equal scores the first of them is kept, so exactly one hero stays on the position.
        const HeroRef strongest = std::ranges::max(heroes, {}, [](const HeroRef& hero) { return getScore(*hero); });
        for (const HeroRef& hero : heroes) {
            if (hero != strongest) queue.push_back({.id = hero->id, .pos = 0});
        }
    }
    if (!queue.empty()) setposQueue(std::move(queue));
}

}
