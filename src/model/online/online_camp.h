#pragma once

#include "model/dungeon/dungeon_reports.h"

#include "base/ref.h"

#include "net/reply.h"
#include "proto/online.h"
#include "proto/records/hero.h"
#include "runtime/event_name.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

/// A player's share of the damage in a stage that several play.
struct DpsEntry {
    struct User {
        std::int64_t user_id = 0;
        std::int64_t head = 0;
        std::int64_t head_frame = 0;
        std::string nickname;
        std::string nicklang;
    };

    double dps = 0;
    double percent = 0; ///< from 0 to 1; 0 while nobody has dealt any
    User user_info;
};

/// The maps that several players share: who else is present, and in a stage that they play together, what the server
/// holds of the monsters' health, the heroes' health, the damage and the goal. The units of the other players are the
/// map's: `world/unit/online_players.h` has that half.
namespace OnlineCamp {

/// The kind of shared map that "camp_enter" names.
namespace TYPE {
enum : int {
    DEFAULT = 1, ///< the map's own name: the camp, or a shared stage
    HOME = 2,
    UNION = 3,
};
}

// What `inRoom` tells.
inline constexpr int kEntered = 1;
/// Summoned into a shared stage by the server.
inline constexpr int kSummoned = 2;

/// New damage figures are in for the running battle.
inline constexpr EventName kDpsChanged{"dps_changed"};
/// The stage's goal counts were set.
inline constexpr EventName kPassChanged{"pass_changed"};

/// Listens for the pushes that need no map.
void init();
/// Forgets the records, the server's figures and the others' battles of the scene that ends. The presence stays.
void clearOnScene();
/// The map scene enters a map. Outside a shared stage, the summons, the changes not yet sent and the remembered battle
/// are forgotten, without a word to the server.
void onMapEnter();

/// Whether the current map shows other players: the camp, a home, the guild's base, a stage marked online.
bool isOnline();
/// A stage of a type above 100, which several play.
bool isOnlineStage();
/// The presence: none, `kEntered` or `kSummoned`.
std::optional<int> inRoom();

// ---- Requests. An error is shown by the connection and reaches `onFailure`.

void enter(const std::string& mapName, int type, int x, int y, OnSuccess onSuccess = {}, OnError onFailure = {});
void exit(OnSuccess onSuccess = {}, OnError onFailure = {});
/// Sends "camp_exit" only while entered; in a shared stage and without presence nothing is sent.
void tryExit();
void move(int x, int y, OnSuccess onSuccess = {}, OnError onFailure = {});
/// Sent whatever the presence.
void emoji(int id, OnSuccess onSuccess = {}, OnError onFailure = {});
void look(std::int64_t userId, OnReply<proto::camp_look> onSuccess = {}, OnError onFailure = {});
/// Lets the others see a hero's new look, while present.
void updateAppear(std::int64_t heroId);
/// Lets the others see the player's new medals, while present.
void updateMedals();
/// Shows an action of the player's, such as fishing, to the others. `params` is JSON text of an object, or empty.
void doAction(int id, const std::string& params = {});

// ---- Other players' records. One stays after its player has left, so that the damage list can still name them.

/// Takes `user_id` from `user_info`, and replaces an earlier record of that player.
void storeRecord(const proto::campPlayer& record);
Ref<const proto::campPlayer> getRecord(std::int64_t userId);
void setMedals(std::int64_t userId, const std::vector<std::int64_t>& medals);

/// The heroes of a record's `appear`, at most three, brought to level 1, quality 0 and no skill choices. A hero whose
/// look does not parse, has fields of the wrong kind, names no row of "hero" or gives a body or hair that is no plain
/// model name is left out; so is a piece of equipment that "equip" lacks, or one under a slot that is not "1" to "9".
std::vector<proto::heroInfo> decodeAppear(const std::string& appear);
/// One hero look, as "camp_appear_update" brings it.
std::optional<proto::heroInfo> decodeLook(const std::string& look);

// ---- A shared stage.

/// Asks for the stage's figures where the party came in. The map's half applies them (`summon(x, y)`).
void summon(int x, int y, OnReply<proto::camp_summon> onSuccess, OnError onFailure);
/// After a new login inside a shared stage; the server answers with "camp_summon".
void recover(OnSuccess onSuccess = {}, OnError onFailure = {});

/// A local battle of the stage begins at that event, in a shared stage only: the health changes are then sent every
/// half a second of the wall clock.
void battleStart(int eventIndex);
/// Sends the changes not yet sent, then the end of the battle, once.
void battleOver();
void dieout();
/// Sends what has changed since the last time: a monster's summed damage (net healing counts 0), a hero's last health.
void flushHP();
/// Damage is negative.
void uploadMonsterHp(int mapIndex, int eventIndex, int monsterIndex, double offset);
/// The hero's health at that team place; `sendNow` sends at once.
void uploadHeroHp(int position, double hp, bool sendNow);
/// The event of the running local battle of the stage.
std::optional<int> currentBattle();

/// The server's health of that monster, once it has told it.
std::optional<double> getMonsterHP(int mapIndex, int eventIndex, int index);
/// Each replaces the server's figure that it names.
void storeMonsterHp(const proto::campMonsterHp& record);
void storeHeroHp(const proto::campHeroHp& record);
/// The server's record of another player's hero at that team place.
const proto::campHeroHp* getHeroHp(std::int64_t userId, int pos);
void storeDps(const proto::campDps& record);
void setPassCounts(int count, int total);

/// The battle that the server says another player fights.
struct OtherBattle {
    int map_index = 0;
    int event_index = 0;
};
void setOtherBattle(std::int64_t userId, std::optional<OtherBattle> battle);
std::optional<OtherBattle> getOtherBattle(std::int64_t userId);
const std::map<std::int64_t, OtherBattle>& otherBattles();

/// Largest first, for these events of the current map. "dps_changed" tells of new figures.
std::vector<DpsEntry> getDpsList(const std::vector<int>& eventIndexes);

/// The goal of the shared stage. Not passed until the server has told the counts in this scene.
InfoDungeon::Passed isPassed();

}
