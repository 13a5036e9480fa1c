// The lucky stall played by touch: a ten-draw filled up with diamonds, the boat that lands the prizes, the result and
// a draw again, the gacha shop, an option's preview, a line cut during a draw and a refused draw again; and the shops
// of large cells over their providers.

#include "driver/game_fixture.h"
#include "driver/shaped_journey.h"
#include "engine/desktop_store.h"
#include "engine/director.h"
#include "engine/drawn_box.h"
#include "engine/files.h"
#include "engine/label.h"
#include "model/artifact/info_artifact.h"
#include "model/fishing/info_fishing.h"
#include "model/hero/info_hero.h"
#include "model/home/info_home.h"
#include "model/item/info_item.h"
#include "model/mygift/info_mygift.h"
#include "model/order/info_order.h"
#include "model/sigil/info_sigil.h"
#include "model/vars/info_vars.h"
#include "proto/gacha.h"
#include "proto/mygift.h"
#include "proto/order.h"
#include "proto/params.h"
#include "proto/user.h"
#include "proto/vars.h"
#include "runtime/csv_parser.h"
#include "runtime/global.h"
#include "runtime/localization.h"
#include "runtime/ports/hud.h"
#include "runtime/sound.h"
#include "runtime/time.h"
#include "standin/item.h"
#include "standin/order.h"
#include "ui/list.h"
#include "ui/list_of.h"
#include "ui/pop_manager.h"
#include "view/common/item_lists.h"
#include "view/gacha/frame_gacha.h"
#include "view/gacha/frame_gacha_preview.h"
#include "view/gacha/frame_gacha_result.h"
#include "view/pay/frame_mygift.h"
#include "view/pay/frame_newgift.h"
#include "view/shop/frame_big_shop.h"
#include "view/shop/frame_single_shop.h"
#include "world/clip/drop_item.h"
#include "world/clip/effect.h"
#include "world/map/map.h"
#include "world/unit/hero.h"
#include "world/unit/team_manager.h"

#include <gmock/gmock.h>

namespace {

constexpr int kKeeper = 10012;
constexpr int kSingle = 1;
constexpr int kTen = 2;
constexpr int kTicket = 480001;
constexpr int kCoin = 480002;
constexpr int kDiamond = 100200;
/// The window's padding under what it holds.
constexpr double kWindowFoot = 28;

/// Played once in each language, for the pictures of both.
/// An offer that has no picture of its own shows its goods in its showcase, side by side in the middle of it.
void expectGoodsInTheShowcase(const ScreenFixture& at, const std::string& frame, int count) {
    const engine::Rect showcase = at.find(frame + ".pic_bg")->getScreenBox();
    ASSERT_TRUE(at.isShown(frame + ".flag_goods")) << "an empty showcase";
    const auto goods = at.find(frame + ".flag_goods").as<RewardList>();
    ASSERT_TRUE(goods);
    ASSERT_EQ(goods->getItemCount(), count);
    const engine::Rect first = at.find(frame + ".flag_goods[1].flag_slot")->getScreenBox();
    const engine::Rect last = at.find(fmt::format("{}.flag_goods[{}].flag_slot", frame, count))->getScreenBox();
    const engine::Rect all{first.x, first.y, last.right() - first.x, first.height};
    const std::string where = testing::PrintToString(all) + " in " + testing::PrintToString(showcase);
    EXPECT_TRUE(showcase.x <= all.x && all.right() <= showcase.right() && showcase.y <= all.y &&
                all.top() <= showcase.top())
        << where;
    EXPECT_NEAR(all.center().x, showcase.center().x, 2) << where;
    EXPECT_NEAR(all.center().y, showcase.center().y, 2) << where;
    EXPECT_GE(all.height, 80) << "goods large enough to see: " << where;
}

class ShopsJourney : public GameFixture, public testing::WithParamInterface<std::string> {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        if (GetParam() == "en") setLanguage("en");
    }

    void shots(const std::string& name) {
        shot(name + "_" + GetParam());
        if (GetParam() == "en") EXPECT_TRUE(showsNoChinese()) << name;
    }

    Ref<FRAME_gacha> gachaScreen() const { return screen("frame_gacha").as<FRAME_gacha>(); }

    void openGacha() {
        standInCamp();
        walkUpTo(kKeeper);
        tap("frame_dungeon.nav_gacha.button_1");
        settle();
        ASSERT_EQ(topPopUp(), "frame_gacha");
        focused_ = Map::current.lock()->getLightConfig();
    }

    std::string option(int id) {
        return rowWhere<Row>("frame_gacha.flag_list", [id](const Row& row) { return row.id() == id; });
    }

    /// Waits for the prizes to land, and taps the shore.
    void awaitShore(const std::string& name) {
        ASSERT_TRUE(waitUntil([this] { return gachaScreen()->isReady(); }, 20));
        if (!name.empty()) shots(name);
        tap("frame_gacha.big_mask");
        settle();
        ASSERT_EQ(topPopUp(), "frame_gacha_result");
    }

    /// The panel is back in its place and nothing of the show is left.
    void expectListing() {
        const auto shown = gachaScreen();
        EXPECT_FALSE(shown->isRequesting());
        EXPECT_FALSE(shown->noCloseByKey);
        EXPECT_FALSE(isShown("frame_gacha.big_mask"));
        EXPECT_EQ(shown->getPosition().x, 0) << "the panel slid back";
        EXPECT_EQ(PopManager::getMask()->getOpacity(), 100) << "the shared mask";
        const auto light = Map::current.lock()->getLightConfig();
        EXPECT_EQ(light.min, focused_.min) << "the light of the focus on the keeper, not the show's";
        EXPECT_EQ(light.radius, focused_.radius);
        EXPECT_TRUE(Sound::isMusicOn());
        EXPECT_FALSE(InfoHero::isHeroDropLocked());
    }

    MapLightConfig focused_;
};

TEST_P(ShopsJourney, TenDrawsFilledUpThenDrawnAgainComeAshoreAndTheConfirmGivesEverythingBack) {
    standin::grant(account(), {{kTicket, 3}, {kDiamond, 600}});
    openGacha();
    shots("gacha");

    tap(option(kTen) + ".bt_buy");
    settle();
    ASSERT_EQ(topPopUp(), "pop_notice");
    EXPECT_TRUE(showsText("140")) << "7 missing tickets at 20 diamonds";
    shots("gacha_fill_up");
    tap("pop_notice.confirm_pb_1");
    ASSERT_THAT(requests<proto::gacha_gacha>(), testing::SizeIs(1));
    EXPECT_EQ(requests<proto::gacha_gacha>().at(0).cost_type, InfoGacha::FILL);
    awaitShore("gacha_shore");
    shots("gacha_result");
    EXPECT_EQ(InfoItem::getNum(kTicket), standin::held(account(), kTicket));

    // No ticket is left: the draw again is bought outright, after its question.
    const std::int64_t tickets = InfoItem::getNum(kTicket);
    tap("frame_gacha_result.bt_more");
    settle();
    if (tickets < 10) {
        ASSERT_EQ(topPopUp(), "pop_notice");
        tap("pop_notice.confirm_pb_1");
    }
    ASSERT_THAT(requests<proto::gacha_gacha>(), testing::SizeIs(2));
    EXPECT_NE(requests<proto::gacha_gacha>().at(1).cost_type, InfoGacha::FREE) << "a draw again is never free";
    awaitShore("");
    tap("frame_gacha_result.bt_confirm");
    settle();
    ASSERT_EQ(topPopUp(), "frame_gacha");
    expectListing();
}

TEST_P(ShopsJourney, TheMonthCardsFreeDrawIsTakenOnceAtTheOptionThatItFrees) {
    account().state<proto::orderInfo>().mooncard_day = standin::dayOf(account()) + 30;
    openGacha();
    EXPECT_TRUE(isShown(option(kSingle) + ".bt_free"));
    EXPECT_TRUE(isShown(option(kSingle) + ".redot"));
    EXPECT_FALSE(isShown(option(kTen) + ".bt_free")) << "the card frees the single draw only";
    shots("gacha_free");
    tap(option(kSingle) + ".bt_free");
    ASSERT_THAT(requests<proto::gacha_gacha>(), testing::SizeIs(1));
    EXPECT_EQ(requests<proto::gacha_gacha>().at(0).cost_type, InfoGacha::FREE);
    awaitShore("");
    tap("frame_gacha_result.bt_confirm");
    settle();
    EXPECT_FALSE(isShown(option(kSingle) + ".bt_free")) << "today's is taken";
    EXPECT_EQ(InfoGacha::countRedot(), 0);

    // The card's badge beside the panel opens the card, whose reward of the day is taken once.
    tap("frame_gacha.guide.bg");
    settle();
    ASSERT_EQ(topPopUp(), "frame_mooncard");
    tap("frame_mooncard.bt_get_reward");
    settle();
    ASSERT_TRUE(topPopUp().starts_with("pop_reward")) << topPopUp();
    tapOutside();
    settle();
    EXPECT_TRUE(isShown("frame_mooncard.bt_get_reward_disabled"));
    PopManager::closeAll();
    settle();

    // The next day both return.
    server().setTime(server().now() + 86400);
    Time::setServerTime(server().now(), Time::getTimezoneOffset());
    tap("frame_dungeon.nav_gacha.button_1");
    settle();
    ASSERT_EQ(topPopUp(), "frame_gacha");
    EXPECT_TRUE(isShown(option(kSingle) + ".bt_free"));
    EXPECT_EQ(InfoGacha::countRedot(), 1);
    tap("frame_gacha.guide.bg");
    settle();
    EXPECT_TRUE(isShown("frame_mooncard.bt_get_reward"));
    shots("gacha_next_day_card");
}

TEST_P(ShopsJourney, TheBackKeyOnTheResultConfirmsAndARefusedDrawAgainBringsThePanelBack) {
    standin::grant(account(), {{kTicket, 3}});
    openGacha();
    tap(option(kSingle) + ".bt_buy");
    awaitShore("");
    pressKey(engine::Key::Back);
    settle();
    ASSERT_EQ(topPopUp(), "frame_gacha") << "the back key closed the result, as its confirm does";
    expectListing();

    tap(option(kSingle) + ".bt_buy");
    awaitShore("");
    // The result closes as the draw is sent; its refusal brings the panel, the light and the music back.
    refuseNext<proto::gacha_gacha>("gacha_closed");
    tap("frame_gacha_result.bt_more");
    settle();
    EXPECT_EQ(topPopUp(), "frame_gacha");
    expectListing();
}

TEST_P(ShopsJourney, ALineCutDuringADrawLeavesNothingLocked) {
    standin::grant(account(), {{kTicket, 1}});
    openGacha();
    cutBefore<proto::gacha_gacha>();
    tap(option(kSingle) + ".bt_buy");
    ASSERT_TRUE(waitUntil([this] { return !gachaScreen() || !gachaScreen()->isRequesting(); }, 20));
    settle();
    EXPECT_FALSE(InfoHero::isHeroDropLocked()) << "the new heroes' pop-ups are not held";
    if (const auto shown = gachaScreen()) {
        EXPECT_FALSE(shown->noCloseByKey);
        EXPECT_FALSE(isShown("frame_gacha.big_mask"));
    }
}

TEST_P(ShopsJourney, AShortageWithoutAFillUpAsksToBuyTheDrawAndAnOptionShowsItsPrizes) {
    standin::pay(account(), {{kDiamond, standin::held(account(), kDiamond) - 10}});
    openGacha();
    tap(option(kSingle) + ".bt_buy");
    settle();
    ASSERT_EQ(topPopUp(), "pop_notice") << "none of the ticket: the draw is offered for diamonds";
    shots("gacha_buy_question");
    tap("pop_notice.confirm_pb_1");
    settle();
    EXPECT_THAT(requests<proto::gacha_gacha>(), testing::IsEmpty()) << "30 diamonds are more than 10";
    EXPECT_THAT(takeToasts(), testing::Not(testing::IsEmpty()));

    // The ten draws offer their gift pack when the diamonds run short, in the player's language.
    tap(option(kTen) + ".bt_buy");
    settle();
    tap("pop_notice.confirm_pb_1");
    settle();
    ASSERT_EQ(topPopUp(), "pop_notice");
    shots("gacha_go_to_shop");
    tap("pop_notice.confirm_pb_1");
    settle();
    EXPECT_EQ(topPopUp(), "frame_paygift") << "on the option's pack";
    PopManager::close();
    settle();

    tap(option(kTen) + ".flag_name");
    settle();
    ASSERT_EQ(topPopUp(), "frame_gacha_preview");
    shots("gacha_preview");
    const auto rows = FRAME_gacha_preview::rowsOf(gachaScreen()->options().at(1));
    ASSERT_THAT(rows, testing::SizeIs(4));
    EXPECT_EQ(rows[1].type, GachaPreviewRow::ITEMS);
    EXPECT_THAT(rows[1].items, testing::Not(testing::IsEmpty()));
    // Each caption stands clear above the prizes that it names: its lowest word's foot above the slots' top. A
    // caption's cell is lower than its layout, whose middle may lie above the list's window: the cells are taken as the
    // list shows them, by their rows.
    const auto list = find("frame_gacha_preview.flag_list").as<ListOf<GachaPreviewRow>>();
    const auto& shown = list->items();
    ASSERT_EQ(shown.size(), rows.size());
    for (std::size_t row = 0; row + 1 < shown.size(); ++row) {
        if (shown[row].type != GachaPreviewRow::TEXT || shown[row + 1].type != GachaPreviewRow::ITEMS) continue;
        const int position = static_cast<int>(row) + 1;
        const Ref<UILayout> caption = list->getCellUI(position);
        const Ref<UILayout> prizes = list->getCellUI(position + 1);
        ASSERT_TRUE(caption && prizes) << shown[row].text;
        const engine::Rect slot =
            find(fmt::format("frame_gacha_preview.flag_list[{}].slots[1]", position + 1))->getScreenBox();
        double foot = engine::Director::viewSize().height;
        for (const auto& label : caption->getLabelsOnFlag("flag_text")) foot = std::min(foot, label->getScreenBox().y);
        EXPECT_GT(foot, slot.top()) << shown[row].text;
    }
    // The list, and the panel round it, end under the last row, where 177 of the list's 400 stood empty below it.
    const engine::Rect listBox = list->getScreenBox();
    EXPECT_NEAR(listBox.height, list->totalHeight(), 1) << "empty under the rows";
    EXPECT_NEAR(listBox.y - find("frame_gacha_preview.bg")->getScreenBox().y, kWindowFoot, 1);
}

TEST_P(ShopsJourney, TheGachaShopSellsForLuckyCoinsWithTheCountSlider) {
    standin::grant(account(), {{kCoin, 100}});
    standInCamp();
    walkUpTo(kKeeper);
    tap("frame_dungeon.nav_gacha.button_2");
    settle();
    ASSERT_EQ(topPopUp(), "frame_any_shop");
    shots("gacha_shop");
    tap(rowWhere<GoodsCell>("frame_any_shop.flag_list",
                            [](const GoodsCell& cell) { return cell.goods && cell.goods->shop_id == 1; }) +
        ".bg");
    settle();
    ASSERT_EQ(topPopUp(), "frame_any_buy");
    tap("frame_any_buy.bt_add");
    tap("frame_any_buy.bt_add");
    settle();
    shots("gacha_shop_buy");
    tap("frame_any_buy.bt_buy");
    settle();
    ASSERT_THAT(requests<proto::gacha_shop_buy>(), testing::SizeIs(1));
    EXPECT_EQ(requests<proto::gacha_shop_buy>().at(0).num, 3);
    EXPECT_EQ(InfoItem::getNum(kCoin), 70);
    EXPECT_EQ(InfoItem::getNum(kTicket), 3);
}

struct LargeShop {
    const char* name;
    ShopProvider& (*provider)();
    bool hasCountdown;
};

TEST_P(ShopsJourney, TheShopsOfLargeCellsSellAndOnlyTheTimedOnesCountDown) {
    standin::grant(account(), {{100100, 100000}, {100300, 5000}});
    standInCamp();
    const std::vector<LargeShop> shops{{"fishing", InfoFishing::shop, true},
                                       {"home", InfoHome::shop, true},
                                       {"sigil", InfoSigil::shop, false},
                                       {"artifact", InfoArtifact::shop, false}};
    for (const LargeShop& shop : shops) {
        SCOPED_TRACE(shop.name);
        if (shop.hasCountdown) {
            FRAME_big_shop::open(shop.provider(), {});
        } else {
            FRAME_single_shop::open(shop.provider(), {});
        }
        settle();
        const std::string frame = shop.hasCountdown ? "frame_big_shop" : "frame_single_shop";
        ASSERT_EQ(topPopUp(), frame);
        if (shop.hasCountdown) EXPECT_FALSE(text(frame + ".flag_refresh_time_1").empty());
        shots(std::string("big_shop_") + shop.name);
        const std::size_t before = requestNames().size();
        tap(rowWhere<BigShopCell>(frame + ".flag_list",
                                  [](const BigShopCell& cell) { return cell.goods && cell.goods->soldout == 0; }) +
            ".flag_name");
        settle();
        ASSERT_EQ(topPopUp(), "frame_big_buy");
        tap("frame_big_buy.bt_buy");
        settle();
        EXPECT_GT(requestNames().size(), before) << "a buy request went";
        PopManager::closeAll();
        settle();
    }
}

TEST_P(ShopsJourney, AnOfferHiddenAtLogInStaysBuyableFromTheStripWithItsPriceNotYetOpen) {
    const auto now = static_cast<std::int64_t>(server().now());
    const auto offer = [now](int id, const char* title) {
        return proto::mygiftInfo{.id = id,
                                 .rmb_id = 1,
                                 .title = title,
                                 .award = R"([{"id":100200,"num":300},{"id":480001,"num":10}])",
                                 .stime = now - 3600,
                                 .etime = now + 86400,
                                 .jump = 1,
                                 .buy_limit = 2};
    };
    account().state<proto::mygiftState>().list = std::vector<proto::mygiftInfo>{
        offer(5, "cn:冒险者补给包|en:Adventurer's supply pack"), offer(9, "cn:深渊探索礼包|en:Abyss explorer's pack")};
    standInCamp();
    settle();
    ASSERT_EQ(topPopUp(), "frame_mygift");
    const auto top = PopManager::top().as<FRAME_mygift>();
    ASSERT_TRUE(top);
    EXPECT_EQ(top->shownID(), 5) << "the lowest id lies on top";
    expectGoodsInTheShowcase(*this, "frame_mygift", 2);
    shots("mygift");
    tap("frame_mygift.bt_ignore");
    PopManager::close();
    settle();
    ASSERT_EQ(topPopUp(), "frame_mygift");
    PopManager::close();
    settle();
    ASSERT_THAT(requests<proto::mygift_set_ignore>(), testing::SizeIs(1));
    EXPECT_EQ(requests<proto::mygift_set_ignore>().at(0).id, 5);
    EXPECT_TRUE(InfoMygift::checkIgnore(5));

    // As when the server's "auth_ready" switches payments off.
    global.pay_open = false;
    tap("frame_dungeon.mainTaskUI.bt_mygift");
    settle();
    ASSERT_EQ(topPopUp(), "frame_mygift_all");
    EXPECT_EQ(text("frame_mygift_all.flag_cost"), getSrcText("暂未开放"));
    EXPECT_EQ(screen("frame_mygift_all").as<FRAME_mygift_all>()->shownID(), 5) << "a hidden offer is still sold";
    tap(rowWhere<int>("frame_mygift_all.flag_tag_list", [](int id) { return id == 9; }) + ".unselected");
    settle();
    EXPECT_EQ(screen("frame_mygift_all").as<FRAME_mygift_all>()->shownID(), 9);
    EXPECT_EQ(text("frame_mygift_all.flag_buy_count"), "2/2");
    expectGoodsInTheShowcase(*this, "frame_mygift_all", 2);
    shots("mygift_all");
}

TEST_P(ShopsJourney, AnOffersPictureThatComesLateIsNotPutOnTheTabChosenSince) {
    server().web().onPath("/slow/", [](const standin::WebRequest&) {
        return standin::WebAnswer{.body = engine::files::read("image/pic/mygift/supply.png").value_or(""),
                                  .delaySeconds = 1};
    });
    const std::string address = fmt::format("http://127.0.0.1:{}/slow/supply.png", server().web().port());
    const auto now = static_cast<std::int64_t>(server().now());
    const auto offer = [now](int id, std::string title, std::string page) {
        return proto::mygiftInfo{
            .id = id, .rmb_id = 1, .title = title, .page = page, .award = "[]", .stime = now - 60, .etime = now + 600};
    };
    account().state<proto::mygiftState>().list = std::vector<proto::mygiftInfo>{
        offer(5, "cn:补给|en:Supplies", "cn:" + address + "|en:" + address), offer(9, "cn:探索|en:Explorer", "")};
    standInCamp();
    tap("frame_dungeon.mainTaskUI.bt_mygift");
    const auto window = screen("frame_mygift_all").as<FRAME_mygift_all>();
    ASSERT_TRUE(window);
    window->select(2);
    ASSERT_TRUE(waitUntil([this] { return !webRequests().empty(); }, 5));
    frames(3 * 60);
    settle();
    EXPECT_EQ(window->shownID(), 9);
    EXPECT_FALSE(window->getComponentByTag<engine::Node>("pic_mask__pic")) << "the first tab's picture came late";

    tap(rowWhere<int>("frame_mygift_all.flag_tag_list", [](int id) { return id == 5; }) + ".unselected");
    ASSERT_TRUE(waitUntil(
        [&window] { return static_cast<bool>(window->getComponentByTag<engine::Node>("pic_mask__pic")); }, 5));
    settle();
    EXPECT_FALSE(isShown("frame_mygift_all.flag_goods")) << "the goods stay under the offer's picture";
    shots("mygift_picture");
}

TEST_P(ShopsJourney, ANewbiePageTickedAtLogInIsGoneForAWeekYetSoldFromTheStripWithItsPricesNotYetOpen) {
    account().state<proto::varsInfo>().ignore_record = "{}";
    standInCamp();
    settle();
    ASSERT_EQ(topPopUp(), "frame_newgift");
    const auto login = PopManager::top().as<FRAME_newgift>();
    ASSERT_TRUE(login);
    ASSERT_THAT(login->pages(), testing::SizeIs(1)) << "only the first page has a good that is not locked";
    EXPECT_FALSE(isShown("frame_newgift.page[1].flag_list[1].new")) << "no new marks at log-in";
    EXPECT_FALSE(login->hasComponent("bt_right")) << "one page has no arrows";
    EXPECT_FALSE(login->hasComponent("page_1") || login->hasComponent("page_bg_1") || login->hasComponent("pager_bg"))
        << "nor a dot for paging";
    EXPECT_EQ(text("frame_newgift.page[1].flag_list[1].flag_cost"), GetParam() == "en" ? "6 CNY" : "6 元")
        << "a price reads as in the other shops";
    EXPECT_EQ(text("frame_newgift.page[1].flag_list[2].flag_cant"),
              GetParam() == "en" ? "Buy the previous pack first" : "购买前置礼包")
        << "the pack after the first waits for it";
    tap("frame_newgift.page[1].bt_ignore");
    EXPECT_TRUE(login->isTicked(1));
    EXPECT_TRUE(isShown("frame_newgift.page[1].selected_ignore"));
    // The goods and the tick below them fill the page's panel, with no wide empty band above, between or below them.
    const engine::Rect panel = find("frame_newgift.page[1].bg")->getScreenBox();
    const engine::Rect goods = find("frame_newgift.page[1].list_bg")->getScreenBox();
    const engine::Rect tick = find("frame_newgift.page[1].bt_ignore")->getScreenBox();
    for (const double band : {panel.top() - goods.top(), goods.y - tick.top(), tick.y - panel.y}) {
        EXPECT_LE(band, 60) << "the panel " << testing::PrintToString(panel) << ", its goods "
                            << testing::PrintToString(goods) << " and the tick " << testing::PrintToString(tick);
    }
    shots("newgift_login");
    // Nothing on the pages closes them: a line above them says that a tap beside them does.
    ASSERT_TRUE(isShown("frame_newgift.label_close"));
    tap("frame_newgift.label_close");
    settle();
    EXPECT_NE(topPopUp(), "frame_newgift");
    ASSERT_THAT(requests<proto::vars_set_ignore>(), testing::SizeIs(1));
    EXPECT_EQ(requests<proto::vars_set_ignore>().at(0).index, InfoVars::IGNORE::FIRST_1_1);
    EXPECT_TRUE(InfoOrder::getNewgiftList(true, 1).empty()) << "the ticked page is hidden at log-in";
    EXPECT_FALSE(InfoOrder::isNewgiftNewPage(1)) << "a page seen at log-in is marked seen too";

    // As when the server's "auth_ready" switches payments off.
    global.pay_open = false;
    tap("frame_dungeon.mainTaskUI.bt_record_first");
    settle();
    ASSERT_EQ(topPopUp(), "frame_newgift");
    const auto browse = PopManager::top().as<FRAME_newgift>();
    ASSERT_THAT(browse->pages(), testing::SizeIs(3)) << "locked pages are still sold from the strip";
    EXPECT_FALSE(isShown("frame_newgift.new_1"));
    {
        // The dots stand centred under the pages, on a ground of their own rather than on the HUD's buttons.
        const double pages = find("frame_newgift.page[1].bg")->getScreenBox().center().x;
        const double dots = (find("frame_newgift.page_1")->getScreenBox().center().x +
                             find("frame_newgift.page_3")->getScreenBox().center().x) /
                            2;
        EXPECT_NEAR(dots, pages, 1);
        ASSERT_TRUE(isShown("frame_newgift.pager_bg"));
        const engine::Rect ground = find("frame_newgift.pager_bg")->getScreenBox();
        for (int page = 1; page <= 3; ++page) {
            const engine::Rect dot = find(fmt::format("frame_newgift.page_{}", page))->getScreenBox();
            EXPECT_TRUE(ground.contains({dot.x, dot.y}) && ground.contains({dot.right(), dot.top()})) << page;
        }
    }
    for (int page = 1; page <= 3; ++page) {
        if (page > 1) {
            tap("frame_newgift.bt_right");
            settle();
        }
        ASSERT_EQ(browse->position(), page);
        const auto goods = InfoOrder::getOnceList(browse->pages().at(page - 1).integer("once_index"));
        int priced = 0;
        for (const Row& row : goods) {
            const std::string cell = rowWhere<Row>(fmt::format("frame_newgift.page[{}].flag_list", page),
                                                   [&row](const Row& shown) { return shown.id() == row.id(); });
            EXPECT_FALSE(isShown(cell + ".label_already"));
            if (!isShown(cell + ".bt_buy")) {
                EXPECT_TRUE(isShown(cell + ".locker")) << "a good that cannot be bought says why";
                continue;
            }
            ++priced;
            EXPECT_EQ(text(cell + ".flag_cost"), getSrcText("暂未开放"));
        }
        EXPECT_EQ(priced, page == 1 ? 1 : 0) << "page " << page;
        // The goods' well holds the page's goods, with no empty band below them.
        const auto list = find(fmt::format("frame_newgift.page[{}].flag_list", page)).as<List>();
        EXPECT_GE(list->totalHeight(), list->touchRect.height) << "page " << page;
        // A page of one good has no wide empty band above it either.
        const engine::Rect panel = find(fmt::format("frame_newgift.page[{}].bg", page))->getScreenBox();
        const engine::Rect well = find(fmt::format("frame_newgift.page[{}].list_bg", page))->getScreenBox();
        if (goods.size() == 1) {
            EXPECT_LE(panel.top() - well.top(), 50)
                << "page " << page << ": the panel " << testing::PrintToString(panel) << ", its goods "
                << testing::PrintToString(well);
        }
        // With no tick to stand under them, the goods and the offer beside the showcase keep to the panel's middle.
        const bool offerBeside =
            isShown(fmt::format("frame_newgift.page[{}].label_sale", page)) &&
            find(fmt::format("frame_newgift.page[{}].label_sale", page))->getScreenBox().x >= well.x;
        const engine::Rect foot =
            offerBeside ? find(fmt::format("frame_newgift.page[{}].label_sale", page))->getScreenBox() : well;
        EXPECT_NEAR(panel.top() - well.top(), foot.y - panel.y, 6)
            << "page " << page << ": the panel " << testing::PrintToString(panel) << ", its goods "
            << testing::PrintToString(well) << " and what stands lowest beside the showcase "
            << testing::PrintToString(foot);
        shots(fmt::format("newgift_browse_{}", page));
    }
    tap("frame_newgift.bt_right");
    settle();
    EXPECT_EQ(browse->position(), 1) << "past the last page comes the first";
    tap(rowWhere<Row>("frame_newgift.page[1].flag_list", [](const Row& row) { return row.id() == 1; }) + ".bt_buy");
    settle();
    EXPECT_TRUE(requests<proto::order_create>().empty()) << "a closed store takes no order";
    PopManager::close();
    settle();
    EXPECT_THAT(requests<proto::vars_set_ignore>(), testing::SizeIs(1)) << "the strip's deck has no ticks";

    const auto passDays = [this](int days) {
        server().setTime(server().now() + days * Time::SECONDS_PER_DAY);
        Time::setServerTime(server().now(), Time::getTimezoneOffset());
    };
    passDays(6);
    EXPECT_TRUE(InfoOrder::getNewgiftList(true, 1).empty()) << "still hidden on the sixth day after";
    passDays(1);
    ASSERT_THAT(InfoOrder::getNewgiftList(true, 1), testing::SizeIs(1)) << "back at log-in after seven days";
}

/// A lone page has no dots or arrows, and where they would stand is the darkness around the page, which closes it.
TEST_P(ShopsJourney, ATapOnTheDarknessAroundALoneNewbiePageClosesIt) {
    account().state<proto::varsInfo>().ignore_record = "{}";
    for (const auto& [width, height] : {std::pair{1136, 640}, {960, 640}, {1422, 640}, {720, 720}}) {
        setWindowSize(width, height);
        standInCamp();
        PopManager::closeAll();
        settle();
        for (const char* where : {"below", "left", "right"}) {
            FRAME_newgift::open({}, true, 1);
            settle();
            ASSERT_EQ(topPopUp(), "frame_newgift") << width << "x" << height;
            ASSERT_THAT(PopManager::top().as<FRAME_newgift>()->pages(), testing::SizeIs(1));
            const engine::Rect panel = find("frame_newgift.page[1].bg")->getScreenBox();
            const std::string_view side = where;
            const engine::Vec2 spot = side == "below"  ? engine::Vec2{panel.center().x, panel.y * 0.3}
                                      : side == "left" ? engine::Vec2{panel.x - 30, panel.center().y}
                                                       : engine::Vec2{panel.right() + 30, panel.center().y};
            if (side == "below" && width == 960) shots("newgift_lone_page");
            tap(spot);
            settle();
            EXPECT_EQ(topPopUp(), "") << width << "x" << height << ": a tap " << where << " the page at "
                                      << testing::PrintToString(spot);
            PopManager::closeAll();
            settle();
        }
    }
}

TEST_P(ShopsJourney, TheSecondSeasonsPagesAreSweptThroughAndAGoodIsPaidForWhileItsPageStays) {
    server().world().state<proto::paramList>().list.edit().push_back({.code = "newgift", .value = 2});
    engine::desktop_store::setServer(server().web().address());
    engine::desktop_store::setChoice(engine::desktop_store::Choice::Pay);
    standInCamp();
    tap("frame_dungeon.mainTaskUI.bt_record_first");
    settle();
    ASSERT_EQ(topPopUp(), "frame_newgift2") << "the season's own frame";
    const auto deck = PopManager::top().as<FRAME_newgift>();
    ASSERT_THAT(deck->pages(), testing::SizeIs(4));
    EXPECT_TRUE(isShown("frame_newgift2.page_4"));
    shots("newgift_season_2");

    // Swipes across the showcase: quick and far enough, or nothing.
    const engine::Vec2 start = find("frame_newgift2.page[1]")->toScreen({250, 340}); // on the showcase
    const struct {
        double dx, seconds;
        int position;
    } swipes[] = {{-150, 0.2, 2}, {-120, 0.6, 2}, {-90, 0.2, 2}, {150, 0.2, 1}, {150, 0.2, 4}, {-150, 0.2, 1}};
    for (const auto& swipe : swipes) {
        drag(start, start + engine::Vec2{swipe.dx, 0}, swipe.seconds);
        settle();
        EXPECT_EQ(deck->position(), swipe.position) << swipe.dx << " px in " << swipe.seconds << " s";
    }

    const auto cell = [this](int id) {
        return rowWhere<Row>("frame_newgift2.page[1].flag_list", [id](const Row& row) { return row.id() == id; });
    };
    EXPECT_TRUE(isShown(cell(6) + ".locker")) << "it follows the first";
    tap(cell(5) + ".bt_buy");
    settle();
    ASSERT_TRUE(topPopUp().starts_with("pop_reward")) << topPopUp();
    tapOutside();
    settle();
    EXPECT_NE(InfoOrder::getOnce(5), 0);
    EXPECT_TRUE(isShown(cell(5) + ".label_already")) << "a bought good keeps its cell";
    EXPECT_FALSE(isShown(cell(5) + ".bt_buy"));
    EXPECT_TRUE(isShown(cell(6) + ".bt_buy")) << "the next good is open now";
    EXPECT_TRUE(isShown(cell(6) + ".new")) << "a good whose condition is met now is new";
    shots("newgift_season_2_bought");
    tap("frame_newgift2.bt_right");
    settle();
    EXPECT_EQ(deck->position(), 2);
    ASSERT_THAT(deck->pages(), testing::SizeIs(4)) << "the deck stays as it opened";
}

INSTANTIATE_TEST_SUITE_P(Languages, ShopsJourney, testing::Values("zh", "en"));

/// The prizes that lie on the map.
int dropsUnder(const Ref<engine::Node>& node) {
    int count = 0;
    for (const auto& child : node->getChildren()) count += (child.as<DropItem>() ? 1 : 0) + dropsUnder(child);
    return count;
}

/// The newbie gift pages, which jump in at log-in over the camp, at each shape of window.
class ShopsJourneyNewgift : public ShapedJourney<GameFixture> {};

INSTANTIATE_TEST_SUITE_P(, ShopsJourneyNewgift,
                         testing::Values(Shape{960, 640}, Shape{1136, 640}, Shape{1422, 640}, Shape{720, 720, true}),
                         nameOf);

/// The line that tells how to close the pages stands clear of the HUD under the pages' cover and of the pages: at
/// 960x640 it lay over the second row of the resource counters.
TEST_P(ShopsJourneyNewgift, TheLineThatTellsHowToCloseStandsClearOfTheHud) {
    setLanguage("cn");
    account().state<proto::varsInfo>().ignore_record = "{}";
    standInCamp();
    settle();
    ASSERT_EQ(topPopUp(), "frame_newgift");
    ASSERT_TRUE(isShown("frame_newgift.label_close"));
    shot("newgift_close_line_" + suffix());
    // The words alone: the picture that holds them is a wide blank.
    std::optional<engine::Rect> words;
    for (const auto& child : find("frame_newgift.label_close")->getChildren()) {
        if (child.as<engine::Label>()) words = engine::drawnBox(*child);
    }
    ASSERT_TRUE(words) << "the line has no words";
    const engine::Rect line = *words;
    const engine::Size view = engine::Director::viewSize();
    EXPECT_TRUE(line.x >= 0 && line.right() <= view.width && line.y >= 0 && line.top() <= view.height)
        << "the line leaves the view";
    const HudArea hud = ports::hudArea();
    ASSERT_FALSE(hud.parts.empty()) << "the HUD is shown under the pages";
    const auto meets = [&line](const engine::Rect& box) {
        const engine::Rect common = line.intersection(box);
        return common.width > 0 && common.height > 0;
    };
    const std::string where =
        fmt::format("the line at {:.0f},{:.0f} {:.0f}x{:.0f}", line.x, line.y, line.width, line.height);
    const auto hidden = std::ranges::find_if(hud.drawn, meets);
    EXPECT_EQ(hidden, hud.drawn.end()) << where << " lies over the HUD's part at "
                                       << (hidden == hud.drawn.end() ? std::string() : testing::PrintToString(*hidden));
    EXPECT_FALSE(meets(boxOf("frame_newgift.page[1].bg"))) << where << " lies over the page";
}

/// The lucky stall's show at each shape of window.
class ShopsJourneyShow : public ShapedJourney<GameFixture> {
protected:
    /// From the camp, walks up to the lucky stall's keeper and opens the stall.
    void openTheStall() {
        standInCamp();
        walkUpTo(kKeeper);
        tap("frame_dungeon.nav_gacha.button_1");
        settle();
        ASSERT_EQ(topPopUp(), "frame_gacha");
    }

    /// The button that buys a single draw.
    std::string singleDraw() {
        return rowWhere<Row>("frame_gacha.flag_list", [](const Row& row) { return row.id() == kSingle; }) + ".bt_buy";
    }
};

INSTANTIATE_TEST_SUITE_P(, ShopsJourneyShow,
                         testing::Values(Shape{960, 640}, Shape{1136, 640}, Shape{1422, 640}, Shape{720, 720, true}),
                         nameOf);

// While the boat sails and its prizes lie on the shore the panel is away to the right: a tap anywhere on the view,
// at its left edge too, belongs to the show, which ends in the result and leaves nothing of itself on the map.
TEST_P(ShopsJourneyShow, ATapAnywhereDuringTheShowBelongsToIt) {
    setLanguage("en");
    standin::grant(account(), {{kTicket, 4}});
    ASSERT_NO_FATAL_FAILURE(openTheStall());
    const auto gacha = screen("frame_gacha").as<FRAME_gacha>();
    const std::string single = singleDraw();
    tap(single);
    const engine::Size view = engine::Director::viewSize();
    const std::vector<engine::Vec2> edges = {{4, view.height / 2}, {view.width * 0.2, view.height - 4}, {4, 4}};
    ASSERT_TRUE(waitUntil([&] { return gacha->isReady(); }, 20));
    shot("gacha_show_shore_" + suffix());
    for (const engine::Vec2 point : edges) {
        tap(point);
        settle();
        ASSERT_EQ(topPopUp(), "frame_gacha_result")
            << "a tap at " << point.x << "," << point.y << " of " << view.width << "x" << view.height;
        tap("frame_gacha_result.bt_confirm");
        settle();
        ASSERT_EQ(topPopUp(), "frame_gacha");
        EXPECT_EQ(dropsUnder(Map::current.lock()), 0) << "the prizes are gone from the shore";
        if (point != edges.back()) {
            tap(single);
            ASSERT_TRUE(waitUntil([&] { return gacha->isReady(); }, 20));
        }
    }
    // A screen closed from elsewhere in the middle of its show takes the boat's load with it.
    tap(single);
    ASSERT_TRUE(waitUntil([&] { return gacha->isReady(); }, 20));
    PopManager::closeAll();
    settle();
    EXPECT_EQ(dropsUnder(Map::current.lock()), 0) << "the prizes are gone from the shore";
}

/// The boat of the lucky stall's show, while it is on the map.
Ref<Effect> showBoat() {
    for (const auto& node : Map::current.lock()->baseLayer->getChildren()) {
        if (const auto clip = node.as<Effect>(); clip && clip->modelName == "gacha_boat") return clip;
    }
    return nullptr;
}

// The boat is seen whole at every step of the show, as it sails in, as it runs ashore and while the view turns to the
// shore where its prizes land, until the show waits for its tap with the view at rest.
TEST_P(ShopsJourneyShow, TheBoatIsSeenWholeFromItsSailingToThePrizesAshore) {
    setLanguage("en");
    standin::grant(account(), {{kTicket, 1}});
    ASSERT_NO_FATAL_FAILURE(openTheStall());
    const auto gacha = screen("frame_gacha").as<FRAME_gacha>();
    tap(singleDraw());
    const engine::Size view = engine::Director::viewSize();
    int seen = 0;
    // The view goes on turning to the shore for a second after the last prize has landed.
    constexpr int kTurnToTheShore = 90;
    for (int frame = 0, after = 0; frame < 60 * 20 && after < kTurnToTheShore; ++frame) {
        frames();
        if (gacha->isReady()) ++after;
        const auto boat = showBoat();
        const auto drawn = boat ? boat->figureWherever(0) : std::nullopt;
        if (!drawn) continue;
        ++seen;
        const bool whole =
            drawn->x >= 0 && drawn->y >= 0 && drawn->right() <= view.width && drawn->top() <= view.height;
        ASSERT_TRUE(whole) << "at frame " << frame << " the boat " << testing::PrintToString(*drawn)
                           << " runs out of the view of " << view.width << "x" << view.height;
    }
    EXPECT_TRUE(gacha->isReady());
    EXPECT_GT(seen, 100) << "the boat is on the map for the whole sail";
    shot("gacha_show_boat_" + suffix());
}

// The lucky stall's panel is as tall as what it holds: its list ends under the last draw, and the panel stands in the
// middle of the view's height, its top and bottom clear of the view's edges.
TEST_P(ShopsJourneyShow, TheLuckyStallsPanelEndsUnderItsDraws) {
    setLanguage("en");
    ASSERT_NO_FATAL_FAILURE(openTheStall());
    const auto list = find("frame_gacha.flag_list").as<List>();
    ASSERT_TRUE(list);
    const int count = list->getItemCount();
    ASSERT_GE(count, 1);
    const engine::Rect well = boxOf("frame_gacha.flag_list_bg");
    const engine::Rect last = boxOf(fmt::format("frame_gacha.flag_list[{}].bg", count));
    EXPECT_LE(last.y - well.y, 24) << "below the last draw " << testing::PrintToString(last) << " in the list "
                                   << testing::PrintToString(well);
    EXPECT_GE(last.y, well.y) << "the last draw whole in the list";
    const engine::Rect panel = boxOf("frame_gacha.bg");
    const double view = engine::Director::viewSize().height;
    EXPECT_NEAR(panel.center().y, view / 2, 2) << testing::PrintToString(panel);
    shot("gacha_panel_" + suffix());
}

// The month card's tip beside the lucky stall's panel leaves the party that walked up to the keeper in sight, their
// figures and the leader's name plate, which is as long as the player's name.
TEST_P(ShopsJourneyShow, TheMoonKeysTipLeavesThePartyInSight) {
    setLanguage("en");
    account().state<proto::userInfo>().nickname = "Adalbertina";
    ASSERT_NO_FATAL_FAILURE(openTheStall());
    ASSERT_TRUE(isShown("frame_gacha.guide"));
    shot("gacha_moon_tip_" + suffix());
    const engine::Rect tip = find("frame_gacha.guide.bg")->getScreenBox();
    for (const auto& hero : TeamManager::getTeam()) {
        std::vector<engine::Rect> parts;
        if (const auto figure = hero->figureOnScreen(0)) parts.push_back(*figure);
        if (hero->titleLabel && hero->titleLabel->isShown()) parts.push_back(hero->titleLabel->getScreenBox());
        for (const engine::Rect& part : parts) {
            const engine::Rect common = tip.intersection(part);
            EXPECT_FALSE(common.width > 2 && common.height > 2)
                << "the tip " << testing::PrintToString(tip) << " over " << testing::PrintToString(part);
        }
    }
}

// The offers that pop up at log-in fit their panels at every shape of the window: a personal offer's goods stand in
// the middle of its showcase, and the starter pack's page of one good has no wide empty band above its good.
TEST_P(ShopsJourneyShow, TheLogInOffersFillTheirPanels) {
    setLanguage("en");
    const auto now = static_cast<std::int64_t>(server().now());
    account().state<proto::mygiftState>().list = std::vector<proto::mygiftInfo>{
        {.id = 5,
         .rmb_id = 1,
         .title = "cn:冒险者补给包|en:Adventurer's supply pack",
         .award = R"([{"id":100200,"num":300},{"id":480001,"num":10},{"id":100100,"num":5000}])",
         .stime = now - 3600,
         .etime = now + 86400,
         .jump = 1}};
    standInCamp();
    settle();
    ASSERT_EQ(topPopUp(), "frame_mygift");
    expectGoodsInTheShowcase(*this, "frame_mygift", 3);
    shot("mygift_" + suffix());
    PopManager::closeAll();
    settle();
    tap("frame_dungeon.mainTaskUI.bt_record_first");
    settle();
    ASSERT_EQ(topPopUp(), "frame_newgift");
    tap("frame_newgift.bt_right");
    settle();
    const engine::Rect panel = boxOf("frame_newgift.page[2].bg");
    const engine::Rect well = boxOf("frame_newgift.page[2].list_bg");
    EXPECT_LE(panel.top() - well.top(), 50 * panel.width / 760)
        << "the panel " << testing::PrintToString(panel) << ", its goods " << testing::PrintToString(well);
    // The pages, their arrows and their dots stand in the middle of a wider view.
    const double middle = engine::Director::viewSize().width / 2;
    EXPECT_NEAR(panel.center().x, middle, 2) << "the panel " << testing::PrintToString(panel);
    EXPECT_NEAR((boxOf("frame_newgift.left").center().x + boxOf("frame_newgift.right").center().x) / 2, middle, 2)
        << "the arrows";
    EXPECT_NEAR((boxOf("frame_newgift.page_1").center().x + boxOf("frame_newgift.page_3").center().x) / 2, middle, 2)
        << "the dots";
    shot("newgift_one_good_" + suffix());
}

}

// The result ends under its prizes when they are fewer than two rows, and when they are more, a part of the row
// below shows, so that the player sees there is more to scroll to: the rows once filled the list exactly, and a
// third stayed hidden with nothing to say that it was there. Fewer prizes than a row stand in its middle.
TEST_P(ShopsJourneyShow, TheResultEndsUnderFewPrizesAndShowsThatMoreLieBelow) {
    constexpr int kWhetstone = 410001;
    constexpr double kRow = 180;
    constexpr double kLeastPeek = 30; // the cell's top and the top of its slot
    setLanguage("en");
    standInCamp();
    const Row option = CsvParser::getCsvData("gacha", kTen);
    const engine::Rect view{0, 0, engine::Director::viewSize().width, engine::Director::viewSize().height};
    for (const int prizes : {1, 3, 10, 15}) {
        const std::vector<proto::serverReward> goods(
            prizes, proto::serverReward{.type = DropType::ITEM, .item_id = kWhetstone, .item_num = 1});
        FRAME_gacha_result::open(goods, {}, {}, option, [](FRAME_gacha_result&, int) {});
        settle();
        ASSERT_EQ(topPopUp(), "frame_gacha_result");
        shot(fmt::format("gacha_result_{}_{}", prizes, suffix()));
        const auto list = find("frame_gacha_result.flag_list").as<List>();
        ASSERT_TRUE(list);
        const double shown = list->getScreenBox().height;
        if (list->totalHeight() <= 2 * kRow) {
            EXPECT_NEAR(shown, list->totalHeight(), 1) << prizes << " prizes: empty under the rows";
        } else {
            EXPECT_GE(shown - 2 * kRow, kLeastPeek) << prizes << " prizes: the third row does not show";
        }
        if (prizes < 5) {
            const auto slotMiddle = [this](int n) {
                return find(fmt::format("frame_gacha_result.flag_list[{}].flag_slot", n))->getScreenBox().center().x;
            };
            EXPECT_NEAR((slotMiddle(1) + slotMiddle(prizes)) / 2, list->getScreenBox().center().x, 2)
                << prizes << " prizes stand aside of the row's middle";
        }
        if (prizes == 1) {
            tap("frame_gacha_result.flag_list[1].flag_slot");
            settle();
            EXPECT_EQ(topPopUp(), "frame_item_detail") << "a tap on the lone prize in the middle";
        }
        const engine::Rect panel = find("frame_gacha_result.bg")->getScreenBox();
        EXPECT_EQ(panel.intersection(view), panel) << prizes << " prizes: the panel runs past the view";
        for (const char* part :
             {"frame_gacha_result.bg_cost", "frame_gacha_result.bt_confirm", "frame_gacha_result.bt_more"}) {
            const engine::Rect box = find(part)->getScreenBox();
            EXPECT_EQ(box.intersection(panel), box) << prizes << " prizes: " << part << " outside the panel";
        }
        PopManager::closeAll();
        settle();
    }
}
