#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>

/// The rules of the game that are fixed for a build. Times are in seconds.
namespace GameConfig {

/// A fixed list of numbers that also serves as a set.
template <std::size_t Count>
struct IdList : std::array<int, Count> {
    constexpr bool contains(long long id) const { return positionOf(id).has_value(); }

    /// Counted from 1.
    constexpr std::optional<int> positionOf(long long id) const {
        const auto found = std::find(this->begin(), this->end(), id);
        if (found == this->end()) return std::nullopt;
        return static_cast<int>(found - this->begin()) + 1;
    }
};

template <class... Ids>
IdList(Ids...) -> IdList<sizeof...(Ids)>;

// Language.

/// The source language: texts are written in it and need no translation.
constexpr const char* default_lang = "cn";
/// The fallback language when the stored or device language is not in the "lang" sheet.
constexpr const char* std_lang = "en";

// Currencies and special items.

/// The gold currency item.
constexpr int coin_item = 100100;
/// The diamond currency item.
constexpr int zuan_item = 100200;
/// The farm produce item, shown beside the currencies.
constexpr int farm_item = 100800;
/// The teleport item: while the bag holds one, leaving an abyss or dust-season run (or losing a battle in it) takes
/// the safe exit.
constexpr int tp_item = 300001;
/// The head picture used when a player has none.
constexpr int default_head = 7000001;
/// The head frame used when a player has none.
constexpr int default_head_frame = 7100001;
/// The items whose stock grows by itself over time, in display order.
inline constexpr IdList item_growth_list{100700, 100600, 100500, 100300};
/// The item's place in `item_growth_list`, if it grows.
constexpr std::optional<int> item_growth_map(long long itemId) {
    return item_growth_list.positionOf(itemId);
}
/// The row of the "rmb_member" sheet that describes the month card.
constexpr int moonID = 1000;
/// The row of the "rmb_member" sheet that describes the season card.
constexpr int seasonID = 1010;
/// The largest count of anything (2^31 - 1); the cap of a precious item's count when its sheet row sets no maximum.
constexpr int max_num = 2147483647;

// Name lengths (characters, inclusive).

/// Player nickname.
constexpr int user_nickname_len_min = 2;
constexpr int user_nickname_len_max = 8;
/// Hero name.
constexpr int hero_name_len_min = 1;
constexpr int hero_name_len_max = 6;
/// Pet name.
constexpr int pet_name_len_min = 1;
constexpr int pet_name_len_max = 6;
/// Name of a saved equipment loadout.
constexpr int armory_name_len_min = 1;
constexpr int armory_name_len_max = 6;
/// Name of a market stall.
constexpr int stall_name_min = 4;
constexpr int stall_name_max = 8;

// Team places and slots.

/// Heroes in the party (positions 1 to 3).
constexpr int hero_team_num = 3;
/// Pets in the party.
constexpr int pet_team_num = 3;
/// Item shortcut slots on the map HUD.
constexpr int quick_slots_num = 4;
/// Rune slots (fields "rune_" followed by 1 to 4).
constexpr int rune_num = 4;
/// Heroes in a tower-defence team (fields "hero_" followed by 1 to 6).
constexpr int td_hero_max = 6;
/// Substitute heroes per team position in the dust season team (fields "hero", the position, "_" and 1 or 2).
constexpr int dust_sub_num = 2;
/// Heroes sent on one journey.
constexpr int travel_hero_num = 3;
/// Skill slots of the support caster.
constexpr int modao_skill_num = 3;
/// Plug-in slots of a building (fields "plus_" followed by 1 to 4).
constexpr int building_plug_num = 4;
/// Pet feeding places.
constexpr int pet_feed_num = 3;
/// Selling places of a player at the market.
constexpr int exchange_sell_max = 5;
/// Offers of the equipment shop met in dungeons.
constexpr int equip_shop_num = 5;

// Equipment layout.

/// Equipment positions of a hero.
constexpr int max_equip = 9;
/// Cards on a hero.
constexpr int max_card = 1;
/// Equipment pieces on a pet.
constexpr int max_pet_equip = 4;
/// Affix places per side of an equipment piece (fields "prefix_", "preran_", "suffix_" and "sufran_" followed by 1 to
/// 5).
constexpr int equip_affix_max = 5;
/// Dust attribute places of an equipment piece (fields "dust_id_" and "dust_ran_" followed by 1 to 3).
constexpr int equip_dust_max = 3;
/// Gem sockets of an equipment piece (fields "gem" followed by 1 to 3).
constexpr int equip_gem_max = 3;
/// Affix places of a sigil (fields "prefix_" and "preran_" followed by 1 or 2).
constexpr int sigil_affix_max = 2;
/// Positions that also take an appearance piece.
inline constexpr IdList show_equip_pos{6};
/// Positions whose avatar layer the player may hide.
inline constexpr IdList avatar_hide_pos{5, 6, 7, 8};
/// Positions whose equipment shows on the avatar, in this order.
inline constexpr IdList display_equip_arr{1, 5, 6, 7, 8, 9, 10};
constexpr auto display_equip_pos = display_equip_arr;

// Levels, qualities and item kinds.

/// A hero at this level is ready for the peak stage and is in it above it; experience levelling stops at the smaller
/// of this and the last row of the "hero_base_num" sheet.
constexpr int hero_peak_level = 296;
/// The same for pets.
constexpr int pet_peak_level = 296;
/// The row of the "affix_gen" sheet used when affixes are rolled for a suit piece.
constexpr int SUIT_QUALITY = 4;
/// Item type listed as card upgrade material.
constexpr int cardup_mat_type = 17;
/// Item type of pet equipment.
constexpr int pet_equip_type = 22;
/// Item use type of the item that chooses a hero's personality affix (item type 3).
constexpr int hero_affix_use_type = 9;

// Modes.

/// Challenges of the gladiator chance event: after 5 wins the final reward may be taken, above 5 the event is done.
constexpr int gladiator_max = 5;
/// The full progress of the abyss gift.
constexpr int abyss_gift_max = 10000;
/// A fish weighs at most floor(base weight x (2 + 1)).
constexpr int fish_max_weight_ratio = 2;
/// The durations in hours a journey can take.
inline constexpr IdList travel_hour_list{4, 8, 12};
/// Time limit of an arena battle.
constexpr int arena_battle_time = 180;

// Connection and caching.

/// The send lock: after a request is sent, the next one waits for the response or for this many seconds; also 2 x 60
/// frames for retries in the battle engine and the developer load test.
constexpr int request_lock_c = 2;
/// Ranking entries per requested page; the page of rank r is floor((r - 1) / 5) + 1.
constexpr int ranking_page = 5;
/// A fetched ranking page is reused for this long before it is requested again.
constexpr int ranking_local_time = 60;
/// Messages kept per chat channel; older ones are dropped first.
constexpr int CHAT_CACHE_NUM = 30;

/// The kinds of live activity, by the server's codes.
namespace ACTV_TYPE {
enum : int {
    festival = 1,
    probup = 2,  ///< raised draw chances
    charge = 3,  ///< cumulative payment
    achieve = 4, ///< targets that start again each day
    monster = 5,
    stage = 6,
    achieve_full = 7, ///< targets counted over the whole activity
    record = 8,       ///< sign-in
    turntable = 9,
};
}

/// At most `max_num`.
template <class Number>
constexpr Number adjustNum(Number number) {
    return number > max_num ? static_cast<Number>(max_num) : number;
}

}
