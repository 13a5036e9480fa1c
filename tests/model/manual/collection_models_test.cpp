// The books and the codex's collection rewards, against the stand-in.

#include "base/zlib.h"
#include "driver/game_fixture.h"
#include "model/book/info_book.h"
#include "model/fishing/info_fishing.h"
#include "model/item/info_item.h"
#include "model/manual/info_manual_reward.h"
#include "proto/fishing.h"
#include "runtime/csv_parser.h"
#include "runtime/manager_info.h"

#include <gmock/gmock.h>

namespace {

using testing::ElementsAre;

constexpr int kDiamond = 100200;
constexpr int kGroveBook = 1, kCryptBook = 2;
constexpr int kGroveReward = 1, kCatchReward = 3;

// Each test prepares the account, and the sheets where it needs its own, before logIn(), so the
// models start from that state. Later changes have to reach them through a push, a sync or a
// claim.
class CollectionModels : public GameFixture {
protected:
    // The sheet is stored zlib-compressed with the wrapped framing under res/data, named as the
    // models ask for it and without the extension. The catalog's file column refers to that same
    // name, so "pages" leads to res/data/pages.csv.
    void provideSheet(const std::string& name, std::string_view text) {
        provideFile("res/data/" + name + ".csv", Zlib::compress(text, Zlib::Framing::Wrapped));
    }

    // Finds the account's book or appends a new one, so that two calls with one id share a record.
    // Use the reference at once: a later call may append to the same list and move its elements.
    proto::bookInfo& book(int id) {
        auto& books = account().state<proto::bookState>().books.edit();
        for (auto& known : books) {
            if (known.base_id == id) return known;
        }
        return books.emplace_back(proto::bookInfo{.base_id = id, .create_time = id});
    }

    std::vector<std::string> refusals;
    // The callback holds a pointer to the fixture, so it must run before the test ends. Refusals
    // of several claims gather in one list, in the order they arrive.
    OnError noteRefusal() {
        return [this](const std::string& err) { refusals.push_back(err); };
    }
};

TEST_F(CollectionModels, PagesLieThirtyToAWordAndOnlyUnfoundPagesOfTheRunsLevelAreDrawn) {
    std::string pages = "id,abyss_level_min,abyss_level_max\n";
    // Thirty-one pages are the fewest that spill into a second word. Page 2 starts at level 5,
    // page 3 ends at level 1, and the others run from 1 to 99.
    for (int id = 1; id <= 31; ++id) pages += fmt::format("{},{},{}\n", id, id == 2 ? 5 : 1, id == 3 ? 1 : 99);
    provideSheet("books_catalog", "id,file\n1,pages\n2,\n");
    provideSheet("pages", pages);
    book(1).record[1] = (std::int64_t{1} << 29) | 1; // pages 30 and 1
    logIn();

    // The answer is the masked bit and not 0 or 1, so page 30 gives 1 << 29. Compare it with 0 to
    // ask whether a page is found.
    EXPECT_EQ(InfoBook::getRecord(1, 1), 1);
    EXPECT_EQ(InfoBook::getRecord(1, 30), std::int64_t{1} << 29);
    EXPECT_EQ(InfoBook::getRecord(1, 31), 0) << "a missing word finds nothing";
    EXPECT_EQ(InfoBook::getRecord(7, 1), 0) << "a book not begun";
    EXPECT_EQ(InfoBook::getProgress(1).found, 2);
    EXPECT_EQ(InfoBook::getProgress(1).total, 31);
    EXPECT_TRUE(InfoBook::getProgress(2).complete) << "a book without pages is complete, 0 of 0";

    // Outside a run the level is 1: page 2 starts at 5, and page 3's range ends at it.
    std::set<int> drawn;
    // Of 31 pages, 1 and 30 are found and 2 is out of range, which leaves 28 to draw. With an even
    // draw, 400 tries miss a given one of them about once in two million runs.
    for (int draw = 0; draw < 400; ++draw) drawn.insert(InfoBook::getRandomID().value().id);
    EXPECT_FALSE(drawn.contains(1) || drawn.contains(2) || drawn.contains(30));
    EXPECT_TRUE(drawn.contains(31) && drawn.contains(3) && drawn.contains(29));

    std::int64_t all = 0;
    // Word 1 becomes 2^30 - 1, which is pages 1 to 30. Page 31 is the lowest bit of word 2, set
    // below.
    for (int bit = 0; bit < 30; ++bit) all |= std::int64_t{1} << bit;
    proto::bookInfo full{.base_id = 1};
    full.record[1] = all;
    full.record[2] = 1;
    InfoBook::sync({.list = std::vector{full}});
    EXPECT_FALSE(InfoBook::getRandomID()) << "every page in range is found";
    EXPECT_EQ(InfoBook::getRecord(1, 31), 1);
}

TEST_F(CollectionModels, TheCatalogPutsBooksToClaimFirstAndPaysOnce) {
    // One page does not complete this book, so its claim is refused later, while the three bits of
    // the other book do complete it.
    book(kCryptBook).record[1] = 1;
    book(kGroveBook).record[1] = 0b111;
    book(3); // no catalog row
    logIn();
    const auto order = [] {
        std::vector<std::int64_t> ids;
        for (const auto& book : InfoBook::getCatalog()) ids.push_back(book->base_id);
        return ids;
    };
    EXPECT_THAT(order(), ElementsAre(kGroveBook, kCryptBook));
    EXPECT_EQ(InfoBook::countRedot(), 1);

    InfoBook::getReward(kCryptBook, {}, noteRefusal());
    // Read before the claim that pays, so the difference of 50 covers both claims of the book and
    // would be larger if the second paid too.
    const std::int64_t before = InfoItem::getNum(kDiamond);
    std::vector<int> rewards;
    InfoBook::getReward(kGroveBook, [&](const auto& reply) { rewards.push_back(std::ssize(*reply.rewards)); });
    settle();
    // The first claim is settled before this one, so the refusal comes from a reward already paid
    // and not from two claims under way together.
    InfoBook::getReward(kGroveBook, {}, noteRefusal());
    settle();
    EXPECT_THAT(refusals, ElementsAre("book_not_complete", "book_rewarded"));
    EXPECT_THAT(rewards, ElementsAre(2));
    EXPECT_EQ(InfoItem::getNum(kDiamond), before + 50);
    EXPECT_TRUE(InfoBook::isRewarded(kGroveBook));
    EXPECT_EQ(InfoBook::countRedot(), 0);
    EXPECT_THAT(order(), ElementsAre(kCryptBook, kGroveBook)) << "a claimed book goes last";
}

TEST_F(CollectionModels, ClaimBitsAndTheFishCategoriesCountAsTheServerDoes) {
    // The greatest weight is three times the base; the king share is 90 percent.
    std::vector<proto::fishRecord> caught{{.id = 1, .base_id = 1, .best_weight = 810, .count = 2},
                                          {.id = 2, .base_id = 2, .best_weight = 2159, .count = 1},
                                          {.id = 3, .base_id = 3, .count = 1}};
    // The greatest weights are 900 and 2400, so the king shares are 810 and 2160: the first fish
    // meets its share exactly and the second misses it by one.
    account().state<proto::fishingAccount>().info = proto::fishingInfo{.list = caught};
    auto& marks = account().state<proto::manualRewardInfo>();
    marks.record[1] = std::int64_t{1} << 29; // reward 30
    logIn();

    EXPECT_NE(InfoManualReward::getRecord(30), 0);
    EXPECT_EQ(InfoManualReward::getRecord(31), 0);
    EXPECT_EQ(InfoManualReward::getRecord(kCatchReward), 0);
    const auto num = [](int value) {
        const auto progress = InfoManualReward::getFishNum(value);
        return std::pair(progress.done, progress.counted);
    };
    EXPECT_EQ(num(1), std::pair(2, 5)) << "a record without a best weight is not caught";
    EXPECT_EQ(num(2), std::pair(1, 3)) << "810 of 900 is exactly the king share; 2159 of 2400 is below it";
    EXPECT_EQ(num(3), std::pair(0, 2));
    EXPECT_EQ(num(4), std::pair(0, 0));
    EXPECT_EQ(InfoManualReward::getCSV(InfoManualReward::TYPE::MONSTER, "grove").id(), kGroveReward);
    EXPECT_FALSE(static_cast<bool>(InfoManualReward::getCSV(InfoManualReward::TYPE::FISH, 9)));

    std::vector<std::string> events;
    // "change" closes each notification, so the expected list means one notification with one id.
    // Listening starts before the refused claims, which shows that they announce nothing.
    ManagerInfo::onDataChange(scene().get(), InfoManualReward::kTopic, [&](const DataChange& change) {
        events.insert(events.end(), change.ids.begin(), change.ids.end());
        events.emplace_back("change");
    });
    InfoManualReward::getReward(kGroveReward, {}, noteRefusal());
    settle();
    // The monsters of the map are written straight into the account, so the claim that follows is
    // due by the server's own record.
    for (const Row& entry : CsvParser::getCsvList("manual_monster", {.filters = {{"map", "grove"}}})) {
        account().state<proto::manualState>().monsters.edit().push_back({.base_id = entry.id(), .is_new = 0});
    }
    InfoManualReward::getReward(kGroveReward);
    settle();
    InfoManualReward::getReward(kGroveReward, {}, noteRefusal());
    settle();
    EXPECT_THAT(refusals, ElementsAre("manual_reward_not_due", "manual_reward_claimed"));
    EXPECT_NE(InfoManualReward::getRecord(kGroveReward), 0);
    EXPECT_THAT(events, ElementsAre("record_1", "change"));
    // Progress of 8 out of 8 would be due, but the claimed bit takes precedence.
    EXPECT_EQ(InfoManualReward::stateOf(InfoManualReward::getCSV(1, "grove"), {8, 8}),
              InfoManualReward::State::CLAIMED);
}

}
