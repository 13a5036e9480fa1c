#pragma once

#include "runtime/row.h"

#include <cstdint>
#include <functional>
#include <optional>

class Random;

/// The stage of each floor of a dust run, drawn from the season's pool. The requests name only the floor and the
/// card, so the server draws the same stage, mutation and terrain from the same seed, draw for draw.
namespace DustStage {

/// What a stage card shows.
struct Card {
    int stageName = 0;
    bool isSp = false;
    bool isMutate = false;
    bool isBoss = false;
    /// A row of "stage_mutate", or 0.
    int mutateID = 0;
    /// 0 for none.
    int terrainID = 0;

    bool operator==(const Card&) const = default;
};

/// Picks a mutation of the stage with at most one draw; 0 when none applies.
using MutationPick = std::function<int(int stageID, Random& random)>;

struct Choice {
    /// `sp_cd` of the season's record; a run's first card draws its own from "sp_cd_init".
    std::int64_t spCd = 0;
    /// The season's row of "dust".
    Row season;
    /// Seeding is in doubles, and so inexact above about 8.16 million, as on the server.
    double seed = 0;
    bool isEnter = false;
    /// From 1.
    int enterIndex = 1;
    /// The floor the card is for.
    int level = 1;
};

/// The number of stage columns of the season's row.
int getStageNum(const Row& season);
/// The row of "dust_boss" of that season and floor.
std::optional<int> checkBossStage(int dustID, int level);
Card getStageName(const Choice& choice, const MutationPick& pickMutation);

}
