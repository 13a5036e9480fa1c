#include "driver/game_fixture.h"
#include "model/exchange/info_exchange.h"
#include "model/item/info_item.h"
#include "model/user/info_user.h"
#include "proto/exchange.h"
#include "runtime/csv_parser.h"
#include "runtime/time.h"
#include "standin/item.h"
#include "standin/login.h"

#include <gmock/gmock.h>

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

constexpr int kWhetstone = 410001; // catalog 1, base price 15
constexpr int kRuby = 430011;      // catalog 2
// The currency in which purchases are paid.
constexpr int kSilver = 100900;

// Logs in before each test, so stalls made by seller() are added while the client is already
// running and reach it only through its requests.
class ExchangeModel : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        logIn();
    }

    /// Another player's stall with open listings of these items, each of `count` at `price`.
    standin::Account& seller(const std::string& name, const std::vector<int>& items, int count = 2, int price = 10) {
        standin::Account& other = standin::channelAccount(server(), name);
        auto& stall = other.state<proto::exchangeInfo>();
        stall.appr = R"({"hero":{"id":100020,"q":1,"h":"hair_m1","b":"hero_male"}})";
        stall.stall_name = name + " shop";
        int slot = 0;
        for (const int item : items) {
            ++slot;
            // Slots count from 1 and each listing gets a fresh id. The system time lies an hour
            // ahead, so a new listing is not yet due for the system check.
            stall.list.edit().push_back({.sell_index = slot,
                                         .id = server().newId(),
                                         .item_id = item,
                                         .item_num = count,
                                         .price = price,
                                         .open = 1,
                                         .create_time = server().now(),
                                         .sys_time = server().now() + 3600});
        }
        return other;
    }

    // Picks out the goods and skips headers and waiting rows, so that tests can compare listings
    // without regard to the layout.
    static std::vector<std::int64_t> goodIds(const std::vector<InfoExchange::BuyRow>& rows) {
        std::vector<std::int64_t> ids;
        for (const auto& row : rows) {
            if (const auto* goods = std::get_if<InfoExchange::GoodsRow>(&row)) ids.push_back(*goods->data->id);
        }
        return ids;
    }

    // A waiting row at the end means that the catalog has a page still to come. Empty rows count
    // as not waiting.
    static bool endsWaiting(const std::vector<InfoExchange::BuyRow>& rows) {
        return !rows.empty() && std::holds_alternative<InfoExchange::WaitingRow>(rows.back());
    }
};

TEST_F(ExchangeModel, AListingCostsTheCountTimesTheUnitPriceThatIsSent) {
    // The market stores a percentage of the base price. 15 x 90 / 100 is 13.5 and is cut to 13 for
    // one piece, and only then multiplied: 3 x 13 = 39. Rounding after the multiplication would
    // show a total that differs from the sum of the unit prices sent.
    server().world().state<proto::exchangeMarket>().price_arr =
        std::vector<proto::exchangePrice>{{.item_id = kWhetstone, .price = 90}};
    InfoExchange::getPrice();
    settle();
    const Row whetstone = CsvParser::getCsvData("exchange_items", kWhetstone);
    EXPECT_EQ(InfoExchange::getPricePercent(kWhetstone), 90);
    EXPECT_EQ(InfoExchange::getPricePercent(kRuby), 100) << "an item that the reply leaves out";
    EXPECT_EQ(InfoExchange::unitPrice(whetstone, 90), 13);
    EXPECT_EQ(InfoExchange::listingTotal(whetstone, 90, 3), 39) << "not floor(3 x floor(15 x 90) / 100) = 40";

    // The price table lives for no time at all: every call asks again.
    InfoExchange::getPrice();
    settle();
    EXPECT_EQ(requests<proto::exchange_get_price>().size(), 2U);
}

TEST_F(ExchangeModel, EachCatalogPagesOnItsOwnAndAReplyLandsInItsCatalog) {
    seller("Ann", {kWhetstone, kRuby});
    InfoExchange::onBuyOpen();
    const auto first = InfoExchange::getBuyItems(1, nullptr);
    ASSERT_TRUE(endsWaiting(first));
    // The first call sends the request and returns nothing. The same call after the reply returns
    // the page, so an empty result means "not here yet".
    EXPECT_FALSE(InfoExchange::getMoreGoods(1, 1));

    // The player switches to the gems and back while the materials' page is on its way: each page is asked once.
    InfoExchange::getBuyItems(2, nullptr);
    EXPECT_FALSE(InfoExchange::getMoreGoods(2, 1));
    const auto back = InfoExchange::getBuyItems(1, nullptr);
    ASSERT_TRUE(endsWaiting(back));
    // Rebuilding the rows keeps the index of the page that is under way. If it moved on, the reply
    // would no longer match the waiting row.
    EXPECT_EQ(std::get<InfoExchange::WaitingRow>(back.back()).waiting_index, 1);
    EXPECT_FALSE(InfoExchange::getMoreGoods(1, 1));
    settle();
    // Four calls were made, two for each catalog, yet each catalog sent one request.
    EXPECT_EQ(requests<proto::exchange_get_list>().size(), 2U);

    const auto materials = InfoExchange::getMoreGoods(1, 1);
    const auto gems = InfoExchange::getMoreGoods(2, 1);
    ASSERT_TRUE(materials && gems);
    EXPECT_EQ(goodIds(materials->rows).size(), 1U);
    EXPECT_EQ(goodIds(gems->rows).size(), 1U);
    EXPECT_TRUE(gems->fin);
    // The two replies were under way together, and each listing must end up in the catalog that
    // asked for it.
    EXPECT_NE(goodIds(materials->rows), goodIds(gems->rows));
    EXPECT_EQ(goodIds(InfoExchange::getBuyItems(1, nullptr)).size(), 1U) << "the materials' page is there once";
}

TEST_F(ExchangeModel, ARefusedPageIsNotAskedAgainUntilTheRowsAreBuiltAnew) {
    seller("Ann", {kWhetstone});
    InfoExchange::onBuyOpen();
    InfoExchange::getBuyItems(1, nullptr);
    // The refusal has to be armed before getMoreGoods, which is the call that sends the request.
    refuseNext<proto::exchange_get_list>("bad_request");
    EXPECT_FALSE(InfoExchange::getMoreGoods(1, 1));
    settle();
    // The waiting row is checked again and again while it is visible. A refused page must stay
    // quiet here, or every check would send a new request.
    for (int check = 0; check < 3; ++check) EXPECT_FALSE(InfoExchange::getMoreGoods(1, 1));
    settle();
    EXPECT_EQ(requests<proto::exchange_get_list>().size(), 1U);

    // Building the rows anew lifts the block. The next check asks a second time, and this request
    // is answered.
    InfoExchange::getBuyItems(1, nullptr);
    EXPECT_FALSE(InfoExchange::getMoreGoods(1, 1));
    settle();
    EXPECT_TRUE(InfoExchange::getMoreGoods(1, 1));
    EXPECT_EQ(requests<proto::exchange_get_list>().size(), 2U);
}

TEST_F(ExchangeModel, TheVisitedStallsGoodsComeFirstAndAreNotRecommendedAgain) {
    standin::Account& ann = seller("Ann", {kWhetstone, kRuby});
    seller("Bob", {kWhetstone});
    InfoExchange::onBuyOpen();
    proto::exchangeStall stall{.name = "Ann shop", .score = 35, .appr = "", .goods = {}};
    for (const auto& listing : *ann.state<proto::exchangeInfo>().list) {
        // The stall's goods carry the same ids as Ann's listings. By these ids the recommended
        // page can leave out what the stall already shows.
        stall.goods.edit().push_back({.id = *listing.id,
                                      .item_id = *listing.item_id,
                                      .item_num = 2,
                                      .price = 10,
                                      .open = 1,
                                      .user_name = "Ann shop",
                                      .type = 1});
    }
    InfoExchange::getBuyItems(1, &stall);
    // This call fetches the recommended page, and the rows have to be built again afterwards to
    // include it.
    InfoExchange::getMoreGoods(1, 1);
    settle();
    const auto rows = InfoExchange::getBuyItems(1, &stall);
    // The order is the stall's header, its whetstone, the header of the recommended goods and
    // Bob's whetstone. Ann's ruby belongs to catalog 2 and does not appear in catalog 1.
    ASSERT_GE(rows.size(), 4U);
    EXPECT_EQ(std::get<InfoExchange::HeaderRow>(rows[0]).line, "Ann shop");
    EXPECT_EQ(std::get<InfoExchange::HeaderRow>(rows[0]).score, 35);
    EXPECT_EQ(std::get<InfoExchange::GoodsRow>(rows[1]).type, InfoExchange::kStallGood);
    EXPECT_EQ(std::get<InfoExchange::HeaderRow>(rows[2]).line, "推荐的商品");
    const auto ids = goodIds(rows);
    ASSERT_EQ(ids.size(), 2U) << "Ann's whetstone once, and Bob's";
    EXPECT_NE(ids[0], ids[1]);

    // A good that was bought stays away for the rest of the visit.
    InfoExchange::addClosedID(ids[1]);
    EXPECT_THAT(goodIds(InfoExchange::getBuyItems(1, &stall)), ElementsAre(ids[0]));
}

TEST_F(ExchangeModel, ThePurchaseMovesGoodsAndMoneyAtOnceAndARepeatMovesNothing) {
    standin::Account& ann = seller("Ann", {kWhetstone}, 3, 12);
    standin::grant(account(), {{kSilver, 100}});
    const auto listing = ann.state<proto::exchangeInfo>().list->at(0);
    proto::exchangeGood good{
        .id = *listing.id, .item_id = kWhetstone, .item_num = 3, .price = 12, .open = 1, .user_name = "", .type = 1};
    // The count is compared with what the player held before, as a new account may already own
    // some.
    const std::int64_t before = InfoItem::getNum(kWhetstone);
    std::vector<std::string> outcomes;
    // One callback serves as both success and failure handler. A success adds an empty error, so
    // the list shows the outcome of each purchase in order.
    const auto record = [&](const proto::exchange_buy::Reply& reply) { outcomes.push_back(reply.err.get()); };
    InfoExchange::buy(1, *good.id, good, record, record);
    settle();
    EXPECT_EQ(InfoItem::getNum(kWhetstone), before + 3);
    // Three pieces at 12 cost 36: the buyer keeps 64 of 100 and the seller receives 36.
    EXPECT_EQ(InfoItem::getNum(kSilver), 64);
    EXPECT_EQ(standin::held(ann, kSilver), 36);

    // The same listing is bought again, then an id that does not exist. Both are refused with
    // their own error, and no money moves on either side.
    InfoExchange::buy(1, *good.id, good, record, record);
    InfoExchange::buy(1, 999999, good, record, record);
    settle();
    EXPECT_THAT(outcomes, ElementsAre("", "exchange_buy_already", "exchange_buy_no_id"));
    EXPECT_EQ(InfoItem::getNum(kSilver), 64);
    EXPECT_EQ(standin::held(ann, kSilver), 36);
}

TEST_F(ExchangeModel, ALineCutBeforeThePurchasesReplyLeavesItDoneOnce) {
    standin::Account& ann = seller("Ann", {kWhetstone}, 3, 12);
    standin::grant(account(), {{kSilver, 100}});
    const auto listing = ann.state<proto::exchangeInfo>().list->at(0);
    const proto::exchangeGood good{
        .id = *listing.id, .item_id = kWhetstone, .item_num = 3, .price = 12, .open = 1, .user_name = "", .type = 1};
    const std::int64_t whetstones = standin::held(account(), kWhetstone);

    // The line is cut once the server has handled the purchase but before its reply arrives. The
    // client cannot tell whether it went through, so it matters that nothing is charged or
    // delivered twice.
    cutAfter<proto::exchange_buy>();
    InfoExchange::buy(1, *good.id, good, {});
    settle();
    // These checks read the server's accounts, which hold the truth even where the client missed
    // the reply. The listing is closed, so it cannot be sold again.
    EXPECT_EQ(standin::held(account(), kSilver), 64);
    EXPECT_EQ(standin::held(account(), kWhetstone), whetstones + 3);
    EXPECT_EQ(standin::held(ann, kSilver), 36);
    EXPECT_EQ(*ann.state<proto::exchangeInfo>().list->at(0).open, 0);
}

TEST_F(ExchangeModel, AChangedListingIsToldAsItNowStands) {
    standin::Account& ann = seller("Ann", {kWhetstone}, 3, 12);
    standin::grant(account(), {{kSilver, 100}});
    const auto listing = ann.state<proto::exchangeInfo>().list->at(0);
    // The buyer still sees a price of 10 while the listing stands at 12. The server compares what
    // was seen with what is offered and refuses, and its reply carries the current price and count
    // so that the buyer can decide anew. No silver is spent.
    proto::exchangeGood seen{
        .id = *listing.id, .item_id = kWhetstone, .item_num = 3, .price = 10, .open = 1, .user_name = "", .type = 1};
    std::optional<proto::exchange_buy::Reply> refused;
    InfoExchange::buy(1, *seen.id, seen, {}, [&](const auto& reply) { refused = reply; });
    settle();
    ASSERT_TRUE(refused);
    EXPECT_EQ(*refused->err, "exchange_buy_changed");
    EXPECT_EQ(*refused->price, 12);
    EXPECT_EQ(*refused->item_num, 3);
    EXPECT_EQ(InfoItem::getNum(kSilver), 100);
}

TEST_F(ExchangeModel, TheSystemCheckSendsOnlyOpenListingsThatAreDueAndNothingAfterLogOut) {
    const auto now = static_cast<std::int64_t>(Time::now());
    // Only the first listing is both open and past its system time. The second is closed, and the
    // third is due 99 seconds from now.
    InfoExchange::onQuery({.list =
                               std::vector<proto::exchangeSell>{
                                   {.sell_index = 1, .id = 11, .item_id = kWhetstone, .open = 1, .sys_time = now - 5},
                                   {.sell_index = 2, .id = 12, .item_id = kWhetstone, .open = 0, .sys_time = now - 5},
                                   {.sell_index = 3, .id = 13, .item_id = kWhetstone, .open = 1, .sys_time = now + 99}},
                           .appr = "",
                           .stall_name = "",
                           .score = 0,
                           .catalog_select = ""});
    InfoExchange::checkSys();
    settle();
    ASSERT_EQ(requests<proto::exchange_check_sys>().size(), 1U);
    EXPECT_THAT(*requests<proto::exchange_check_sys>()[0].list, ElementsAre(11));
    EXPECT_EQ(InfoExchange::getFreeSellIndex(), 2) << "a closed listing's slot is free";

    InfoUser::clearOnReconnect();
    // Waiting past the check interval gives a timer that was still running the chance to send.
    // Listing 11 would still be due, so the unchanged count shows that the periodic check has
    // stopped.
    wait(InfoExchange::kCheckInterval + 1);
    settle();
    EXPECT_EQ(requests<proto::exchange_check_sys>().size(), 1U);
}

TEST_F(ExchangeModel, WithoutAStoredChoiceCatalogsOneToFourAreBrowsedAndNoNeedIsSent) {
    EXPECT_THAT(InfoExchange::getCatalogMap(), ElementsAre("1", "2", "3", "4"));
    // The default catalogs are for browsing only. Without a stored choice nothing is sent to the
    // server as a need.
    InfoExchange::need({"1", "2"});
    settle();
    EXPECT_THAT(requests<proto::exchange_need>(), IsEmpty());

    // An empty choice is stored as such and must not fall back to the default of 1 to 4.
    InfoExchange::setCatalog({});
    settle();
    EXPECT_THAT(InfoExchange::getBuyCatalog(), IsEmpty()) << "an empty choice is one, and has no tabs";
    InfoExchange::setCatalog({2, 5});
    settle();
    EXPECT_THAT(InfoExchange::getCatalogMap(), ElementsAre("2", "5"));
    InfoExchange::need({"2"});
    settle();
    ASSERT_EQ(requests<proto::exchange_need>().size(), 1U);
    // Tabs are named by strings, while the request carries catalog numbers.
    EXPECT_THAT(*requests<proto::exchange_need>()[0].list, ElementsAre(2));
}

TEST_F(ExchangeModel, AnotherPlayersLookIsCheckedAsWhatComesFromOutside) {
    struct Case {
        const char* appr;
        bool hero;
        bool pet;
        std::optional<int> blanket;
    };
    // Each part is judged separately. A hero with an unknown id, a value of the wrong type or a
    // body or hair name that does not fit is dropped as a whole, whereas an unknown pet or blanket
    // is dropped alone and leaves the hero standing.
    const Case cases[] = {
        {R"({"hero":{"id":100020,"q":2,"h":"hair_m1","b":"hero_male"},"pet":{"id":200010,"q":1},"blanket":{"id":400602}})",
         true, true, 400602},
        {R"({"hero":{"id":1,"q":2}})", false, false, std::nullopt},
        {R"({"hero":{"id":100020,"q":"2"}})", false, false, std::nullopt},
        {R"({"hero":{"id":100020,"b":"../../etc"}})", false, false, std::nullopt},
        {R"({"hero":{"id":100020,"h":"hair/x"}})", false, false, std::nullopt},
        {R"({"hero":{"id":100020,"b":"hero_ghost","h":"hair_m1"}})", false, false, std::nullopt},
        {R"({"hero":{"id":100020,"h":"hair_m1","b":"hero_male"},"pet":{"id":99}})", true, false, std::nullopt},
        {R"({"hero":{"id":100020,"h":"hair_m1","b":"hero_male"},"blanket":{"id":123}})", true, false, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto look = InfoExchange::readLook(std::string(c.appr));
        // A look is returned even if no part of it is usable. Only text that is not JSON gives
        // none, as checked after the loop.
        ASSERT_TRUE(look) << c.appr;
        EXPECT_EQ(look->hero.has_value(), c.hero) << c.appr;
        EXPECT_EQ(look->pet.has_value(), c.pet) << c.appr;
        EXPECT_EQ(look->blanket, c.blanket) << c.appr;
    }
    EXPECT_FALSE(InfoExchange::readLook(std::string("not json")));
    // An item that is no blanket resolves to the same result as item 0.
    EXPECT_EQ(InfoExchange::getBlanketByItem(123), InfoExchange::getBlanketByItem(0));
}

}
