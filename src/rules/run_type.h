#pragma once

/// The kinds of dungeon run.
namespace RunType {
enum : int { QUEST = 1, ABYSS = 2, TASK = 3, STAGE = 4, CORE = 5 };
}

/// The modes that a run of the type `STAGE` belongs to. Those above 100 are shared by several players.
namespace StageType {
enum : int {
    NORMAL = 1,
    WILD = 2,
    HERO_STORY = 3,
    ACTV = 4,
    NARAKA_PREPARE = 5,
    NARAKA_BOSS = 6,
    DUST_PREPARE = 7,
    DUST = 8,
    UNION_TRAIN = 9,
    UNION_SOLO = 10,
    UNION_PVE_NORMAL_STAGE = 11,
    BACK = 12,
    unified = 101,
    tower = 102,
    actv_stage = 103,
};
}
