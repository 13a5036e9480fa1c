// A developer's setting for playing the side modes without the first hour first: each new account starts where a
// player stands after it, with the tutorial's lessons finished, the camp built as far as the side modes need, a party
// that has come down to the rest past the first area's boss, and some of everything that the side modes spend. Each
// step goes through what the server does when it is played, so that the records are those of real play. A second
// setting stops short of that boss, where a newcomer stands who has fought the way down to it.

#include "base/error.h"
#include "base/json.h"
#include "model/arena/arena_copy.h"
#include "model/attr/copy_attr.h"
#include "model/building/building_tag.h"
#include "model/item/item_count.h"
#include "proto/hero.h"
#include "proto/user.h"
#include "proto/wild.h"
#include "runtime/csv_parser.h"
#include "standin/abyss.h"
#include "standin/arena_copy.h"
#include "standin/artifact.h"
#include "standin/building.h"
#include "standin/card.h"
#include "standin/dungeon.h"
#include "standin/equip.h"
#include "standin/frame/server.h"
#include "standin/guide.h"
#include "standin/hero.h"
#include "standin/item.h"
#include "standin/manual.h"
#include "standin/progress.h"
#include "standin/sigil.h"
#include "standin/wild.h"

#include <algorithm>
#include <fmt/format.h>

namespace standin {
namespace {

namespace Tag = InfoBuilding::TAG;

/// The buildings and their levels: the tavern's level holds the party's level.
constexpr std::pair<int, int> kBuildings[] = {{Tag::FORGE, 1},   {Tag::TAVERN, 2}, {Tag::MONO, 1}, {Tag::FURNACE, 1},
                                              {Tag::STORAGE, 1}, {Tag::PET, 1},    {Tag::FARM, 1}, {Tag::ARENA, 1}};
/// What the arena is built with.
constexpr int kArenaPermit = 600001;
/// The party's jobs, in the order of the tavern's lessons, and three more to sail on a journey.
constexpr int kPartyJobs[] = {100020, 100030, 100040};
constexpr int kBenchHeroes = 3;
constexpr int kHeroRecipe = 1;
/// The tavern's cap at its level above.
constexpr int kPartyLevel = 20;
/// The card that the card lesson puts on.
constexpr int kLessonCard = 5001;
/// Boar Wood's first star, which the wild map's lesson wins.
constexpr int kLessonSpot = 1, kLessonStar = 101;
/// A layer of each depth down to the first area's boss, the way the party came; and the rest beyond it.
constexpr int kLayersPassed[] = {100, 201, 301, 401};
constexpr int kRestLayer = 5, kRestLevel = 5;
/// Before that boss: a newcomer's camp has the forge and the tavern, and a party that fought its way down to the boss's
/// layer is of level 6 or 7.
constexpr int kBossLayer = 401;
constexpr std::pair<int, int> kNewcomersBuildings[] = {{Tag::FORGE, 1}, {Tag::TAVERN, 1}};
constexpr int kNewcomersLevel = 7;
/// On past the third area: the second area's layers down its descent to its boss, and the rest after it; the third
/// area's descent; its two wyrms, each in a lair that is opened first; and the rest beyond the last, where the dust
/// season's door stands open.
constexpr int kCryptLayers[] = {601, 701, 801};
constexpr int kCryptDescent = 1001, kCryptDescentEnd = 1012, kCryptDescentRest = 1013;
constexpr int kCryptBoss = 2201, kCryptRest = 2301;
constexpr int kDeepDescent = 2401, kDeepDescentEnd = 2412, kDeepDescentRest = 2413;
constexpr int kDeepRest = 3901;

/// Some of what each side mode spends: gold and diamonds, the camp's materials, a pet's egg, cards, a sigil, an
/// artifact, seeds, bait and nets, lucky tickets, abyss tokens, a duel scroll, whetstones and silver.
constexpr ItemCount kSupplies[] = {
    {100100, 20000}, {100200, 1000}, {100700, 600}, {100600, 600}, {100500, 200}, {100300, 100},
    {540001, 1},     {540002, 1},    {600101, 5},   {600102, 5},   {7102001, 20}, {7102002, 10},
    {7103001, 5},    {480001, 10},   {450021, 10},  {620001, 2},   {410001, 10},  {100900, 500},
};
/// Below it, the numbers of the names fit the eight letters that a name may have.
constexpr std::int64_t kNameNumbers = 100'000;
constexpr int kSupplyCards[] = {5004, 5001};
constexpr int kSupplySigil = 6001;
constexpr int kSupplyArtifact = 7001;

/// The opening's form would have asked for one: the first of "Ash1", "Ash2" ... that nobody has, from the account's id.
void name(Account& account) {
    const auto isTaken = [&](const std::string& nickname) {
        return std::ranges::any_of(account.server().accounts(), [&](Account* other) {
            return other->state<proto::userInfo>().nickname == nickname;
        });
    };
    std::int64_t number = std::max<std::int64_t>(1, account.id() % kNameNumbers);
    while (isTaken(fmt::format("Ash{}", number))) number = number % kNameNumbers + 1;
    auto& user = account.state<proto::userInfo>();
    user.nickname = fmt::format("Ash{}", number);
    user.nicklang = "en";
}

/// The tavern's recipe gives one of four jobs a roll: so many rolls miss one of them about once in 10^50.
constexpr int kRollsForAJob = 400;

/// Rolled apart, two heroes of the roster may share a name: the second takes the first of its gender's that nobody in
/// the roster has, as the tavern's offers do among themselves.
void nameApart(Account& account, proto::heroInfo& hero) {
    std::vector<std::string> taken;
    for (const proto::heroInfo& other : *account.state<proto::heroState>().heroes) taken.push_back(*other.name);
    const auto isFree = [&](const std::string& name) { return std::ranges::find(taken, name) == taken.end(); };
    if (isFree(*hero.name)) return;
    const auto names = CsvParser::getCsvList("hero_name", {.filters = {{"gender", hero.gender}}});
    const auto spare = std::ranges::find_if(names, [&](const Row& row) { return isFree(row.text("name")); });
    if (spare != names.end()) hero.name = spare->text("name");
}

void hireParty(Account& account, int level, int benchHeroes) {
    for (const int job : kPartyJobs) {
        proto::heroInfo hero = rollHero(account, kHeroRecipe);
        for (int rolls = 1; hero.base_id != job; ++rolls) {
            if (rolls == kRollsForAJob)
                fail("the hero recipe {} gave no hero of job {} in {} rolls", kHeroRecipe, job, rolls);
            hero = rollHero(account, kHeroRecipe);
        }
        hero.level = level;
        nameApart(account, hero);
        addHero(account, hero);
    }
    for (int hired = 0; hired < benchHeroes; ++hired) {
        proto::heroInfo hero = rollHero(account, kHeroRecipe);
        hero.level = level;
        nameApart(account, hero);
        addHero(account, hero);
    }
}

void winLessonStar(Account& account) {
    auto& pending = account.state<proto::wildBattle>();
    pending.spot_id = kLessonSpot;
    pending.star_id = kLessonStar;
    passWildStar(account);
}

void reach(Account& account, int id) {
    const Row layer = CsvParser::getCsvData("abyss", id);
    reachLayer(account, layer.integer("layer"), layer.integer("level"));
}

void pass(Account& account, int id, std::int64_t score) {
    reach(account, id);
    const Row layer = CsvParser::getCsvData("abyss", id);
    passLayer(account, layer, score);
    meetMonstersOfLayer(account, layer);
}

std::int64_t teamScore(Account& account) {
    return CopyAttr::getScore(*ArenaCopies::decode(Json::encode(currentTeamCopy(account))).team);
}

void comeDown(Account& account) {
    const std::int64_t score = teamScore(account);
    for (const int id : kLayersPassed) pass(account, id, score);
    reachLayer(account, kRestLayer, kRestLevel);
    claimLevelRewards(account);
}

void goThroughTheDeep(Account& account) {
    const std::int64_t score = teamScore(account);
    openNextArea(account);
    for (const int id : kCryptLayers) pass(account, id, score);
    for (int id = kCryptDescent; id <= kCryptDescentEnd; ++id) pass(account, id, score);
    reach(account, kCryptDescentRest);
    pass(account, kCryptBoss, score);
    reach(account, kCryptRest);
    openNextArea(account);
    for (int id = kDeepDescent; id <= kDeepDescentEnd; ++id) pass(account, id, score);
    reach(account, kDeepDescentRest);
    for (const Row& wyrm : CsvParser::getCsvList("abyss_neo")) {
        const int lair = wyrm.integer("abyss");
        reach(account, lair);
        openNeoLair(account, wyrm.id());
        pass(account, lair, score);
    }
    reach(account, kDeepRest);
    claimLevelRewards(account);
}

void supply(Account& account) {
    grant(account, {std::begin(kSupplies), std::end(kSupplies)});
    for (const int kind : kSupplyCards) addCard(account, rollCard(account, kind));
    addSigil(account, rollSigil(account, kSupplySigil, 1, 1));
    addArtifact(account, kSupplyArtifact);
}

/// The tutorial's lessons up to the wild map's: the card on the first hero, and Boar Wood's first star.
void takeLastLessons(Account& account) {
    const proto::heroInfo first = teamOf(account).front();
    keepCardFor(account, first, kLessonCard);
    putOnSpareCard(account, first);
    winLessonStar(account);
}

void standBeforeFirstBoss(Account& account) {
    name(account);
    finishGuidesBeforeTheBoss(account);
    for (const auto& [tag, level] : kNewcomersBuildings) setBuildingLevel(account, tag, level);
    introduceBuildings(account, account.now());
    hireParty(account, kNewcomersLevel, 0);
    putOnFirstPiece(account, teamOf(account).front());
    takeLastLessons(account);
    const std::int64_t score = teamScore(account);
    for (const int id : kLayersPassed) {
        if (id == kBossLayer) break;
        pass(account, id, score);
    }
    reach(account, kBossLayer);
    claimLevelRewards(account);
    introduceFeatures(account);
}

void passFirstHour(Account& account) {
    name(account);
    finishFirstHourGuides(account);
    grant(account, {{kArenaPermit, 1}});
    for (const auto& [tag, level] : kBuildings) setBuildingLevel(account, tag, level);
    introduceBuildings(account, account.now());
    hireParty(account, kPartyLevel, kBenchHeroes);
    armTeam(account);
    takeLastLessons(account);
    comeDown(account);
    introduceFeatures(account);
    supply(account);
    if (account.server().options().pastThirdArea) goThroughTheDeep(account);
}

}

void addPastFirstHour(Server& server) {
    if (server.options().pastFirstHour || server.options().pastThirdArea) server.onNewAccount(passFirstHour);
    if (server.options().beforeFirstBoss) server.onNewAccount(standBeforeFirstBoss);
}

}
