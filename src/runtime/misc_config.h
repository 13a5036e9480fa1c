#pragma once

#include "engine/color.h"

#include <array>

/// Presentation and tuning values that are fixed for a build. Times are in seconds unless frames are named.
namespace MiscConfig {

// Abyss, dungeon maps and events.

/// In the akasa descent the chosen start level moves in steps of 5 cleared levels.
constexpr int akasa_step_level = 5;
/// The start level of the akasa descent stays more than 6 levels before its last level.
constexpr int akasa_last_level = 6;
/// Music played once when an abyss area opens.
constexpr const char* area_open_bgm = "crystal";
/// Sound of an abyss area opening.
constexpr const char* sfx_area_open = "area_open";
/// Sound while a shrine is being read.
constexpr const char* sfx_shrine_read = "shrine_read";
/// Sound when a shrine turns active.
constexpr const char* sfx_shrine_active = "shrine_active";
/// Model that marks the tiles of a map event set.
constexpr const char* eventset_model = "@halo_2";
/// Effect string on the monsters of a wave that waits (faded out).
constexpr const char* effect_nextwave_prepare = "fadeto:0,0";
/// Effect string on the monsters of a wave that starts (faded in).
constexpr const char* effect_nextwave_start = "fadeto:30,255";
/// Share of a monster event's tiles, those farthest from its own entrance event, on which its monsters stand and
/// patrol.
constexpr double MONSTAR_PATROL_RATIO = 0.5;
/// The same share when the event has no entrance of its own and the map's "enter" event is used.
constexpr double BOSS_PATROL_RATIO = 0.6;
/// Campfire model.
constexpr const char* campfire_effect = "@gouhuo";
/// Colour of the room the party is in, on the room map of a random dungeon.
constexpr engine::Color top_center{239, 65, 54, 255};
/// Colour of the other visited rooms on that map.
constexpr engine::Color top_already{255, 230, 0, 255};
/// Colour of the rooms marked with a corpse on that map.
constexpr engine::Color top_die{129, 211, 248, 255};

// Items and equipment.

/// Upgrading a socketed gem of this level or higher asks for confirmation first; lower gems are upgraded at once.
constexpr int gem_remind_level = 6;
/// Item type of runes.
constexpr int rune_type = 30;
/// Holding the use button this long starts repeated use of an item.
constexpr int itemUseStartTime = 1;
/// Default row of the "exchange_blanket" sheet (the cloth model of a market stall).
constexpr int DEFAULT_BLANKET = 400601;
/// Scale of an item dropped on the map (a caught fish: 0.5 x its weight / its base weight).
constexpr double drop_item_scale = 0.5;
/// Scale of a dropped precious item.
constexpr double precious_item_scale = 0.75;
/// Lasting effect on a dropped precious item, at opacity 100.
constexpr const char* precious_item_effect = "@card_quality_4";
/// Effect of a picked-up item flying to the bag.
constexpr const char* effect_itemFly = "effect_ef46";

// Sigil colours.

/// The display colours of sigil colours 1, 2 and 3.
constexpr std::array<engine::Color, 3> sigilColor{{{253, 33, 48, 255}, {249, 172, 45, 255}, {8, 153, 254, 255}}};
/// Their names, translated for display.
inline constexpr std::array sigilColorName{"红色", "黄色", "蓝色"};

// Battle and units.

/// In frames: after a skill with a cooldown is cast, or chosen by the player, the same skill waits at least this long.
constexpr int castCD = 30;
/// Mana shown by one block of the mana bar; the bar has ceil(max mana / 200) blocks, the last one partly filled.
constexpr int MP_BLOCK = 200;
/// Each up arrow on a hero's head stands for this share of increase; at most 3 arrows.
constexpr double UP_PERCENT = 0.25;
/// Effect on a unit that blocks a hit.
constexpr const char* block_effect = "@hit_block";
/// Lasting effect while a unit holds a shield.
constexpr const char* shield_effect = "@dmgresis_shield";
/// Effect string when a shield takes a hit.
constexpr const char* shield_hit_effect = "effect:@dmgresis_shield_hit";
/// Effect string when a shield breaks; empty means none is played.
constexpr const char* shield_broken_effect = "";
/// Mark shown for 30 frames over a monster that starts a fight.
constexpr const char* effect_monsterBattle = "effect_tanhao";
/// Level-up effect string of heroes and pets.
constexpr const char* effect_levelup = "effect:@levelup";
/// Effect string of hero and pet transfers, rebirths, washes, quality-ups and fusions.
constexpr const char* effect_transfer = "quake:20;effect:@zhuanzhi";
/// Mark on the unit chosen as a skill's target.
constexpr const char* effect_targetMark = "tap_arrow";
/// Arrow model that points at the chosen target on the map.
constexpr const char* battle_arrow = "map_arrow";
/// Lasting effect on the party's units while it sneaks (sneak points above 0, outside battle).
constexpr const char* sneak_effect = "@halo_deep";
/// In frames: a dead unit leaves the map this long after its death animation.
constexpr int unit_delay_remove = 300;
/// Effect string of a heal in guild-war playback.
constexpr const char* gwar_effect_heal = "effect:@heal_03;sfx:zhiliao_01";
/// A weighted cell: the number of battles (story battles do not count), 2, 3 or 4 with weights 2, 5 and 2, after which
/// a random party hero speaks an after-battle line; drawn again each time it runs out.
constexpr const char* afterBattleTalkInterval = "2:2;3:5;4:2";
/// After a battle the memory clean-up runs only while the duration stored from the previous one is below this;
/// otherwise that stored duration is multiplied by 0.9.
constexpr double gc_threhold_time = 0.1;

// Map presentation and characters.

/// Music of the camp map.
constexpr const char* bgm_camp = "camp";
/// Music of arena battles and of guild-war playback.
constexpr const char* bgm_arena = "battle_elite";
/// Music of tower defence.
constexpr const char* bgm_td = "battle_elite";
/// One is picked at random for each lightning flash.
inline constexpr std::array THUNDER_SOUND{"thunder_1", "thunder_2", "thunder_3"};
/// Seconds of server time per unit of the noise input that picks the weather (8 hours).
constexpr int WEATHER_SCALE = 28800;
/// Tutorial: model on the target area of a guided walk.
constexpr const char* guide_move_aura_effect = "groud_arrow";
/// Tutorial: arrow on every second tile of the guided path (scale 2).
constexpr const char* guide_move_arrow = "guide_arrow";
/// Tutorial: the mark on the path's target end (scale 1.5).
constexpr const char* guide_move_aim = "guide_aim";
/// A free tutorial step starts when the player comes within this many tiles (straight-line tile distance) of its
/// place, unless the step gives its own distance.
constexpr int npc_guide_distance = 5;
/// Model of a farm plot.
constexpr const char* farm_model = "@nongdi";
/// Harvest sound.
constexpr const char* sfx_harvest = "harvest";
/// Row of the "gather" sheet for the month card's daily chest on the map.
constexpr int moonDailyGather = 1000;
/// Effect string played when that chest shows up.
constexpr const char* moonDailyEffect = "delay=50#quake;delay=40#sfx:chest_drop;fall:50,500,inCubic";
/// The bard character: while music plays at a player's request, its idle action becomes its talk action.
constexpr int bard_npc = 10005;
/// Map zoom while fishing; twice this while a catch is pulled in.
constexpr double fishing_zoom = 1.25;
/// In frames: how long an emote shows over a unit (twice as long at the seat spot).
constexpr int EMOJI_TIME = 336;
/// Scale of an emote.
constexpr double EMOJI_SCALE = 1.5;
/// A building's build hint is offered again one day after it was last shown.
constexpr int build_guide_time = 86400;

// Chat, guild, caches and orders.

/// While the player's filter is on (local setting "chatLessTower", on by default), another tower-room invitation from
/// the same player within this time of the last shown one is hidden.
constexpr int chat_less_tower_time = 300;
/// The same text from the same player within this time of its previous arrival is hidden; each hidden repeat starts
/// the time again.
constexpr int chat_less_msg_time = 300;
/// The guild's information is reused this long before it is fetched again.
constexpr int union_cache_time = 60;
/// The dust season ranking is reused this long before it is fetched again.
constexpr int ranking_cache_time = 60;
/// A new payment order for the same goods waits at least this long after the previous one, unless the caller gives its
/// own interval.
constexpr int create_order_interval = 2;
/// Default flag background of a guild (row of the "union_flag" sheet).
constexpr int default_union_flag_bg = 1000;
/// Default emblem of a guild (row of the "union_flag" sheet).
constexpr int default_union_flag_icon = 2000;
/// Default background colour (row of the "union_flag_color" sheet).
constexpr int default_union_color_bg = 1000;
/// Default emblem colour (row of the "union_flag_color" sheet).
constexpr int default_union_color_icon = 2000;

// Tower defence, texts and sounds.

/// In frames: during a battle, a wave's entrance sign shows this long before the wave's frame.
constexpr int TD_SIGN_TIME = 300;
/// In frames: before the battle starts, the first wave's sign shows after this long.
constexpr int TD_SIGN_FIRST_START_TIME = 60;
/// In frames: and again after each further interval of this length.
constexpr int TD_SIGN_FIRST_INTERVAL_TIME = 300;
/// Sound of each step of the prize wheel.
constexpr const char* sfxTurntable = "sfx_turntable";
/// Names of hero classes 1, 2 and 3, translated for display.
inline constexpr std::array JOB_CLASS_NAME{"战士", "弓手", "法师"};
/// The name of a kind of fish in the codex, to be translated; empty for an unknown one.
const char* FISH_TYPE(int type);
/// The name of a class of monster in the codex, to be translated; empty for an unknown one.
const char* MONSTER_CLASS(int monsterClass);

// Weather and daylight.

struct WeatherStep {
    double ran;
    int weather;
};

constexpr std::array<WeatherStep, 3> WEATHERS{{{0.7, 1}, {0.9, 2}, {1, 3}}};

/// The weather of the first step whose threshold is at least `noise`.
int weatherAt(double noise);

struct HourColor {
    double hour;
    engine::Color color;
    /// The opacities of the dark and the star overlay.
    int dark;
    int star;
};

constexpr std::array<HourColor, 11> HOUR_COLOR{{
    {0, {108, 134, 142, 255}, 255, 255},
    {4, {150, 160, 180, 255}, 200, 200},
    {6, {200, 190, 180, 255}, 100, 0},
    {8, {230, 230, 230, 255}, 50, 0},
    {10, {255, 255, 255, 255}, 0, 0},
    {14, {255, 255, 255, 255}, 0, 0},
    {16, {230, 230, 230, 255}, 50, 0},
    {18, {220, 200, 170, 255}, 100, 0},
    {20, {190, 180, 170, 255}, 150, 0},
    {22, {140, 150, 160, 255}, 200, 200},
    {24, {108, 134, 142, 255}, 255, 255},
}};

/// `HOUR_COLOR` blended for an hour from 0 up to 24.
HourColor hourColorAt(double hour);

}
