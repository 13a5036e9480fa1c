#pragma once

/// The kinds of things that are given, carried or shown in a slot, and of the libraries that draw them.
namespace DropType {
enum : int {
    NONE = 0,
    EQUIP = 1,
    ITEM = 2,
    SKILL = 3,
    HERO = 4,
    BUFF = 5,
    MONSTER = 6,
    SIGIL = 7,
    SHRINE = 8,
    MODAO = 9,
    CARD = 10,
    ATTR = 11,
    PET_EGG = 12,
    PET = 13,
    GATHER = 14,
    MIRROR = 15,
    GEM = 16,
    PET_EQUIP = 17,
    CHANCE = 18,
    ITEM_GROWTH = 19,
    EMOJI = 20,
    EVENTSET = 21,
    EQUIP_DUST = 22,
    UNION_BUFF = 23,
    GWAR_HERO = 24,
    GWAR_BUFF = 25,
    ARTIFACT = 30,
};
}
