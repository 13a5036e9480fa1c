// The player's name, head and showcase, gift codes, and the real-name registration, of which nothing is kept.

#include "base/utf8.h"
#include "model/arena/info_arena.h"
#include "model/building/info_building.h"
#include "model/user/info_user_show.h"
#include "runtime/game_config.h"
#include "runtime/sfz.h"
#include "standin/building.h"
#include "standin/frame/server.h"
#include "standin/item.h"
#include "standin/records.h"

#include <algorithm>

namespace standin {
namespace {

constexpr int kHeadType = 18;
constexpr int kFrameType = 19;

// Sends the same partial record to the state and to the client, so the two stay in step. Callers
// fill in just the fields that they change; a value set in any other field would be merged as
// well.
void change(Account& account, const proto::userInfo& fields) {
    proto::merge(account.state<proto::userInfo>(), fields);
    account.push(proto::user_sync{fields});
}

// The form is checked before the other accounts are, so a malformed name is refused as bad whether
// or not somebody has it.
void rename(Account& account, const std::string& name, const std::string& lang) {
    const auto length = static_cast<int>(Utf8::length(name));
    require(Utf8::isValid(name) && Utf8::isValid(lang), "nickname_bad");
    require(length >= GameConfig::user_nickname_len_min && length <= GameConfig::user_nickname_len_max, "nickname_bad");
    // The account itself is among those compared, so asking for the name it already bears is
    // refused as taken.
    for (Account* other : account.server().accounts()) {
        require(other->state<proto::userInfo>().nickname != name, "nickname_taken");
    }
    change(account, {.nickname = name, .nicklang = lang});
}

// The defaults need not be held, but the type test still applies to them, so an id of one kind
// cannot go into the other's place.
bool mayWear(Account& account, std::int64_t id, int type) {
    const Row item = rowOf("item", id);
    const bool isDefault = id == GameConfig::default_head || id == GameConfig::default_head_frame;
    return item.integer("type") == type && (isDefault || held(account, item.id()) > 0);
}

/// The frame of the player's arena division is worn without being held, while the arena stands.
bool givenByDivision(Account& account, std::int64_t id) {
    const proto::arenaInfo& arena = account.state<proto::arenaInfo>();
    if (buildingLevel(account, InfoBuilding::TAG::ARENA) <= 0 || !arena.ranking_level.has()) return false;
    // Worked out from the present points and level at each call, so the right to a frame ends once
    // the player is in a division with another one.
    const Row division =
        InfoArena::getDivision(static_cast<int>(*arena.points), static_cast<int>(*arena.ranking_level));
    return division && division.integerIf("frame_id") == id;
}

// Either field may be absent. Both are tested before the single change, so a refused frame leaves
// the head as it was too.
void setHead(Account& account, const proto::user_head& request, proto::user_head::Reply&) {
    if (request.head.has()) require(mayWear(account, request.head, kHeadType), "head_not_owned");
    if (request.head_frame.has()) {
        // The division counts only when the request marks the frame as the arena's; without the
        // mark the frame must be held or be the default.
        const bool isGiven = request.is_arena_frame == 1 && givenByDivision(account, request.head_frame);
        require(isGiven || mayWear(account, request.head_frame, kFrameType), "head_not_owned");
    }
    change(account, {.head = request.head, .head_frame = request.head_frame});
}

/// Takes off what the player no longer owns.
void checkHead(Account& account, const proto::user_head_check&, proto::user_head_check::Reply& reply) {
    // A copy, because the changes below write to the state while the reply must name what was worn
    // before.
    const proto::userInfo user = account.state<proto::userInfo>();
    if (user.head != 0 && !mayWear(account, user.head, kHeadType)) {
        reply.changed.edit().push_back(user.head);
        change(account, {.head = GameConfig::default_head});
    }
    // The division is asked without any mark from the client, so an arena frame stays on for as
    // long as the division gives it.
    const bool keepsFrame = mayWear(account, user.head_frame, kFrameType) || givenByDivision(account, user.head_frame);
    if (user.head_frame != 0 && !keepsFrame) {
        reply.changed.edit().push_back(user.head_frame);
        change(account, {.head_frame = GameConfig::default_head_frame});
    }
}

void redeem(Account& account, const proto::user_redeem& request, proto::user_redeem::Reply& reply) {
    const Row gift = CsvParser::findCsvData("gift_code", request.code);
    require(static_cast<bool>(gift), "redeem_unknown");
    auto& used = account.state<proto::redeemedCodes>().codes.edit();
    // Used codes are kept with the account, so one code can be redeemed once by each of several
    // accounts.
    require(std::ranges::count(used, gift.key()) == 0, "redeem_used");
    used.push_back(gift.key());
    reply.rewards = grant(account, {{gift.integer("item_id"), gift.integer("item_num")}});
}

void setShown(Account& account, const proto::user_show_set& request, proto::user_show_set::Reply&) {
    require(request.type >= InfoUserShow::TYPE::MEDAL && request.type <= InfoUserShow::TYPE::PET);
    // Index 0 takes the thing off; the places themselves run from 1 to kPlaces.
    require(request.index >= 0 && request.index <= InfoUserShow::kPlaces);
    if (request.type == InfoUserShow::TYPE::MEDAL) require(held(account, rowOf("item", request.id).id()) > 0);

    proto::user_show_sync push;
    auto& entries = account.state<proto::showList>().list.edit();
    // Clears both the thing's old place and the place it is to take, and tells the client of each
    // with id 0. With 7 at place 1 and 9 at place 2, showing 9 at place 1 pushes place 1 empty,
    // place 2 empty, then 9 at place 1; the new entry has to come last, or the clearing would undo
    // it.
    std::erase_if(entries, [&](const proto::showEntry& entry) {
        const bool goes = entry.type == request.type && (entry.id == request.id || entry.index == request.index);
        if (goes) push.list.edit().push_back({.type = entry.type, .index = entry.index, .id = 0});
        return goes;
    });
    if (request.index > 0) {
        entries.push_back(request);
        push.list.edit().push_back(request);
    }
    account.push(push);
}

}

void addProfile(Server& server) {
    server.on<proto::user_nickname>([](Account& account, const auto& request, auto&) {
        // The free naming works while the name is still empty; a later change goes through
        // user_set_name, which charges for it.
        require(account.state<proto::userInfo>().nickname.empty(), "nickname_set");
        rename(account, request.nickname, request.lang);
    });
    server.on<proto::user_set_name>([](Account& account, const auto& request, auto&) {
        pay(account, {{GameConfig::zuan_item, configured("user_name_cost")}});
        rename(account, request.name, request.lang);
    });
    server.on<proto::user_realname>([](Account&, const auto& request, auto&) {
        require(!request.name.empty() && SFZ::verify(*request.sfz) == SFZ::ERR::SUCCESS, "realname_bad");
    });
    server.on<proto::user_head>(setHead);
    server.on<proto::user_head_check>(checkHead);
    server.on<proto::user_redeem>(redeem);
    server.answerWithState<proto::user_show_query, proto::showList>();
    server.on<proto::user_show_set>(setShown);
}

}
