/*
 * Receives, filters and stores chat messages per channel, and sends the player's own against a
 * budget of points that refills with time. Pushes and join replies both pass checkMsg before they
 * reach a stack and are announced with kChatAdd. Sends go through one template that checks mute
 * and points first and charges only when the server accepts. Everything lives in one static State:
 * init has to run first, since it creates the stacks, and clearOnScene empties the look-up caches
 * and prunes the filters. setOnline counts named reasons and turns the first and the last into a
 * join and an exit.
 */
#include "model/chat/online_chat.h"

#include "model/arena/info_arena.h"
#include "model/params/info_params.h"
#include "model/union/info_union.h"
#include "model/user/info_user.h"
#include "net/connection.h"
#include "runtime/cookie.h"
#include "runtime/csv_parser.h"
#include "runtime/game_config.h"
#include "runtime/localization.h"
#include "runtime/manager_info.h"
#include "runtime/misc_config.h"
#include "runtime/notify.h"
#include "runtime/ports/map_scene.h"
#include "runtime/ta_helper.h"
#include "runtime/time.h"
#include "ui/alert.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <utility>

namespace OnlineChat {
namespace {

/// How long a looked-up record is kept, in seconds of server time.
constexpr double kCacheSeconds = 300;
/// No more "chat_exit" than this are sent at one scene exit.
constexpr int kMostExits = 5;
constexpr int kTowerRoomCost = 3;
// Only these channels get a stack. A message of any other channel is dropped, because stackOf
// finds nothing for it.
constexpr CHANNEL kStacked[] = {CHANNEL::WORLD, CHANNEL::UNION, CHANNEL::RECRUIT};

// A server reply with the time at which it was asked for, so that its age includes the wait for
// the answer.
template <class Reply>
struct Cached {
    Reply reply;
    double time = 0;
};

/// A record is known by its owner and its id, since ids are unique only per player.
using RecordKey = std::pair<std::int64_t, std::int64_t>;

struct State {
    CHANNEL channel = CHANNEL::WORLD;
    // Oldest first. The messages are shared with the lists that getStack and kChatAdd hand out, so
    // a change to one shows there too.
    std::map<CHANNEL, std::vector<Ref<Message>>> stacks;
    std::map<std::int64_t, proto::chatBlack> blacklist;
    // Sender to the time when a tower room of theirs last passed its window check.
    std::map<std::int64_t, std::int64_t> lessTower;
    // Sender and text, joined by "_", to the time when that text last came, hidden or not.
    std::map<std::string, std::int64_t> lessMsg;
    // Repeats by channel and index: 0 after the first delivery, 1 after the second.
    std::map<std::string, int> duplicates;
    // The repeat count of the message that was last delivered again; clearOnScene turns it into
    // exits.
    int duplicateLevel = 0;
    /// Absent while no reason is held.
    std::optional<std::set<std::string>> reasons;
    // Points in use as of `clock`, not as of now: points() takes off what has come back since.
    int used = 0;
    double clock = 0;
    std::map<std::int64_t, Cached<proto::chat_get_user_info::Reply>> cards;
    std::map<RecordKey, Cached<proto::chat_get_equip_info::Reply>> equips;
    std::map<RecordKey, Cached<proto::chat_get_card_info::Reply>> monsterCards;
    std::map<RecordKey, Cached<proto::chat_get_hero_info::Reply>> heroes;
    std::map<RecordKey, Cached<proto::chat_get_pet_info::Reply>> pets;
    /// The author of the invitation that is being fought, and the language of its name.
    std::int64_t battleUser = 0;
    std::string battleLang;
    /// Keyed by the report's "index" and "id", until the next scene change.
    std::map<std::string, proto::chat_get_battle_replay::Reply> replays;
};

// Built on first use and never moved. init assigns into the same object, so the references to its
// maps that pending look-ups hold stay valid.
State& state() {
    static State instance;
    return instance;
}

// Whole seconds for the two repeat filters. The send points and the look-up caches run on
// Time::now() instead, so the two kinds of time must not be mixed.
std::int64_t localNow() {
    return static_cast<std::int64_t>(std::floor(Time::time()));
}

std::vector<Ref<Message>>* stackOf(CHANNEL channel) {
    const auto found = state().stacks.find(channel);
    return found == state().stacks.end() ? nullptr : &found->second;
}

bool holdsIndex(const std::vector<Ref<Message>>& stack, std::int64_t index) {
    return std::ranges::any_of(stack, [index](const Ref<Message>& kept) { return kept->index == index; });
}

// Drops the oldest messages beyond CHAT_CACHE_NUM. The size is made signed first, so that a short
// stack gives a negative excess and not a huge one.
void cutStack(std::vector<Ref<Message>>& stack) {
    const auto excess = static_cast<std::ptrdiff_t>(stack.size()) - GameConfig::CHAT_CACHE_NUM;
    if (excess > 0) stack.erase(stack.begin(), stack.begin() + excess);
}

std::string duplicateKey(const Message& message) {
    return std::to_string(static_cast<int>(channelOf(message))) + "_" + std::to_string(*message.index);
}

/// Of another player's pushed text, whether the player reads its language. No stored choice reads all.
bool readsLanguage(const Message& message) {
    const Value chosen = Cookie::get("chatLangMap");
    if (!message.lang.has() || !chosen.isObject()) return true;
    return chosen.has(*message.lang);
}

// Returns true when the send has to stop, and has then already told the player.
bool blocksMuted(bool hasMuteCheck) {
    if (!hasMuteCheck || !InfoUser::isMute()) return false;
    Alert::open(getSrcText("禁言中"));
    return true;
}

/// Sends a message that costs `cost` points, unless the player is muted or short of points.
template <wire::Request M>
void send(M request, int cost, bool hasMuteCheck, OnReply<M> onSuccess, OnError onFailure) {
    // Mute is checked before points, so a refused send shows one toast and not two.
    if (blocksMuted(hasMuteCheck)) return;
    if (!checkTimes(cost)) {
        Alert::open(getSrcText("等待CD"));
        return;
    }
    Connection::request(
        std::move(request),
        [cost, onSuccess](const typename M::Reply& reply) {
            // Charged on the reply, so a failed send costs nothing, and before kChatCd goes out,
            // so that a listener that calls getCD reads the new amount.
            useTimes(cost);
            notify::dispatch(kChatCd);
            onSuccess(reply);
        },
        onFailure);
}

// Answers from the cache while the entry is younger than kCacheSeconds, and otherwise asks the
// server. Asked at 1000, a reply serves until just before 1300; at 1300 the age is 300, which is
// no longer less. A hit calls onSuccess before this returns, a miss only later. A failure leaves
// the cache as it was.
template <class Reply, class Key, class Request>
void lookUp(std::map<Key, Cached<Reply>>& cache, const Key& key, Request request, bool force,
            OnReply<Request> onSuccess, OnError onFailure) {
    const double asked = Time::now();
    const auto found = cache.find(key);
    // `force` only skips the reading: the fresh reply still replaces the entry.
    if (!force && found != cache.end() && asked - found->second.time < kCacheSeconds)
        return onSuccess(found->second.reply);
    Connection::request(
        std::move(request),
        [&cache, key, asked, onSuccess](const Reply& reply) {
            cache[key] = {reply, asked};
            onSuccess(reply);
        },
        onFailure);
}

std::string linkLang() {
    return Localization::getLang();
}

std::int64_t current() {
    return static_cast<int>(state().channel);
}

void onPushMsg(const proto::chat_push_msg& push) {
    const Message& message = push.data;
    const std::string key = duplicateKey(message);
    // Repeats are counted before any filter, so a message that was hidden the first time still
    // counts when it is delivered again.
    if (const auto seen = state().duplicates.find(key); seen != state().duplicates.end()) {
        state().duplicateLevel = ++seen->second;
        return;
    }
    state().duplicates[key] = 0;
    // Only typed text of other players is filtered by language, and only when pushed: the history
    // that join brings does not pass here.
    if (typeOf(message) == TYPE::MSG && !isOwn(message) && !readsLanguage(message)) return;

    std::vector<Ref<Message>>* stack = stackOf(channelOf(message));
    // checkMsg has to come last because it writes to the filters. A message that a join has
    // already stacked would otherwise be recorded as said once more.
    if (!stack || holdsIndex(*stack, message.index) || !checkMsg(message)) return;
    const Ref<Message> kept(std::make_shared<Message>(message));
    stack->push_back(kept);
    cutStack(*stack);
    notify::dispatch(kChatAdd, Added{{kept}, true});
}

void onUpdateBattleCount(const proto::chat_battle_count& push) {
    // Like a message, a count without a channel belongs to the world.
    const CHANNEL channel = push.channel.has() ? static_cast<CHANNEL>(*push.channel) : CHANNEL::WORLD;
    std::vector<Ref<Message>>* stack = stackOf(channel);
    if (!stack) return;
    for (const Ref<Message>& message : *stack) {
        if (message->index != push.index) continue;
        // Changes the shared message in place, so lists handed out earlier show the new count as
        // well. An index that is no longer on the stack raises nothing.
        message->count = push.count;
        notify::dispatch(kBattleCount, *push.index);
        return;
    }
}

void resetStacks() {
    state().stacks.clear();
    // The bare index expression is what creates the empty stack; without it stackOf would return
    // null and messages would be dropped.
    for (const CHANNEL channel : kStacked) state().stacks[channel];
}

}

// ---- Life cycle

void init() {
    state() = {};
    resetStacks();
    Connection::listen<proto::chat_push_msg>(onPushMsg);
    Connection::listen<proto::chat_battle_count>(onUpdateBattleCount);
}

void query(OnSuccess onSuccess, OnError onFailure) {
    Connection::request(
        proto::chat_query{},
        [onSuccess](const proto::chat_query::Reply& reply) {
            onQuery(reply);
            onSuccess();
        },
        onFailure);
}

void onQuery(const proto::chat_query::Reply& reply) {
    state().blacklist.clear();
    for (const proto::chatBlack& entry : *reply.blacklist) {
        // An entry without a user id has no key to be found by, so it is left out.
        if (entry.user_info.has() && entry.user_info->user_id.has())
            state().blacklist[entry.user_info->user_id] = entry;
    }
    ManagerInfo::dataChange(kTopic);
}

// Keeps the current channel, the reasons, the blacklist, the send points and the repeat counts.
// With the stacks empty, the next join asks from index 1.
void clear() {
    resetStacks();
    // A rejoin starts from the first message again, which these would hide.
    state().lessTower.clear();
    state().lessMsg.clear();
    state().cards.clear();
}

void clearOnScene() {
    // One repeat is tolerated. A message delivered three times has level 2 and sends two exits;
    // level 7 is cut to five.
    const int exits = std::min(state().duplicateLevel > 1 ? state().duplicateLevel : 0, kMostExits);
    for (int sent = 0; sent < exits; ++sent) Connection::request(proto::chat_exit{});
    // After this a message pushed again counts as new, but holdsIndex still keeps it from being
    // stacked twice.
    state().duplicates.clear();
    state().duplicateLevel = 0;
    state().cards.clear();
    state().equips.clear();
    state().monsterCards.clear();
    state().heroes.clear();
    state().pets.clear();
    state().replays.clear();
    clearLess();
}

void clearOnlineStat() {
    // Absent, not empty, is what isOnline reads as offline. The next reason taken therefore joins
    // again.
    state().reasons.reset();
}

void tryReconnect() {
    // Joins the current channel and goes on after its newest kept message; it starts from 1 only
    // when the stack is empty, as after clear().
    if (isOnline()) join();
}

// ---- Channels and messages

std::vector<ChannelTab> getChannels() {
    std::vector<ChannelTab> tabs{{CHANNEL::WORLD, getSrcText("世界")}};
    // The guild tab needs both the "union" parameter at 1 and a guild. RECRUIT has a stack but
    // gets no tab here.
    if (InfoParams::getValue("union") == 1 && InfoUnion::hasUnion())
        tabs.push_back({CHANNEL::UNION, getSrcText("联盟")});
    return tabs;
}

CHANNEL getChannel() {
    return state().channel;
}

std::vector<Ref<const Message>> getStack(CHANNEL channel) {
    const std::vector<Ref<Message>>* stack = stackOf(channel == CHANNEL::NONE ? state().channel : channel);
    if (!stack) return {};
    // The list is a copy, so later pushes and cuts do not alter it, though its messages are still
    // the shared ones.
    return {stack->begin(), stack->end()};
}

CHANNEL channelOf(const Message& message) {
    return message.channel.has() ? static_cast<CHANNEL>(*message.channel) : CHANNEL::WORLD;
}

TYPE typeOf(const Message& message) {
    return static_cast<TYPE>(*message.type);
}

bool isOwn(const Message& message) {
    return message.user_info->user_id == InfoUser::getID();
}

void join(CHANNEL channel, OnReply<proto::chat_join> onSuccess, OnError onFailure) {
    if (channel == CHANNEL::NONE) channel = state().channel;
    const std::vector<Ref<Message>>* stack = stackOf(channel);
    // Asks only for what is missing: with 57 as the newest index it starts at 58, with an empty
    // stack at 1.
    const std::int64_t start = stack && !stack->empty() ? stack->back()->index + 1 : 1;
    Connection::request(
        proto::chat_join{.chat_channel = static_cast<int>(channel), .start_index = start},
        [channel, onSuccess](const proto::chat_join::Reply& reply) {
            state().channel = channel;
            // Looked up again and not captured, since clear() may have destroyed the old stack
            // while the request was under way.
            std::vector<Ref<Message>>* stack = stackOf(channel);
            Added added;
            for (const Message& message : *reply.list) {
                if (!stack || holdsIndex(*stack, message.index) || !checkMsg(message)) continue;
                const Ref<Message> kept(std::make_shared<Message>(message));
                stack->push_back(kept);
                added.messages.emplace_back(kept);
            }
            // Cut once, after the whole reply is in. A long history can lose its oldest messages
            // here while `added` still carries them to the listeners.
            if (stack) cutStack(*stack);
            if (!added.messages.empty()) notify::dispatch(kChatAdd, added);
            onSuccess(reply);
        },
        onFailure);
}

void exit(OnSuccess onSuccess, OnError onFailure) {
    Connection::request(proto::chat_exit{}, onSuccess, onFailure);
}

// Call it once per message: it stores times as it judges, so a second call on the same text would
// find a repeat. The player's own messages skip the repeat filters and are tested against the
// blacklist alone.
bool checkMsg(const Message& message) {
    const std::int64_t now = localNow();
    const bool isOthers = !isOwn(message);
    const std::int64_t sender = message.user_info->user_id;
    if (isOthers && typeOf(message) == TYPE::TOWER_ROOM && Cookie::get("chatLessTower").integer(1) == 1) {
        const auto shown = state().lessTower.find(sender);
        // A hidden room does not renew the time. With a window of 60 and a room shown at 100, one
        // at 130 is hidden and one at 161 is shown.
        if (shown != state().lessTower.end() && now - shown->second <= MiscConfig::chat_less_tower_time) return false;
        state().lessTower[sender] = now;
    }
    if (isOthers && typeOf(message) == TYPE::MSG) {
        const std::string key = std::to_string(sender) + "_" + *message.msg;
        const auto said = state().lessMsg.find(key);
        const bool isRepeat = said != state().lessMsg.end() && now - said->second <= MiscConfig::chat_less_msg_time;
        // Here a hidden repeat does renew the time. With a window of 60, the same text at 100, 150
        // and 200 is shown once, and stays hidden until more than 60 seconds pass without it.
        state().lessMsg[key] = now;
        if (isRepeat) return false;
    }
    if (isOthers && message.poc == 1) return false;
    return !inBlack(sender);
}

void clearLess() {
    const std::int64_t now = localNow();
    // The test is the exact opposite of the one in checkMsg, so only entries that could no longer
    // hide anything go.
    std::erase_if(state().lessTower,
                  [now](const auto& entry) { return now - entry.second > MiscConfig::chat_less_tower_time; });
    std::erase_if(state().lessMsg,
                  [now](const auto& entry) { return now - entry.second > MiscConfig::chat_less_msg_time; });
}

// ---- Reasons to be online

void setOnline(const std::string& tag, bool isOnline) {
    // Taken before the set changes, so that only the step from no reason to one joins; a second
    // tag sends nothing.
    const bool wasOnline = state().reasons.has_value();
    auto& reasons = state().reasons;
    if (isOnline) {
        if (!reasons) reasons.emplace();
        reasons->insert(tag);
    } else if (reasons) {
        reasons->erase(tag);
        // An empty set must become absent, because isOnline tests for presence and not for size.
        if (reasons->empty()) reasons.reset();
    }
    if (!wasOnline && reasons) join();
    // This looks at the state after the call, not at a change: releasing a tag while nothing is
    // held sends an exit too.
    if (!isOnline && !reasons) exit();
}

bool isOnline() {
    return state().reasons.has_value();
}

bool isOnlineChat() {
    // A player who has never chosen counts as having it on.
    return Cookie::get("isOnlineChat").integer(1) == 1;
}

void refreshOnlineSetup() {
    setOnline(kReasonSetup, isOnlineChat());
    notify::dispatch(kBardRefresh);
}

// ---- Sending

void addMsg(const std::string& msg, OnReply<proto::chat_add_msg> onSuccess, OnError onFailure) {
    // The language goes with the text; on the receiving side readsLanguage compares it with the
    // reader's choice.
    send<proto::chat_add_msg>(
        {.msg = msg, .lang = linkLang(), .channel = current()}, 1, true,
        [msg, onSuccess](const proto::chat_add_msg::Reply& reply) {
            // Tracked only once the server has accepted the text. Without a masked version in the
            // reply, the typed text stands for both fields.
            TaHelper::taTrack("chat",
                              Value::object({{"chat_content", msg},
                                             {"masked_content", reply.masked_msg.has() ? *reply.masked_msg : msg}}));
            onSuccess(reply);
        },
        onFailure);
}

void addEquip(std::int64_t id, const std::string& pack, OnSuccess onSuccess, OnError onFailure) {
    send<proto::chat_add_equip>({.id = id, .pack = pack, .lang = linkLang(), .channel = current()}, 1, true, onSuccess,
                                onFailure);
}

void addCard(std::int64_t id, const std::string& pack, OnSuccess onSuccess, OnError onFailure) {
    send<proto::chat_add_card>({.id = id, .pack = pack, .lang = linkLang(), .channel = current()}, 1, true, onSuccess,
                               onFailure);
}

void addHero(std::int64_t id, const std::string& pack, OnSuccess onSuccess, OnError onFailure) {
    send<proto::chat_add_hero>({.id = id, .pack = pack, .lang = linkLang(), .channel = current()}, 1, true, onSuccess,
                               onFailure);
}

void addPet(std::int64_t id, const std::string& pack, OnSuccess onSuccess, OnError onFailure) {
    send<proto::chat_add_pet>({.id = id, .pack = pack, .lang = linkLang(), .channel = current()}, 1, true, onSuccess,
                              onFailure);
}

void addEmoji(std::int64_t id, OnSuccess onSuccess, OnError onFailure) {
    send<proto::chat_add_emoji>({.id = id, .channel = current()}, 1, true, onSuccess, onFailure);
}

void addSong(std::int64_t id, OnSuccess onSuccess, OnError onFailure) {
    send<proto::chat_add_song>({.id = id, .channel = current()}, 1, true, onSuccess, onFailure);
}

void addTowerRoom(std::int64_t roomID, std::int64_t instID, OnSuccess onSuccess, OnError onFailure) {
    // The three points are needed at once: with two free the send is refused, and nothing is
    // charged.
    send<proto::chat_add_tower_room>({.room_id = roomID, .inst_id = instID, .channel = current()}, kTowerRoomCost,
                                     false, onSuccess, onFailure);
}

// ---- Duels

void addBattle(OnSuccess onSuccess, OnError onFailure) {
    send<proto::chat_add_battle>({.channel = current()}, 1, true, [onSuccess](const auto&) { onSuccess(); }, onFailure);
}

void battleStart(const Message& invitation, OnReply<proto::chat_battle_start> onSuccess, OnError onFailure) {
    // Copied now, since the invitation is only a reference and may be gone when the reply comes.
    const std::int64_t author = invitation.user_info->user_id;
    // The server gets the index with the current channel, not the message's own, so the invitation
    // has to come from the channel that is joined.
    send<proto::chat_battle_start>(
        {.index = invitation.index, .channel = current()}, 1, false,
        [author, onSuccess](const proto::chat_battle_start::Reply& reply) {
            // Runs before onSuccess, so the callback can already read the opponent from
            // getBattleUserID.
            startBattle(static_cast<int>(*reply.seed), static_cast<int>(*reply.attr_level), *reply.teams, author);
            onSuccess(reply);
        },
        onFailure);
}

void saveBattleLang(const std::string& lang) {
    // Kept until it is overwritten or init runs; battleOver sends whatever is held at that time.
    state().battleLang = lang;
}

std::int64_t getBattleUserID() {
    return state().battleUser;
}

void getBattleReplay(std::int64_t index, std::int64_t id, OnReply<proto::chat_get_battle_replay> onSuccess,
                     OnError onFailure) {
    const std::string key = std::to_string(index) + "," + std::to_string(id);
    if (const auto found = state().replays.find(key); found != state().replays.end()) {
        // The callback gets a copy, which stays valid even if it leads to a scene change that
        // empties `replays`.
        const proto::chat_get_battle_replay::Reply kept = found->second;
        return onSuccess(kept);
    }
    Connection::request(
        proto::chat_get_battle_replay{.index = index, .id = id},
        [key, onSuccess](const proto::chat_get_battle_replay::Reply& reply) {
            state().replays[key] = reply;
            onSuccess(reply);
        },
        onFailure);
}

void startBattle(int seed, int attrLevel, const std::vector<proto::arenaTeam>& teams, std::int64_t userID) {
    state().battleUser = userID;
    ports::enterArena(InfoArena::ArenaKind::CHAT, seed, attrLevel, teams, "");
}

void startReplay(int seed, int attrLevel, const std::vector<proto::arenaTeam>& teams, const std::string& skillRecord) {
    // Leaves the stored opponent alone, so getBattleUserID still names the one of the last real
    // duel.
    ports::enterArena(InfoArena::ArenaKind::CHAT_REPLAY, seed, attrLevel, teams, skillRecord);
}

void battleOver(bool isWin, const std::string& skillRecord, OnReply<proto::chat_battle_over> onSuccess,
                OnError onFailure) {
    // Goes straight to the connection: a report costs no send points and is not held back by a
    // mute.
    Connection::request(
        proto::chat_battle_over{.is_win = isWin ? 1 : 0, .skill_record = skillRecord, .lang = state().battleLang},
        onSuccess, onFailure);
}

void battleLike(OnSuccess onSuccess, OnError onFailure) {
    Connection::request(proto::chat_battle_like{}, [onSuccess](const auto&) { onSuccess(); }, onFailure);
}

int battleItem() {
    return CsvParser::getConfig("chat_battle_item").integer();
}

int battleMax() {
    return CsvParser::getConfig("chat_battle_max").integer();
}

// ---- Send points

namespace {

// The send points worked out for this moment: seconds per point, the most there can be, whole
// points regained since `clock`, and those still in use.
struct Points {
    double period = 0;
    int max = 0;
    int regained = 0;
    int inUse = 0;
};

// Nothing ticks; the state is derived from `used` and `clock` at each call. With a period of 10, 3
// used and the clock at 100, at 125 two points are back and one is in use. A period of zero or
// less gives every point back at once.
Points points() {
    Points now{.period = static_cast<double>(CsvParser::getConfig("chat_times_cd").integer()),
               .max = CsvParser::getConfig("chat_times_max").integer()};
    if (now.period > 0)
        now.regained = static_cast<int>(std::floor((Time::now() - state().clock) / now.period));
    else
        now.regained = state().used;
    // After a long pause more periods have passed than points were used, hence the floor at 0.
    now.inUse = std::max(state().used - now.regained, 0);
    return now;
}

}

bool checkTimes(int point) {
    const Points now = points();
    // With 3 of 5 in use, a cost of 1 fits (4) and a cost of 3 does not (6).
    return now.inUse + point <= now.max;
}

// Folds the regained points into `used`, so `clock` has to move with it or they would be credited
// twice. From 3 used and clock 100, a send of 1 at 125 gives 2 used and clock 120, which keeps the
// five seconds already waited. A single point taken from a full budget starts a new period now.
void useTimes(int point) {
    const Points now = points();
    state().used = now.inUse + point;
    if (state().used == 1)
        state().clock = Time::now();
    else
        state().clock += now.regained * now.period;
}

Cooldown getCD() {
    const Points now = points();
    double progress = 1;
    if (now.inUse > 0 && now.period > 0) {
        const double periods = (Time::now() - state().clock) / now.period;
        // Only the part of the running period counts: 25 seconds at a period of 10 are 2.5
        // periods, so the progress is 0.5.
        progress = periods - std::floor(periods);
    }
    return {.free = now.max - now.inUse, .progress = progress, .period = now.period, .max = now.max};
}

// ---- Blacklist

void addBlack(std::int64_t userID, bool isAdd, OnSuccess onSuccess, OnError onFailure) {
    constexpr int kAdd = 1;
    constexpr int kRemove = 2;
    Connection::request(
        proto::chat_blacklist_add_or_del{.user_id = userID, .operate = isAdd ? kAdd : kRemove},
        [userID, isAdd, onSuccess](const proto::chat_blacklist_add_or_del::Reply& reply) {
            if (isAdd)
                state().blacklist[reply.user_info->user_info->user_id] = reply.user_info;
            else
                state().blacklist.erase(userID);
            ManagerInfo::dataChange(kTopic);
            onSuccess();
        },
        onFailure);
}

bool inBlack(std::int64_t userID) {
    return state().blacklist.contains(userID);
}

std::vector<proto::chatBlack> getBlackList() {
    std::vector<proto::chatBlack> list;
    for (const auto& [id, entry] : state().blacklist) list.push_back(entry);
    // The map yields ascending user ids and the sort is stable, so entries with the same join time
    // stay in id order.
    std::ranges::stable_sort(list, std::greater<>{}, [](const proto::chatBlack& entry) { return *entry.join_time; });
    return list;
}

// ---- Look-ups

void getUserInfo(std::int64_t userID, OnReply<proto::chat_get_user_info> onSuccess, OnError onFailure, bool force) {
    // The one look-up that callers can force. Its cache is emptied by clear() as well, and not
    // only at a scene change.
    lookUp(state().cards, userID, proto::chat_get_user_info{.user_id = userID}, force, onSuccess, onFailure);
}

void getEquipInfo(std::int64_t userID, std::int64_t id, OnReply<proto::chat_get_equip_info> onSuccess,
                  OnError onFailure) {
    lookUp(state().equips, {userID, id}, proto::chat_get_equip_info{.user_id = userID, .id = id}, false, onSuccess,
           onFailure);
}

void getCardInfo(std::int64_t userID, std::int64_t id, OnReply<proto::chat_get_card_info> onSuccess,
                 OnError onFailure) {
    lookUp(state().monsterCards, {userID, id}, proto::chat_get_card_info{.user_id = userID, .id = id}, false, onSuccess,
           onFailure);
}

void getHeroInfo(std::int64_t userID, std::int64_t id, OnReply<proto::chat_get_hero_info> onSuccess,
                 OnError onFailure) {
    lookUp(state().heroes, {userID, id}, proto::chat_get_hero_info{.user_id = userID, .id = id}, false, onSuccess,
           onFailure);
}

void getPetInfo(std::int64_t userID, std::int64_t id, OnReply<proto::chat_get_pet_info> onSuccess, OnError onFailure) {
    lookUp(state().pets, {userID, id}, proto::chat_get_pet_info{.user_id = userID, .id = id}, false, onSuccess,
           onFailure);
}

}
