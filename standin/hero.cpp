/*
 * Keeps an account's heroes: rolls them from recipes, places them in the team, levels, changes and
 * dismisses them, and answers the requests about them. The heroes live in one vector in the
 * account's state; the team is not stored apart but read from it as the heroes whose position is
 * not 0. Handlers check the request, change the hero in place and push the result to the client.
 * Other features take part in dismissals through two lists of callbacks, one that may refuse and
 * one that cleans up, filled by registration before heroes are dismissed.
 */
#include "standin/hero.h"

#include "base/json.h"
#include "base/utf8.h"
#include "model/building/info_building.h"
#include "model/hero/info_hero.h"
#include "model/manual/info_manual.h"
#include "proto/gm.h"
#include "rules/run_type.h"
#include "runtime/csv_parser.h"
#include "runtime/game_config.h"
#include "runtime/sheet_util.h"
#include "runtime/string_util.h"
#include "standin/building.h"
#include "standin/developer.h"
#include "standin/frame/server.h"
#include "standin/item.h"
#include "standin/manual.h"

#include <algorithm>
#include <map>

namespace standin {
namespace {

using proto::heroInfo;

// Inclusive upper end of the rolls for a hero's seeds: growth seeds start from 0, the hero's own
// seed and the seed of its random sequence from 1.
constexpr int kMaxSeed = 65535;
// Sigil colours are numbered from 1 to this.
constexpr int kSigilColors = 3;
// Tells the client which limit stopped a hero's level; when both limits are equal, the job's is
// reported.
enum CapMet { kJobCap = 1, kTavernCap = 2 };

// Shared by all accounts of the process, not kept per server. They run in the order of
// registration while the hero is still in the roster.
std::vector<void (*)(Account&, HeroId)> releases;
// A check objects by throwing a Refusal. dismiss lets it through to the player, while isHeld turns
// it into a yes or no.
std::vector<void (*)(Account&, HeroId)> holds;

// The stored vector itself, so changes made through it last. Adding or erasing a hero may move the
// others and leaves earlier references and iterators into it dangling.
std::vector<heroInfo>& roster(Account& account) {
    return account.state<proto::heroState>().heroes.edit();
}

// In this building's row, "value1" caps the heroes' level and "value2" the size of the roster.
Row tavern(Account& account) {
    return buildingRow(account, InfoBuilding::TAG::TAVERN);
}

// Drawn from the server's own rolls, not from a hero's random sequence, so that a new hero and a
// growth offer get their seeds alike.
void rollGrowth(Account& account, heroInfo& hero) {
    hero.hp_seed = account.server().roll(0, kMaxSeed);
    hero.atk_seed = account.server().roll(0, kMaxSeed);
    hero.def_seed = account.server().roll(0, kMaxSeed);
}

/// One branch for each job level that the hero has reached.
void setBranches(heroInfo& hero, const InfoHero::Branches& branches) {
    // The list must match the hero's current job level exactly: at job level 2, {1, 2} stores
    // branch 1 for level 1 and branch 2 for level 2, and a list of one or three is refused.
    // Callers that change the job must do so first.
    require(std::ssize(branches) == InfoHero::getJob(hero).integer("job_level"));
    for (int jobLevel = 1; const auto branch : branches) {
        require(branch == 1 || branch == 2);
        hero.skill_enc[jobLevel++] = branch;
    }
}

/// The lowest position of the team that nobody holds; beyond the team's size when it is full.
int firstFreePos(Account& account) {
    // One pass is enough because teamOf sorts by position: with 1, 2 and 4 held, the candidate
    // goes from 1 to 2 to 3 and stays there. An unsorted team could yield a position that is
    // taken.
    int freePos = 1;
    for (const heroInfo& member : teamOf(account)) freePos += member.pos == freePos;
    return freePos;
}

/// Registers a request that changes the hero that it names by `id` or `hero_id`, and pushes that hero.
template <class Request>
void onHeroChange(Server& server, void (*change)(Account&, heroInfo&, const Request&)) {
    // The handler's own signature gives the request type. The hero is pushed after the change
    // returns, so a refused change sends nothing; the change must not add or erase heroes, as the
    // reference is used again after it.
    server.on<Request>([change](Account& account, const Request& request, auto&) {
        heroInfo& hero =
            heroOf(account, proto::getField(request, "id").integer(proto::getField(request, "hero_id").integer()));
        change(account, hero, request);
        pushHero(account, hero);
    });
}

/// A hero that is not in the queue gives way to one that is.
void moveHeroes(Account& account, const proto::hero_setpos& request, proto::hero_setpos::Reply&) {
    // Moves apply in order, and a later one may place a hero that an earlier one displaced. With A
    // at 1 and B at 2, the queue A to 2, B to 1 first benches B, then puts it on the free place 1:
    // a swap. Position 0 benches a hero.
    for (const auto& move : request.queue) {
        require(move.pos >= 0 && move.pos <= GameConfig::hero_team_num);
        for (heroInfo& holder : roster(account)) {
            if (holder.pos == move.pos) holder.pos = 0;
        }
        heroOf(account, move.id).pos = move.pos;
    }
    // Checked after the last move, since the team may be empty for a moment between two moves.
    require(!teamOf(account).empty(), "hero_team_empty");
    // The whole roster goes out, because heroes that the queue doesn't name may have lost their
    // place.
    account.push(proto::hero_sync{.list = roster(account)});
}

/// A job that names a permit is left only by a player who holds one; the permit is not spent.
void requirePermit(Account& account, const Row& job) {
    require(!job.isSet("permit_item") || held(account, job.integer("permit_item")) > 0, "hero_no_permit");
}

// The level and the permit are judged by the job being left, the branch and the materials by the
// one being entered. The job is therefore looked up again once the hero's base has changed.
void advanceJob(Account& account, heroInfo& hero, const proto::hero_transfer& request) {
    const Row job = InfoHero::getJob(hero);
    require(job.isSet("next_job") && hero.level >= job.integer("lv_max"), "hero_not_ready");
    requirePermit(account, job);
    require(request.enc == 1 || request.enc == 2);
    hero.base_id = job.integer("next_job");
    const Row next = InfoHero::getJob(hero);
    hero.skill_enc[next.integer("job_level")] = request.enc;
    pay(account, itemCounts(next, "mat_id_", "mat_num_"));
}

// The job stays as it is; the branches of all job levels reached are replaced together, for one
// price.
void resetBranches(Account& account, heroInfo& hero, const proto::hero_reborn& request) {
    setBranches(hero, request.enc_list);
    pay(account, InfoHero::getRebornCost(hero));
}

/// Branches for the job levels up to the one at which the hero serves in the dust season. A level whose branch is
/// already chosen keeps it: only the open ones are filled.
void chooseDustBranches(Account&, heroInfo& hero, const proto::hero_dust_skill& request) {
    // The list's length is bounded by the last slot for branches, not by the hero's present job
    // level, so branches can be chosen ahead of it.
    require(!request.enc_list->empty() && std::ssize(*request.enc_list) <= decltype(hero.skill_enc)::kLast);
    for (int jobLevel = 1; const auto branch : *request.enc_list) {
        require(branch == 1 || branch == 2);
        // 0 marks an open level. With branch 1 stored for level 1 and level 2 open, {1, 2} passes
        // and fills level 2, while {2, 2} is refused at level 1.
        const auto stored = hero.skill_enc[jobLevel];
        require(stored == 0 || stored == branch, "hero_branch_kept");
        hero.skill_enc[jobLevel++] = branch;
    }
}

// Both length limits are inclusive. Names need not be unique.
void rename(Account&, heroInfo& hero, const proto::hero_set_name& request) {
    const int length = Utf8::length(*request.name);
    require(Utf8::isValid(*request.name) && length >= GameConfig::hero_name_len_min &&
            length <= GameConfig::hero_name_len_max);
    hero.name = request.name;
}

/// What dismissing the hero gives back.
std::vector<ItemCount> refundOf(const heroInfo& hero) {
    // Adds up three sources: the hero's level, its job, and the job's columns for its quality,
    // which for quality 3 begin with "quality3_dismiss_item_". Empty amounts are dropped, but an
    // item named by two sources stays as two entries.
    const Row job = InfoHero::getJob(hero);
    const std::string ofQuality = fmt::format("quality{}_dismiss_item_", hero.quality);
    std::vector<ItemCount> refund;
    for (const auto& part :
         {itemCounts(CsvParser::getCsvData("hero_base_num", hero.level), "fire_compensate_item", "item_num"),
          itemCounts(job, "dismiss_item_", "dismiss_item_num_"), itemCounts(job, ofQuality, ofQuality + "num_")}) {
        std::ranges::copy_if(part, std::back_inserter(refund), [](const ItemCount& item) { return item.num > 0; });
    }
    return refund;
}

/// The hero leaves the roster, and what it wore goes back to the stores.
void letGo(Account& account, HeroId id) {
    // The releases run before the hero is erased, so they can still look it up by its id.
    // Afterwards any reference to a hero of the roster is stale.
    for (const auto release : releases) release(account, id);
    std::erase_if(roster(account), [&](const heroInfo& other) { return other.id == id; });
    account.push(proto::hero_sync_remove{.list = std::vector{id}});
}

void dismiss(Account& account, const proto::hero_dismiss& request, proto::hero_dismiss::Reply& reply) {
    // A copy, since the refund and the id are needed while the roster changes. All checks come
    // before the grant, so a refused dismissal gives nothing.
    const heroInfo hero = heroOf(account, request.id);
    require(hero.locked != 1, "hero_locked");
    require(hero.pos == 0, "hero_in_team");
    for (const auto check : holds) check(account, hero.id);
    reply.rewards = grant(account, refundOf(hero));
    letGo(account, hero.id);
}

/// Whether a feature holds the hero, such as a journey that it is away on.
bool isHeld(Account& account, HeroId id) {
    // The checks run here merely as a question about a hero who may well stay, so a check must not
    // change the account. Exceptions other than a Refusal pass through.
    try {
        for (const auto check : holds) check(account, id);
    } catch (const Refusal&) {
        return true;
    }
    return false;
}

/// The developer's clean-up: every hero outside the team whom no feature holds goes, locked or not, and what they
/// give back comes in one reward.
void dismissBench(Account& account, const proto::gm_hero_dismiss_nonpos&, proto::gm_hero_dismiss_nonpos::Reply& reply) {
    // Sums the refunds by item: two heroes that give 3 and 2 of the same item yield one entry of
    // 5.
    std::map<int, std::int64_t> refunds;
    // Ids are collected first and the heroes let go later, because erasing during the loop over
    // the roster would invalidate it.
    std::vector<HeroId> bench;
    for (const heroInfo& hero : roster(account)) {
        if (hero.pos != 0 || isHeld(account, hero.id)) continue;
        bench.push_back(hero.id);
        for (const auto& [item, num] : refundOf(hero)) refunds[item] += num;
    }
    std::vector<ItemCount> refund;
    for (const auto& [item, num] : refunds) refund.push_back({item, num});
    reply.rewards = grant(account, refund);
    for (const HeroId id : bench) letGo(account, id);
}

// The price is paid for the offer, whether or not it is taken. The hero keeps its old growth until
// keepGrowth confirms.
void offerGrowth(Account& account, const proto::hero_wash_preview& request, proto::hero_wash_preview::Reply& reply) {
    const Row quality = CsvParser::getCsvData("hero_quality", heroOf(account, request.id).quality);
    require(quality.integer("is_growth_refresh") == 1);
    pay(account, {{quality.integer("growth_refresh_item_1"), quality.integer("growth_refresh_item_num_1")}});

    // Carries just the id and the growth seeds, because keepGrowth later merges it over the hero.
    heroInfo offer{.id = request.id};
    rollGrowth(account, offer);
    proto::merge(reply, offer);
    // One offer is kept for the account, so a new preview replaces the last one, even one for
    // another hero.
    account.state<proto::heroState>().wash = offer;
}

// The offer must have been made for this very hero; it is cleared once taken, so it can't be
// confirmed again later.
void keepGrowth(Account& account, heroInfo& hero, const proto::hero_wash_confirm&) {
    auto& offer = account.state<proto::heroState>().wash;
    require(offer->id == hero.id);
    proto::merge(hero, *offer);
    offer.clear();
}

// The first hero must be strictly lower in level, which also rules out naming one hero twice. The
// price goes by the higher hero's level before the swap.
void swapLevels(Account& account, const proto::hero_exchange& request, proto::hero_exchange::Reply&) {
    heroInfo& low = heroOf(account, request.id_low);
    heroInfo& high = heroOf(account, request.id_high);
    require(low.level < high.level);
    pay(account, {{CsvParser::getCsvData("config", "level_exchange_item").integer("value"),
                   CsvParser::getCsvData("hero_base_num", high.level).integer("level_exchange_num")}});

    // Both job levels are read before either base changes, as each hero takes over the other's.
    const int lowJobLevel = InfoHero::getJob(low).integer("job_level");
    const int highJobLevel = InfoHero::getJob(high).integer("job_level");
    // The lower hero passes through the jobs in between, and each job it leaves may ask for a
    // permit: going from job level 1 to 3 checks the jobs at 1 and 2 of its own line. If it has no
    // job level to gain, nothing is checked.
    for (int from = lowJobLevel; from < highJobLevel; ++from) {
        requirePermit(account, InfoHero::getJobLevelCSV(low.base_id, from));
    }
    low.base_id = InfoHero::getJobLevelCSV(low.base_id, highJobLevel).id();
    high.base_id = InfoHero::getJobLevelCSV(high.base_id, lowJobLevel).id();
    std::swap(low.level, high.level);
    std::swap(low.exp, high.exp);
    // Comes after the new base is set, because the number of branches is checked against the job
    // level just gained. The other hero's branches are not touched.
    setBranches(low, request.enc_list);
    account.push(proto::hero_sync{.list = std::vector{low, high}});
}

// The new affix must be one that this hero could have, by the same list that rollHero draws from.
// One item of the right use type is spent.
void changePersonality(Account& account, heroInfo& hero, const proto::hero_set_affix& request) {
    const Row item = CsvParser::findCsvData("item", request.item_id);
    require(item && item.integer("use_type") == GameConfig::hero_affix_use_type);
    require(std::ranges::count(InfoHero::getAffixList(hero), *request.affix_id) > 0);
    pay(account, {{item.id(), 1}});
    hero.affix = request.affix_id;
}

// A switch, not a setting: with 1 and 3 hidden, asking for 3 shows it again and stores [1]. The
// set keeps the stored positions sorted and free of duplicates.
void switchLook(Account&, heroInfo& hero, const proto::hero_avatar_hide& request) {
    require(GameConfig::avatar_hide_pos.contains(request.pos));
    std::set<int> hidden = InfoHero::getAvatarHideMap(hero);
    if (hidden.erase(request.pos) == 0) hidden.insert(request.pos);
    hero.avatar_hide = Json::encode(Value::Array(hidden.begin(), hidden.end()));
}

// The row of the next level holds the price; where there is no such row, the hero can climb no
// further.
void climbPeak(Account& account, heroInfo& hero, const proto::hero_peak_up&) {
    const Row step = InfoHero::getPeakCSV(hero.level + 1).row;
    require(static_cast<bool>(step), "hero_not_ready");
    pay(account, itemCounts(step, "growth_item_", "growth_num_"));
    hero.level += 1;
}

// One perk is kept per tier. The chosen perk takes the place of its tier's present one and the
// other tiers keep theirs; tiers without a choice, marked by 0, are left out. With perk 11 in one
// tier and none in the next, choosing 22 for the next stores "11,22".
void choosePerk(Account&, heroInfo& hero, const proto::hero_perk_select& request) {
    const auto& tierOfPerk = InfoHero::getPerkLevelCache().tierOfPerk;
    const auto tier = tierOfPerk.find(request.perk_id);
    require(tier != tierOfPerk.end() && tier->second <= InfoHero::getPerkPoints(hero).earned, "hero_not_ready");

    std::vector<int> perks;
    for (const auto& other : InfoHero::getPerkList(hero)) {
        const int perk = other.points == tier->second ? tier->first : other.id;
        if (perk != 0) perks.push_back(perk);
    }
    hero.perks = fmt::to_string(fmt::join(perks, ","));
}

// The sigil set's id doubles as the highest position that the hero may recolour.
void recolorSigil(Account& account, heroInfo& hero, const proto::hero_sigil_color& request) {
    const Row set = InfoHero::getSigilSet(hero);
    require(set && request.pos >= 1 && request.pos <= set.id());
    const Row position = CsvParser::getCsvData("sigil_set", request.pos);
    const Row price = CsvParser::getCsvData("config", "sigil_set_color_item");
    pay(account, {{price.integer("value1"), price.integer64("value2")}});

    auto colors = StringUtil::split(*hero.sigil_color, ",");
    // The stored list may be shorter than the position asked for; the added entries are blank, and
    // a blank one counts as the position's own colour from the table.
    colors.resize(std::max<std::size_t>(colors.size(), request.pos));
    const int before = Cell(colors[request.pos - 1]).integer(position.integer("color"));
    // Steps on by 1 or 2 around the three colours, so the result always differs from the present
    // one: from 3, a roll of 1 gives (2 + 1) % 3 + 1 = 1 and a roll of 2 gives 2.
    colors[request.pos - 1] =
        std::to_string((before - 1 + account.server().roll(1, kSigilColors - 1)) % kSigilColors + 1);
    hero.sigil_color = StringUtil::join(colors, ",");
}

/// Refuses unless `storyID` is the next story of the hero's line, and the hero's job is high enough for it.
proto::heroSpInfo& lineAtStory(Account& account, HeroId heroID, int storyID) {
    const heroInfo& hero = heroOf(account, heroID);
    const Row job = InfoHero::getJob(hero);
    const auto stories = InfoHero::getSpStoryList(hero);
    require(!stories.empty());

    // Progress belongs to the line, not the hero, so heroes whose jobs share an "sp_id" share it.
    // A line met for the first time is added with no story finished.
    auto& lines = account.state<proto::heroState>().lines.edit();
    auto line = std::ranges::find_if(lines, [&](const auto& known) { return known.base_id == job.integer("sp_id"); });
    if (line == lines.end()) line = lines.insert(line, {.base_id = job.integer("sp_id")});
    // The line stores the last finished story: 0 leads to the first of the list, any other to its
    // "next", which is 0 after the last story.
    const int next = line->story_id == 0 ? stories.front().id()
                                         : CsvParser::getCsvData("hero_story", line->story_id).integer("next");
    require(next != 0 && storyID == next &&
                job.integer("job_level") >= CsvParser::getCsvData("hero_story", next).integer("job_level"),
            "hero_not_ready");
    return *line;
}

// The line moves on to the finished story, so the same reward can't be claimed again: the next
// claim must name the story after it.
void finishStory(Account& account, const proto::hero_sp_reward& request, proto::hero_sp_reward::Reply& reply) {
    proto::heroSpInfo& line = lineAtStory(account, request.hero_id, request.story_id);
    line.story_id = request.story_id;
    reply.rewards =
        grant(account, itemCounts(CsvParser::getCsvData("hero_story", line.story_id), "reward_id_", "reward_num_"));
    account.push(proto::hero_sp_sync{.list = std::vector{line}});
}

}

// Refers to the stored hero, so changes last, but the reference must not be used after a hero is
// added to the roster or erased from it.
heroInfo& heroOf(Account& account, HeroId id) {
    auto& heroes = roster(account);
    const auto found = std::ranges::find_if(heroes, [&](const heroInfo& hero) { return hero.id == id; });
    require(found != heroes.end(), "hero_unknown");
    return *found;
}

// Copies, sorted by position: changing them does not change the account, so callers go back
// through heroOf for that. firstFreePos relies on the order.
std::vector<heroInfo> teamOf(Account& account) {
    std::vector<heroInfo> team = roster(account);
    std::erase_if(team, [](const heroInfo& hero) { return hero.pos == 0; });
    std::ranges::sort(team, {}, [](const heroInfo& hero) { return *hero.pos; });
    return team;
}

void pushHero(Account& account, const heroInfo& hero) {
    account.push(proto::hero_sync{.list = std::vector{hero}});
}

// Makes the hero without adding it: it has no id or place yet, and addHero or lendHero gives it
// both. Its traits come from one sequence started by a single server roll, so changing the order
// of the draws changes what a seed yields.
heroInfo rollHero(Account& account, int recipeID) {
    const Row recipe = CsvParser::getCsvData("random_hero", recipeID);
    Random random(account.server().roll(1, kMaxSeed));
    // Draws from 1 to the list's size and shifts to an index: for four entries, 1 to 4 become 0 to
    // 3.
    const auto anyOf = [&](const auto& list) { return checkedAt(list, random.getInt(1, std::ssize(list)) - 1); };

    heroInfo hero{.level = 1, .exp = 0, .pos = 0, .auto_skill = 0};
    hero.base_id = SheetUtil::getInteger(recipe["base_id"], random);
    hero.quality = SheetUtil::getInteger(recipe["quality"], random);
    hero.gender = SheetUtil::getInteger(recipe["gender"], random);
    // The gender must be drawn before this, since it picks the columns for body and hair and
    // filters the names.
    hero.body = SheetUtil::getString(recipe[{"body_", hero.gender}], random);
    hero.hair = SheetUtil::getString(recipe[{"fixed_hair_", hero.gender}], random);
    hero.name = anyOf(CsvParser::getCsvList("hero_name", {.filters = {{"gender", hero.gender}}})).text("name");
    hero.affix = anyOf(InfoHero::getAffixList(hero));
    hero.seed = random.getInt(1, kMaxSeed);
    rollGrowth(account, hero);
    return hero;
}

HeroId addHero(Account& account, heroInfo hero) {
    require(std::ssize(roster(account)) < tavern(account).integer("value2"), "hero_full");
    const int freePos = firstFreePos(account);
    // A newcomer joins the team while it has a free place, else waits on the bench at 0.
    hero.pos = freePos <= GameConfig::hero_team_num ? freePos : 0;
    hero.id = account.server().newId();
    pushHero(account, roster(account).emplace_back(hero));
    recordInCodex(account, InfoManual::TYPE::SP, InfoHero::getJob(hero).integer("sp_id"));
    return hero.id;
}

// Unlike addHero, this neither checks the roster's limit nor records the hero in the codex. In a
// full team the member at the last position steps aside, and its id is kept for returnHero.
LentHero lendHero(Account& account, heroInfo hero) {
    const std::vector<heroInfo> team = teamOf(account);
    LentHero lent;
    if (std::ssize(team) >= GameConfig::hero_team_num) {
        heroInfo& last = heroOf(account, team.back().id);
        lent.aside = last.id;
        hero.pos = last.pos;
        last.pos = 0;
        // Must be done before the lent hero is added, as growing the roster may leave this
        // reference dangling.
        pushHero(account, last);
    } else {
        hero.pos = firstFreePos(account);
    }
    hero.id = lent.id = account.server().newId();
    pushHero(account, roster(account).emplace_back(hero));
    return lent;
}

// If the lent hero has already gone, no removal is pushed, but the one set aside still gets its
// chance to return.
void returnHero(Account& account, const LentHero& lent) {
    const auto gone = std::erase_if(roster(account), [&](const heroInfo& hero) { return hero.id == lent.id; });
    if (gone > 0) account.push(proto::hero_sync_remove{.list = std::vector{lent.id}});
    const auto aside = std::ranges::find(roster(account), lent.aside, [](const heroInfo& hero) { return *hero.id; });
    const int freePos = firstFreePos(account);
    // The hero set aside may have been dismissed or placed again meanwhile, or the team filled up.
    // Otherwise it takes the lowest free place, which need not be its old one.
    if (aside == roster(account).end() || aside->pos != 0 || freePos > GameConfig::hero_team_num) return;
    aside->pos = freePos;
    pushHero(account, *aside);
}

bool addHeroExp(Account& account, HeroId id, std::int64_t exp) {
    heroInfo& hero = heroOf(account, id);
    // The effective limit is the lowest of the job's, the peak level and the tavern's: a job limit
    // of 20 and a tavern limit of 15 give 15, reported as the tavern's.
    const int jobCap = std::min(InfoHero::getJob(hero).integer("lv_max"), GameConfig::hero_peak_level);
    const int cap = std::min(jobCap, tavern(account).integer("value1"));
    proto::hero_add_exp news{.id = id, .pre_level = hero.level, .exp_add = 0};

    // Taken before the level changes, so the result is true even when this very gain brings the
    // hero to the limit.
    const bool hadRoom = hero.level < cap;
    if (hadRoom) {
        // Experience beyond the limit is not kept: with 500 missing to the limit, a gain of 800
        // adds 500.
        news.exp_add = std::min(exp, InfoHero::getExpDiff(hero.level, hero.exp, cap, 0));
        const auto reached = InfoHero::getExpAdded(hero.level, hero.exp, news.exp_add);
        hero.level = reached.level;
        hero.exp = reached.exp;
        pushHero(account, hero);
    }
    news.level = hero.level;
    if (hero.level >= cap) news.max_type = cap == jobCap ? kJobCap : kTavernCap;
    // Sent even when nothing was added, so that the client learns which limit holds the hero.
    account.push(news);
    return hadRoom;
}

// Registering the same function again has no effect, so it runs once per dismissal.
void onHeroDismissed(void (*release)(Account&, HeroId)) {
    if (std::ranges::count(releases, release) == 0) releases.push_back(release);
}

// The check must throw a Refusal to keep the hero; returning lets the dismissal go on.
void onHeroDismissing(void (*check)(Account&, HeroId)) {
    if (std::ranges::count(holds, check) == 0) holds.push_back(check);
}

void addHeroes(Server& server) {
    server.on<proto::hero_query>([](Account& account, const auto&, auto& reply) { reply.list = roster(account); });
    server.on<proto::hero_setpos>(moveHeroes);
    server.on<proto::hero_dismiss>(dismiss);
    onDeveloper<proto::gm_hero_dismiss_nonpos>(server, dismissBench);
    server.on<proto::hero_wash_preview>(offerGrowth);
    server.on<proto::hero_exchange>(swapLevels);
    server.on<proto::hero_auto_skill>([](Account& account, const auto& request, auto&) {
        heroOf(account, request.id).auto_skill = request.is_auto == 1;
    });
    onHeroChange(server, advanceJob);
    onHeroChange(server, resetBranches);
    onHeroChange(server, chooseDustBranches);
    onHeroChange(server, rename);
    onHeroChange(server, keepGrowth);
    onHeroChange(server, changePersonality);
    onHeroChange(server, switchLook);
    onHeroChange(server, climbPeak);
    onHeroChange(server, choosePerk);
    onHeroChange(server, recolorSigil);
    // The request type is spelled out because it can't be deduced from a generic lambda.
    onHeroChange<proto::hero_lock>(server,
                                   [](Account&, heroInfo& hero, const auto&) { hero.locked = hero.locked != 1; });

    server.on<proto::hero_sp_query>(
        [](Account& account, const auto&, auto& reply) { reply.list = *account.state<proto::heroState>().lines; });
    server.on<proto::hero_sp_reward>(finishStory);
    server.on<proto::hero_sp_story>([](Account& account, const auto& request, auto& reply) {
        // Called for its checks alone: opening a story does not advance the line, which
        // finishStory does.
        lineAtStory(account, request.hero_id, request.story_id);
        const Row story = CsvParser::getCsvData("hero_story", request.story_id);
        require(story.isSet("stage_id"), "hero_story_no_dungeon");
        reply.dungeon_result = proto::heroStoryDungeon{.type = RunType::STAGE, .dungeon_id = story.integer("stage_id")};
    });
}

}
