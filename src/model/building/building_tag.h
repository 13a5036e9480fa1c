#pragma once

/// The codes by which records, sheets and requests name the buildings.
namespace InfoBuilding::TAG {
enum : int {
    // The camp.
    FORGE = 1,
    TAVERN = 2,
    KANBAN = 3,
    MIRROR = 4,
    MONO = 5,
    MARKET = 6,
    FURNACE = 7,
    VETERAN = 8,
    MERCHANT = 9,
    BARD = 10,
    ARENA = 11,
    TRAVEL = 12,
    DATABASE = 13,
    ASAKA_MCT = 14,
    PIG = 15,
    RECLAIM = 16,
    EXCHANGE = 17,
    STORAGE = 19,
    GACHA = 20,
    WILD_SHOP = 21,
    CAMPFIRE = 22,

    // The home and its devices.
    HOME = 23,
    HOME_CRAFT = 24,
    HOME_ALCHEMY = 25,
    HOME_POSTBOX = 27,
    HOME_DJ = 28,
    HOME_WORKSHOP = 30,
    SEAT = 50,

    // Ways in and out.
    ABYSS = 102,
    TELEPORT = 103,
    DUST_NEXT = 104,
    GAP_EXIT = 105,
    SHADOW_MCT = 106,

    PET_HATCH = 201,
    PET = 202,
    FARM = 301,
    FARM_TILE = 302,

    // The dust season.
    DUST_CAMP = 401,
    DUST_ENTER = 402,
    DUST_FORGE = 403,
    DUST_MCT = 404,
    DUST_KANBAN = 405,

    // The guild's, whose levels are `InfoUnion`'s.
    UNION = 501,
    UNION_CENTER = 502,
    UNION_RESOURCE = 503,
    UNION_SHOP = 504,
    UNION_MONO = 505,
    UNION_BUFF_OPEN = 506,
    UNION_GWAR = 507,

    SIGIL = 601,
    ARTIFACT = 701,
};
}
