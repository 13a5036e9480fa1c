#pragma once

#include "proto/dungeon.h"
#include "rules/map_event.h"
#include "rules/run_plan.h"

#include <optional>

namespace standin {

class Account;
class Server;

/// The deepest abyss level that the player has reached.
int playerLevel(Account& account);
/// As if the player had come down to that layer. Never lowers the progress.
void reachLayer(Account& account, int layer, int level);

/// Opens a run on a row of "stage", and returns the reply that enters it. Refuses while another run is open.
proto::dungeonRun startStage(Account& account, int stageID, int stageType = StageType::NORMAL);

/// The stage that a gate of the current run leads to: the trip goes on, with the new stage's maps, or those of the row
/// `mapsOf` of "stage" while the run keeps `stageID` as its stage.
proto::dungeonRun moveOnToStage(Account& account, int stageID, int stageType, std::optional<int> mapsOf = {});
RunPlan::Identity identityOf(const proto::dungeonRun& run);
/// Closes the open run, as leaving it would; a safe leave keeps its finds.
proto::dungeonResult endRun(Account& account, bool isSafe);

// ---- For whatever answers the events of a run. All refuse without one.

proto::runSave& openRun(Account& account);
/// The events of a map of the run, as the client makes them.
MapEventList eventsOf(Account& account, int mapIndex);
/// Refuses unless the event is of one of those kinds.
MapEventRef eventOf(Account& account, int mapIndex, int eventIndex, std::initializer_list<std::string_view> tags);
int maxDepthOf(Account& account, int mapIndex);
/// What is kept of an event; it is added when it is first asked for.
proto::savedEvent& savedEventOf(Account& account, int mapIndex, int eventIndex);
/// A door counts the finished events that it is linked to, and so does a selector, which lets the player pick only
/// `num` of the shrines and rune stones linked to it.
void markFinished(Account& account, int mapIndex, int eventIndex);
/// Refuses an event linked to a selector that has counted all its picks.
void requirePickLeft(Account& account, int mapIndex, int eventIndex);
/// Refuses the report of a fight that is not this session's, or whose integrity digest is not the one it sealed.
void checkBattleHash(Account& account, int mapIndex, const MapEvent& event, const Field<std::string>& hash,
                     const Field<std::string>& check);
void takeOutcome(Account& account, const proto::fightOutcome& outcome);

/// Until the party leaves it, the stage takes the place of the layer in `openRun`.
proto::dungeonGap enterGap(Account& account, int stageID);
bool isInGap(Account& account);

/// The health that the monster at that place of an event's group starts with, from the run's level and its row; the
/// stand-in leaves out what affixes and terrain add. Refuses without such a monster.
double monsterHealth(Account& account, int mapIndex, int eventIndex, int index);
/// Tells the client the party's health and mana.
void pushParty(Account& account);

void addDungeonEvents(Server& server);
void addDungeonItems();

}
