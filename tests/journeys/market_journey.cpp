// The player market: decorating and naming the stall, listing items and taking them back, another player in a process
// of its own who finds the stall on the camp map and buys from it, and the catalogs of the buy screen.

#include "base/json.h"
#include "driver/client_process.h"
#include "driver/game_fixture.h"
#include "driver/ring_geometry.h"
#include "engine/director.h"
#include "engine/edit_box.h"
#include "engine/label.h"
#include "model/exchange/info_exchange.h"
#include "model/item/info_item.h"
#include "proto/exchange.h"
#include "proto/user.h"
#include "runtime/config.h"
#include "runtime/csv_parser.h"
#include "runtime/ports/hud.h"
#include "standin/item.h"
#include "standin/login.h"
#include "ui/labels.h"
#include "ui/pop_manager.h"
#include "ui/ui_component.h"
#include "view/exchange/frame_appr.h"
#include "view/exchange/frame_exchange_buy.h"
#include "view/exchange/frame_exchange_sell.h"
#include "world/map/map.h"
#include "world/map/tile.h"
#include "world/unit/online_player.h"
#include "world/unit/online_players.h"
#include "world/unit/player.h"

#include <gmock/gmock.h>

#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using testing::Contains;
using testing::ElementsAre;

constexpr int kExchange = 10013;
constexpr int kWhetstone = 410001;    // materials, 15 a piece
constexpr int kFlawlessRuby = 430013; // gems, rare
constexpr int kChippedRuby = 430011;  // gems
constexpr int kSilver = 100900;
constexpr int kCrimsonCarpet = 400602;
/// The first stall's place on the camp map, and a tile in front of it.
constexpr int kStallFrontX = 19;
constexpr int kStallFrontY = 37;

/// Walks up to the exchange, then by a tap onto the tile in front of the first stall: "yes" once its ring is open.
std::string walkToStall(GameFixture& player) {
    player.walkUpTo(kExchange);
    // Closing the ring's panel eases the view back for a quarter second, and the party takes no steering until the
    // ease ends; the screen counts as at rest meanwhile, so the journey waits it out.
    player.wait(1);
    const Ref<Map> map = Map::current.lock();
    // The exchange's ring may cover one of the two tiles.
    for (const int x : {kStallFrontX, kStallFrontX + 1}) {
        player.tap(map->mapToScreen(map->tileToMap(x, kStallFrontY)));
        if (!player.waitUntil([] { return !Player::current->moving; }, 30)) return "stuck";
        player.settle();
        if (player.isShown("frame_dungeon.nav_stall")) return "yes";
    }
    return "at " + Player::current->tile->tag + ", " + player.topPopUp();
}

const ClientProcess::Question kWalkToStall{"walk-to-stall",
                                           [](GameFixture& player, const std::string&) { return walkToStall(player); }};

/// Walks the party onto the tile "X Y": "yes" once it stands there.
const ClientProcess::Question kStandOn{"stand-on", [](GameFixture& player, const std::string& where) {
                                           int x = 0;
                                           int y = 0;
                                           std::istringstream(where) >> x >> y;
                                           const Ref<Map> map = Map::current.lock();
                                           const Ref<Tile> goal = map->getTile(x, y);
                                           if (!goal) return std::string("no tile");
                                           player.walkByTapsTo(goal, [&] { return Player::current->tile == goal; });
                                           player.settle();
                                           return std::string(Player::current->tile == goal ? "yes" : "no");
                                       }};

/// A good of the buy screen, by its item and count: "410001x3".
const ClientProcess::RowTest<InfoExchange::BuyRow> kGoodOf{
    "good-of", [](const InfoExchange::BuyRow& row, const std::string& itemAndCount) {
        const auto* goods = std::get_if<InfoExchange::GoodsRow>(&row);
        return goods && fmt::format("{}x{}", *goods->data->item_id, *goods->data->item_num) == itemAndCount;
    }};

class MarketJourney : public GameFixture {
protected:
    void prepare() {
        standin::grant(account(), {{kWhetstone, 10}, {kFlawlessRuby, 2}, {kSilver, 50}, {kCrimsonCarpet, 1}});
        server().world().state<proto::exchangeMarket>().price_arr =
            std::vector<proto::exchangePrice>{{.item_id = kWhetstone, .price = 90}};
    }

    void openRing(int button) {
        walkUpTo(kExchange);
        tap(fmt::format("frame_dungeon.nav_exchange_sell.button_{}", button));
        settle();
    }

    /// From the centre of one to the centre of the other.
    void dragOnto(const std::string& from, engine::Vec2 to) {
        const engine::Vec2 start = find(from)->getScreenBox().center();
        drag(start, to, 0.6);
        settle();
    }

    engine::Vec2 centreOf(const std::string& path) { return find(path)->getScreenBox().center(); }

    /// Once the waiting row has brought its page in.
    std::string goodRow(const std::string& list, int itemID) {
        const auto has = [&] {
            const auto shown = find(list).as<ListOf<InfoExchange::BuyRow>>();
            return std::ranges::any_of(shown->items(), [itemID](const InfoExchange::BuyRow& row) {
                const auto* goods = std::get_if<InfoExchange::GoodsRow>(&row);
                return goods && *goods->data->item_id == itemID;
            });
        };
        if (!waitUntil(has, 5)) fail("{} shows no good of {}", list, itemID);
        return rowWhere<InfoExchange::BuyRow>(list, [itemID](const InfoExchange::BuyRow& row) {
            const auto* goods = std::get_if<InfoExchange::GoodsRow>(&row);
            return goods && *goods->data->item_id == itemID;
        });
    }

    std::string sellableRow(int itemID) {
        return rowWhere<SellableEntry>("frame_exchange_sell.flag_list",
                                       [itemID](const SellableEntry& entry) { return entry.exchangeID == itemID; });
    }

    /// Decorates the stall with the first hero and the crimson carpet, under the default name.
    void decorate(const std::string& shotName, const std::string& name = {}) {
        openRing(2);
        ASSERT_EQ(topPopUp(), "frame_appr");
        const engine::Vec2 overMap{200, engine::Director::viewSize().height / 2};
        dragOnto("frame_appr.flag_list[1]", overMap);
        tap("frame_appr.flag_tabs[3].unselected");
        settle();
        dragOnto(rowOfKind("frame_appr.flag_list", kCrimsonCarpet), overMap);
        shot(shotName);
        // The heading and the hint stand in the middle of the panel, which a wide view widens leftwards.
        const double middle = find("frame_appr.bg")->getScreenBox().center().x;
        for (const char* tag : {"frame_appr.title", "frame_appr.label_drag"})
            EXPECT_NEAR(find(tag)->getScreenBox().center().x, middle, 1) << tag;
        if (!name.empty()) screen("frame_appr.flag_confirm")->getEditBoxByTag("eb_name")->setText(name);
        tap("frame_appr.flag_confirm.bt_confirm");
        settle();
    }

    /// Lists one whetstone after the market's percent has risen to 96 behind the screen's back: 14 in place of 13.
    void sellAtNewPrice(const std::string& shotName) {
        ASSERT_EQ(topPopUp(), "frame_exchange_sell");
        server().world().state<proto::exchangeMarket>().price_arr =
            std::vector<proto::exchangePrice>{{.item_id = kWhetstone, .price = 96}};
        tap(sellableRow(kWhetstone) + ".bg");
        settle();
        tap("frame_exchange_sell_confirm.bt_confirm");
        settle();
        ASSERT_EQ(topPopUp(), "frame_exchange_price_change");
        EXPECT_EQ(text("frame_exchange_price_change.flag_sent"), "13");
        EXPECT_EQ(text("frame_exchange_price_change.flag_listed"), "14");
        shot(shotName);
        tap("frame_exchange_price_change.close_pb");
        settle();
    }

    /// Another player's stall with these listings.
    standin::Account& seller(const std::string& name, const std::vector<std::pair<int, int>>& listings) {
        standin::Account& other = standin::channelAccount(server(), name);
        auto& stall = other.state<proto::exchangeInfo>();
        stall.appr = R"({"hero":{"id":100030,"q":2,"h":"hair_m1","b":"hero_male"},"pet":{"id":200010,"q":1}})";
        stall.stall_name = name;
        stall.score = 120;
        int slot = 0;
        for (const auto& [item, count] : listings) {
            stall.list.edit().push_back({.sell_index = ++slot,
                                         .id = server().newId(),
                                         .item_id = item,
                                         .item_num = count,
                                         .price = 20,
                                         .open = 1,
                                         .create_time = server().now(),
                                         .sys_time = server().now() + 3600});
        }
        return other;
    }
};

TEST_F(MarketJourney, TheStallIsDecoratedNamedAndFilledAndAListingComesBack) {
    // The server's clock is three days behind the device's: a new listing is still new.
    server().setTime(static_cast<double>(server().now() - 3 * 24 * 3600));
    prepare();
    standInCamp();
    openRing(1);
    EXPECT_THAT(takeToasts(), ElementsAre("请先装饰店铺"));

    decorate("market_appr", "摊位");
    EXPECT_THAT(takeToasts(), ElementsAre("店铺名称超出长度限制"));
    EXPECT_EQ(text("frame_appr.flag_confirm.flag_stars"), "暂无评价") << "a new stall's rating row says it has none";
    screen("frame_appr.flag_confirm")->getEditBoxByTag("eb_name")->setText("我的店铺");
    tap("frame_appr.flag_confirm.bt_confirm");
    settle();
    EXPECT_THAT(takeToasts(), ElementsAre("装饰方案已保存"));
    EXPECT_EQ(topPopUp(), "");
    EXPECT_EQ(*account().state<proto::exchangeInfo>().stall_name, "我的店铺");
    const auto plan = Json::decode(*account().state<proto::exchangeInfo>().appr);
    EXPECT_TRUE(plan["hero"].isObject());
    EXPECT_EQ(plan["blanket"]["id"].integer(), kCrimsonCarpet);

    const std::int64_t whetstones = InfoItem::getNum(kWhetstone);
    // Three whetstones at 90 percent of 15: 13 each, 39 in all, as the dialog says.
    openRing(1);
    ASSERT_EQ(topPopUp(), "frame_exchange_sell");
    shot("market_sell");
    tap(sellableRow(kWhetstone) + ".bg");
    settle();
    ASSERT_EQ(topPopUp(), "frame_exchange_sell_confirm");
    tap("frame_exchange_sell_confirm.bt_add");
    tap("frame_exchange_sell_confirm.bt_add");
    settle();
    EXPECT_EQ(text("frame_exchange_sell_confirm.flag_price"), "39");
    shot("market_sell_confirm");
    tap("frame_exchange_sell_confirm.bt_confirm");
    settle();
    EXPECT_EQ(topPopUp(), "frame_exchange_sell") << "the server listed at the price sent: no notice";
    const auto listing = InfoExchange::getSellInfo(1);
    ASSERT_TRUE(listing);
    EXPECT_EQ(*listing->price * *listing->item_num, 39);
    EXPECT_EQ(InfoItem::getNum(kWhetstone), whetstones - 3);
    EXPECT_EQ(text("frame_exchange_sell.flag_sell_list[1].flag_time"), "刚刚");

    const std::int64_t rubies = InfoItem::getNum(kFlawlessRuby);
    // The rare ruby, dropped onto the second slot, asks first.
    dragOnto(sellableRow(kFlawlessRuby) + ".bg", centreOf("frame_exchange_sell.flag_sell_list[2].bg"));
    ASSERT_EQ(topPopUp(), "frame_exchange_sell_confirm");
    tap("frame_exchange_sell_confirm.bt_confirm");
    settle();
    ASSERT_EQ(topPopUp(), "pop_notice");
    tap("pop_notice.confirm_pb_1");
    settle();
    EXPECT_EQ(*InfoExchange::getSellInfo(2)->item_id, kFlawlessRuby);
    EXPECT_EQ(InfoItem::getNum(kFlawlessRuby), rubies - 1);

    // Dropped onto a slot that is taken, an item is refused.
    dragOnto(sellableRow(kWhetstone) + ".bg", centreOf("frame_exchange_sell.flag_sell_list[1].bg"));
    EXPECT_THAT(takeToasts(), ElementsAre("待售栏位已被占用"));
    shot("market_sell_listed");

    tap("frame_exchange_sell.flag_sell_list[2].bt_takeback");
    settle();
    EXPECT_EQ(InfoItem::getNum(kFlawlessRuby), rubies);
    EXPECT_EQ(*InfoExchange::getSellInfo(2)->open, 0);
    shot("market_taken_back");
    EXPECT_EQ(topPopUp(), "pop_reward");
    EXPECT_TRUE(showsText("商品取回"));
    tapOutside();
    settle();

    // The market's price moved a little since the screen fetched it: the server lists at its own, and says so.
    sellAtNewPrice("market_price_change");
}

TEST_F(MarketJourney, ADeveloperListsAtAPercentOfTheirOwnFromAFieldThatSaysSo) {
    prepare();
    standInCamp();
    decorate("market_appr_dev");
    for (const char* lang : {"cn", "en"}) {
        SCOPED_TRACE(lang);
        setLanguage(lang);
        DEV_MODE = true;
        openRing(1);
        tap(sellableRow(kWhetstone) + ".bg");
        settle();
        ASSERT_EQ(topPopUp(), "frame_exchange_sell_confirm");
        const auto field = screen("frame_exchange_sell_confirm")->getEditBoxByTag("eb_price");
        ASSERT_TRUE(field);
        shot(std::string("market_sell_confirm_dev_") + lang);
        PopManager::closeAll();
        settle();
    }
    // Typed, the percent is what goes out: 15 at 95 percent is 14 a piece.
    openRing(1);
    tap(sellableRow(kWhetstone) + ".bg");
    settle();
    screen("frame_exchange_sell_confirm")->getEditBoxByTag("eb_price")->setText("95");
    tap("frame_exchange_sell_confirm.bt_confirm");
    settle();
    ASSERT_FALSE(requests<proto::exchange_sell>().empty());
    EXPECT_EQ(*requests<proto::exchange_sell>().back().price, 14);
}

/// With every catalog chosen, the five tabs share the bar: each is drawn whole, with its whole caption, in either
/// language and at the narrow shapes.
TEST_F(MarketJourney, FiveChosenCatalogsEachShowAWholeTabWithItsWholeCaption) {
    account().state<proto::exchangeInfo>().catalog_select = "[1,2,3,4,5]";
    for (const auto& [width, height] : {std::pair{960, 640}, {1136, 640}}) {
        for (const char* language : {"cn", "en"}) {
            SCOPED_TRACE(testing::Message() << width << "x" << height << " " << language);
            setWindowSize(width, height);
            setLanguage(language);
            standInCamp();
            openRing(3);
            ASSERT_EQ(topPopUp(), "frame_exchange_buy");
            const engine::Rect bar = find("frame_exchange_buy.flag_tabs")->getScreenBox();
            for (int tab = 1; tab <= 5; ++tab) {
                SCOPED_TRACE(tab);
                const auto face = find(fmt::format("frame_exchange_buy.flag_tabs[{}].unselected", tab));
                ASSERT_TRUE(face);
                const engine::Rect box = face->getScreenBox();
                EXPECT_GE(box.x, bar.x - 0.5);
                EXPECT_LE(box.right(), bar.right() + 0.5) << "the tab is cut at the bar's edge";
                const auto caption = face.as<UIComponent>()->label;
                ASSERT_TRUE(caption);
                const engine::Rect words = caption->getScreenBox();
                EXPECT_GE(words.x, box.x);
                EXPECT_LE(words.right(), box.right()) << "the caption is cut: " << caption->getText();
            }
            if (width == 960) shot(fmt::format("market_five_tabs_{}", language));
            PopManager::closeAll();
            settle();
        }
    }
}

TEST_F(MarketJourney, ChosenCatalogsBecomeTheTabsAndTheGoodsFollowTheTabAtOnce) {
    standin::Account& cai = seller("Cai", {{kWhetstone, 4}, {kChippedRuby, 2}});
    standin::grant(account(), {{kSilver, 130}});
    standInCamp();
    openRing(3);
    ASSERT_EQ(topPopUp(), "frame_exchange_buy");
    settle();
    const std::string whetstone = goodRow("frame_exchange_buy.flag_list", kWhetstone);
    EXPECT_EQ(text(whetstone + ".flag_total"), "80");
    shot("market_buy");

    // The seller's price went up meanwhile: the first tap learns it, and the second buys at it.
    cai.state<proto::exchangeInfo>().list.edit()[0].price = 25;
    tap(whetstone + ".bt_buy");
    settle();
    EXPECT_THAT(takeToasts(), ElementsAre("商品信息已变动"));
    EXPECT_EQ(text(whetstone + ".flag_total"), "100");
    EXPECT_EQ(InfoItem::getNum(kSilver), 130);
    tap(whetstone + ".bt_buy");
    settle();
    EXPECT_EQ(topPopUp(), "pop_reward");
    EXPECT_EQ(InfoItem::getNum(kSilver), 30);
    tapOutside();
    settle();

    tap("frame_exchange_buy.bt_select");
    settle();
    ASSERT_EQ(topPopUp(), "frame_exchange_catalog");
    tap("frame_exchange_catalog.flag_list[1].bg");
    tap("frame_exchange_catalog.flag_list[5].bg");
    settle();
    shot("market_catalogs");
    tap("frame_exchange_catalog.close_pb");
    settle();
    EXPECT_EQ(*account().state<proto::exchangeInfo>().catalog_select, "[2,3,4,5]");
    EXPECT_EQ(text("frame_exchange_buy.flag_tabs[1].selected"), "宝石");
    // The first tab is now the gems, and so are its goods, before any tap.
    const std::string ruby = goodRow("frame_exchange_buy.flag_list", kChippedRuby);
    EXPECT_EQ(text(ruby + ".flag_seller"), "Cai");
    shot("market_buy_gems");
    tapOutside();
    settle();
    EXPECT_EQ(requests<proto::exchange_need>().size(), 1U) << "closing tells the catalogs looked at";

    // Cai's stall, with its pet and its stars, in English.
    setLanguage("en");
    ASSERT_EQ(walkToStall(*this), "yes");
    shot("market_stall_with_pet_en");
    tap("frame_dungeon.nav_stall.button_1");
    settle();
    ASSERT_EQ(topPopUp(), "frame_exchange_buy");
    EXPECT_EQ(text("frame_exchange_buy.flag_list[1].flag_line"), "Cai");
    shot("market_buy_stall_en");
    tap("frame_exchange_buy.bt_select");
    settle();
    shot("market_catalogs_en");
    // The catalogs' names share one size, where "Materials" alone was shrunk to fit its card.
    std::set<double> sizes;
    const auto count = static_cast<int>(CsvParser::getCsvList("exchange_catalog").size());
    for (int row = 1; row <= count; ++row) {
        const auto name = find(fmt::format("frame_exchange_catalog.flag_list[{}].flag_name", row)).as<engine::Label>();
        ASSERT_TRUE(name) << "catalog " << row;
        sizes.insert(name->getStyle().size);
    }
    EXPECT_EQ(sizes.size(), 1U) << "the names come in " << sizes.size() << " sizes";
}

TEST_F(MarketJourney, AGoodsPageLostWithTheLineIsAskedForAgain) {
    seller("Cai", {{kWhetstone, 2}});
    standInCamp();
    cutBefore<proto::exchange_get_list>();
    openRing(3);
    // The line comes back by itself, under the buy screen; the page went down with it, and its answer never comes.
    ASSERT_TRUE(waitUntil([&] { return topPopUp() != "pop_conn" && !isShown("pop_conn.conn_pb"); }, 30));
    settle();
    ASSERT_EQ(topPopUp(), "frame_exchange_buy");
    goodRow("frame_exchange_buy.flag_list", kWhetstone);
    EXPECT_EQ(requests<proto::exchange_get_list>().size(), 2U);
}

TEST_F(MarketJourney, AnotherPlayerFindsTheStallAndBuysAndWhatIsGoneMovesNothing) {
    setLanguage("en");
    prepare();
    standin::Account& bobAccount = standin::channelAccount(server(), "bob");
    standin::grant(bobAccount, {{kSilver, 100}});
    standInCamp();
    decorate("market_appr_en");
    openRing(1);
    shot("market_sell_en");
    tap(sellableRow(kWhetstone) + ".bg");
    settle();
    tap("frame_exchange_sell_confirm.bt_add");
    tap("frame_exchange_sell_confirm.bt_add");
    settle();
    shot("market_sell_confirm_en");
    tap("frame_exchange_sell_confirm.bt_confirm");
    settle();
    sellAtNewPrice("market_price_change_en");
    ASSERT_EQ(*InfoExchange::getSellInfo(2)->price, 14);
    const std::int64_t silver = InfoItem::getNum(kSilver);
    const std::int64_t whetstones = InfoItem::getNum(kWhetstone);

    ClientProcess bob(*this, ClientProcess::secondPlayer("bob"));
    bob.standInCamp();
    ASSERT_EQ(bob.ask("walk-to-stall"), "yes");
    bob.shot("market_stall_on_camp");
    bob.tap("frame_dungeon.nav_stall.button_1");
    bob.settle();
    ASSERT_EQ(bob.topPopUp(), "frame_exchange_buy");
    bob.shot("market_stall_buy");
    const std::int64_t bobsWhetstones = std::stoll(bob.ask("item 410001"));
    bob.tap(bob.rowWhere("frame_exchange_buy.flag_list", kGoodOf, "410001x3") + ".bt_buy");
    bob.settle();
    EXPECT_EQ(std::stoll(bob.ask("item 410001")), bobsWhetstones + 3);
    EXPECT_EQ(bob.ask("item 100900"), "61");
    EXPECT_TRUE(waitUntil([] { return *InfoExchange::getSellInfo(1)->open == 0; }, 5)) << "the slot frees";
    EXPECT_EQ(InfoItem::getNum(kSilver), silver + 39) << "and the money arrives";
    EXPECT_EQ(bob.topPopUp(), "pop_reward");
    bob.tapOutside();
    bob.settle();

    // The seller takes the other listing back while the buyer still sees it: the purchase is refused.
    tap("frame_exchange_sell.flag_sell_list[2].bt_takeback");
    settle();
    EXPECT_EQ(InfoItem::getNum(kWhetstone), whetstones + 1);
    bob.tap(bob.rowWhere("frame_exchange_buy.flag_list", kGoodOf, "410001x1") + ".bt_buy");
    bob.settle();
    EXPECT_THAT(bob.takeToasts(), testing::HasSubstr("该商品已被买走或下架"));
    EXPECT_EQ(bob.ask("item 100900"), "61") << "nothing moved";
    EXPECT_EQ(std::stoll(bob.ask("item 410001")), bobsWhetstones + 3);
    EXPECT_EQ(InfoItem::getNum(kWhetstone), whetstones + 1);
    bob.shot("market_stall_bought");
}

TEST_F(MarketJourney, WalkingFromStallToStallSwapsTheirRingsAndAPlainTileClosesIt) {
    seller("Cai", {{kWhetstone, 4}});
    seller("Dan", {{kChippedRuby, 2}});
    standInCamp();
    ASSERT_EQ(walkToStall(*this), "yes");
    const Ref<engine::Node> first = find("frame_dungeon.nav_stall");

    // Dan's stall is the second place, a tile further along: its front is one step away.
    const auto stepTo = [&](int x, int y) {
        const Ref<Map> map = Map::current.lock();
        tap(map->mapToScreen(map->tileToMap(x, y)));
        ASSERT_TRUE(waitUntil([] { return !Player::current->moving; }, 30));
        settle();
    };
    stepTo(kStallFrontX + 2, kStallFrontY + 1);
    ASSERT_TRUE(isShown("frame_dungeon.nav_stall"));
    EXPECT_NE(find("frame_dungeon.nav_stall"), first);
    tap("frame_dungeon.nav_stall.button_1");
    settle();
    EXPECT_EQ(text("frame_exchange_buy.flag_list[1].flag_line"), "Dan");
    tapOutside();
    settle();

    // As above: the view's ease back from the panel holds the steering for a quarter second.
    wait(1);
    shot("market_two_stalls");
    stepTo(kStallFrontX + 5, kStallFrontY + 1);
    EXPECT_FALSE(isShown("frame_dungeon.nav_stall")) << "at " << Player::current->tile->tag;
}

TEST_F(MarketJourney, AStallsNameThatWouldLieUnderTheResourceCountersComesDownBelowThem) {
    seller("Caitlin", {{kWhetstone, 4}});
    standInCamp();
    walkUpTo(kExchange);
    wait(1);
    const Ref<Map> map = Map::current.lock();
    const auto standAt = [&](int x, int y) {
        tap(map->mapToScreen(map->tileToMap(x, y)));
        ASSERT_TRUE(waitUntil([] { return !Player::current->moving; }, 30));
        settle();
    };
    Ref<OnlinePlayer> seller;
    for (const Ref<Unit>& unit : map->getTile(kStallFrontX, kStallFrontY - 1)->getUnitArr()) {
        if (const auto figure = unit.as<OnlinePlayer>()) seller = figure;
    }
    ASSERT_TRUE(seller && seller->titleLabel) << "the first stall's seller";
    const auto plateOverFoot = [&] { return seller->titleLabel->getScreenBox().y - seller->toScreen({}).y; };
    constexpr double kPixel = 0.5;
    // Under a strip by more than a pixel, whatever the rounding.
    const auto stripOver = [](const engine::Rect& box) -> std::optional<engine::Rect> {
        for (const engine::Rect& strip : ports::hudArea().strips) {
            const engine::Rect common = box.intersection(strip);
            if (common.width > 0 && common.height > kPixel) return strip;
        }
        return std::nullopt;
    };
    // In front of the stall, with the counters far off, the name stands at its own place over the seller's head.
    ASSERT_NO_FATAL_FAILURE(standAt(kStallFrontX, kStallFrontY));
    const double own = plateOverFoot();

    // Down the road, where the camera leans for what stands beside the party, the seller sits just below the counters,
    // and its name at its own place would lie under them.
    const double top = engine::Director::viewSize().height;
    const auto wouldLieUnder = [&] {
        engine::Rect ownPlace = seller->titleLabel->getScreenBox();
        ownPlace.y += own - plateOverFoot();
        return seller->toScreen({}).y < top - 100 && stripOver(ownPlace);
    };
    bool isFound = false;
    for (const auto [x, y] : {std::pair{22, 40}, {22, 41}, {21, 41}, {23, 41}, {22, 42}, {21, 42}}) {
        ASSERT_NO_FATAL_FAILURE(standAt(x, y));
        if ((isFound = wouldLieUnder())) break;
    }
    ASSERT_TRUE(isFound) << "no tile down the road brings the seller's name to the counters";
    const engine::Rect plate = seller->titleLabel->getScreenBox();
    shot("market_stall_name_under_counters");
    EXPECT_LE(plate.top(), top);
    const std::optional<engine::Rect> strip = stripOver(plate);
    EXPECT_FALSE(strip) << "the name at " << plate.x << "," << plate.y << " lies under the strip at "
                        << strip.value_or(engine::Rect{}).x << "," << strip.value_or(engine::Rect{}).y
                        << ", the party at " << Player::current->tile->x << "," << Player::current->tile->y;
    const double lowered = plateOverFoot();
    EXPECT_GT(lowered, 0) << "the name stays over the seller";

    // Clear of the strips again, the name goes back up to its own place.
    ASSERT_NO_FATAL_FAILURE(standAt(kStallFrontX, kStallFrontY));
    EXPECT_GT(plateOverFoot(), lowered);
}

/// Another player's party that stands where the exchange's ring would put its buttons, as one that has just come from a
/// stall, stays in sight beside the ring: the buttons keep off its heroes as they keep off the camp's characters. The
/// "Sell" button once stood over the other player's leader.
TEST_F(MarketJourney, TheExchangesRingKeepsOffAnotherPlayersPartyBesideIt) {
    standin::channelAccount(server(), "bob").state<proto::userInfo>().nickname = "Bob";
    standInCamp();
    walkUpTo(kExchange);
    const Ref<Map> map = Map::current.lock();
    const engine::Vec2 sell = find("frame_dungeon.nav_exchange_sell.button_1")->getScreenBox().center();
    const Ref<Tile> under = map->mapToTile(map->screenToMap(sell));
    ASSERT_TRUE(under && under->getWalkable()) << "no ground under the Sell button at " << sell.x << "," << sell.y;
    // Away from the exchange, which closes its ring, while the other player comes to stand under the button.
    wait(1); // as in `walkToStall`, the view's ease back from the panel holds the steering
    tap(map->mapToScreen(map->tileToMap(kStallFrontX + 5, kStallFrontY + 1)));
    ASSERT_TRUE(waitUntil([] { return !Player::current->moving; }, 30));
    settle();
    ASSERT_FALSE(isShown("frame_dungeon.nav_exchange_sell"));

    ClientProcess bob(*this, ClientProcess::secondPlayer("bob"));
    bob.standInCamp();
    ASSERT_EQ(bob.ask(fmt::format("stand-on {} {}", under->x, under->y)), "yes");
    Ref<OnlinePlayer> other;
    ASSERT_TRUE(waitUntil(
        [&] {
            for (const auto& [user, leader] : OnlineCamp::shownPlayers()) {
                if (leader->tile == under && !leader->moving) other = leader;
            }
            return static_cast<bool>(other);
        },
        30))
        << "the other player's party does not stand under the button";
    walkUpTo(kExchange);
    shot("market_exchange_ring_beside_another_party");
    std::vector<engine::Rect> heroes;
    for (const Ref<OnlinePlayer>& hero : other->getTrainUnits()) {
        if (hero->bmp && hero->isShown()) heroes.push_back(hero->bmp->getScreenBox());
    }
    ASSERT_FALSE(heroes.empty());
    for (int index = 1; index <= 3; ++index) {
        const engine::Rect button =
            find(fmt::format("frame_dungeon.nav_exchange_sell.button_{}", index))->getScreenBox();
        for (const engine::Rect& hero : heroes) {
            EXPECT_FALSE(testing_geometry::diamondOverlaps(button, hero))
                << "button " << index << " at " << button.x << "," << button.y << " over a hero of the other player at "
                << hero.x << "," << hero.y;
        }
    }
}

}
