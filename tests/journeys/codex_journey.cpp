// The codices and the books: a terrain of the monster codex completed by its elite and claimed once, a book finished
// in a run and claimed from its catalog, the hub's collections and the fish codex.

#include "base/zlib.h"
#include "driver/run_fixture.h"
#include "engine/director.h"
#include "model/attr/combat_attr.h"
#include "model/book/info_book.h"
#include "model/dungeon/dungeon_services.h"
#include "model/dungeon/dungeon_where.h"
#include "model/hero/info_hero.h"
#include "model/item/info_item.h"
#include "model/manual/info_manual.h"
#include "model/manual/info_manual_monster.h"
#include "model/manual/info_manual_reward.h"
#include "proto/book.h"
#include "proto/fishing.h"
#include "proto/manual.h"
#include "runtime/csv_parser.h"
#include "runtime/global.h"
#include "runtime/notify.h"
#include "runtime/sheet_util.h"
#include "runtime/string_util.h"
#include "standin/equip.h"
#include "standin/manual.h"
#include "ui/list.h"
#include "ui/pop_manager.h"
#include "view/book/frame_book.h"
#include "view/common/drop_slot.h"
#include "view/manual/frame_manual.h"
#include "view/manual/frame_manual_fish.h"
#include "view/manual/frame_manual_monster.h"
#include "view/manual/frame_manual_monster_detail.h"
#include "world/battle/war_machine.h"
#include "world/map/map_event_manager.h"
#include "world/unit/combat_unit.h"
#include "world/unit/npc.h"

#include <gmock/gmock.h>

namespace {

using testing::ElementsAre;

constexpr int kMossbackApe = 101101; // the grove's elite, its last entry to meet
constexpr int kSavage = 3;           // one of its affixes
// The key under which InfoManualReward keeps the grove's claim; a record other than 0 means it has
// been claimed.
constexpr int kGroveReward = 1;
// The item that the claims pay out. Its count is read before and after a claim, and the difference
// is tested: 100 for the grove's reward, 50 for the book's.
constexpr int kDiamonds = 100200;
// Both run tests hand this to furnishLayers() before standInAbyss(), and then look on the map for
// the event tagged "chance".
constexpr int kBookPage = 10009;
/// The kind of chance that finds a page of a book.
constexpr int kBookPageChanceType = 9;
constexpr int kGroveBook = 1;
constexpr int kLongsword = 211004; // a codex weapon of 3 attack
constexpr int kBard = 10005;

using MonsterRow = std::variant<InfoManualMonster::Header, InfoManualMonster::Block>;

// Adds to the run fixture what the codex tests share: replacing a whole sheet, closing the pop-up
// on top, and a monster codex that is one entry short of a complete terrain. The tests write the
// account's state first and open screens afterwards, so a screen shows what was seeded.
class CodexJourney : public RunFixture {
protected:
    // Puts a whole sheet in place of the pack's own, under the path that its name gives. The text
    // goes in as a wrapped zlib stream, as a file of the pack, so it must carry its own header
    // line and every row the test needs: nothing of the former sheet is merged in.
    void provideSheet(const std::string& name, std::string_view text) {
        provideFile("res/data/" + name + ".csv", Zlib::compress(text, Zlib::Framing::Wrapped));
    }

    // Settles on both sides of the close. The first lets a pop-up that is still arriving take its
    // place, so that the close hits that one and not the one beneath; the second lets the screen
    // below come back before the caller looks at it.
    void closeTop() {
        settle();
        PopManager::close();
        settle();
    }

    /// Every grove entry but the elite has been met and seen; one crypt entry is new.
    void meetAllButTheElite() {
        // The list is emptied first, so it holds what this helper writes whatever the account
        // began with, and a second call leaves no duplicates.
        auto& monsters = account().state<proto::manualState>().monsters.edit();
        monsters.clear();
        // The entries come from the sheet rather than from a list of ids. The first test reads 8/8
        // once the elite is met, which makes seven written here and the elite the eighth. They are
        // not new, so opening the grove has none of them to mark.
        for (const Row& entry : CsvParser::getCsvList("manual_monster", {.filters = {{"map", "grove"}}})) {
            if (entry.id() != kMossbackApe) monsters.push_back({.base_id = entry.id(), .is_new = 0, .win_count = 3});
        }
        // The crypt's entry is the one seeded as new, so a mark request for it shows that the
        // crypt's tab has been opened.
        monsters.push_back({.base_id = 101011, .is_new = 1, .win_count = 12});
    }
};

// One account goes through the codex in order: the meeting completes the grove, the grove is
// opened and claimed, and then the unfinished crypt is visited. Request counts run on from step to
// step, so a step moved or added changes the numbers expected further down.
TEST_F(CodexJourney, TheLastMonsterOfATerrainShowsItsNoticeAndItsRewardIsClaimedOnce) {
    meetAllButTheElite();
    logIn();
    standInCamp();
    settle();

    // The elite is met on the client, as a battle would report it; the codex screen is not open
    // yet, so the completed terrain must be there when it opens.
    InfoManualMonster::meet(kMossbackApe, kSavage);
    ASSERT_TRUE(waitUntil([&] { return showsText("发现新怪物"); })) << "the new entry's notice";
    // The affixes travel as text: the one affix 3 arrives as "3".
    EXPECT_EQ(requests<proto::manual_monster_meet>().back().affix_arr.valueOr(""), "3");
    settle();

    FRAME_manual_monster::open();
    settle();
    ASSERT_EQ(topPopUp(), "frame_manual_monster");
    // The size is asserted before at(0) reads the request. The elite stands alone in it, because
    // the other grove entries were seeded as seen and the crypt's new one belongs to another
    // terrain.
    ASSERT_EQ(requests<proto::manual_monster_mark>().size(), 1u);
    EXPECT_THAT(*requests<proto::manual_monster_mark>().at(0).id_arr, ElementsAre(kMossbackApe))
        << "opening marks the first terrain's new entries";
    // Seven seeded entries and the elite just met make 8 of 8, and the button turns from a preview
    // into a claim.
    EXPECT_EQ(text("frame_manual_monster.flag_num"), "已收集 8/8");
    EXPECT_TRUE(isShown("frame_manual_monster.claim_pb"));
    EXPECT_FALSE(isShown("frame_manual_monster.preview_pb"));
    shot("codex_monster_grove");

    // The elite's detail lights the affix met, and the others stay plain.
    const std::string block = rowWhere<MonsterRow>("frame_manual_monster.flag_list", [](const MonsterRow& row) {
        // A row is either a terrain's header or a block of monsters. get_if gives null for a
        // header, and the test of the pointer keeps the predicate from reading one as a block. The
        // first monster of the block is compared, which is why slot[1] is tapped next.
        const auto* entries = std::get_if<InfoManualMonster::Block>(&row);
        return entries && entries->monsters.front().csv.id() == kMossbackApe;
    });
    tap(block + ".slot[1]");
    settle();
    ASSERT_EQ(topPopUp(), "frame_manual_monster_detail");
    EXPECT_TRUE(showsText("精英词缀"));
    EXPECT_TRUE(showsText("凶猛"));
    shot("codex_monster_detail");
    closeTop();
    settle();

    // The reward is claimed once: the claimed button takes the claim's place.
    const std::int64_t diamonds = InfoItem::getNum(kDiamonds);
    tap("frame_manual_monster.claim_pb");
    ASSERT_TRUE(waitUntil([&] { return topPopUp() == "pop_reward"; })) << "on top: " << topPopUp();
    shot("codex_monster_reward");
    closeTop();
    settle();
    // The difference is compared rather than the total, so the test does not depend on how many
    // diamonds the account starts with.
    EXPECT_EQ(InfoItem::getNum(kDiamonds), diamonds + 100);
    EXPECT_NE(InfoManualReward::getRecord(kGroveReward), 0);
    EXPECT_TRUE(isShown("frame_manual_monster.claimed_pb"));
    EXPECT_FALSE(isShown("frame_manual_monster.claim_pb"));
    // The claimed button is tapped on purpose: the request count after it must still be 1.
    tap("frame_manual_monster.claimed_pb");
    settle();
    EXPECT_EQ(requests<proto::manual_reward_get_reward>().size(), 1u);

    // The crypt is not complete: its button previews the reward; a slot not yet met only tells so.
    tap("frame_manual_monster.flag_label[2].bg");
    settle();
    // The grove's mark was the first request, and opening the crypt's tab sends the second, for
    // the entry seeded as new.
    EXPECT_EQ(requests<proto::manual_monster_mark>().size(), 2u) << "the crypt's new entry";
    EXPECT_TRUE(isShown("frame_manual_monster.preview_pb"));
    shot("codex_monster_crypt");
    tap("frame_manual_monster.preview_pb");
    settle();
    EXPECT_EQ(topPopUp(), "frame_reward_preview");
    closeTop();
    settle();
    // A monster not yet met has no info, so this finds the first block that opens with one. In the
    // crypt only one entry was seeded, and the rest have none.
    const std::string unmet = rowWhere<MonsterRow>("frame_manual_monster.flag_list", [](const MonsterRow& row) {
        const auto* entries = std::get_if<InfoManualMonster::Block>(&row);
        return entries && !entries->monsters.front().info;
    });
    tap(unmet + ".slot[1]");
    // ElementsAre matches the whole list, so a second toast of any kind would fail here too.
    EXPECT_THAT(takeToasts(), ElementsAre("未激活图鉴"));
}

TEST_F(CodexJourney, OnAWideViewTheCollectionBarWidensBetweenItsRewardAndItsButton) {
    standInCamp();
    FRAME_manual_monster::open();
    settle();
    ASSERT_EQ(topPopUp(), "frame_manual_monster");
    // All boxes are taken on the screen, so that parts with different parents can be compared with
    // one another.
    const engine::Rect panel = find("frame_manual_monster.panel")->getScreenBox();
    const engine::Rect reward = find("frame_manual_monster.reward_slot")->getScreenBox();
    const engine::Rect count = find("frame_manual_monster.flag_num")->getScreenBox();
    const engine::Rect button = find("frame_manual_monster.preview_pb")->getScreenBox();
    for (const char* part : {"bar_bg", "bar"}) {
        // Names the part in a failure, since the same two checks run for the bar and for its
        // background.
        SCOPED_TRACE(part);
        const engine::Rect bar = find(std::string("frame_manual_monster.") + part)->getScreenBox();
        EXPECT_GE(bar.x, reward.x + reward.width) << "the bar starts right of the reward";
        EXPECT_LE(bar.x + bar.width, button.x) << "the bar ends left of the button";
    }
    EXPECT_GE(count.x, reward.x + reward.width) << "the count is right of the reward";
    // A part lies inside the panel exactly when cutting it to the panel leaves it unchanged; one
    // that reached over the edge would come back smaller.
    for (const engine::Rect& part : {reward, button}) EXPECT_EQ(panel.intersection(part), part);
}

/// Every page of the pack's books lies in the runs of some layer at a level of its range: a layer's events place
/// the chance of a page.
TEST_F(CodexJourney, EveryPageOfTheBooksLiesInTheRunsOfALayer) {
    // Follows a layer to its pages through three sheets: the layer's numbered event columns give
    // event ids, an event tagged "chance" names its chance in its text, and that chance's type
    // tells whether it is a page. It stops at the first one found.
    const auto placesAPage = [](const Row& layer) {
        for (const Row& entry : SheetUtil::getColumnList(layer, {"event1_id_", "event1_num_"}, {"id", "num"})) {
            const Row event = CsvParser::findCsvData("abyss_event", entry.integer("id"));
            if (!event || event.text("tag") != "chance") continue;
            // The text holds one key=value pair to a line. "id=7" splits into "id" and "7", and
            // chance 7 is looked up; a line with another key, or without exactly two parts, is
            // passed over.
            for (const std::string& pair : StringUtil::split(event.text("info_1"), "\n")) {
                const std::vector<std::string> keyAndValue = StringUtil::split(pair, "=");
                if (keyAndValue.size() != 2 || keyAndValue[0] != "id") continue;
                const Row chance = CsvParser::findCsvData("chance", keyAndValue[1]);
                if (chance && chance.integer("type") == kBookPageChanceType) return true;
            }
        }
        return false;
    };
    // The levels are gathered once, before the books are read, so each page needs just a scan of
    // this list and not a new walk through the event sheets.
    std::vector<std::int64_t> levels;
    for (const Row& layer : CsvParser::getCsvList("abyss"))
        if (placesAPage(layer)) levels.push_back(layer.integer("level"));
    for (const Row& book : CsvParser::getCsvList("books_catalog")) {
        // A catalog row does not hold its pages; its "file" column names the sheet that does.
        for (const Row& page : CsvParser::getCsvList(book.text("file"))) {
            const std::int64_t lowest = page.integer("abyss_level_min");
            // A page without a highest level is open upwards. With a lowest of 11 and no highest,
            // a layer of level 11 or 50 will do, and one of level 10 will not.
            const std::int64_t highest = page.isSet("abyss_level_max") ? page.integer("abyss_level_max")
                                                                       : std::numeric_limits<std::int64_t>::max();
            // Both ends of the range count. Should no layer place a page, the list of levels is
            // empty, any_of is false and each page is reported by name.
            EXPECT_TRUE(
                std::ranges::any_of(levels, [&](std::int64_t level) { return level >= lowest && level <= highest; }))
                << book.text("name") << ", page " << page.id() << ": no layer of levels " << lowest
                << " up places a page";
        }
    }
}

// A book with one page missing makes the random find certain. The page is found on the map, which
// completes the book; the catalog then shows the mark, and the claim takes it away again.
TEST_F(CodexJourney, ABooksLastPageIsFoundInARunAndItsRewardClaimedFromTheCatalog) {
    proto::bookInfo notes{.base_id = kGroveBook, .reward_already = 0, .create_time = 1};
    // Page n is bit n-1 of the word: 0b011 holds pages 1 and 2, and finding page 3 sets the last
    // bit and makes it 0b111.
    notes.record[1] = 0b011; // two of its three pages
    account().state<proto::bookState>().books = std::vector{notes};
    furnishLayers(kBookPage);
    hireVeterans(1);
    global.ignore = true; // past the monsters
    standInAbyss();
    // getRandomID() has a single page to choose from here, so the answer is fixed. The crypt
    // book's pages do not compete, since they begin at a deeper level.
    ASSERT_EQ(InfoBook::getRandomID()->id, 3) << "the only page left at level 1";
    walkUpTo(MapEventManager::getEventByTagOne("chance"));
    tap(ringButton());
    ASSERT_TRUE(waitUntil([&] { return isShown("pop_aside"); })) << "the book's narration";
    EXPECT_TRUE(InfoBook::getProgress(kGroveBook).complete);
    settle();
    shot("book_page_found");
    // The number of lines in the narration is not assumed. The limit of ten taps ends the loop
    // even if the narration never closes.
    for (int taps = 0; taps < 10 && isShown("pop_aside"); ++taps) {
        tapOutside();
        settle();
    }
    // The crypt book is still without its pages, but they lie outside this level's range, so an
    // empty answer is right.
    EXPECT_FALSE(InfoBook::getRandomID()) << "nothing is left to find here";

    // The bard's menu keeps the catalog's button hidden, so it is opened directly.
    FRAME_book::open();
    settle();
    ASSERT_EQ(topPopUp(), "frame_book");
    // The book is complete and its reward not yet taken, which is what the red dot tells.
    EXPECT_TRUE(isShown("frame_book.flag_list[1].redot"));
    shot("book_catalog");
    {
        // One book: the panel ends below its row, in the middle of the view, and the book still opens.
        const engine::Rect panel = find("frame_book.bg")->getScreenBox();
        const engine::Rect book = find("frame_book.flag_list[1].bg")->getScreenBox();
        // A box's y is its lower edge, so this difference is the space left under the book. A
        // panel at 200 with its book at 240 leaves 40, which passes; a book at 300 would leave 100
        // and fail.
        EXPECT_LE(book.y - panel.y, 60) << "the panel " << testing::PrintToString(panel) << " and its book "
                                        << testing::PrintToString(book);
        // The middle of the panel may be one pixel off the middle of the view, which leaves room
        // for rounding.
        EXPECT_NEAR(panel.y + panel.height / 2, engine::Director::viewSize().height / 2, 1);
    }
    tap("frame_book.flag_list[1].bg");
    settle();
    ASSERT_EQ(topPopUp(), "frame_book_detail");
    EXPECT_TRUE(showsText("苔背巨猿"));
    EXPECT_TRUE(isShown("frame_book_detail.reward_pb"));
    shot("book_detail");

    const std::int64_t diamonds = InfoItem::getNum(kDiamonds);
    tap("frame_book_detail.reward_pb");
    ASSERT_TRUE(waitUntil([&] { return topPopUp() == "pop_reward"; }));
    EXPECT_TRUE(showsText("收到礼物"));
    closeTop();
    settle();
    // The book pays 50, again measured against the count taken just before the tap.
    EXPECT_EQ(InfoItem::getNum(kDiamonds), diamonds + 50);
    EXPECT_FALSE(isShown("frame_book_detail.reward_pb"));
    ASSERT_EQ(topPopUp(), "frame_book_detail");
    // The gray button takes the claim's place and still answers a tap, with a toast instead of a
    // second reward.
    tap("frame_book_detail.reward_gray_pb");
    EXPECT_THAT(takeToasts(), ElementsAre("已经领取过"));
    closeTop();
    settle();
    // The catalog lay open under the detail all the while, so its dot must go without the screen
    // being opened again.
    EXPECT_FALSE(isShown("frame_book.flag_list[1].redot")) << "the catalog follows the claim";
}

// Asks for a chosen page directly instead of letting the random find pick one, because
// getRandomID() offers none of these pages at this level. The refusal and a later valid request
// use the same object.
TEST_F(CodexJourney, APageOfDeeperLevelsIsRefusedInAShallowRunAndStaysUnfound) {
    constexpr int kCryptBook = 2;
    furnishLayers(kBookPage);
    hireVeterans(1);
    global.ignore = true; // past the monsters
    standInAbyss();
    const int level = InfoDungeon::getLevel();
    // The test means something only while the run is shallower than the page. If the sheet's
    // levels change, it stops here instead of failing further down for another reason.
    ASSERT_LT(level, CsvParser::getCsvData("book_crypt", 1).integer("abyss_level_min"));
    const Ref<Npc> chance = walkUpTo(MapEventManager::getEventByTagOne("chance"));
    // Stays empty until the failure callback runs, so a call that never answers differs from one
    // refused with an empty message.
    std::optional<std::string> refused;
    // The success callback is left empty and the failure one keeps the error. It writes to a local
    // by reference, so settle() must let the answer arrive before the value is read.
    InfoDungeon::getChance(chance, chance->eventData->index, Value::object({{"base_id", kCryptBook}, {"id", 1}}), {},
                           [&](const std::string& err) { refused = err; });
    settle();
    EXPECT_EQ(refused, "book_no_page");
    EXPECT_EQ(InfoBook::getRecord(kCryptBook, 1), 0);
    // A record of 0 could also come from a book entry with no page in it; this makes sure that the
    // refusal created no entry at all.
    for (const proto::bookInfo& book : *account().state<proto::bookState>().books) EXPECT_NE(*book.base_id, kCryptBook);
    // The same object still gives a page of the run's own levels.
    const InfoBook::Page page = InfoBook::getRandomID().value();
    bool found = false;
    // The page now comes from getRandomID(), so it suits the run's level. Its success proves that
    // the refusal did not use the object up.
    InfoDungeon::getChance(chance, chance->eventData->index,
                           Value::object({{"base_id", page.base_id}, {"id", page.id}}),
                           [&](const auto&) { found = true; });
    settle();
    EXPECT_TRUE(found);
    // A record is the page's own bit of its word, above 0 once found.
    EXPECT_GT(InfoBook::getRecord(page.base_id, page.id), 0);
}

// Goes through the codex and book screens in turn and looks for Chinese left in any of them. The
// state is seeded so that the screens have both found and unfound things to show.
TEST_F(CodexJourney, TheCodexScreensReadInEnglish) {
    meetAllButTheElite();
    proto::bookInfo notes{.base_id = kGroveBook, .reward_already = 0, .create_time = 1};
    // One page of three, so the book's detail has a found page and missing ones to put into words.
    notes.record[1] = 0b001;
    account().state<proto::bookState>().books = std::vector{notes};
    // The language is set before the login and before any screen is opened, so every text is built
    // in English from the start.
    setLanguage("en");
    logIn();
    standInCamp();
    settle();

    FRAME_manual_monster::open();
    settle();
    tap("frame_manual_monster.flag_label[2].bg");
    settle();
    EXPECT_TRUE(showsNoChinese());
    shot("codex_monster_crypt_en");
    // 101011 is the crypt's entry that was seeded as met. Its slot opens a detail, where one not
    // yet met would only give a toast.
    tap(rowWhere<MonsterRow>("frame_manual_monster.flag_list",
                             [](const MonsterRow& row) {
                                 const auto* entries = std::get_if<InfoManualMonster::Block>(&row);
                                 return entries && entries->monsters.front().csv.id() == 101011;
                             }) +
        ".slot[1]");
    settle();
    EXPECT_TRUE(showsNoChinese());
    shot("codex_monster_detail_en");
    PopManager::closeAll();

    FRAME_manual::open();
    settle();
    EXPECT_TRUE(showsNoChinese());
    shot("codex_hub_en");
    // The same names form the button's path and the picture's name. Closing each collection brings
    // the hub back, which the next tap needs.
    for (const char* collection : {"weapon", "sp", "pet", "avatar", "artifact", "fish"}) {
        tap(fmt::format("frame_manual.bt_{}", collection));
        settle();
        EXPECT_TRUE(showsNoChinese()) << collection;
        shot(fmt::format("codex_{}_en", collection));
        closeTop();
    }
    tap("frame_manual.bt_weapon");
    settle();
    tap(rowWhere<InfoManual::GridItem>("frame_manual_equip.flag_list",
                                       [](const auto& item) { return item.csv.id() == kLongsword; }) +
        ".slot[1]");
    settle();
    EXPECT_TRUE(showsNoChinese());
    shot("codex_weapon_card_en");
    PopManager::closeAll();

    // The fish is handed in as a value, as another player's would be, so no catch has to be seeded
    // in the account.
    FRAME_manual_fish_detail::openOnline(Value::object({{"base_id", 1}, {"weight", 810}, {"count", 2}}), 7);
    settle();
    EXPECT_TRUE(showsNoChinese());
    shot("codex_fish_detail_en");
    PopManager::closeAll();

    FRAME_manual_monster_detail::open(CsvParser::getCsvData("dust_boss", 1), {},
                                      FRAME_manual_monster_detail::TYPE::DUST_BOSS);
    settle();
    EXPECT_TRUE(showsNoChinese());
    shot("codex_dust_boss_en");
    PopManager::closeAll();

    FRAME_book::open();
    settle();
    EXPECT_TRUE(showsNoChinese());
    shot("book_catalog_en");
    tap("frame_book.flag_list[1].bg");
    settle();
    EXPECT_TRUE(showsNoChinese());
    shot("book_detail_en");
}

// Measures a hero, the team's score and the weapon count before a weapon is granted, and compares
// them after it, with the hub open meanwhile. The weapon's screen then has to show the new entry
// once and send one mark for it.
TEST_F(CodexJourney, AWeaponGainedEntersTheCodexAndRaisesEveryHero) {
    // An empty codex makes the longsword a new entry for certain, and leaves the other weapons
    // unowned for the comparison below.
    account().state<proto::manualState>() = {};
    standInCamp();
    settle();
    const HeroRef hero = InfoHero::getTeam().front();
    // Taken before the weapon is granted; the attack expected later is this value plus 3, whatever
    // the hero's own is.
    const double attack = CombatAttr::getHeroAttr(*hero).attrs["atk"];
    const std::int64_t score = InfoHero::getTeamScore();
    const InfoManual::Count before = InfoManual::count(InfoManual::TYPE::WEAPON);

    // The bard's fourth button opens the hub; the second, the books' catalog, stays hidden.
    walkUpTo(kBard);
    EXPECT_FALSE(isShown("frame_dungeon.nav_bard.button_2"));
    tap("frame_dungeon.nav_bard.button_4");
    settle();
    ASSERT_EQ(topPopUp(), "frame_manual");
    EXPECT_FALSE(isShown("frame_manual.new_weapon"));
    standin::grantEquip(account(), standin::rollEquip(account(), kLongsword));
    ASSERT_TRUE(waitUntil([&] { return isShown("frame_manual.new_weapon"); })) << "the hub follows the codex";
    // Only the first number may move: with 0 of 20 before, the hub must read 1 of 20.
    EXPECT_EQ(text("frame_manual.flag_count_weapon"), fmt::format("已收集 {}/{}", before.collected + 1, before.total));
    // The hero does not put the weapon on. The 3 attack comes from the codex entry alone.
    EXPECT_EQ(CombatAttr::getHeroAttr(*hero).attrs["atk"], attack + 3);
    EXPECT_GT(InfoHero::getTeamScore(), score);
    shot("codex_hub");

    tap("frame_manual.bt_weapon");
    settle();
    ASSERT_EQ(topPopUp(), "frame_manual_equip");
    ASSERT_EQ(requests<proto::manual_mark>().size(), 1u) << "the weapons' new entry is marked once";
    EXPECT_EQ(requests<proto::manual_mark>().front().type, InfoManual::TYPE::WEAPON);
    const std::string owned = rowWhere<InfoManual::GridItem>(
        "frame_manual_equip.flag_list", [](const auto& item) { return item.csv.id() == kLongsword; });
    const auto slot = find(owned + ".slot[1]").as<DropSlot>();
    ASSERT_TRUE(slot);
    EXPECT_EQ(slot->getOpacity(), 255) << "the weapon's silhouette has turned to colour";
    // The entry keeps its badge while the screen is open, although the mark has already been sent;
    // the hub's own sign is checked after the return.
    EXPECT_TRUE(isShown(owned + ".new"));
    const std::string unowned = rowWhere<InfoManual::GridItem>(
        "frame_manual_equip.flag_list", [](const auto& item) { return item.csv.id() == 211002; });
    // The contrast to the longsword: a weapon that the codex lacks is drawn at opacity 150,
    // against 255 for an owned one.
    EXPECT_EQ(find(unowned + ".slot[1]").as<DropSlot>()->getOpacity(), 150);
    EXPECT_TRUE(showsText("+3"));
    shot("codex_weapons");
    tap(owned + ".slot[1]");
    settle();
    EXPECT_EQ(topPopUp(), "frame_manual_mini");
    shot("codex_weapon_card");
    // Two pop-ups lie over the hub, the card and the grid, so it takes two closes to get back.
    closeTop();
    closeTop();
    EXPECT_FALSE(isShown("frame_manual.new_weapon")) << "the server's push has cleared the mark";

    for (const char* collection : {"sp", "pet", "avatar", "artifact"}) {
        tap(fmt::format("frame_manual.bt_{}", collection));
        settle();
        shot(fmt::format("codex_{}", collection));
        // These two have a second tab. It is reached through its "off" button, which is the face
        // of a tab not yet chosen. The names are made strings first, because comparing the bare
        // pointers would not compare their letters.
        if (std::string(collection) == "sp" || std::string(collection) == "pet") {
            tap(fmt::format("frame_manual_{}.flag_tab[2].tab_off", collection));
            settle();
            shot(fmt::format("codex_{}_links", collection));
        }
        closeTop();
    }
    EXPECT_EQ(requests<proto::manual_mark>().size(), 1u) << "collections without new entries send no mark";
}

// Runs the same account through both languages and compares the box of each name and value with
// its column, since the same bonus takes a different width in each.
TEST_F(CodexJourney, APetsBonusesReadWholeInTheColumnBesideTheTabs) {
    constexpr int kFox = 200010; // its entry adds attack, and its link set critical chance
    for (const char* language : {"cn", "en"}) {
        setLanguage(language);
        logIn();
        standInCamp();
        standin::recordInCodex(account(), InfoManual::TYPE::PET, kFox, 1);
        settle();
        FRAME_manual_pet::open();
        settle();
        ASSERT_EQ(topPopUp(), "frame_manual_pet");
        const engine::Rect column = find("frame_manual_pet.flag_attr")->getScreenBox();
        const auto rows = static_cast<int>(InfoManual::getAttrPet().size());
        // One row for the attack of the entry and one for the critical chance of its link set. The
        // second language expects 2 as well, so recording the fox again must not add a row.
        ASSERT_EQ(rows, 2) << language;
        for (int row = 1; row <= rows; ++row) {
            for (const char* part : {"flag_name", "flag_value"}) {
                // The rows are counted from 1 in a path, hence the loop from 1 to the number of
                // rows.
                const engine::Rect box =
                    find(fmt::format("frame_manual_pet.flag_attr[{}].{}", row, part))->getScreenBox();
                EXPECT_GE(box.x, column.x) << language << " row " << row << " " << part;
                EXPECT_LE(box.right(), column.right()) << language << " row " << row << " " << part << " is cut";
            }
        }
        EXPECT_TRUE(showsText("+2")) << language;
        shot(fmt::format("codex_pet_bonuses_{}", language));
        closeTop();
    }
}

// Seeds a catch of each of five fish, so that the first reward is ready, claims it, and then opens
// the details of an own fish and of another player's.
TEST_F(CodexJourney, TheFishCodexShowsKingsAndRebuildsItsRewardsAfterAClaim) {
    // The greatest weight is three times the base, and the king share 90 percent: 810 of 900 is a king.
    account().state<proto::fishingAccount>().info = proto::fishingInfo{
        .list = std::vector<proto::fishRecord>{{.id = 1, .base_id = 1, .best_weight = 810, .count = 4},
                                               {.id = 2, .base_id = 2, .best_weight = 1200, .count = 1},
                                               {.id = 3, .base_id = 3, .best_weight = 4050, .count = 2},
                                               {.id = 4, .base_id = 4, .best_weight = 3000, .count = 1},
                                               {.id = 5, .base_id = 5, .best_weight = 6000, .count = 1}}};
    logIn();
    standInCamp();
    settle();
    FRAME_manual::open();
    settle();
    tap("frame_manual.bt_fish");
    settle();
    ASSERT_EQ(topPopUp(), "frame_manual_fish");
    // The first reward can be claimed and the second only looked at, so the two rows show both
    // states of the button.
    EXPECT_TRUE(isShown("frame_manual_fish.flag_reward[1].claim_pb")) << "every fish has been caught";
    EXPECT_TRUE(isShown("frame_manual_fish.flag_reward[2].preview_pb"));
    shot("codex_fish");

    tap("frame_manual_fish.flag_reward[1].claim_pb");
    ASSERT_TRUE(waitUntil([&] { return topPopUp() == "pop_reward"; }));
    closeTop();
    EXPECT_TRUE(isShown("frame_manual_fish.flag_reward[1].claimed_pb")) << "the rows follow the claim";

    // Row 2 holds the fish of 810. Its detail gives the weight divided by 1000, as 0.81, and the
    // crown shows that a share of exactly 90 percent is enough.
    tap("frame_manual_fish.flag_list[2].slot[1]");
    settle();
    ASSERT_EQ(topPopUp(), "frame_manual_fish_detail");
    EXPECT_TRUE(isShown("frame_manual_fish_detail.king")) << "exactly the king share";
    EXPECT_TRUE(showsText("0.81"));
    shot("codex_fish_detail");
    closeTop();

    // Another player's showcase: a fish that the sheet lacks opens nothing; a weight that is no number reads as none.
    FRAME_manual_fish_detail::openOnline(Value::object({{"base_id", 999}, {"weight", 5}, {"count", 1}}), 7);
    settle();
    // The fish codex is still on top, so the unknown fish neither opened a detail nor closed what
    // was there.
    EXPECT_EQ(topPopUp(), "frame_manual_fish");
    // Numbers may arrive as text: "2" still finds the fish and "3" is shown as the count. "heavy"
    // cannot be read as a number, so the weight reads as none and the crown stays hidden.
    FRAME_manual_fish_detail::openOnline(Value::object({{"base_id", "2"}, {"weight", "heavy"}, {"count", "3"}}), 7);
    settle();
    ASSERT_EQ(topPopUp(), "frame_manual_fish_detail");
    EXPECT_TRUE(showsText("最佳重量：无"));
    EXPECT_TRUE(showsText("捕获次数：3"));
    EXPECT_FALSE(isShown("frame_manual_fish_detail.king"));
    shot("codex_fish_online");
}

// The monster detail is opened with a boss's row and no codex info, and its type decides which
// parts appear. The parts of a codex monster must be missing, not merely empty.
TEST_F(CodexJourney, ADustBossShowsItsRewardsWithoutAnEntryNumberOrWins) {
    logIn();
    standInCamp();
    settle();
    FRAME_manual_monster_detail::open(CsvParser::getCsvData("dust_boss", 1), {},
                                      FRAME_manual_monster_detail::TYPE::DUST_BOSS);
    settle();
    ASSERT_EQ(topPopUp(), "frame_manual_monster_detail");
    EXPECT_TRUE(showsText("首通奖励"));
    EXPECT_FALSE(showsText("精英词缀")) << "a boss has no affix rows";
    EXPECT_FALSE(showsText("No."));
    EXPECT_FALSE(showsText("已击败"));
    shot("codex_dust_boss");
    // The daily rewards begin below the visible part. y grows upwards, so dragging by 200 pulls
    // the list up and brings them into view.
    drag(find("frame_manual_monster_detail.flag_list"), {0, 200}, 0.6);
    settle();
    EXPECT_TRUE(showsText("每日奖励")) << "below the first-clear rewards";
    PopManager::closeAll();

    // Each boss of the season says how it fights, as a monster of the codex does.
    for (const Row& boss : CsvParser::getCsvList("dust_boss")) {
        FRAME_manual_monster_detail::open(boss, {}, FRAME_manual_monster_detail::TYPE::DUST_BOSS);
        settle();
        for (const char* line : {"flag_text_gongji", "flag_text_gongsu", "flag_text_tixing"}) {
            // Each line is a label with its words after a full-width colon, so a line that ends
            // with the colon has a label and nothing to say.
            EXPECT_FALSE(text(std::string("frame_manual_monster_detail.") + line).ends_with("："))
                << boss.id() << " says nothing on " << line;
        }
        // Checked apart from the next line, since looking for an empty text on the screen would
        // prove nothing about the boss.
        EXPECT_FALSE(boss.text("skill_desc").empty()) << boss.id();
        EXPECT_TRUE(showsText(boss.text("skill_desc"))) << boss.id();
        PopManager::closeAll();
    }
}

TEST_F(CodexJourney, WithNoOpenTerrainTheMonsterCodexShowsAnEmptyListAndNoPanel) {
    // The sheet is replaced before the login, with all four terrains put out of this account's
    // reach by the same area_open. The screen must still open, with nothing to list.
    provideSheet("abyss_terrain", "id,name,area_open\ngrove,密林,99\ncrypt,墓穴,99\nplain,平原,99\ncavern,熔洞,99\n");
    meetAllButTheElite();
    logIn();
    standInCamp();
    settle();
    FRAME_manual_monster::open();
    settle();
    ASSERT_EQ(topPopUp(), "frame_manual_monster");
    EXPECT_FALSE(isShown("frame_manual_monster.flag_list[1]")) << "the grid is empty";
    for (const char* part : {"panel", "bar", "claim_pb", "preview_pb", "claimed_pb"}) {
        EXPECT_FALSE(isShown(std::string("frame_manual_monster.") + part)) << part;
    }
    // The crypt's entry is new here too, so the absence of a request comes from the closed terrain
    // and not from a lack of new entries.
    EXPECT_TRUE(requests<proto::manual_monster_mark>().empty());
    EXPECT_EQ(FRAME_manual::countRedot(), 0) << "the crypt's new entry lies in a closed terrain";
    shot("codex_monster_closed");
}

/// Every monster of a pack that the party beats, a later wave's too, counts as a win of its codex entry: the count
/// that the entry's detail shows.
TEST_F(CodexJourney, EveryMonsterOfAPackBeatenIsAWinOfItsEntry) {
    // The event is changed before the run is entered, so that the pack met there is the changed
    // one.
    patchSheet("abyss_event", "101", "info_1", "id=3"); // a swarm, and then a second wave
    hireVeterans(40);
    standInAbyss();
    // Shared with the handler, which keeps its own hold on the map for as long as it is
    // registered.
    const auto fought = std::make_shared<std::map<int, std::int64_t>>();
    // Counts monsters as they join the battle, so a later wave is included when it arrives. The
    // key is the codex entry and not the monster, because the entry is looked up from the
    // monster's id; a monster without an entry is left out.
    const HandlerId counting =
        notify::registerHandler(WarMachine::addUnitSignal(2), [fought](const Ref<CombatUnit>& unit) {
            if (const auto entry = InfoManualMonster::getManualByMonster(unit->data.id())) ++(*fought)[*entry];
        });
    // A guard for the handler. A shared_ptr runs its deleter even when it holds null, so the
    // handler is unregistered however the test is left, a failed ASSERT included.
    const std::shared_ptr<void> stopCounting(
        nullptr, [counting](void*) { notify::unregister(WarMachine::addUnitSignal(2), counting); });
    engage(MapEventManager::getEventByTagArray("monster").front());
    winBattle();
    settle();
    // With nothing counted, both maps would be empty and the last comparison would pass without
    // testing anything.
    ASSERT_FALSE(fought->empty());

    std::map<int, std::int64_t> counted;
    for (const auto& [entry, wins] : *fought) {
        // Reads the wins back by way of the list that the codex screen shows, asking for the
        // terrain of each entry and passing over its header rows.
        for (const auto& row : InfoManualMonster::getList(CsvParser::findCsvData("manual_monster", entry)["map"])) {
            const auto* block = std::get_if<InfoManualMonster::Block>(&row);
            if (!block) continue;
            for (const InfoManualMonster::Monster& monster : block->monsters) {
                // An entry without info is not added, so a monster beaten but never entered leaves
                // a key missing and the maps differ.
                if (monster.csv.id() == entry && monster.info) counted[entry] = monster.info->win_count.valueOr(0);
            }
        }
    }
    // Whole maps are compared, keys and counts. If four monsters of an entry came in the first
    // wave and two in the second, the codex must say 6.
    EXPECT_EQ(counted, *fought);
}

/// A terrain's reward is called by the terrain's own name, as its tab is.
TEST_F(CodexJourney, ATerrainsRewardPreviewNamesItAsItsTabDoes) {
    standInCamp();
    FRAME_manual_monster::open();
    settle();
    tap("frame_manual_monster.preview_pb");
    settle();
    ASSERT_EQ(topPopUp(), "frame_reward_preview");
    // The name is read from the sheet, so the check holds if the terrain is renamed, and only the
    // words after it are fixed.
    EXPECT_TRUE(showsText(CsvParser::getCsvData("abyss_terrain", "grove").text("name") + "图鉴奖励"));
    // The panel ends below its one line of rewards, with no tall empty well under them, and stays in the middle.
    const engine::Rect panel = find("frame_reward_preview.bg")->getScreenBox();
    const engine::Rect rewards = find("frame_reward_preview.flag_list[2]")->getScreenBox();
    // The lower edges are compared: at most 60 may lie between the bottom of the panel and the
    // bottom of the rewards.
    EXPECT_LE(rewards.y - panel.y, 60) << "the panel " << testing::PrintToString(panel) << " and its rewards "
                                       << testing::PrintToString(rewards);
    EXPECT_NEAR(panel.y + panel.height / 2, engine::Director::viewSize().height / 2, 1)
        << testing::PrintToString(panel);
    shot("codex_reward_preview");
}

/// A reward tapped in the terrain's preview shows its detail in a panel that ends below what it holds, in the middle.
TEST_F(CodexJourney, ARewardsDetailEndsBelowWhatItHolds) {
    // The first pair gives the list its type, and the bare braces after it take the same. Both
    // languages are tried at both widths, because the wrapping of the text decides how high the
    // panel has to be.
    for (const auto& [lang, width] : {std::pair{"cn", 960}, {"cn", 1136}, {"en", 960}, {"en", 1136}}) {
        setLanguage(lang);
        setWindowSize(width, 640);
        standInCamp();
        FRAME_manual_monster::open();
        settle();
        tap("frame_manual_monster.preview_pb");
        settle();
        ASSERT_EQ(topPopUp(), "frame_reward_preview");
        tap("frame_reward_preview.flag_list[2].part[1].flag_slot");
        settle();
        ASSERT_EQ(topPopUp(), "frame_item_detail_drop");
        shot(fmt::format("codex_reward_detail_{}_{}", lang, width));
        const engine::Rect panel = find("frame_item_detail_drop.bg")->getScreenBox();
        const auto desc = find("frame_item_detail_drop.flag_desc").as<List>();
        const engine::Rect lines = desc->getScreenBox();
        // The height that the list needs: its items together with the space kept above and below
        // them. The list's box may differ from it by 2 at most, so it neither cuts the text nor
        // leaves a gap.
        const double content = desc->totalHeight() + desc->topSpace + desc->bottomSpace;
        EXPECT_NEAR(lines.height, content, 2) << "the text's place is not the text's height";
        const engine::Rect text = find("frame_item_detail_drop.flag_desc[1].flag_text")->getScreenBox();
        // The text is unchanged by cutting it to the list's box, so no line of it reaches outside.
        EXPECT_EQ(lines.intersection(text), text)
            << "the text " << testing::PrintToString(text) << " leaves its place " << testing::PrintToString(lines);
        EXPECT_NEAR(panel.y + panel.height / 2, engine::Director::viewSize().height / 2, 1)
            << testing::PrintToString(panel);
        PopManager::closeAll();
        settle();
    }
}

}

namespace {

/// Whether `inner` lies whole inside `outer`, give or take a pixel.
bool liesInside(const engine::Rect& inner, const engine::Rect& outer) {
    // y is the lower edge and top() the upper one. In a view from 0 to 640, a card that starts at
    // -0.5 still counts as inside, and one at -2 does not.
    return inner.x >= outer.x - 1 && inner.y >= outer.y - 1 && inner.right() <= outer.right() + 1 &&
           inner.top() <= outer.top() + 1;
}

}

/// An artifact's card opens beside the cell tapped, whole inside the view, with the artifact's name and bonuses on it,
/// in both languages and from every cell of the grid.
TEST_F(CodexJourney, AnArtifactsCardOpensBesideItsCellWholeInTheView) {
    // Language and window size are set anew for each pass, before the camp and the grid are built,
    // so that the layout is made for that size.
    for (const auto& [lang, width, height] :
         {std::tuple{"cn", 960, 640}, {"cn", 1280, 720}, {"en", 960, 640}, {"en", 1280, 720}}) {
        setLanguage(lang);
        setWindowSize(width, height);
        standInCamp();
        FRAME_manual_artifact::open();
        settle();
        const engine::Rect view{0, 0, engine::Director::viewSize().width, engine::Director::viewSize().height};
        const auto grid = find("frame_manual_equip.flag_list").as<ListOf<InfoManual::GridItem>>();
        ASSERT_TRUE(grid);
        int cards = 0;
        for (int index = 1; index <= grid->getItemCount(); ++index) {
            const InfoManual::GridItem item = grid->getData(index);
            // The grid also holds separating lines and empty fillers, which stand for no artifact.
            // They are skipped before the csv row is read, and the search below guards itself in
            // the same way.
            if (item.line || item.empty) continue;
            const int id = item.csv.id();
            // The grid's index is not a path on the screen, so the cell is looked up again by the
            // artifact's id.
            const std::string slotPath =
                rowWhere<InfoManual::GridItem>(
                    "frame_manual_equip.flag_list",
                    [id](const auto& entry) { return !entry.line && !entry.empty && entry.csv.id() == id; }) +
                ".slot[1]";
            const engine::Rect slot = find(slotPath)->getScreenBox();
            // Keeps the corner taps inside the cell, clear of its very edge.
            constexpr double kInset = 8;
            // The centre, the lower left and the upper right, because the card is placed by the
            // point tapped. A cell of 80 by 80 at 100,200 is tapped at 140,240, at 108,208 and at
            // 172,272.
            for (const engine::Vec2 at : {engine::Vec2{slot.x + slot.width / 2, slot.y + slot.height / 2},
                                          engine::Vec2{slot.x + kInset, slot.y + kInset},
                                          engine::Vec2{slot.right() - kInset, slot.top() - kInset}}) {
                tap(at);
                settle();
                ASSERT_EQ(topPopUp(), "frame_manual_mini");
                const std::string where =
                    fmt::format("{} {}x{}, artifact {} tapped at {},{}", lang, width, height, id, at.x, at.y);
                // One picture for each language and size; the counter also shows at the end that
                // some card was opened.
                if (cards++ == 0) shot(fmt::format("codex_artifact_card_{}_{}", lang, width));
                const engine::Rect card = find("frame_manual_mini.bg")->getScreenBox();
                EXPECT_TRUE(liesInside(card, view)) << where << ": the card at " << testing::PrintToString(card);
                // Only the horizontal place is compared: the card must span the point tapped, even
                // where the edge of the view pushes it sideways.
                EXPECT_TRUE(card.x < at.x && at.x < card.right())
                    << where << ": the card at " << testing::PrintToString(card) << " is not over its cell at "
                    << testing::PrintToString(slot);
                // The distance between card and cell, whichever is above. For a cell from 200 to
                // 280 and a card from 290 to 500 it is the greater of 10 and -300, so 10, and less
                // than the cell's height of 80. It is negative where the two overlap, which passes
                // as well.
                const double gap = std::max(card.y - slot.top(), slot.y - card.top());
                EXPECT_LT(gap, slot.height) << where << ": the card stands away from its cell at "
                                            << testing::PrintToString(slot) << ": " << testing::PrintToString(card);
                EXPECT_FALSE(text("frame_manual_mini.flag_name").empty()) << where;
                EXPECT_FALSE(text("frame_manual_mini.flag_attr").empty()) << where << ": the card names no bonus";
                // The card must be gone before the next point is tapped, or the tap would meet the
                // card and not the grid.
                closeTop();
            }
        }
        // A grid without artifacts would skip every check above, so at least one card is required
        // for each language and size.
        EXPECT_GT(cards, 0) << lang << " " << width;
        PopManager::closeAll();
        settle();
    }
}
