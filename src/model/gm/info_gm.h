#pragma once

#include "net/reply.h"
#include "proto/gm.h"
#include "runtime/event_listener.h"

#include <optional>

/// The client's error reports, and the developer's requests. Nothing is checked here: the server decides whether it
/// takes them, and what they change comes by the usual pushes.
namespace InfoGM {

/// With the building's tag.
inline constexpr Signal<int> kBuildingSetLevel{"building_set_level"};

/// Sends each text once in the life of the process, and only while the parameter "client_err_log" is 1.
void sendError(const std::string& tag, const std::string& content);
/// Accepted and ignored: the servers keep no client log.
void sendLog(const std::string& tag, const std::string& content);

// ---- Edits of the player's record

/// Raises `kBuildingSetLevel`.
void setBuildingLevel(int tag, int level, OnSuccess onSuccess = {}, OnError onFailure = {});
void setHero(std::int64_t id, int base_id, int level, OnSuccess onSuccess = {}, OnError onFailure = {});
void setPet(std::int64_t id, const std::string& name, int base_id, int level, OnSuccess onSuccess = {},
            OnError onFailure = {});
/// Grants a test account's starting items.
void setInitItem(OnSuccess onSuccess = {}, OnError onFailure = {});
/// `num` is the new total.
void setItemNum(int id, std::int64_t num, OnSuccess onSuccess = {}, OnError onFailure = {});
void setItemLimit(int id, std::int64_t num, OnSuccess onSuccess = {}, OnError onFailure = {});
void addBagItem(int id, std::int64_t num, OnSuccess onSuccess = {}, OnError onFailure = {});
void addBagCard(int id, OnSuccess onSuccess = {}, OnError onFailure = {});
void setCurrentGuide(int id, OnSuccess onSuccess = {}, OnError onFailure = {});
void setFreeGuide(int id, int isFin, OnSuccess onSuccess = {}, OnError onFailure = {});
/// `id` is the index of a mission's record.
void setMission(int id, int isFin, OnSuccess onSuccess = {}, OnError onFailure = {});
void setBook(int base_id, int id, int record, OnSuccess onSuccess = {}, OnError onFailure = {});
void setMine(int mine_index, int is_active, OnSuccess onSuccess = {}, OnError onFailure = {});
void setMirror(int type, int level, OnSuccess onSuccess = {}, OnError onFailure = {});
/// An absent value is left out of the request. On success the run model takes the values, an absent one keeping its
/// own.
void setAbyss(std::optional<std::int64_t> maxLayer, std::optional<std::int64_t> maxLevel,
              std::optional<std::int64_t> autoPickTime, std::optional<std::int64_t> autoPickCurr,
              OnSuccess onSuccess = {}, OnError onFailure = {});
/// An absent value is left out of the request.
void setArena(std::optional<std::int64_t> season, std::optional<std::int64_t> points,
              std::optional<std::int64_t> vs_points, OnSuccess onSuccess = {}, OnError onFailure = {});
void unionRes(std::optional<std::int64_t> money, std::optional<std::int64_t> res, OnSuccess onSuccess = {},
              OnError onFailure = {});
/// Sets the state of the player's quest of that sheet id; 0 takes the quest away.
void setQuestState(int questID, int state, OnSuccess onSuccess = {}, OnError onFailure = {});
void dustModify(const proto::gmDust& record, OnSuccess onSuccess = {}, OnError onFailure = {});

// ---- Clean-ups and resets

/// Dismisses the heroes that are neither in the team nor away, and shows what that returns.
void dismissNonposHero(OnReply<proto::gm_hero_dismiss_nonpos> onSuccess = {}, OnError onFailure = {});
void removeUnequipedEquip(OnSuccess onSuccess = {}, OnError onFailure = {});
void removeUnequipedCard(OnSuccess onSuccess = {}, OnError onFailure = {});
/// Tells the console how many there were.
void clearNonexistItem(OnSuccess onSuccess = {}, OnError onFailure = {});
void resetTask(OnSuccess onSuccess = {}, OnError onFailure = {});
void resetOrder(OnSuccess onSuccess = {}, OnError onFailure = {});

// ---- Tests and queries

void dropItemNum(int id, std::int64_t num, OnReply<proto::gm_drop_item> onSuccess = {}, OnError onFailure = {});
void drop(int drop_id, int level, int rare, OnReply<proto::gm_drop> onSuccess = {}, OnError onFailure = {});
void dropCheck(int dropID, int num, OnSuccess onSuccess = {}, OnError onFailure = {});
void usedrop(int itemID, int num, OnSuccess onSuccess = {}, OnError onFailure = {});
void usedropUI(int itemID, int num, OnReply<proto::gm_item_usedrop_ui> onSuccess = {}, OnError onFailure = {});
void gachaInfo(OnReply<proto::gm_gacha_info> onSuccess = {}, OnError onFailure = {});

// ---- Statistical tests, which the server runs

/// Rolls the quality of that many equipment drops.
void dropTest(std::int64_t loop, std::int64_t mf, std::int64_t equipLevel, OnReply<proto::gm_drop_test> onSuccess = {},
              OnError onFailure = {});
/// Sent before each test of the option; `onDone` runs whatever the reply says.
void gachaTestClear(std::int64_t gachaID, OnSuccess onDone);
/// That many pulls of the option; with `weights`, the weight of each quality from 1 in place of the stall's own.
void gachaTest(std::int64_t loop, std::int64_t gachaID, const std::optional<std::vector<std::int64_t>>& weights,
               OnReply<proto::gm_gacha_test> onSuccess = {}, OnError onFailure = {});
void getAttrs(OnReply<proto::gm_attrs> onSuccess = {}, OnError onFailure = {});
void test(int id, OnReply<proto::gm_test> onSuccess = {}, OnError onFailure = {});
void rankingAdd(int type, std::int64_t points, std::int64_t user_id, OnSuccess onSuccess = {}, OnError onFailure = {});
/// With 1 the abyss's item limits hold everywhere.
void setDropLimit(int value, OnSuccess onSuccess = {}, OnError onFailure = {});
/// Starts a run on any layer. `onSuccess` runs behind the curtain, with the maps made, and enters the scene.
void enterDungeon(int layer, int enter_layer, OnReply<proto::gm_dungeon_enter> onSuccess = {}, OnError onFailure = {});

}
