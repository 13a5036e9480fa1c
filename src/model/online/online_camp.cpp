/*
 * Tracks whether the player is in a shared room, what the server tells of the others there, and
 * the health changes of the local battle that are still to be sent. The three states have
 * different lives: `presence` follows entering, summoning and leaving, `tables` is emptied by
 * `clearOnScene`, and `pending` outlasts a change of map inside an online stage. A battle is
 * reported only after a summon. From `battleStart` on, changes gather in `pending` and leave
 * through `flushHP`, on a timer, on demand and at the battle's end.
 */
#include "model/online/online_camp.h"
#include "model/online/online_testing.h"

#include "base/checked_math.h"
#include "model/dungeon/dungeon_lifecycle.h"
#include "model/dungeon/dungeon_maps.h"
#include "model/dungeon/dungeon_where.h"
#include "model/union/info_union.h"
#include "model/user/info_user.h"
#include "net/connection.h"
#include "runtime/csv_parser.h"
#include "runtime/looper.h"
#include "runtime/notify.h"
#include "runtime/ports/screens.h"
#include "runtime/sound.h"
#include "runtime/time.h"

#include <algorithm>
#include <tuple>

namespace OnlineCamp {
namespace {

/// How often a running battle's health changes go to the server, in seconds of the wall clock.
constexpr double kFlushSeconds = 0.5;
/// The notice that tells of a song that another player plays.
constexpr int kSongNotice = 300001;
constexpr int kSongNoticeSeconds = 10;

using AnchorKey = std::tuple<int, int, int>;   ///< map index, event index, index
using HeroKey = std::tuple<std::int64_t, int>; ///< user id, team place
using DpsKey = std::tuple<int, int, std::int64_t>;

// Empty means in no room. `kEntered` is set by the reply to `enter`, `kSummoned` by the server's
// summon push.
struct Presence {
    std::optional<int> state;
};

/// What lives for one scene.
struct SceneTables {
    std::map<std::int64_t, Ref<proto::campPlayer>> records;
    std::map<AnchorKey, proto::campMonsterHp> monsterHp;
    std::map<HeroKey, proto::campHeroHp> heroHp;
    std::map<DpsKey, double> dps;
    std::map<std::int64_t, OtherBattle> otherBattles;
    int passCount = 0;
    int passTotal = 0;
    /// The counts count only once the server has told them in this scene.
    bool passKnown = false;
};

/// What a local battle of a shared stage has yet to send.
struct Pending {
    // The sum of the changes since the last flush, below 0 for damage.
    std::map<AnchorKey, double> monsterOffset;
    // The latest health itself, not a change, so a newer value replaces the older.
    std::map<int, double> heroHp; ///< by team place
    // Being set is what marks a battle as running; `endBattle` does nothing without it.
    std::optional<int> battleEvent;
    double lastFlush = 0;
    LoopId flushLoop;
};

Presence presence;
SceneTables tables;
Pending pending;

int currentMapIndex() {
    return InfoDungeon::getMapIndex();
}

void checkFlush() {
    // The loop may tick far more often than a flush is due. After a flush at 10.0, a tick at 10.4
    // returns and one at 10.5 sends.
    if (Time::time() - pending.lastFlush < kFlushSeconds) return;
    flushHP();
    pending.lastFlush = Time::time();
}

void stopFlushLoop() {
    Looper::stopLoop(pending.flushLoop);
    pending.flushLoop = {};
}

/// Ends the remembered battle, after sending what it has left.
bool endBattle() {
    if (!pending.battleEvent) return false;
    stopFlushLoop();
    // Sent before the caller's own request, so the last damage goes out ahead of
    // `camp_battle_over` or `camp_dieout`. `battleEvent` is left for the caller to reset.
    flushHP();
    return true;
}

void onSummon(const proto::camp_summon_push& push) {
    // Set before the reload, so that whatever the new scene starts finds the player summoned;
    // `battleStart` ignores battles in any other state.
    presence.state = kSummoned;
    InfoDungeon::reload(
        InfoDungeon::OnlineData{.total = static_cast<int>(*push.total), .details = proto::toValue(push)});
}

void onSyncPass(const proto::camp_sync_pass& push) {
    setPassCounts(static_cast<int>(*push.pass_count), static_cast<int>(*push.pass_total));
}

void onPlaySong(const proto::camp_play_song& push) {
    const Row item = CsvParser::findCsvData("item", *push.id);
    if (!item) return;
    const std::string song = item.text("use_value1");
    // If the song is refused, the notice is dropped with it.
    if (song.empty() || !Sound::playMusicOnce(song)) return;
    ports::addNotice(kSongNotice, kSongNoticeSeconds, {*push.username, item.text("name")});
}

}

void init() {
    Connection::listen<proto::camp_summon_push>(onSummon);
    Connection::listen<proto::camp_sync_pass>(onSyncPass);
    Connection::listen<proto::camp_play_song>(onPlaySong);
}

void clearOnScene() {
    // Also resets `passKnown`, so `isPassed` answers no until the new scene's counts arrive.
    tables = {};
}

void onMapEnter() {
    // Between the maps of an online stage the presence and the unsent health changes are kept.
    if (isOnlineStage()) return;
    // Only a summon ends by walking out of the stage. `kEntered` stays until the reply to `exit`.
    if (presence.state == kSummoned) presence.state.reset();
    // The loop has to stop before `pending` is reset, because its id is kept there and would be
    // lost. Changes not yet sent are discarded here, not flushed.
    stopFlushLoop();
    pending = {};
}

// Goes by where the player is, not by `presence`, so it can hold before the server has answered
// `enter`. It also covers the camp and the union's map, which `isOnlineStage` does not.
bool isOnline() {
    if (InfoDungeon::isCampHome() || InfoUnion::inMap()) return true;
    if (InfoDungeon::getType() != InfoDungeon::TYPE::STAGE) return false;
    const Row stage = InfoDungeon::getStageCSV();
    return stage && stage.integer("is_online") == 1;
}

bool isOnlineStage() {
    return InfoDungeon::getType() == InfoDungeon::TYPE::STAGE && InfoDungeon::getStage().type > 100;
}

std::optional<int> inRoom() {
    return presence.state;
}

void enter(const std::string& mapName, int type, int x, int y, OnSuccess onSuccess, OnError onFailure) {
    const auto entered = [onSuccess](const proto::camp_enter::Reply&) {
        // Set only once the server agrees, and before `onSuccess`, which may already ask `inRoom`.
        // A refusal leaves the presence as it was.
        presence.state = kEntered;
        onSuccess();
    };
    Connection::request(proto::camp_enter{.map_name = mapName, .type = type, .x = x, .y = y}, entered, onFailure);
}

void exit(OnSuccess onSuccess, OnError onFailure) {
    const auto left = [onSuccess](const proto::camp_exit::Reply&) {
        presence.state.reset();
        onSuccess();
    };
    Connection::request(proto::camp_exit{}, left, onFailure);
}

void tryExit() {
    // A summoned player sends nothing here, and neither does one in no room.
    if (presence.state == kEntered) exit();
}

void move(int x, int y, OnSuccess onSuccess, OnError onFailure) {
    Connection::request(proto::camp_move{.x = x, .y = y}, [onSuccess](const auto&) { onSuccess(); }, onFailure);
}

void emoji(int id, OnSuccess onSuccess, OnError onFailure) {
    Connection::request(proto::camp_emoji{.id = id}, [onSuccess](const auto&) { onSuccess(); }, onFailure);
}

void look(std::int64_t userId, OnReply<proto::camp_look> onSuccess, OnError onFailure) {
    Connection::request(proto::camp_look{.user_id = userId}, onSuccess, onFailure);
}

void updateAppear(std::int64_t heroId) {
    if (presence.state) Connection::request(proto::camp_appear_update{.hero_id = heroId});
}

void updateMedals() {
    if (presence.state) Connection::request(proto::camp_medals_update{});
}

void doAction(int id, const std::string& params) {
    proto::camp_action action{.id = id};
    // Without parameters the field stays unset and is not sent as an empty text.
    if (!params.empty()) action.params = params;
    Connection::request(action);
}

void storeRecord(const proto::campPlayer& record) {
    auto stored = make<proto::campPlayer>(record);
    // The id is taken from `user_info` and copied to the top of the record, so the key and the
    // stored record agree whatever the field held before.
    stored->user_id = *record.user_info->user_id;
    tables.records[*stored->user_id] = stored;
}

Ref<const proto::campPlayer> getRecord(std::int64_t userId) {
    const auto found = tables.records.find(userId);
    return found == tables.records.end() ? Ref<const proto::campPlayer>() : found->second;
}

void setMedals(std::int64_t userId, const std::vector<std::int64_t>& medals) {
    // Medals of a player without a record are ignored; no record is made for them.
    if (const auto found = tables.records.find(userId); found != tables.records.end()) found->second->medals = medals;
}

void summon(int x, int y, OnReply<proto::camp_summon> onSuccess, OnError onFailure) {
    const auto seed = [onSuccess](const proto::camp_summon::Reply& reply) {
        // Both health tables are emptied before the reply fills them, so nothing from an earlier
        // summon remains. For heroes this matters doubly: `storeHeroHp` merges into a known entry,
        // and an old `hpMax` could live on.
        tables.monsterHp.clear();
        for (const auto& record : *reply.hp_monster) storeMonsterHp(record);
        tables.heroHp.clear();
        for (const auto& record : *reply.hp_hero) storeHeroHp(record);
        onSuccess(reply);
        // Comes last because it raises `kPassChanged`: its listeners run after the caller has
        // dealt with the reply.
        setPassCounts(static_cast<int>(*reply.pass_count), static_cast<int>(*reply.pass_total));
    };
    Connection::request(proto::camp_summon{.x = x, .y = y}, seed, onFailure);
}

void recover(OnSuccess onSuccess, OnError onFailure) {
    Connection::request(proto::camp_recover{}, [onSuccess](const auto&) { onSuccess(); }, onFailure);
}

void battleStart(int eventIndex) {
    if (presence.state != kSummoned) return;
    // A second start without an end in between replaces the first battle, and stopping the old
    // loop keeps two from running at once.
    stopFlushLoop();
    pending.battleEvent = eventIndex;
    // Puts the first flush half a second into the battle; an old time would let the first tick
    // send.
    pending.lastFlush = Time::time();
    pending.flushLoop = Looper::startLoop(&pending, [] { checkFlush(); });
    Connection::request(proto::camp_battle_start{.map_index = currentMapIndex(), .event_index = eventIndex});
}

void battleOver() {
    // Copied because the member is reset before the request is built. With no battle running
    // nothing is sent, so a repeated call does no harm.
    const std::optional<int> event = pending.battleEvent;
    if (!endBattle()) return;
    pending.battleEvent.reset();
    Connection::request(proto::camp_battle_over{.map_index = currentMapIndex(), .event_index = *event});
}

void dieout() {
    if (!endBattle()) return;
    pending.battleEvent.reset();
    Connection::request(proto::camp_dieout{});
}

std::optional<int> currentBattle() {
    return pending.battleEvent;
}

void flushHP() {
    if (pending.monsterOffset.empty() && pending.heroHp.empty()) return;
    proto::camp_sync_hp sync;
    // Both lists are set even if one stays empty, so the message carries both fields.
    sync.hp_monster = std::vector<proto::campMonsterDmg>{};
    sync.hp_hero = std::vector<proto::campHeroHp>{};
    for (const auto& [key, offset] : pending.monsterOffset) {
        const auto& [mapIndex, eventIndex, index] = key;
        // The server is told damage as a positive number: an offset of -30 is sent as 30, and a
        // net gain of 5 as 0.
        sync.hp_monster.edit().push_back(proto::campMonsterDmg{.map_index = mapIndex,
                                                               .event_index = eventIndex,
                                                               .index = index,
                                                               .hp_dmg = wholeWithinExact(std::max(0.0, -offset))});
    }
    const std::int64_t self = InfoUser::getID();
    for (const auto& [pos, hp] : pending.heroHp)
        sync.hp_hero.edit().push_back(proto::campHeroHp{.user_id = self, .pos = pos, .hp = wholeWithinExact(hp)});
    // Emptied before the request goes out, so later changes wait for the next message and none is
    // sent twice.
    pending.monsterOffset.clear();
    pending.heroHp.clear();
    Connection::request(sync);
}

void uploadMonsterHp(int mapIndex, int eventIndex, int monsterIndex, double offset) {
    // Changes to one monster add up between flushes: -20, -15 and +5 leave -30.
    pending.monsterOffset[{mapIndex, eventIndex, monsterIndex}] += offset;
}

void uploadHeroHp(int position, double hp, bool sendNow) {
    pending.heroHp[position] = hp;
    // Sends the waiting monster changes as well. `lastFlush` is not moved, so the timer keeps its
    // own pace.
    if (sendNow) flushHP();
}

std::optional<double> getMonsterHP(int mapIndex, int eventIndex, int index) {
    const auto found = tables.monsterHp.find({mapIndex, eventIndex, index});
    // A record without `hp` answers like a missing one. A health of 0 is a real value and is
    // returned as such.
    if (found == tables.monsterHp.end() || !found->second.hp.has()) return std::nullopt;
    return static_cast<double>(*found->second.hp);
}

void storeMonsterHp(const proto::campMonsterHp& record) {
    // Replaces the whole record, unlike `storeHeroHp`.
    tables.monsterHp[{static_cast<int>(*record.map_index), static_cast<int>(*record.event_index),
                      static_cast<int>(*record.index)}] = record;
}

void storeHeroHp(const proto::campHeroHp& record) {
    const HeroKey key{*record.user_id, static_cast<int>(*record.pos)};
    const auto found = tables.heroHp.find(key);
    if (found == tables.heroHp.end()) {
        tables.heroHp[key] = record;
        return;
    }
    // Only the fields that came are taken over: at 80 of 100, a record with just `hp` 60 gives 60
    // of 100.
    if (record.hp.has()) found->second.hp = record.hp;
    if (record.hpMax.has()) found->second.hpMax = record.hpMax;
}

// The pointer leads into the table and must not be kept: `clearOnScene` and the reply to `summon`
// destroy the entries.
const proto::campHeroHp* getHeroHp(std::int64_t userId, int pos) {
    const auto found = tables.heroHp.find({userId, pos});
    return found == tables.heroHp.end() ? nullptr : &found->second;
}

void storeDps(const proto::campDps& record) {
    // A newer figure for the same map, event and player replaces the older one; adding up over
    // events is left to `getDpsList`.
    tables.dps[{static_cast<int>(*record.map_index), static_cast<int>(*record.event_index), *record.user_id}] =
        static_cast<double>(*record.dps);
}

void setPassCounts(int count, int total) {
    tables.passCount = count;
    tables.passTotal = total;
    // Set before the event goes out, so that a listener asking `isPassed` gets the new counts.
    tables.passKnown = true;
    notify::dispatch(kPassChanged);
}

void setOtherBattle(std::int64_t userId, std::optional<OtherBattle> battle) {
    if (battle) {
        tables.otherBattles[userId] = *battle;
    } else {
        tables.otherBattles.erase(userId);
    }
}

std::optional<OtherBattle> getOtherBattle(std::int64_t userId) {
    const auto found = tables.otherBattles.find(userId);
    if (found == tables.otherBattles.end()) return std::nullopt;
    return found->second;
}

const std::map<std::int64_t, OtherBattle>& otherBattles() {
    return tables.otherBattles;
}

std::vector<DpsEntry> getDpsList(const std::vector<int>& eventIndexes) {
    const int mapIndex = currentMapIndex();
    const std::int64_t self = InfoUser::getID();
    std::vector<DpsEntry> list;
    // Maps a player to a place in `list`. An index stays valid when the vector grows, which a
    // pointer to the entry would not.
    std::map<std::int64_t, std::size_t> entryOf;
    double total = 0;
    for (const int eventIndex : eventIndexes) {
        for (const auto& [key, dps] : tables.dps) {
            const auto& [keyMap, keyEvent, userId] = key;
            if (keyMap != mapIndex || keyEvent != eventIndex) continue;
            auto found = entryOf.find(userId);
            if (found == entryOf.end()) {
                DpsEntry entry;
                // The player's own name and picture come from the user data, so no camp record is
                // needed for them.
                if (userId == self) {
                    const proto::userCard card = InfoUser::getUserInfo();
                    entry.user_info = {self, *card.head, *card.head_frame, *card.nickname,
                                       InfoUser::getNickAndLang().nicklang};
                } else if (const auto record = getRecord(userId)) {
                    const auto& user = *record->user_info;
                    entry.user_info = {userId, *user.head, *user.head_frame, *user.nickname, *user.nicklang};
                } else {
                    // Skips the total too, so the shares of the players who are listed still add
                    // up to 1.
                    continue;
                }
                found = entryOf.emplace(userId, list.size()).first;
                list.push_back(entry);
            }
            list[found->second].dps += dps;
            total += dps;
        }
    }
    // A fraction, not a percentage: 300 and 100 give 0.75 and 0.25. The test avoids dividing by 0
    // when nobody has done damage.
    for (DpsEntry& entry : list) entry.percent = total > 0 ? entry.dps / total : 0;
    // Players with equal damage stay in the order in which they were first met.
    std::ranges::stable_sort(list, std::ranges::greater{}, &DpsEntry::dps);
    return list;
}

InfoDungeon::Passed isPassed() {
    // Without this test a fresh scene would count as passed, since 0 of 0 satisfies the comparison
    // below.
    if (!tables.passKnown) return {.isPassed = false, .count = 0, .total = 0};
    return {.isPassed = tables.passCount >= tables.passTotal, .count = tables.passCount, .total = tables.passTotal};
}

}

namespace OnlineCamp::testing {

// Sets the state directly, with no request and no reply from the server.
void setPresence(std::optional<int> state) {
    presence.state = state;
}

}
