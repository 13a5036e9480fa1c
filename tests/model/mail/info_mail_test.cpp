#include "driver/game_fixture.h"
#include "model/dungeon/dungeon_where.h"
#include "model/mail/info_mail.h"
#include "model/mail/info_mail_person.h"
#include "proto/mail.h"
#include "runtime/time.h"
#include "standin/dungeon.h"
#include "standin/mail.h"

#include <gmock/gmock.h>

namespace {

constexpr std::int64_t kDay = 86400;
const std::string kGold = R"([{"id":100100,"num":5}])";

class MailModel : public GameFixture {
protected:
    /// Replaces the server's letters; `ends` is counted from now.
    std::int64_t letter(std::int64_t ends, const std::string& award = "", int level = 0) {
        auto& board = server().world().state<proto::mailBoard>();
        // Each call adds one letter under the next id. It starts a day ago, so its end and level
        // limit decide whether it shows.
        board.last_id = board.last_id + 1;
        board.letters.edit().push_back({.id = board.last_id,
                                        .title = "en:Letter|cn:信",
                                        .content = "",
                                        .award = award,
                                        .stime = server().now() - kDay,
                                        .etime = server().now() + ends,
                                        .limit_level = level});
        return board.last_id;
    }

    std::int64_t person(std::int64_t ends, const std::string& award = "", int temp = 1,
                        const std::string& values = "") {
        auto& box = account().state<proto::mailPersonBox>();
        box.last_id = box.last_id + 1;
        // The text is not stored here: `temp` picks a template row, and `values` is a JSON list
        // for its placeholders.
        box.list.edit().push_back({.id = box.last_id,
                                   .temp = temp,
                                   .temp_values = values,
                                   .award = award,
                                   .stime = server().now() - kDay,
                                   .etime = server().now() + ends});
        return box.last_id;
    }

    void clearMail() {
        // Empties the server's side alone, so the client keeps its letters until a reload(). The
        // last ids are left as they are, and new letters do not reuse old ones.
        server().world().state<proto::mailBoard>().letters.edit().clear();
        account().state<proto::mailPersonBox>().list.edit().clear();
    }

    std::vector<std::int64_t> listed() {
        std::vector<std::int64_t> ids;
        for (const InfoMail::Entry& entry : InfoMail::getList()) ids.push_back(entry.id());
        return ids;
    }
};

TEST_F(MailModel, AwardTextsThatDoNotParseMeanNoneAndIdsMayBeNumericText) {
    struct Case {
        const char* award;
        std::vector<ItemCount> items;
        bool hasAward;
    };
    // Having an award and being able to read it are separate answers. A list with entries counts
    // as an award even when none of them is usable, as in the last two rows, while an object or
    // broken text counts as none. Numeric text is accepted for both id and count, but 1.5 is not a
    // whole number and its entry is dropped.
    const Case cases[] = {
        {"", {}, false},
        {"{}", {}, false},
        {"[]", {}, false},
        {"not json", {}, false},
        {R"({"id":1,"num":2})", {}, false},
        {R"([{"id":"100100","num":"5"}])", {{100100, 5}}, true},
        {R"([{"id":100200,"num":2},{"id":100100,"num":1}])", {{100200, 2}, {100100, 1}}, true},
        {R"([{"id":"gold","num":1},{"id":100100,"num":1.5}])", {}, true},
        // An id beyond any item's, as 4294967396 would read as 100 cut to 32 bits, and counts of nothing.
        {R"([{"id":4294967396,"num":1},{"id":100100,"num":0},{"id":100100,"num":-3},{"id":-5,"num":1}])", {}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(InfoMail::parseAward(c.award), c.items) << c.award;
        EXPECT_EQ(InfoMail::hasAward(c.award), c.hasAward) << c.award;
    }
    // An unclaimed award ranks 2 even when the letter was read, an unread letter without one ranks
    // 1, and the rest 0. The award's text is judged as above, so "{}" does not lift a letter to 2.
    EXPECT_EQ(InfoMail::getPriority("", 1, 1), 0);
    EXPECT_EQ(InfoMail::getPriority("", 0, 1), 0) << "unread, but claimed";
    EXPECT_EQ(InfoMail::getPriority("", 0, 0), 1);
    EXPECT_EQ(InfoMail::getPriority(kGold, 1, 0), 2);
    EXPECT_EQ(InfoMail::getPriority("{}", 0, 0), 1);
}

TEST_F(MailModel, TheListShowsWhatIsOpenToThePlayerAwardsFirstThenByTheirEnd) {
    logIn();
    clearMail();
    const std::int64_t late = letter(9 * kDay);
    const std::int64_t soon = letter(2 * kDay);
    const std::int64_t gifted = letter(20 * kDay, kGold);
    const std::int64_t deep = letter(kDay, kGold, 40);
    const std::int64_t ending = letter(1);
    const std::int64_t mine = person(5 * kDay);
    const std::int64_t mineGift = person(30 * kDay, kGold);
    reload();

    // The deep letter's limit of 40 hides it just as long as the player has not come that far.
    ASSERT_LT(InfoDungeon::getAbyssMaxLevel(), 40);
    const std::vector<std::int64_t> ids = listed();
    // The two with awards lead, ordered by their ends at 20 and 30 days. The others follow at 1
    // second, 2, 5 and 9 days, with shared and personal letters mixed.
    EXPECT_THAT(ids, testing::ElementsAre(gifted, mineGift, ending, soon, mine, late)) << "the deep one is hidden";
    // The four shared letters that show; the hidden one does not count, although it has an award.
    // The personal box counts its own two.
    EXPECT_EQ(InfoMail::countRedot(), 4);
    EXPECT_EQ(InfoMailPerson::countRedot(), 2);
    EXPECT_THAT(ids, testing::Not(testing::Contains(deep)));

    const auto end = static_cast<double>(*InfoMail::getData(ending)->etime);
    // This moves the client's clock and leaves the letters alone. The end itself still belongs to
    // the letter, and a quarter of a second later it is gone.
    Time::setServerTime(end, Time::getTimezoneOffset());
    EXPECT_THAT(listed(), testing::ElementsAre(gifted, mineGift, ending, soon, mine, late)) << "at its very end";
    Time::setServerTime(end + 0.25, Time::getTimezoneOffset());
    EXPECT_THAT(listed(), testing::ElementsAre(gifted, mineGift, soon, mine, late)) << "past its end";
}

/// The login gives the server's time in whole seconds, so that the client's clock may run up to one behind the
/// server's: a letter that the server starts at its own now shows, and counts for the dot, as it arrives.
TEST_F(MailModel, ALetterThatTheServerStartsAtItsNowShowsAsItArrives) {
    constexpr int kRulesTemp = 2;
    logIn();
    clearMail();
    reload();
    standin::sendPersonMail(account(), kRulesTemp, "", {});
    // The letter comes by push without a reload, so the test waits until the client holds it.
    ASSERT_TRUE(waitUntil([] { return !InfoMailPerson::getRawData().empty(); }));
    const auto& [id, mail] = *InfoMailPerson::getRawData().begin();
    const auto start = static_cast<double>(*mail->stime);

    // 0.6 seconds behind is within the one second of tolerance and the letter shows; 1.5 is beyond
    // it, and both the list and the dot leave it out.
    Time::setServerTime(start - 0.6, Time::getTimezoneOffset());
    EXPECT_THAT(listed(), testing::ElementsAre(id)) << "behind the server's clock by less than its step";
    EXPECT_EQ(InfoMailPerson::countRedot(), 1);
    Time::setServerTime(start - 1.5, Time::getTimezoneOffset());
    EXPECT_THAT(listed(), testing::IsEmpty()) << "a letter that opens later";
    EXPECT_EQ(InfoMailPerson::countRedot(), 0);
}

TEST_F(MailModel, ClaimingEverythingSendsOnlyForTheKindsThatHoldUnclaimedAwards) {
    logIn();
    clearMail();
    letter(kDay);
    // Neither shared letter can be claimed: the first has no award and this one needs level 40.
    letter(kDay, kGold, 40);
    reload();
    forgetRequests();
    int answered = 0;
    // An empty reply adds 1 and any other adds 100, so the sum tells a wrong or repeated answer
    // from the expected one. It is checked before a frame passes, since the callback has to run
    // within the call.
    InfoMail::getAwardAll([&](const auto& reply) { answered += reply.rewards->empty() ? 1 : 100; });
    EXPECT_EQ(answered, 1) << "at once, with nothing";
    // Gives a request that should not exist the time to appear before the next line looks for it.
    frames(3);
    EXPECT_TRUE(requests<proto::mail_get_award>().empty()) << "the deep letter is not the player's yet";

    person(kDay, kGold);
    reload();
    // Called after the reload, so that what is counted below belongs to the claim.
    forgetRequests();
    InfoMailPerson::getAwardAll([&](const auto& reply) { answered += std::ssize(*reply.rewards); });
    // 1 from the empty answer above plus the one reward claimed here.
    ASSERT_TRUE(waitUntil([&] { return answered == 2; }));
    EXPECT_EQ(requests<proto::mail_person_get_award>().size(), 1U);
    EXPECT_EQ(InfoMailPerson::getRawData().begin()->second->is_award_get, 1) << "by the push before the reply";
}

TEST_F(MailModel, PersonalLettersLoadPageByPageAndFillTheirTemplates) {
    logIn();
    clearMail();
    const std::int64_t first = person(kDay, "", 1, R"(["Brom"])");
    for (int n = 1; n < 11; ++n) person(kDay, "", 1, R"(["Brom"])");
    // Three odd letters join the eleven good ones: a template without a row, values that do not
    // parse, and one value for a text that wants two.
    const std::int64_t noRow = person(kDay, "", 999);
    const std::int64_t badValues = person(kDay, "", 3, "[1,");
    const std::int64_t shortValues = person(kDay, "", 3, "[4]");
    forgetRequests();
    reload();

    // Fourteen letters take three pages, so the number here depends on the page size.
    EXPECT_EQ(requests<proto::mail_person_query>().size(), 3U);
    EXPECT_EQ(InfoMailPerson::getRawData().size(), 14U);
    const auto& mails = InfoMailPerson::getRawData();
    EXPECT_THAT(InfoMailPerson::getTitle(*mails.at(first)), testing::HasSubstr("Brom"));
    EXPECT_EQ(InfoMailPerson::getTitle(*mails.at(noRow)), "");
    EXPECT_EQ(InfoMailPerson::getContent(*mails.at(noRow)), "");
    // Without readable values the placeholders stay in the text. With the single value 4, {1} is
    // filled and {2} stays.
    EXPECT_THAT(InfoMailPerson::getContent(*mails.at(badValues)), testing::HasSubstr("{1}"));
    EXPECT_THAT(InfoMailPerson::getContent(*mails.at(shortValues)), testing::HasSubstr("{2}"));
    EXPECT_THAT(InfoMailPerson::getContent(*mails.at(shortValues)), testing::Not(testing::HasSubstr("{1}")));

    refuseNext<proto::mail_person_query>("mail_none");
    bool failed = false;
    InfoMailPerson::query({}, [&] { failed = true; });
    ASSERT_TRUE(waitUntil([&] { return failed; }));
    // A refused query also drops the letters that were loaded before it.
    EXPECT_TRUE(InfoMailPerson::getRawData().empty());
}

TEST_F(MailModel, ALetterWithoutAnIdIsLeftOutAndAPageThatLeadsBackEndsTheLoading) {
    logIn();
    clearMail();
    reload();
    push(proto::mail_sync{.list = std::vector{proto::mailInfo{.title = "en:Nobody's|cn:无名", .etime = kDay * 400}}});
    frames(2);
    EXPECT_TRUE(listed().empty());
    push(
        proto::mail_person_sync{.list = std::vector{proto::mailPersonInfo{.temp = 1, .etime = server().now() + kDay}}});
    frames(2);
    // This letter's end lies a day ahead, so it is the missing id that keeps it out.
    EXPECT_TRUE(InfoMailPerson::getRawData().empty());

    // A server whose every page says the next one starts where this one did.
    int pages = 0;
    server().on<proto::mail_person_query>([&](standin::Account&, const auto& request, auto& reply) {
        ++pages;
        // The id grows with the page number, so a second request would show both in `pages` and as
        // another letter in the model.
        reply.list = std::vector{proto::mailPersonInfo{.id = 100 + pages, .temp = 1, .etime = server().now() + kDay}};
        reply.next_index = request.start_index.get();
    });
    bool loaded = false;
    InfoMailPerson::query([&] { loaded = true; }, [](const std::string& err) { ADD_FAILURE() << err; });
    ASSERT_TRUE(waitUntil([&] { return loaded; }, 3));
    // The next index equals the one just asked for. That ends the loading as a success and keeps
    // the letter that the page brought.
    EXPECT_EQ(pages, 1);
    EXPECT_EQ(InfoMailPerson::getRawData().size(), 1U);
}

}
