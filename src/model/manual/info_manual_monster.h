#pragma once

#include "base/ref.h"
#include "net/reply.h"
#include "proto/manual.h"
#include "runtime/event_name.h"
#include "runtime/row.h"

#include <optional>
#include <variant>
#include <vector>

/// The monster codex: the rows of "manual_monster" that the player has met, and the affixes seen on them. Changes are
/// told as "manual_monster", without ids.
namespace InfoManualMonster {

/// What its changes are told under.
inline constexpr DataTopic kTopic{"manual_monster"};

void init();
void query(OnSuccess onSuccess = {}, OnError onFailure = {});
void onQuery(const proto::manual_monster_query::Reply& reply);
void sync(const proto::manual_monster_sync& push);

/// For every monster that joins a battle. Sends and calls nothing before a login, nor unless the entry or affix is new.
void meet(int monsterID, const Cell& affixID = {}, OnSuccess onSuccess = {}, OnError onFailure = {});
/// The player has viewed these entries. Sends and calls nothing unless one of them is new.
void mark(const std::vector<int>& arr, OnSuccess onSuccess = {}, OnError onFailure = {});

/// The tab of an open terrain.
struct Label {
    int newCount = 0;
    /// Of "abyss_terrain".
    Row csv;
};

std::vector<Label> getLabelList();
/// The new entries of the open terrains.
int countRedot();

struct Monster {
    Row csv;
    /// Absent until it has been met.
    Ref<const proto::manualMonsterInfo> info;
};

struct Header {
    int class_ = 0;
};

struct Block {
    std::vector<Monster> monsters;
};

/// A header and a block for each class, bosses first.
std::vector<std::variant<Header, Block>> getList(const Cell& abyssTerrain);

struct Collected {
    int collected = 0;
    int total = 0;
};

Collected getCollectNum(const Cell& abyssTerrain);

struct Affix {
    std::string id;
    /// It has been met.
    bool actived = false;

    bool operator==(const Affix&) const = default;
};

/// All that the entry's monsters can carry.
std::vector<Affix> getAffixList(int manualID);
std::optional<int> getManualByMonster(int monsterID);
/// The quality in whose colour monsters of that class are shown.
int getQuality(int monsterClass);

}
