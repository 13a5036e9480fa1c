// The chat channels: their recent history, who has joined which, the send points, the blacklist and the look-ups of
// other players' records. The sender is always the account that the connection signed in as.

#include "standin/chat.h"

#include "base/json.h"
#include "base/utf8.h"
#include "model/user/info_user_show.h"
#include "proto/arena.h"
#include "proto/home.h"
#include "proto/login.h"
#include "runtime/csv_parser.h"
#include "runtime/game_config.h"
#include "standin/arena_copy.h"
#include "standin/dungeon.h"
#include "standin/equip.h"
#include "standin/frame/server.h"
#include "standin/hero.h"
#include "standin/item.h"
#include "standin/pet.h"
#include "standin/records.h"
#include "standin/union.h"

#include <algorithm>
#include <cmath>

namespace standin {
namespace {

/// Messages kept of each channel for those who join later.
constexpr std::size_t kHistory = 50;
constexpr int kWorld = 1;
constexpr int kGuild = 2;
constexpr int kAdd = 1;
constexpr int kRemove = 2;
// Other messages cost one point.
constexpr int kTowerRoomCost = 3;
constexpr std::int64_t kMaxSeed = 999999;
/// How many duels are kept for their replays.
constexpr std::size_t kKeptDuels = 50;

// The values are sent as the type of a message and follow from the order here, from MSG at 1 to
// TOWER_ROOM at 10, so a new kind belongs at the end.
enum Kind : int { MSG = 1, HERO, PET, EQUIP, CARD, EMOJI, BATTLE, BATTLE_REPLAY, SONG, TOWER_ROOM };

// The name and head are copied as they are now, so a message already posted keeps them when the
// player changes them later.
proto::chatUser senderOf(Account& account) {
    const proto::userInfo& user = account.state<proto::userInfo>();
    proto::chatUser sender{
        {.user_id = account.id(), .nickname = user.nickname, .head = user.head, .head_frame = user.head_frame}};
    sender.nicklang = user.nicklang;
    return sender;
}

/// The guild whose channel it is: the account's own for the guild's channel, none for the world's.
std::int64_t guildOfChannel(Account& account, std::int64_t channel) {
    // The 0 also stands for an account without a guild, so callers that need a guild must check
    // with requireOpen first.
    if (channel != kGuild) return 0;
    const proto::unionGuild* guild = guildOf(account);
    return guild != nullptr ? *guild->info->union_id : 0;
}

/// The world's channel, or the account's guild's.
proto::chatChannel& channelOf(Account& account, std::int64_t channel) {
    // The channels are kept in the world's state, shared by the accounts, and told apart by number
    // and guild together. A missing one is made on first use. Adding a channel may move the
    // others, so the returned reference should not be held across a call for another channel.
    const std::int64_t guild = guildOfChannel(account, channel);
    auto& channels = account.server().world().state<proto::chatWorld>().channels.edit();
    const auto found = std::ranges::find_if(
        channels, [&](const proto::chatChannel& each) { return each.channel == channel && each.union_id == guild; });
    if (found != channels.end()) return *found;
    return channels.emplace_back(proto::chatChannel{.channel = channel, .union_id = guild});
}

/// The world is open to all, the guild's channel to the members of a guild; recruiting is never offered.
void requireOpen(Account& account, std::int64_t channel) {
    require(channel == kWorld || channel == kGuild, "chat_channel_closed");
    if (channel == kGuild) requireGuildID(account);
}

/// Those who hear the channel: in the guild's, only the members of that guild.
std::vector<Client*> listenersOf(Account& account, std::int64_t channel) {
    // The guilds all share one channel name, so the clients found by name must still be sorted by
    // guild. A client that has not signed in has no guild and is dropped.
    std::vector<Client*> listeners = account.server().clientsHearing(channelName(channel));
    if (channel == kGuild) {
        const std::int64_t guild = guildOfChannel(account, channel);
        std::erase_if(listeners, [guild](const Client* client) {
            return client->account() == nullptr || guildOfChannel(*client->account(), kGuild) != guild;
        });
    }
    return listeners;
}

/// The points come back one a period, as the client counts them, so that a client that keeps count is never refused.
void spendPoints(Account& account, int cost) {
    // Takes the cost from the account's points, of which only the number in use and a clock are
    // stored. With a period of 60, 5 in use, a clock of 100 and the time at 250, 2 have come back
    // and 3 are in use; a cost of 1 makes it 4. The clock moves to 220, which keeps the 30 seconds
    // already run towards the next point.
    auto& points = account.state<proto::chatAccount>();
    const double period = configured("chat_times_cd");
    const auto now = static_cast<double>(account.now());
    const int regained =
        period > 0 ? static_cast<int>(std::floor((now - static_cast<double>(*points.clock)) / period)) : 0;
    // After a long pause more points have come back than were used, so the number stops at 0. A
    // period of 0 or less means that nothing stays in use.
    const int inUse = period > 0 ? std::max(static_cast<int>(*points.used) - regained, 0) : 0;
    // The check comes before anything is written, so a refusal leaves the count and the clock as
    // they were.
    require(inUse + cost <= configured("chat_times_max"), "chat_cd");
    points.used = inUse + cost;
    // A single point in use means that none was before it, so its period starts now and not at
    // some earlier step of the clock.
    if (points.used == 1)
        points.clock = account.now();
    else
        points.clock = *points.clock + static_cast<std::int64_t>(regained * period);
}

void requireSpeaking(Account& account, bool hasMuteCheck) {
    // A mute that ends at this very second no longer counts.
    if (hasMuteCheck) require(account.state<proto::userInfo>().mute_time <= account.now(), "chat_muted");
}

Account& playerOf(Account& asker, std::int64_t userID) {
    Account* player = asker.server().findAccount(userID);
    require(player != nullptr, "chat_no_player");
    return *player;
}

template <class Record>
std::vector<Record> wornBy(const std::vector<Record>& all, std::int64_t heroID) {
    // Copies the records in their stored order; it works for any record type that has a hero_id.
    std::vector<Record> worn;
    for (const Record& record : all) {
        if (record.hero_id == heroID) worn.push_back(record);
    }
    return worn;
}

/// Whether the sender owns what a link names.
void requireOwned(Account& account, int kind, std::int64_t id) {
    // The results of the lookups for heroes, pets and pieces are not used here: they are made for
    // their own check of the id. Cards are searched directly.
    switch (kind) {
    case HERO: heroOf(account, id); break;
    case PET: petOf(account, id); break;
    case EQUIP: equipOf(account, id); break;
    case CARD:
        require(find(account.state<proto::cardState>().list, &proto::cardInfo::id, id) != nullptr, "chat_not_owned");
        break;
    default: break;
    }
}

template <class Request>
void addLink(Server& server, int kind) {
    // One handler serves the request types for heroes, pets, pieces and cards, which differ only
    // in the kind. The pack must be valid UTF-8 and decode as JSON, and is then passed on as the
    // text it was. The point is spent after the checks, so a refused link costs none.
    server.on<Request>([kind](Account& account, const Request& request, typename Request::Reply&) {
        requireOpen(account, request.channel);
        requireSpeaking(account, true);
        requireOwned(account, kind, request.id);
        require(Utf8::isValid(*request.pack) && Json::tryDecode(*request.pack).has_value(), "chat_bad_link");
        spendPoints(account, 1);
        postChat(account, static_cast<int>(*request.channel),
                 {.type = kind, .lang = request.lang, .id = request.id, .pack = request.pack});
    });
}

void addMsg(Account& account, const proto::chat_add_msg& request, proto::chat_add_msg::Reply& reply) {
    requireOpen(account, request.channel);
    requireSpeaking(account, true);
    const std::string& text = request.msg;
    // The text is checked before it is measured, so the length is only taken of valid UTF-8. It
    // counts characters and not bytes, so a letter stored in two bytes counts once.
    require(Utf8::isValid(text) && !text.empty(), "chat_bad_text");
    require(static_cast<int>(Utf8::length(text)) <= configured("chat_msg_max"), "chat_too_long");
    spendPoints(account, 1);
    postChat(account, static_cast<int>(*request.channel), {.type = MSG, .lang = request.lang, .msg = text});
    reply.masked_msg = text;
}

/// A line hears one chat channel at a time.
void leaveAll(Client& client) {
    // All the channel numbers are left in turn, so nothing has to remember which one the line had
    // joined.
    for (const int channel : {1, 2, 3}) client.leave(channelName(channel));
}

/// A robot says its lines in the language of those who hear the world at the time. What it said to players of another
/// language is not given to one who joins later, whose own language the robots speak once it listens; what players
/// said all stays.
bool isRobotsLineForOthers(Server& server, const proto::chatMsg& message, const std::string& lang) {
    // The line is kept when the listener's language is unknown, when the message carries no
    // language or no sender, or when the languages match.
    if (lang.empty() || !message.lang.has() || *message.lang == lang || !message.user_info.has()) return false;
    Account* sender = server.findAccount(static_cast<std::int64_t>(*message.user_info->user_id));
    // Whether the sender is a robot is known only from its connection, so the lines of a sender
    // that is not connected are kept.
    const Client* speaker = sender ? server.clientOf(*sender) : nullptr;
    return speaker != nullptr && speaker->isRobot();
}

void join(Account& account, const proto::chat_join& request, proto::chat_join::Reply& reply) {
    requireOpen(account, request.chat_channel);
    Server& server = account.server();
    Client* client = server.clientOf(account);
    require(client != nullptr);
    // Leaving comes first, since it would otherwise undo the join on the next line.
    leaveAll(*client);
    client->join(channelName(request.chat_channel));
    const std::string& lang = account.state<proto::loginLine>().lang;
    auto& list = reply.list.edit();
    for (const proto::chatMsg& message : *channelOf(account, request.chat_channel).list) {
        // Indexes keep rising while old messages are dropped, so a client that already has those
        // up to 30 can ask from 31 and gets no message twice.
        if (message.index >= request.start_index && !isRobotsLineForOthers(server, message, lang))
            list.push_back(message);
    }
}

void blacklist(Account& account, const proto::chat_blacklist_add_or_del& request,
               proto::chat_blacklist_add_or_del::Reply& reply) {
    require(request.operate == kAdd || request.operate == kRemove);
    auto& list = account.state<proto::chatAccount>().blacklist.edit();
    const auto isOf = [&request](const proto::chatBlack& entry) { return entry.user_info->user_id == request.user_id; };
    // The old entry is erased for both operations. Adding a player again therefore replaces the
    // entry with a fresh name and time and leaves no duplicate, and removing one who is not listed
    // changes nothing.
    std::erase_if(list, isOf);
    if (request.operate == kRemove) return;
    require(request.user_id != account.id(), "chat_black_self");
    // The blocked player must exist as an account; its name is copied as it is now.
    const proto::chatBlack entry{.user_info = senderOf(playerOf(account, request.user_id)), .join_time = account.now()};
    list.push_back(entry);
    reply.user_info = entry;
}

std::string shownJson(const Value& value) {
    return Json::encode(value);
}

/// The player's card as others see it: the showcases hold what the player still has.
proto::publicCard cardOf(Account& player) {
    const proto::userInfo& user = player.state<proto::userInfo>();
    proto::publicCard card{
        {.user_id = player.id(), .nickname = user.nickname, .head = user.head, .head_frame = user.head_frame}};
    card.nicklang = user.nicklang;
    // Each list has one element for each place, so an empty place stays 0 or an empty string and
    // the others keep their position.
    std::vector<std::int64_t> medals(InfoUserShow::kPlaces, 0);
    std::vector<std::string> heroes(InfoUserShow::kPlaces), pets(InfoUserShow::kPlaces), fish(InfoUserShow::kPlaces);
    for (const proto::showEntry& entry : *player.state<proto::showList>().list) {
        // The places count from 1 and the lists from 0, so entries outside the range are skipped
        // before the index is used.
        if (entry.index < 1 || entry.index > InfoUserShow::kPlaces || entry.id == 0) continue;
        const auto place = static_cast<std::size_t>(entry.index - 1);
        if (entry.type == InfoUserShow::TYPE::MEDAL) medals[place] = entry.id;
        if (entry.type == InfoUserShow::TYPE::HERO) {
            // The entry holds only an id, so the hero is looked up now. One that the player no
            // longer has leaves its place empty; the pets below work the same way.
            if (const auto* hero = find(player.state<proto::heroState>().heroes, &proto::heroInfo::id, *entry.id)) {
                heroes[place] = shownJson(Value::object({{"level", *hero->level},
                                                         {"_id", *hero->id},
                                                         {"body", *hero->body},
                                                         {"hair", *hero->hair},
                                                         {"quality", *hero->quality},
                                                         {"base_id", *hero->base_id}}));
            }
        }
        if (entry.type == InfoUserShow::TYPE::PET) {
            if (const auto* pet = find(player.state<proto::petState>().list, &proto::petInfo::id, *entry.id)) {
                pets[place] = shownJson(Value::object({{"level", *pet->level},
                                                       {"_id", *pet->id},
                                                       {"quality", *pet->quality},
                                                       {"base_id", *pet->base_id}}));
            }
        }
    }
    card.medal_arr = medals;
    card.fish_arr = fish;
    card.hero_arr = heroes;
    card.pet_arr = pets;
    card.likes = player.state<proto::chatDuelAccount>().likes;
    const proto::homeAccount& home = player.state<proto::homeAccount>();
    card.home_map_id = home.info->map_id;
    card.home_is_public = home.info->is_public;
    return card;
}

void heroInfo(Account& account, const proto::chat_get_hero_info& request, proto::chat_get_hero_info::Reply& reply) {
    // The lookups run on the other player's account, not on that of the one who asks. The hero is
    // found first, since its id then selects what it wears from the player's lists.
    Account& player = playerOf(account, request.user_id);
    const proto::heroInfo& hero = heroOf(player, request.id);
    reply.data = hero;
    reply.equips = wornBy(*player.state<proto::equipState>().pieces, hero.id);
    reply.cards = wornBy(*player.state<proto::cardState>().list, hero.id);
    reply.sigils = wornBy(*player.state<proto::sigilState>().list, hero.id);
    for (const proto::artifactInfo& artifact : *player.state<proto::artifactState>().list) {
        if (artifact.hero_id == hero.id) reply.artifact = artifact;
    }
}

void petInfo(Account& account, const proto::chat_get_pet_info& request, proto::chat_get_pet_info::Reply& reply) {
    Account& player = playerOf(account, request.user_id);
    const proto::petInfo& pet = petOf(player, request.id);
    reply.data = pet;
    auto& equips = reply.equips.edit();
    for (int slot = 1; slot <= 4; ++slot) {
        // An empty slot and a piece that the player no longer owns are both skipped, so the reply
        // is shorter than four and does not tell the slot of a piece.
        if (pet.equip.get(slot) != 0 && ownsEquip(player, pet.equip.get(slot))) {
            equips.push_back(equipOf(player, pet.equip.get(slot)));
        }
    }
}

// ---- Duels

proto::chatDuelAccount& duelsOf(Account& account) {
    return account.state<proto::chatDuelAccount>();
}

/// The team that a player fights with or defends with in a duel: the team as it stands.
proto::arenaTeam duelTeam(Account& account) {
    // The team is encoded as text here, so changes that the player makes later do not reach the
    // duel or its replay.
    const Value copy = currentTeamCopy(account);
    proto::arenaTeam team{{.copy = Json::encode(copy), .hero_name = heroNamesOf(copy), .pet_name = petNamesOf(copy)}};
    team.id = account.id();
    team.type = 2;
    return team;
}

/// The mean level of the team, which the invitation shows.
std::int64_t teamLevel(Account& account) {
    const std::vector<proto::heroInfo> team = teamOf(account);
    // An empty team counts as level 1, which also keeps the division from dividing by zero. The
    // mean is rounded down: levels 10, 11, 12 and 14 add up to 47 and give 11.
    if (team.empty()) return 1;
    std::int64_t sum = 0;
    for (const proto::heroInfo& hero : team) sum += hero.level;
    return sum / static_cast<std::int64_t>(team.size());
}

// Only the kept messages are searched, so an invitation can no longer be accepted once newer
// messages have pushed it out. The reference lets startBattle raise its count in place.
proto::chatMsg& invitationAt(Account& account, std::int64_t channel, std::int64_t index) {
    for (proto::chatMsg& message : channelOf(account, channel).list.edit()) {
        if (message.index == index && message.type == BATTLE) return message;
    }
    refuse("chat_no_battle");
}

void addBattle(Account& account, const proto::chat_add_battle& request, proto::chat_add_battle::Reply&) {
    requireOpen(account, request.channel);
    requireSpeaking(account, true);
    require(!teamOf(account).empty(), "chat_battle_no_team");
    // An invitation costs one of the configured item as well as a chat point.
    pay(account, {{configured("chat_battle_item"), 1}});
    spendPoints(account, 1);
    postChat(account, static_cast<int>(*request.channel), {.type = BATTLE, .level = teamLevel(account), .count = 0});
}

void startBattle(Account& account, const proto::chat_battle_start& request, proto::chat_battle_start::Reply& reply) {
    requireOpen(account, request.channel);
    Server& server = account.server();
    proto::chatMsg& invitation = invitationAt(account, request.channel, request.index);
    require(invitation.user_info->user_id != account.id(), "chat_battle_self");
    require(invitation.count < configured("chat_battle_max"), "chat_battle_full");
    Account& author = playerOf(account, invitation.user_info->user_id);
    spendPoints(account, 1);
    invitation.count = invitation.count + 1;
    // The duel is fixed here with its seed, level and both teams, the challenger's first. The
    // reply is filled from this same record, so the fight that is played and the one that is
    // stored agree.
    const proto::chatDuel fight{.channel = request.channel,
                                .index = request.index,
                                .author = author.id(),
                                .seed = server.roll(1, kMaxSeed),
                                .attr_level = std::max(1, playerLevel(account)),
                                .teams = std::vector{duelTeam(account), duelTeam(author)}};
    // The duel is kept with the challenger, because reportBattle reads it from there and takes
    // only the result and the skill record from the request. Starting another duel replaces it.
    duelsOf(account).fight = fight;
    duelsOf(account).open = 1;
    // The others in the channel already hold the invitation, so they are sent just its new count.
    server.relay(
        listenersOf(account, request.channel),
        proto::chat_battle_count{.channel = request.channel, .index = request.index, .count = invitation.count});
    reply.seed = fight.seed;
    reply.attr_level = fight.attr_level;
    reply.teams = fight.teams;
}

/// The report becomes a message of the challenger's, from which anyone can watch the fight again.
void reportBattle(Account& account, const proto::chat_battle_over& request, proto::chat_battle_over::Reply&) {
    proto::chatDuelAccount& duels = duelsOf(account);
    // Each started duel can be reported once, since open goes back to 0 below.
    require(duels.open == 1, "chat_no_fight");
    require(Utf8::isValid(*request.skill_record) && Json::tryDecode(*request.skill_record).has_value(),
            "chat_bad_record");
    Server& server = account.server();
    const proto::chatDuel fight = duels.fight;
    Account& author = playerOf(account, fight.author);
    // Several players can fight the same invitation, so its index alone does not name a replay;
    // the new id tells them apart.
    const std::int64_t id = server.newId();
    auto& replays = server.world().state<proto::chatDuels>().list.edit();
    replays.push_back({.index = fight.index,
                       .id = id,
                       .seed = fight.seed,
                       .attr_level = fight.attr_level,
                       .teams = fight.teams,
                       .skill_record = request.skill_record});
    // The replays of all channels share this one list, and the oldest gives way when the 51st is
    // added.
    if (replays.size() > kKeptDuels) replays.erase(replays.begin());
    duels.open = 0;
    // These two fields prepare likeBattle: it needs to know whom to like, and a new report allows
    // a new like.
    duels.last_author = author.id();
    duels.liked = 0;
    // The names and levels are read when the report arrives, while the teams of the replay date
    // from the start of the duel. Any is_win other than 1 is shown as 0.
    const Value pack = Value::object({{"index", *fight.index},
                                      {"id", id},
                                      {"is_win", request.is_win == 1 ? 1 : 0},
                                      {"name1", *account.state<proto::userInfo>().nickname},
                                      {"level1", teamLevel(account)},
                                      {"name2", *author.state<proto::userInfo>().nickname},
                                      {"level2", teamLevel(author)}});
    postChat(account, static_cast<int>(*fight.channel),
             {.type = BATTLE_REPLAY, .lang = author.state<proto::userInfo>().nicklang, .pack = Json::encode(pack)});
}

void battleReplay(Account& account, const proto::chat_get_battle_replay& request,
                  proto::chat_get_battle_replay::Reply& reply) {
    for (const proto::chatDuelReplay& stored : *account.server().world().state<proto::chatDuels>().list) {
        // Both the index and the id must match. A replay that has been pushed out of the list is
        // refused like one that never was.
        if (stored.index != request.index || stored.id != request.id) continue;
        reply.seed = stored.seed;
        reply.attr_level = stored.attr_level;
        reply.teams = stored.teams;
        reply.skill_record = stored.skill_record;
        return;
    }
    refuse("chat_no_replay");
}

/// A challenger likes the player whose duel it fought last, once.
void likeBattle(Account& account, const proto::chat_battle_like&, proto::chat_battle_like::Reply&) {
    proto::chatDuelAccount& duels = duelsOf(account);
    // A last_author of 0 means that this account has not reported a duel yet.
    require(duels.last_author != 0 && duels.liked != 1, "chat_no_like");
    duels.liked = 1;
    proto::chatDuelAccount& author = duelsOf(playerOf(account, duels.last_author));
    // The like is counted on the other player's account, where cardOf reads it.
    author.likes = author.likes + 1;
}

}

// Joining, leaving and finding the listeners must use the same text, so they all build it here:
// channel 2 is "chat 2".
std::string channelName(std::int64_t channel) {
    return "chat " + std::to_string(channel);
}

// Stores a message in its channel and sends it to those who listen. It makes no checks and spends
// no points, so a caller must do both before. The channel, index and sender that a caller puts in
// the message are overwritten, and the completed copy is returned.
proto::chatMsg postChat(Account& sender, int channel, proto::chatMsg message) {
    Server& server = sender.server();
    proto::chatChannel& kept = channelOf(sender, channel);
    // The index goes up with each message and is not reset when old ones are dropped, so within a
    // channel it names one message.
    kept.last_index = kept.last_index + 1;
    message.channel = channel;
    message.index = kept.last_index;
    message.user_info = senderOf(sender);
    if (const proto::unionGuild* guild = guildOf(sender))
        message.union_info = proto::chatUnion{.union_name = guild->info->union_name, .lang = guild->info->lang};
    auto& list = kept.list.edit();
    list.push_back(message);
    // The list grows by one at a time, so dropping one message at 51 brings it back to 50.
    if (list.size() > kHistory) list.erase(list.begin());

    server.relay(listenersOf(sender, channel), proto::chat_push_msg{.data = message});
    return message;
}

// This holds from startBattle until reportBattle accepts the report.
bool inDuel(Account& account) {
    return account.state<proto::chatDuelAccount>().open == 1;
}

void addChat(Server& server) {
    server.on<proto::chat_query>([](Account& account, const auto&, auto& reply) {
        reply.blacklist = account.state<proto::chatAccount>().blacklist;
    });
    server.on<proto::chat_blacklist_add_or_del>(blacklist);
    server.on<proto::chat_join>(join);
    server.on<proto::chat_exit>([](Account& account, const auto&, auto&) {
        // An account without a connection has nothing to leave.
        if (Client* client = account.server().clientOf(account)) leaveAll(*client);
    });

    server.on<proto::chat_get_user_info>([](Account& account, const auto& request, auto& reply) {
        // The members of the guilds that the stand-in made up have cards too, though no account.
        const bool isPlayer = account.server().findAccount(request.user_id) != nullptr;
        // A made-up member is looked for only when no account has the id. If there is none either,
        // playerOf below refuses the request.
        const auto madeUp = isPlayer ? std::nullopt : madeUpCard(account.server(), request.user_id);
        proto::merge(reply, madeUp ? *madeUp : cardOf(playerOf(account, request.user_id)));
    });
    server.on<proto::chat_get_equip_info>([](Account& account, const auto& request, auto& reply) {
        reply.data = equipOf(playerOf(account, request.user_id), request.id);
    });
    server.on<proto::chat_get_card_info>([](Account& account, const auto& request, auto& reply) {
        Account& player = playerOf(account, request.user_id);
        auto& cards = player.state<proto::cardState>().list;
        const proto::cardInfo* card = find(cards, &proto::cardInfo::id, *request.id);
        require(card != nullptr, "chat_no_record");
        reply.data = *card;
    });
    server.on<proto::chat_get_hero_info>(heroInfo);
    server.on<proto::chat_get_pet_info>(petInfo);

    server.on<proto::chat_add_msg>(addMsg);
    server.on<proto::chat_add_battle>(addBattle);
    server.on<proto::chat_battle_start>(startBattle);
    server.on<proto::chat_battle_over>(reportBattle);
    server.on<proto::chat_get_battle_replay>(battleReplay);
    server.on<proto::chat_battle_like>(likeBattle);
    // Each link has its own request type, so the shared handler is registered once for each.
    addLink<proto::chat_add_hero>(server, HERO);
    addLink<proto::chat_add_pet>(server, PET);
    addLink<proto::chat_add_equip>(server, EQUIP);
    addLink<proto::chat_add_card>(server, CARD);
    server.on<proto::chat_add_emoji>([](Account& account, const auto& request, auto&) {
        requireOpen(account, request.channel);
        requireSpeaking(account, true);
        // The row itself is not needed; the id is looked up before a point is spent.
        rowOf("emoji", request.id);
        spendPoints(account, 1);
        postChat(account, static_cast<int>(*request.channel), {.type = EMOJI, .id = request.id});
    });
    server.on<proto::chat_add_song>([](Account& account, const auto& request, auto&) {
        requireOpen(account, request.channel);
        requireSpeaking(account, true);
        // A song is an item, and the account must hold at least one of it to share it.
        require(held(account, static_cast<int>(rowOf("item", request.id).id())) > 0, "chat_not_owned");
        spendPoints(account, 1);
        postChat(account, static_cast<int>(*request.channel), {.type = SONG, .id = request.id});
    });
    server.on<proto::chat_add_tower_room>([](Account& account, const auto& request, auto&) {
        requireOpen(account, request.channel);
        // The sheet is tested first, so the room is only searched for when the sheet is there.
        require(CsvParser::hasSheet("tower") && CsvParser::findCsvData("tower", *request.room_id), "chat_no_room");
        spendPoints(account, kTowerRoomCost);
        // The message carries two numbers: its id is the inst_id of the request, and room_id is
        // the row checked above.
        postChat(account, static_cast<int>(*request.channel),
                 {.type = TOWER_ROOM, .id = request.inst_id, .room_id = request.room_id});
    });
}

}
