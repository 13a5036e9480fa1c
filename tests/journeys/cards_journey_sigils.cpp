/*
 * Plays through the sigil screens, and then measures how the altars stand among the HUD at several
 * window shapes. Most tests write sigils and items into account(), enter with logIn() or
 * standInCamp(), and walk up to the altar, whose ring nav_sigil leads on: button_1 to the
 * warehouse, button_2 to the colour change, button_3 to the fusion and button_4 to the shop. The
 * first three all open as frame_sigil, so the panel inside tells them apart. Loops over both
 * languages mainly take pictures; where Chinese texts are compared afterwards, the language is set
 * back to cn first. The layout tests wait for the map and the fading to come to rest before they
 * measure.
 */
#include "driver/game_fixture.h"
#include "driver/ring_geometry.h"
#include "driver/shaped_journey.h"
#include "engine/director.h"
#include "model/equip/info_equip.h"
#include "model/hero/info_hero.h"
#include "model/item/info_item.h"
#include "model/shop/shop_provider.h"
#include "model/sigil/info_sigil.h"
#include "proto/dungeon.h"
#include "proto/hero.h"
#include "proto/sigil.h"
#include "runtime/csv_parser.h"
#include "runtime/localization.h"
#include "runtime/ports/hud.h"
#include "runtime/refresh_manager.h"
#include "runtime/time.h"
#include "standin/item.h"
#include "standin/sigil.h"
#include "ui/labels.h"
#include "ui/list.h"
#include "ui/list_of.h"
#include "ui/pop_manager.h"
#include "ui/pop_mask.h"
#include "view/hud/frame_dungeon.h"
#include "view/hud/frame_main_task.h"
#include "view/item/list_item_detail.h"
#include "view/ring/nav_base.h"
#include "view/shop/frame_single_shop.h"
#include "view/sigil/frame_sigil.h"
#include "view/sigil/frame_sigil_color.h"
#include "view/sigil/frame_sigil_detail.h"
#include "view/sigil/frame_sigil_hero.h"
#include "view/sigil/list_sigil.h"
#include "view/sigil/sigil_board.h"
#include "world/map/map_framing.h"
#include "world/unit/figure_veil.h"
#include "world/unit/npc.h"
#include "world/unit/player.h"

#include <gmock/gmock.h>

namespace {

// Serves both as the target of walkUpTo() and as the key of Npc::getInstance(), which gives the
// altar's figure for the layout tests.
constexpr int kAltar = 10020;
constexpr int kGold = 100100;
// The second of the two prices of good 4. Whether the player holds any decides if that good can be
// paid for.
constexpr int kCrystal = 100300;
// What good 1 hands over, at 300 gold apiece.
constexpr int kFlamePouch = 440021;
// The flame sigil's echo wakes on a red position. The earth sigil is used where an echo must stay
// asleep on the blue one.
constexpr int kFlameSigil = 6001, kEarthSigil = 6002;
constexpr int kBluePosition = 3;
/// Of three open positions: red, yellow and blue.
constexpr int kBoardLevel = 50;
constexpr const char* kShopList = "frame_single_shop.flag_list";

using AttrRow = FRAME_sigil_detail::AttrRow;

// Helpers shared by the sigil tests and, by inheritance, by the parameterised ones below. Those
// that use a path into frame_sigil or frame_sigil_detail need that screen to be open.
class CardsJourneySigils : public GameFixture {
protected:
    /// A sigil of that kind with two affixes and an echo, worn at `pos` of `hero` when that is given.
    std::int64_t giveSigil(int kind, std::int64_t hero = 0, int pos = 0, int quality = 3, int level = 10) {
        // The roll only makes a record; addSigil() puts it into the account. Hero and position are
        // therefore filled in between the two, and the default hero of 0 means worn by nobody.
        proto::sigilInfo sigil = standin::rollSigil(account(), kind, quality, level);
        if (hero != 0) {
            sigil.hero_id = hero;
            sigil.equip_pos = pos;
        }
        return standin::addSigil(account(), sigil);
    }

    // The first hero of the account, so a party must have been hired before.
    std::int64_t firstHero() { return account().state<proto::heroState>().heroes.get().at(0).id; }

    /// Picks the sigil's cell of the grid up sideways, and lets go at `to`.
    void dragFromGrid(std::int64_t sigil, engine::Vec2 to) {
        // The cell is found by the sigil's id, as its place in the grid can change. The small step
        // to the left comes first because it is what picks the sigil up; the rest carries it over
        // the midpoint to the target. From (500,300) to (200,400) the moves are (470,300),
        // (350,350) and (200,400).
        const engine::Vec2 from = centerOf(find(rowOfRecord("frame_sigil.sigil_grid", sigil)));
        press(from);
        moveTo({from.x - 30, from.y});
        moveTo({(from.x + to.x) / 2, (from.y + to.y) / 2});
        moveTo(to);
        release();
        settle();
    }

    // Takes the list's items and not its drawn cells, so totals scrolled out of sight count too.
    std::vector<SigilTotal> totals() { return find("frame_sigil.sigil_totals").as<ListOf<SigilTotal>>()->items(); }

    std::vector<AttrRow> detailRows() { return find("frame_sigil_detail.flag_attr").as<ListOf<AttrRow>>()->items(); }
    /// The heading of the echo and its rows.
    std::vector<AttrRow> echoRows() {
        // The heading is recognised by its Chinese word, so this works in Chinese only. Without
        // such a heading the search ends at rows.end() and the result is empty, which a caller has
        // to rule out before it takes element 0.
        std::vector<AttrRow> rows = detailRows();
        const auto heading =
            std::ranges::find_if(rows, [](const AttrRow& row) { return row.text.starts_with("共鸣"); });
        // The echo's rows come last in the detail, so everything from the heading to the end
        // belongs to it.
        return {heading, rows.end()};
    }

    // Settles before the close so that it hits the pop-up that is really on top, and after it so
    // that the next look sees the one beneath.
    void closeTop() {
        settle();
        PopManager::close();
        settle();
    }

    // Goes by shop_id and not by the row's number. Cells that carry no goods are skipped by the
    // null check.
    std::string goodsRow(int shopID) {
        return rowWhere<BigShopCell>(
            kShopList, [shopID](const BigShopCell& cell) { return cell.goods && cell.goods->shop_id == shopID; });
    }

    /// Opens the altar's shop in that language.
    void openShop(const char* lang) {
        // The language is set before the tap, so the shop is built in it. The party must already
        // stand at the altar, with the ring on show.
        setLanguage(lang);
        tap("frame_dungeon.nav_sigil.button_4");
        settle();
    }
};

TEST_F(CardsJourneySigils, TheShopSellsPouchesWithoutALimitAndShowsAPriceItemOnItsIcon) {
    // The gold covers the two pouches bought below, at 300 each; the crystals are only looked at.
    standin::grant(account(), {{kGold, 5000}, {kCrystal, 10}});
    standInCamp();
    walkUpTo(kAltar);
    for (const char* lang : {"cn", "en"}) {
        openShop(lang);
        ASSERT_EQ(topPopUp(), "frame_single_shop");
        shot(fmt::format("sigil_shop_{}", lang));
        // Every restock note is written at the note's size: a weekly one is not shrunk beside a daily one.
        const int count = find(kShopList).as<List>()->getItemCount();
        for (int row = 1; row <= count; ++row) {
            const auto cell = screen(fmt::format("{}[{}]", kShopList, row));
            const auto notes = cell->getLabelsOnFlag("label_sold_type");
            // Goods without a restock note have no label on that flag.
            if (notes.empty()) continue;
            const auto note = notes.at(0).as<PlacedLabel>();
            ASSERT_TRUE(note);
            // The size drawn has to be the size the layout asks for. If the layout names none,
            // value_or(0) makes the comparison fail instead of passing unnoticed.
            EXPECT_EQ(note->getStyle().size, cell->getStyleByTag("label_sold_type")->size.value_or(0))
                << lang << " row " << row << ": " << note->getText();
        }
        closeTop();
    }
    // Opened once more in Chinese, as the loop ended in English and the texts below are Chinese.
    openShop("cn");
    EXPECT_EQ(text(goodsRow(1) + ".label_sold_left"), "--") << "no limit";
    EXPECT_EQ(text(goodsRow(2) + ".label_sold_left"), "3/3");
    EXPECT_EQ(text(goodsRow(2) + ".label_sold_type"), "每日5点刷新");
    // Good 4 is the one with two prices, so it shows whether each icon goes with its own number.
    for (const int price : {1, 2}) {
        const engine::Rect icon = find(fmt::format("{}.flag_cost_icon_{}", goodsRow(4), price))->getScreenBox();
        const engine::Rect number = find(fmt::format("{}.flag_cost_num_{}", goodsRow(4), price))->getScreenBox();
        EXPECT_LE(icon.right(), number.x) << "price " << price << ": its icon stands before its number";
        // Level means that the icon's middle lies within the number's height: a number from 100 to
        // 120 accepts a middle of 110 and refuses 125.
        EXPECT_TRUE(icon.center().y > number.y && icon.center().y < number.top()) << "and level with it";
    }

    // A tap on the price's item must open that item's detail and not the purchase, although it
    // lies on the good's own cell.
    tap(goodsRow(4) + ".cost_bg_2");
    settle();
    EXPECT_NE(topPopUp(), "frame_big_buy") << "the crystal's own detail";
    closeTop();
    ASSERT_EQ(topPopUp(), "frame_single_shop");

    // Read before the first purchase, so that the difference at the end is the cost of both.
    const std::int64_t gold = InfoItem::getNum(kGold);
    for (int bought = 1; bought <= 2; ++bought) {
        tap(goodsRow(1) + ".bg");
        settle();
        ASSERT_EQ(topPopUp(), "frame_big_buy");
        if (bought == 1) {
            shot("sigil_shop_buy_cn");
            const auto page = find("frame_big_buy.flag_desc").as<List>();
            // The content is no taller than its box, so nothing has to be scrolled to be read.
            EXPECT_LE(page->totalHeight(), page->getContentSize().height)
                << "the pouch's words and what it holds show whole, not cut at the foot of their box";
        }
        tap("frame_big_buy.bt_buy");
        settle();
        EXPECT_EQ(InfoItem::getNum(kFlamePouch), bought);
        if (bought == 1) {
            ASSERT_EQ(topPopUp(), "pop_reward");
            shot("sigil_shop_bought_cn");
            // The reward opens over the purchase dialog. Parts of the dialog that are still shown
            // then must not lie under the reward's prompt; hidden ones are skipped.
            const engine::Rect prompt = find("pop_reward.label_continue")->getScreenBox();
            for (const char* part : {"frame_big_buy.flag_num", "frame_big_buy.bt_buy", "frame_big_buy.bg"}) {
                if (!isShown(part)) continue;
                const engine::Rect common = prompt.intersection(find(part)->getScreenBox());
                // Two boxes overlap only if their intersection has both a width and a height;
                // boxes that merely touch are allowed.
                EXPECT_FALSE(common.width > 0 && common.height > 0) << "the rewards' prompt over " << part;
            }
            // Dismisses the reward alone; the dialog beneath must come back by itself.
            tapOutside();
            settle();
            EXPECT_EQ(topPopUp(), "frame_big_buy");
            EXPECT_TRUE(isShown("frame_big_buy.bt_buy")) << "the dialog shows again for another purchase";
        }
        while (topPopUp() != "frame_single_shop") closeTop();
    }
    // Two pouches at 300 gold. A wrong price or a double charge would show here.
    EXPECT_EQ(InfoItem::getNum(kGold), gold - 600);
    EXPECT_TRUE(isShown(goodsRow(1) + ".bg")) << "a good without a limit is never sold out";
    EXPECT_FALSE(isShown(goodsRow(1) + ".soldout"));
}

TEST_F(CardsJourneySigils, APurchaseThatCannotBePaidOrIsRefusedChangesNothing) {
    // Gold alone, so the part of good 4's price that is paid in crystals cannot be met.
    standin::grant(account(), {{kGold, 5000}});
    standInCamp();
    walkUpTo(kAltar);
    tap("frame_dungeon.nav_sigil.button_4");
    settle();
    // Drops toasts from the way here, since the checks below demand exactly one.
    takeToasts();

    // The crystal of the fourth good's price is not the player's.
    tap(goodsRow(4) + ".flag_name");
    settle();
    ASSERT_EQ(topPopUp(), "frame_big_buy");
    tap("frame_big_buy.bt_buy");
    settle();
    EXPECT_THAT(takeToasts(), testing::ElementsAre("消耗物品不足"));
    // The purchase stops at the client: a toast and no request. The next case is the opposite,
    // where the request goes out and the server says no.
    EXPECT_TRUE(requests<proto::sigil_shop_buy>().empty());
    closeTop();

    // The server refuses what the list shown still offers.
    const std::int64_t gold = InfoItem::getNum(kGold);
    tap(goodsRow(3) + ".bg");
    settle();
    // Has to be arranged after the dialog is open and before the tap, as it applies to the next
    // request of this type.
    refuseNext<proto::sigil_shop_buy>("shop_sold_out");
    tap("frame_big_buy.bt_buy");
    settle();
    // This request did leave, so the toast that follows comes from the server's error and not from
    // a check on the client.
    EXPECT_EQ(requests<proto::sigil_shop_buy>().size(), 1U);
    EXPECT_THAT(takeToasts(), testing::ElementsAre("该商品已经售罄"));
    EXPECT_EQ(InfoItem::getNum(kGold), gold);
    EXPECT_EQ(topPopUp(), "frame_big_buy") << "the buy pop-up stays for another try";
    closeTop();
    ASSERT_EQ(topPopUp(), "frame_single_shop");
    // The refusal changes neither the gold nor the list: the count left stays at 2 of 2.
    EXPECT_EQ(text(goodsRow(3) + ".label_sold_left"), "2/2") << "the list is fetched once per login";
    tap(goodsRow(1) + ".bg");
    settle();
    tap("frame_big_buy.bt_buy");
    settle();
    EXPECT_EQ(InfoItem::getNum(kFlamePouch), 1) << "the shop stays usable";
}

TEST_F(CardsJourneySigils, APouchsSigilWhoseQualityIsDrawnOnPurchaseShowsItsKindWithoutValues) {
    standInCamp();
    walkUpTo(kAltar);
    for (const char* lang : {"cn", "en"}) {
        openShop(lang);
        tap(goodsRow(1) + ".bg");
        settle();
        ASSERT_EQ(topPopUp(), "frame_big_buy");
        // Used twice, for the path of the row and for the record in it, so that both speak of the
        // same line.
        const auto isDrops = [](const ItemDesc::Line& line) { return std::holds_alternative<ItemDesc::Drops>(line); };
        const std::string drops = rowWhere<ItemDesc::Line>("frame_big_buy.flag_desc", isDrops);
        const auto lines = find("frame_big_buy.flag_desc").as<ListOf<ItemDesc::Line>>()->items();
        // The first drop is read as a sigil's record. It is null for any other kind of reward,
        // which the ASSERT below catches before the quality is read.
        const auto sample =
            std::get<ItemDesc::Drops>(*std::ranges::find_if(lines, isDrops)).drops.at(0).record<proto::sigilInfo>();
        ASSERT_TRUE(sample);
        ASSERT_EQ(sample->quality, 0) << "the pouch draws the quality when it is opened";
        const std::string title = rowWhere<ItemDesc::Line>("frame_big_buy.flag_desc", [](const ItemDesc::Line& line) {
            return std::holds_alternative<ItemDesc::Title>(line);
        });
        // The heading and the slot are both measured against the middle of the box, with a
        // tolerance of 1, which also puts one above the other.
        const double middle = find("frame_big_buy.flag_desc")->getScreenBox().center().x;
        EXPECT_NEAR(find(title + ".flag_title")->getScreenBox().center().x, middle, 1)
            << "the heading of what it holds stands in the middle, above its sigil";
        EXPECT_NEAR(find(drops + ".flag_slot_1")->getScreenBox().center().x, middle, 1);

        tap(drops + ".flag_slot_1");
        settle();
        ASSERT_EQ(topPopUp(), "frame_sigil_detail");
        shot(fmt::format("sigil_detail_undrawn_{}", lang));
        const bool cn = std::string_view(lang) == "cn";
        EXPECT_EQ(text("frame_sigil_detail.flag_name"), cn ? "烈焰魔纹" : "Flame sigil");
        EXPECT_FALSE(isShown("frame_sigil_detail.flag_score")) << "no score before the quality is drawn";
        EXPECT_FALSE(isShown("frame_sigil_detail.lock"));
        std::vector<std::string> texts;
        // The whole list is compared, so a value written beside an attribute's name, or an extra
        // row, would fail as well.
        for (const AttrRow& row : detailRows()) texts.push_back(row.text);
        EXPECT_THAT(texts, testing::ElementsAre(cn ? "魔纹属性" : "Sigil attributes", cn ? "攻击" : "Attack",
                                                cn ? "生命" : "Health",
                                                cn ? "品质在获得时决定" : "Quality drawn when obtained"))
            << "its kind's attributes by name, and why they have no values";
        // Closes the detail, the purchase dialog and the shop together, so that the next pass
        // starts from the map and builds them in its own language.
        PopManager::closeAll();
        settle();
    }
}

TEST_F(CardsJourneySigils, TheDetailDimsAnEchoThatItsPositionDoesNotWakeAndLocksTheSigil) {
    hireParty(kBoardLevel);
    const std::int64_t hero = firstHero();
    // Three cases of one echo: a red sigil on position 1, which is red; one on a position of
    // another colour; and one worn by nobody.
    const std::int64_t worn = giveSigil(kFlameSigil, hero, 1);
    const std::int64_t elsewhere = giveSigil(kEarthSigil, hero, kBluePosition);
    const std::int64_t spare = giveSigil(kFlameSigil);
    logIn();

    for (const char* lang : {"cn", "en"}) {
        setLanguage(lang);
        FRAME_sigil_detail::open(InfoSigil::getInfo(worn));
        settle();
        shot(fmt::format("sigil_detail_{}", lang));
        closeTop();
    }
    // echoRows() looks for the Chinese heading, so the language must be back to cn before it is
    // used.
    setLanguage("cn");
    FRAME_sigil_detail::open(InfoSigil::getInfo(worn));
    settle();
    const std::vector<AttrRow> rows = detailRows();
    ASSERT_GE(rows.size(), 4U);
    EXPECT_EQ(rows[0].text, "魔纹属性");
    // The type of a row is optional, as not every row has one, hence the wrapped value to compare
    // with. Two matches are the two affixes of the roll.
    EXPECT_EQ(std::ranges::count(rows, std::optional<int>(AttrRow::AFFIX), &AttrRow::type), 2);
    ASSERT_EQ(echoRows().size(), 2U);
    EXPECT_EQ(echoRows()[0].text, "共鸣属性（红色）");
    // An unset opacity means that the row is drawn in full; a dimmed echo carries 150, as the loop
    // below expects.
    EXPECT_FALSE(echoRows()[0].style.opacity) << "a red sigil on a red position";
    // The colour is written into the text itself. A dimmed echo has no colour tag at all, which is
    // the second difference checked below.
    EXPECT_THAT(echoRows()[1].text, testing::HasSubstr("[color=247,212,188]"));

    tap("frame_sigil_detail.lock");
    settle();
    EXPECT_EQ(InfoSigil::getInfo(worn)->locked, 1);
    // The lock's picture has to follow the record: frame 2 once the sigil is locked.
    EXPECT_EQ(find("frame_sigil_detail.lock").as<UIComponent>()->frame, 2);
    closeTop();

    for (const std::int64_t dim : {elsewhere, spare}) {
        FRAME_sigil_detail::open(InfoSigil::getInfo(dim));
        settle();
        ASSERT_EQ(echoRows().size(), 2U);
        EXPECT_EQ(echoRows()[0].style.opacity, 150) << "worn on another colour, or not worn";
        EXPECT_THAT(echoRows()[1].text, testing::Not(testing::HasSubstr("[color=")));
        closeTop();
    }
}

TEST_F(CardsJourneySigils, ALockOnAnotherPlayersBoardOrOnASampleSendsNothing) {
    hireParty(kBoardLevel);
    const std::int64_t own = giveSigil(kFlameSigil);
    logIn();

    // The other player's sigil has the id of one of the player's own.
    proto::sigilInfo theirs = *InfoSigil::getInfo(own);
    // Position 1 is set on the copy only. The player's own sigil is worn by nobody, so an echo lit
    // in this detail can only have been judged by the hero passed along.
    theirs.equip_pos = 1;
    proto::heroInfo copy = *InfoHero::getHero(firstHero());
    copy.id = 999;
    copy.sigils = std::vector{theirs};
    // The hero is handed over with the sigil, because the account holds neither the hero 999 nor
    // what he wears.
    FRAME_sigil_detail::openShown(make<proto::sigilInfo>(theirs), make<proto::heroInfo>(copy));
    settle();
    EXPECT_TRUE(isShown("frame_sigil_detail.lock"));
    tap("frame_sigil_detail.lock");
    settle();
    // The lock is shown and can be tapped, but no request may leave and the player's own sigil
    // must stay unlocked.
    EXPECT_TRUE(requests<proto::sigil_lock>().empty());
    EXPECT_EQ(InfoSigil::getInfo(own)->locked, 0);
    EXPECT_FALSE(echoRows()[0].style.opacity) << "judged by the copy's colours";
    closeTop();

    FRAME_sigil_detail::open(make<proto::sigilInfo>(InfoSigil::getSampleSigil(kFlameSigil)));
    settle();
    EXPECT_FALSE(isShown("frame_sigil_detail.lock")) << "a sample has no id";
}

TEST_F(CardsJourneySigils, ARedSigilDraggedOntoARedPositionCountsItsEchoAndDraggedOutReturnsToTheGrid) {
    hireParty(kBoardLevel);
    const std::int64_t hero = firstHero();
    const std::int64_t sigil = giveSigil(kFlameSigil);
    standInCamp();
    walkUpTo(kAltar);
    // Pictures of both steps, the choice of a hero and his board. Nothing is moved yet, so the
    // drag below starts from an empty board.
    for (const char* lang : {"cn", "en"}) {
        setLanguage(lang);
        tap("frame_dungeon.nav_sigil.button_1");
        settle();
        ASSERT_EQ(topPopUp(), "frame_sigil");
        shot(fmt::format("sigil_heroes_{}", lang));
        // A tap on the hero's row opens his board inside the same pop-up, so topPopUp() stays
        // frame_sigil.
        tap(rowOfHero("frame_sigil.hero_list", hero));
        settle();
        EXPECT_TRUE(isShown("frame_sigil.frame_sigil_mini.bg"));
        shot(fmt::format("sigil_board_{}", lang));
        closeTop();
    }
    setLanguage("cn");
    tap("frame_dungeon.nav_sigil.button_1");
    settle();
    tap(rowOfHero("frame_sigil.hero_list", hero));
    settle();
    EXPECT_EQ(text("frame_sigil.flag_count"), fmt::format("数量 {}/{}", InfoSigil::count(true).owned, 300));
    // Nothing is worn yet; every total seen later comes from the one sigil dragged in.
    EXPECT_TRUE(totals().empty());

    dragFromGrid(sigil, centerOf(find("frame_sigil.frame_sigil_mini.cell_1.bg")));
    ASSERT_EQ(InfoSigil::getInfo(sigil)->hero_id, hero);
    EXPECT_EQ(InfoSigil::getInfo(sigil)->equip_pos, 1);
    shot("sigil_board_worn_cn");
    // The echo was rolled, so its attribute is looked up in the sheet by the record's echo id and
    // not written down here.
    const AttrId echo = CsvParser::getCsvData("sigil_echo", InfoSigil::getInfo(sigil)->echo).text("attr");
    EXPECT_EQ(std::ranges::count(totals(), echo, &SigilTotal::attr), 1) << "red on red wakes the echo";

    // Out of the panel: back to the warehouse.
    const engine::Vec2 from = centerOf(find("frame_sigil.frame_sigil_mini.cell_1.flag_slot"));
    // 600 to the right is well off the board, and letting go there takes the sigil off.
    drag(from, {from.x + 600, from.y});
    settle();
    // A hero_id of 0 means worn by nobody. With that the totals empty and the sigil's row is back
    // in the grid.
    EXPECT_EQ(InfoSigil::getInfo(sigil)->hero_id, 0);
    EXPECT_TRUE(totals().empty());
    EXPECT_FALSE(rowOfRecord("frame_sigil.sigil_grid", sigil).empty());
}

TEST_F(CardsJourneySigils, AShownBoardJudgesEachEchoByTheShownHerosOwnColours) {
    hireParty(kBoardLevel);
    const std::int64_t hero = firstHero();
    const std::int64_t sigil = giveSigil(kFlameSigil, hero, 1);
    logIn();
    const AttrId echo = CsvParser::getCsvData("sigil_echo", InfoSigil::getInfo(sigil)->echo).text("attr");
    // Looks the list up at each call, because the screen is closed and opened again between the
    // counts.
    const auto echoTotals = [&] {
        return std::ranges::count(find("frame_sigil_hero.flag_attr").as<ListOf<SigilTotal>>()->items(), echo,
                                  &SigilTotal::attr);
    };
    for (const char* lang : {"cn", "en"}) {
        setLanguage(lang);
        FRAME_sigil_hero::open(InfoHero::getHero(hero), false);
        settle();
        shot(fmt::format("sigil_hero_{}", lang));
        // On the player's own hero position 1 is red, so the echo counts. The copy below, with the
        // same sigil but another colour, must give 0.
        EXPECT_EQ(echoTotals(), 1);
        closeTop();
    }

    setLanguage("cn");
    // Another player's copy of the hero, whose first position is yellow.
    proto::heroInfo copy = *InfoHero::getHero(hero);
    copy.id = 999;
    copy.sigil_color = "2";
    // The sigil is the very record that wakes on the player's own hero. Only the copy's colour
    // string differs, so a board judged by the player's hero would still count 1.
    copy.sigils = std::vector{*InfoSigil::getInfo(sigil)};
    FRAME_sigil_hero::open(make<proto::heroInfo>(copy), true);
    settle();
    EXPECT_EQ(echoTotals(), 0);
    // The detail opened from this board has to judge by the same hero, or it would show the echo
    // lit that the board leaves out.
    tap("frame_sigil_hero.cell_1.flag_slot");
    settle();
    ASSERT_EQ(topPopUp(), "frame_sigil_detail");
    ASSERT_FALSE(echoRows().empty());
    EXPECT_EQ(echoRows()[0].style.opacity, 150) << "the detail agrees with the board";
}

TEST_F(CardsJourneySigils, TwoSigilsOfOneLevelAndQualityAreFusedIntoOneThatIsShown) {
    hireParty(kBoardLevel);
    // Five sigils of one level. Two of quality 2 fit together; one differs in quality, one is at
    // the top quality of 5, and one is of quality 2 but locked, so each of the others is left out
    // for its own reason.
    const std::int64_t first = giveSigil(kFlameSigil, 0, 0, 2);
    const std::int64_t second = giveSigil(kEarthSigil, 0, 0, 2);
    const std::int64_t otherQuality = giveSigil(kFlameSigil, 0, 0, 3);
    const std::int64_t top = giveSigil(kFlameSigil, 0, 0, 5);
    const std::int64_t locked = giveSigil(kFlameSigil, 0, 0, 2);
    standInCamp();
    // Locked through the model once the camp stands, so the lock takes the way it takes in the
    // game.
    InfoSigil::lock(locked);
    walkUpTo(kAltar);
    // Searches the fusion's list by id. An entry that is not a sigil has no such record and is
    // passed over by the null check.
    const auto inGrid = [this](std::int64_t id) {
        const auto items = find("frame_sigil.flag_list").as<ListOf<rewardInfo>>()->items();
        return std::ranges::any_of(items, [id](const rewardInfo& entry) {
            const auto sigil = entry.record<proto::sigilInfo>();
            return sigil && sigil->id == id;
        });
    };
    // Like dragFromGrid(), with the same sideways step to pick the sigil up, but from the fusion's
    // own list, which is flag_list and not sigil_grid.
    const auto dragIn = [this](std::int64_t id, engine::Vec2 to) {
        const engine::Vec2 from = centerOf(find(rowOfRecord("frame_sigil.flag_list", id)));
        press(from);
        moveTo({from.x - 30, from.y});
        moveTo(to);
        release();
        settle();
    };

    for (const char* lang : {"cn", "en"}) {
        setLanguage(lang);
        tap("frame_dungeon.nav_sigil.button_3");
        settle();
        ASSERT_EQ(topPopUp(), "frame_sigil");
        shot(fmt::format("sigil_fusion_{}", lang));
        closeTop();
    }
    setLanguage("cn");
    tap("frame_dungeon.nav_sigil.button_3");
    settle();
    // Before anything is placed, sigils of different qualities are offered side by side; only the
    // top quality and the locked one are left out.
    EXPECT_TRUE(inGrid(first) && inGrid(second) && inGrid(otherQuality));
    EXPECT_FALSE(inGrid(top)) << "the top quality cannot rise";
    EXPECT_FALSE(inGrid(locked));

    // Dropped into the second slot while the first is empty, so the next sigil has an empty slot
    // before it to go to.
    dragIn(first, centerOf(find("frame_sigil.frame_sigil_fusion.flag_list[2].flag_slot")));
    EXPECT_FALSE(inGrid(otherQuality)) << "only the placed sigil's level and quality";
    EXPECT_TRUE(isShown("frame_sigil.frame_sigil_fusion.bt_confirm_disabled"));
    // The disabled button still answers a tap, with the reason. One sigil is placed and two are
    // needed.
    tap("frame_sigil.frame_sigil_fusion.bt_confirm_disabled");
    EXPECT_THAT(takeToasts(), testing::ElementsAre("需要放入至少2个魔纹"));

    // Let go left of the panel, on no slot: the first empty one.
    const engine::Rect list = find("frame_sigil.frame_sigil_fusion.flag_list").as<List>()->getScreenBox();
    // The list's y is its lower edge, so this point lies 60 beneath the list at the middle of its
    // width, and on none of its slots.
    dragIn(second, {list.x + list.width / 2, list.y - 60});
    // Two sigils of quality 2 at 0.2 each add up to 0.4.
    EXPECT_EQ(text("frame_sigil.frame_sigil_fusion.flag_prob"), "40%") << "0.2 for each of quality 2";
    shot("sigil_fusion_ready_cn");

    tap("frame_sigil.frame_sigil_fusion.bt_confirm");
    settle();
    ASSERT_EQ(requests<proto::sigil_fusion>().size(), 1U);
    // The first sigil lies in the second slot, so the order of the ids is left open.
    EXPECT_THAT(requests<proto::sigil_fusion>()[0].ids.get(), testing::UnorderedElementsAre(first, second));
    EXPECT_EQ(topPopUp(), "pop_reward");
    shot("sigil_fusion_result_cn");
    // Both sigils put in are used up; what the fusion made is shown by the reward.
    EXPECT_FALSE(InfoSigil::getInfo(first));
    EXPECT_FALSE(InfoSigil::getInfo(second));
}

TEST_F(CardsJourneySigils, TheFusionsEventBadgeStandsAboveItsPanelClearOfTheFrame) {
    // Set before the party is hired and the camp entered, so the event is already running when the
    // fusion is opened.
    serverOptions.liveEvents = true;
    hireParty(kBoardLevel);
    standInCamp();
    walkUpTo(kAltar);
    // Two widths at one height, as the room for the badge beside the panel depends on the window's
    // shape.
    for (const auto& [width, height] : {std::pair(1136, 640), std::pair(960, 640)}) {
        setViewSize(width, height);
        // The screens are laid out anew for another shape at the next look at the screen's size: a panel opened
        // before that closes with them.
        wait(1);
        settle();
        tap("frame_dungeon.nav_sigil.button_3");
        settle();
        shot(fmt::format("sigil_fusion_event_{}x{}", width, height));
        const auto badge = find("frame_sigil.frame_sigil_fusion.probup");
        ASSERT_TRUE(badge->isVisible()) << "the hunt raises the fusion's chances";
        const engine::Rect box = badge->getScreenBox();
        const engine::Rect panel = find("frame_sigil.frame_sigil_fusion.bg")->getScreenBox();
        // The badge may touch the panel but not cover any of it: a fault needs a common area with
        // both a width and a height.
        const engine::Rect common = box.intersection(panel);
        EXPECT_FALSE(common.width > 0 && common.height > 0)
            << width << ": the badge at " << box.x << "," << box.y << " over the panel's frame";
        EXPECT_GE(box.x, panel.x) << width << ": nor out past its left edge";
        closeTop();
    }
}

TEST_F(CardsJourneySigils, RecolouringTheRedPositionDimsTheEchoOfTheRedSigilOnIt) {
    constexpr int kDye = 500201;
    hireParty(kBoardLevel);
    const std::int64_t hero = firstHero();
    const std::int64_t sigil = giveSigil(kFlameSigil, hero, 1);
    // One dye is enough for exactly one change, so the second confirmation at the end cannot be
    // paid.
    standin::grant(account(), {{kDye, 1}});
    standInCamp();
    walkUpTo(kAltar);
    for (const char* lang : {"cn", "en"}) {
        setLanguage(lang);
        tap("frame_dungeon.nav_sigil.button_2");
        settle();
        tap(rowOfHero("frame_sigil.hero_list", hero));
        settle();
        // The loop chooses a position but does not confirm, so the dye and the colours are
        // untouched when the checks start.
        tap("frame_sigil.frame_sigil_color.cell_1.bg");
        settle();
        shot(fmt::format("sigil_color_{}", lang));
        closeTop();
    }
    setLanguage("cn");
    EXPECT_TRUE(InfoSigil::checkEcho(*InfoSigil::getInfo(sigil)));
    tap("frame_dungeon.nav_sigil.button_2");
    settle();
    tap(rowOfHero("frame_sigil.hero_list", hero));
    settle();
    // Until a position is chosen the panel shows a hint in place of the button, and the line
    // naming the colour must be absent as well.
    EXPECT_FALSE(isShown("frame_sigil.frame_sigil_color.bt_confirm")) << "no position chosen yet";
    EXPECT_TRUE(isShown("frame_sigil.frame_sigil_color.no_select"));
    EXPECT_THAT(visibleTexts(), testing::Not(testing::Contains(testing::HasSubstr("当前颜色"))))
        << "no colour line over the hint before a position is chosen";
    tap("frame_sigil.frame_sigil_color.cell_1.bg");
    settle();
    EXPECT_EQ(text("frame_sigil.frame_sigil_color.flag_color"), "当前颜色：红色");
    tap("frame_sigil.frame_sigil_color.bt_confirm");
    settle();
    ASSERT_EQ(requests<proto::hero_sigil_color>().size(), 1U);
    EXPECT_EQ(requests<proto::hero_sigil_color>()[0].pos, 1);
    // The new colour is not known beforehand, so the check is only that the line no longer says
    // red.
    EXPECT_NE(text("frame_sigil.frame_sigil_color.flag_color"), "当前颜色：红色") << "still chosen, in its new colour";
    EXPECT_FALSE(InfoSigil::checkEcho(*InfoSigil::getInfo(sigil))) << "the echo dims";
    // The dye went with the first change, which sets up the refusal below.
    EXPECT_EQ(InfoItem::getNum(kDye), 0);

    tap("frame_sigil.frame_sigil_color.bt_confirm");
    EXPECT_THAT(takeToasts(), testing::ElementsAre("消耗物品不足"));
    // Still one request: the second press was turned down before anything was sent.
    EXPECT_EQ(requests<proto::hero_sigil_color>().size(), 1U);
}

TEST_F(CardsJourneySigils, HoldingAHeroOpensItsScreenAndATapOpensItsBoard) {
    hireParty(kBoardLevel);
    const std::int64_t hero = firstHero();
    standInCamp();
    walkUpTo(kAltar);
    tap("frame_dungeon.nav_sigil.button_1");
    settle();
    // Held for half a second and then let go. The letting go must not count as a tap as well,
    // which would open the board behind the hero's screen.
    hold(find(rowOfHero("frame_sigil.hero_list", hero)), 0.5);
    settle();
    EXPECT_NE(topPopUp(), "frame_sigil") << "the hero's own screen";
    EXPECT_FALSE(isShown("frame_sigil.frame_sigil_mini.bg")) << "the long press is no tap";
    closeTop();
    ASSERT_EQ(topPopUp(), "frame_sigil");

    // The same row, tapped: the board opens within the warehouse and no new pop-up appears.
    tap(rowOfHero("frame_sigil.hero_list", hero));
    settle();
    EXPECT_TRUE(isShown("frame_sigil.frame_sigil_mini.bg"));
    // Cancelling goes one step back, from the board to the list of heroes, and leaves the
    // warehouse open.
    tap("frame_sigil.frame_sigil_mini.bt_cancel");
    settle();
    EXPECT_FALSE(isShown("frame_sigil.frame_sigil_mini.bg"));
    EXPECT_TRUE(isShown("frame_sigil.hero_list"));
    closeTop();

    tap("frame_dungeon.nav_sigil.button_2");
    settle();
    ASSERT_EQ(topPopUp(), "frame_sigil") << "the colour change, on the warehouse's layout";
    // The colour change has a list of its own under the same path, so the gesture is tried there
    // too.
    hold(find(rowOfHero("frame_sigil.hero_list", hero)), 0.5);
    settle();
    EXPECT_NE(topPopUp(), "frame_sigil") << "the colour change's list holds the same way";
    closeTop();
    EXPECT_FALSE(isShown("frame_sigil.frame_sigil_color.bg")) << "and chooses nobody";
}

TEST_F(CardsJourneySigils, ALockedPositionTellsWhatOpensIt) {
    hireParty(kBoardLevel);
    const std::int64_t hero = firstHero();
    standInCamp();
    walkUpTo(kAltar);
    tap("frame_dungeon.nav_sigil.button_1");
    settle();
    tap(rowOfHero("frame_sigil.hero_list", hero));
    settle();
    takeToasts();
    // The id of the hero's set gives the number of his open positions, so the ids after it belong
    // to locked ones. With three open, 4 and 5 are shown as locked and 6 is not shown.
    const int open = InfoHero::getSigilSet(*InfoHero::getHero(hero), true).id();
    const auto cell = [](int pos) { return fmt::format("frame_sigil.frame_sigil_mini.cell_{}", pos); };
    std::vector<std::string> rules;
    for (const int pos : {open + 1, open + 2}) {
        EXPECT_EQ(screen(cell(pos))->component("bg")->frame, 4) << pos;
        tap(cell(pos) + ".bg");
        // The rules are collected in the order of the taps, so that the toasts can be compared as
        // one list, order included.
        rules.push_back(CsvParser::getCsvData("sigil_set", pos).text("unlock_message"));
    }
    EXPECT_EQ(takeToasts(), rules);
    EXPECT_FALSE(isShown(cell(open + 3))) << "no more than two locked positions show";
}

/// A view width, and the columns of the warehouse's heroes and sigils and of the colour change's heroes.
struct SigilWidth {
    int width;
    int heroes, grid, colourHeroes;
};

// Adds the width as a parameter to the sigil fixture, so the helpers above stay available.
class CardsJourneySigilsWide : public CardsJourneySigils, public testing::WithParamInterface<SigilWidth> {};

// One layout serves two panels with different rules: the warehouse's list of heroes goes from 2
// columns straight to 4, while the colour change's also stops at 3.
TEST_P(CardsJourneySigilsWide, TheWarehouseWidensByEvenColumnsAndTheColourChangeByAny) {
    const SigilWidth& test = GetParam();
    // The size is set before the camp is entered, so the screens are laid out for it from the
    // start.
    setViewSize(test.width, 640);
    hireParty(kBoardLevel);
    standInCamp();
    walkUpTo(kAltar);
    tap("frame_dungeon.nav_sigil.button_1");
    settle();
    ASSERT_EQ(topPopUp(), "frame_sigil");
    EXPECT_EQ(find("frame_sigil.hero_list").as<List>()->cols, test.heroes);
    EXPECT_EQ(find("frame_sigil.sigil_grid").as<List>()->cols, test.grid);
    const auto bg = screen("frame_sigil")->component("bg");
    // At 1280 there are 4 columns instead of 2, so the panel grows by 2 times 150, which is 300.
    // At 960 and 1136 it keeps its original width.
    EXPECT_DOUBLE_EQ(bg->width - bg->originalWidth, (test.heroes - 2) * 150.0) << "by two columns of 150";
    if (test.width == 1280) shot("sigil_heroes_wide_cn");
    closeTop();

    tap("frame_dungeon.nav_sigil.button_2");
    settle();
    ASSERT_EQ(topPopUp(), "frame_sigil");
    EXPECT_EQ(find("frame_sigil.hero_list").as<List>()->cols, test.colourHeroes);
    const auto colourBg = screen("frame_sigil")->component("bg");
    // At 1136 the third column makes this panel 150 wider, while the warehouse at that width does
    // not grow.
    EXPECT_DOUBLE_EQ(colourBg->width - colourBg->originalWidth, (test.colourHeroes - 2) * 150.0);
    if (test.width == 1280) shot("sigil_color_wide_cn");
}

// The three rows cover no extra column, one for the colour change alone, and two for both. Each
// case is named by its width.
INSTANTIATE_TEST_SUITE_P(Widths, CardsJourneySigilsWide,
                         testing::Values(SigilWidth{960, 2, 3, 2}, SigilWidth{1136, 2, 3, 3},
                                         SigilWidth{1280, 4, 6, 4}),
                         [](const auto& info) { return std::to_string(info.param.width); });

}

namespace {

/// What share of its track a cell's bar fills.
double barShare(UILayout& ui) {
    // The bar is drawn at full width and cut by a clip, so the share is the clip's width over the
    // fill's: 50 of 200 gives 0.25.
    const UILayout::Bar& bar = ui.createBarByTag("bar");
    return bar.clip->getClipRect().width / bar.fill.width;
}

TEST_F(CardsJourneySigils, AnAffixBarIsFilledToTheShareOfItsUpperBoundInItsQualitysColour) {
    logIn();
    // A piece made by hand, with two affixes whose rolls are fixed at 7 and 91, so that the bars
    // do not depend on chance.
    proto::equipInfo piece;
    piece.level = 20;
    piece.prefix[1] = 101;
    piece.preran[1] = 7;
    piece.prefix[2] = 103;
    piece.preran[2] = 91;
    const std::vector<InfoEquip::AffixLine> lines = InfoEquip::getAffixList(piece);
    ASSERT_EQ(lines.size(), 2u);
    // The list is put on the scene by itself, without a pop-up, at a depth high enough to lie over
    // what is there.
    const auto list = make<LIST_sigil>(engine::Rect{60, 200, 360, 200});
    scene()->addChild(list, 10000);
    list->setItems(lines);
    shot("sigil_affix_bars");
    for (int row = 1; row <= 2; ++row) {
        // Cells count from 1 and lines from 0.
        const InfoEquip::AffixLine& line = lines.at(row - 1);
        UILayout& ui = *list->getCellUI(row);
        // The upper bound is taken for the same affix and the same equipment level as the value,
        // since the share means nothing against another level's range.
        const double most = InfoEquip::getAffixMinMax(line.equipLevel, line.data.id()).max;
        ASSERT_GT(most, 0);
        EXPECT_NEAR(barShare(ui), line.value.value() / most, 1e-9) << row;
        // Both rolls lie below the best, so a bar drawn full whatever its value would fail here.
        EXPECT_LT(barShare(ui), 1) << "a roll below the best fills part of the bar";
        EXPECT_EQ(ui.getBarByTag("bar")->getColor(), InfoHero::getQualityColor(line.data.integer("quality")));
        EXPECT_EQ(ui.getBarByTag("bar")->getOpacity(), 150);
        EXPECT_FALSE(ui.component("rule")->isVisible()) << "the heading's rule belongs to the detail";
    }
    // The two affixes must come out in different colours; otherwise the check in the loop could be
    // met by one fixed colour.
    EXPECT_NE(list->getCellUI(1)->getBarByTag("bar")->getColor(), list->getCellUI(2)->getBarByTag("bar")->getColor());
    EXPECT_TRUE(showsText(lines.at(0).desc));

    // A second use of the same cell layout: the detail's first row is a heading, where the bar has
    // to be hidden and the rule shown, the reverse of the rows above.
    FRAME_sigil_detail::open(make<proto::sigilInfo>(InfoSigil::getSampleSigil(kFlameSigil)));
    settle();
    UILayout& heading = *find("frame_sigil_detail.flag_attr").as<ListOf<AttrRow>>()->getCellUI(1);
    for (const char* bar : {"bar_bg", "bar"}) {
        EXPECT_FALSE(heading.component(bar)->isVisible()) << bar << ": the heading shares the layout but shows no bar";
    }
    EXPECT_TRUE(heading.component("rule")->isVisible());
}

/// A hero's board, seen from its screen or in the warehouse, says so where it has no sigil to total rather than leave
/// its well blank; in the warehouse the words go once a sigil is put on.
TEST_F(CardsJourneySigils, AHerosBoardWithNoSigilSaysSoUnderIt) {
    hireParty(kBoardLevel);
    const std::int64_t hero = firstHero();
    const std::int64_t sigil = giveSigil(kFlameSigil);
    standInCamp();
    // Seen first from the hero's own screen, before the sigil in the account is worn by anybody.
    FRAME_sigil_hero::open(InfoHero::getHero(hero), false);
    settle();
    ASSERT_EQ(topPopUp(), "frame_sigil_hero");
    EXPECT_EQ(text("frame_sigil_hero.flag_attr"), "还没有镶嵌魔纹");
    shot("sigil_hero_none");
    closeTop();

    walkUpTo(kAltar);
    tap("frame_dungeon.nav_sigil.button_1");
    settle();
    tap(rowOfHero("frame_sigil.hero_list", hero));
    settle();
    // The same words in the warehouse's board, which is a different panel with a text of its own.
    EXPECT_EQ(text("frame_sigil.frame_sigil_mini.flag_attr"), "还没有镶嵌魔纹");
    shot("sigil_warehouse_none");
    dragFromGrid(sigil, centerOf(find("frame_sigil.frame_sigil_mini.cell_1.bg")));
    // Makes sure that the drag worked. If the sigil had not gone on, the words would rightly still
    // be there and the next check would mislead.
    ASSERT_FALSE(totals().empty()) << "the sigil is not on the board";
    EXPECT_THAT(text("frame_sigil.frame_sigil_mini.flag_attr"), testing::Not(testing::HasSubstr("还没有镶嵌魔纹")))
        << "the words stay over the totals";
}

// The totals, tapped on the board, open over a darkness of their own: it dims the warehouse and the map, not the
// pop-up, and the pop-up's rows lie whole inside its well.
TEST_F(CardsJourneySigils, TheBoardsTotalsOpenBrightOverTheirDarknessWithTheirRowsInside) {
    hireParty(kBoardLevel);
    const std::int64_t hero = firstHero();
    // One sigil on its own colour is enough for the two or more rows that the pop-up is expected
    // to show.
    giveSigil(kFlameSigil, hero, 1);
    standInCamp();
    walkUpTo(kAltar);
    setLanguage("en");
    tap("frame_dungeon.nav_sigil.button_1");
    settle();
    tap(rowOfHero("frame_sigil.hero_list", hero));
    settle();
    ASSERT_FALSE(totals().empty());
    // The totals on the board are themselves the button: a tap on their first row opens the
    // pop-up.
    tap("frame_sigil.frame_sigil_mini.flag_attr[1]");
    settle();
    ASSERT_EQ(topPopUp(), "frame_attr_sigil");
    shot("sigil_totals_pop");

    const engine::Rect well = find("frame_attr_sigil.attr_bg")->getScreenBox();
    const auto rows = find("frame_attr_sigil.flag_attr").as<ListOf<SigilTotal>>()->items();
    ASSERT_GE(rows.size(), 2U);
    for (std::size_t row = 1; row <= rows.size(); ++row) {
        const engine::Rect box = find(fmt::format("frame_attr_sigil.flag_attr[{}].bg", row))->getScreenBox();
        // The part of a row inside the well equals the whole row only if nothing of it sticks out.
        EXPECT_EQ(well.intersection(box), box) << "row " << row << " runs out of the well";
    }
    int masks = 0;
    for (const auto& child : scene()->getChildren()) {
        // Masks are looked for among the scene's direct children. The cast leaves out every other
        // node, and hidden masks dim nothing.
        const auto mask = child.as<POP_mask>();
        if (!mask || !mask->isVisible()) continue;
        ++masks;
        // Measures how much of the mask can be seen within the well. A mask lying behind the
        // pop-up is covered there, so its share is close to nothing.
        EXPECT_LT(shareShownOf(*mask, well, fmt::format("sigil_totals_mask_{}", masks)), 0.02)
            << "a mask at depth " << mask->getDepth() << " dims the pop-up";
    }
    // Without any mask the loop would check nothing and pass, so at least one is required.
    EXPECT_GE(masks, 1) << "nothing dims what lies under the totals";
}

}

namespace {

/// The altar at each shape of window, the Red Moon open among the offers along the top.
class CardsJourneySigilsAltar : public ShapedJourney<CardsJourneySigils> {
protected:
    // The base comes first, as the server and the clock it sets up are changed here. The time is
    // moved 3600 past the start of the boss's section, and the server and the client get the same
    // value so that they agree on the event being open.
    void SetUp() override {
        ShapedJourney<CardsJourneySigils>::SetUp();
        const double moonUp =
            RefreshManager::getSection(RefreshManager::TYPE::UNION_PVE_BOSS1, Time::now()).moments.at(0) + 3600;
        server().setTime(moonUp);
        Time::setServerTime(moonUp, Time::getTimezoneOffset());
    }

    /// The camp in that language, made again as the game makes it on a change of language.
    void inLanguage(const char* lang) {
        // Already in that language, the camp is left as it is. Otherwise the scene is made anew,
        // so the party no longer stands where it was and a test has to walk up again.
        if (Localization::getLang() == lang) return;
        setLanguage(lang);
        Localization::refreshLocalization();
        ASSERT_TRUE(reachesScene("DungeonScene"));
        settle();
    }
};

// Four shapes, from square to very wide, each run against every TEST_P of this fixture.
INSTANTIATE_TEST_SUITE_P(, CardsJourneySigilsAltar,
                         testing::Values(Shape{1280, 720, true}, Shape{960, 640}, Shape{720, 720, true},
                                         Shape{1422, 640}),
                         nameOf);

// The party that walks up to the altar stands beside its dais, and the altar stays whole, clear of the offers and the
// banner along the top; so does it while its warehouse frames it beside the panel. Judged by its picture's box, which
// reaches far above and beside the dais, it turned see-through for the leader at its side.
TEST_P(CardsJourneySigilsAltar, TheAltarStandsWholeInSightBesideThePartyAndItsWarehouse) {
    hireParty(kBoardLevel);
    standInCamp();
    setLanguage("en");
    walkUpTo(kAltar);
    settle();
    // Waits a little longer than a figure takes to fade, so that a veil just starting is not
    // mistaken for none.
    frames(static_cast<int>(FigureVeil::kVeilFrames) + 2);
    const auto strip = screen("frame_dungeon.mainTaskUI").as<FRAME_main_task>();
    ASSERT_TRUE(strip && isShown("frame_dungeon.mainTaskUI.bt_union_pve")) << "the Red Moon is not among the offers";
    const Ref<Npc> altar = Npc::getInstance(kAltar);
    const auto expectWhole = [&](const std::string& where) {
        // Whole means no veil and a full alpha. The two are checked apart, since the displayed
        // colour could also be faded by something else.
        EXPECT_EQ(altar->veil(), 0) << where << ": the altar is drawn see-through";
        EXPECT_EQ(altar->getDisplayedColor().a, 255) << where;
    };
    expectWhole("beside the party");
    // The box of the pixels really painted, without the empty margin of the picture, which would
    // count as an overlap.
    const engine::Rect dais = altar->bmp->getPaintedScreenBox();
    for (const engine::Rect& top : strip->topRowBoxes()) {
        const engine::Rect both = dais.intersection(top);
        EXPECT_TRUE(both.width <= 0 || both.height <= 0) << "the altar under the offers along the top";
    }
    shot("sigil_altar_" + suffix());

    tap("frame_dungeon.nav_sigil.button_1");
    settle();
    ASSERT_EQ(topPopUp(), "frame_sigil");
    // Opening the warehouse moves the altar's frame, so the fading gets its time again before the
    // second look.
    frames(static_cast<int>(FigureVeil::kVeilFrames) + 2);
    expectWhole("beside the warehouse");
    // Measured anew, because the altar now stands elsewhere on the screen: its right edge must end
    // before the panel and its left edge stay in view.
    const engine::Rect framed = altar->bmp->getPaintedScreenBox();
    EXPECT_LT(framed.right(), find("frame_sigil.bg")->getScreenBox().x) << "the altar under the warehouse's panel";
    EXPECT_GE(framed.x, 0) << "the altar off the view's edge";
    shot("sigil_altar_warehouse_" + suffix());
}

/// What keeps the building from being seen whole: the view's edge or a part of the HUD over it; nothing where it is
/// drawn whole, clear of the HUD.
std::optional<std::string> cutOf(const Npc& building) {
    // A building that is not drawn at all counts as cut, so a missing altar cannot pass as a clear
    // one.
    const std::optional<engine::Rect> box = building.buildingOnScreen();
    if (!box) return "not drawn";
    const engine::Size view = engine::Director::viewSize();
    const std::string drawn =
        fmt::format("drawn at {:.0f},{:.0f} {:.0f}x{:.0f}", box->x, box->y, box->width, box->height);
    // The y axis points up, so y is the lower edge and top() the upper one. A box from 0 to
    // exactly the view's width is still whole.
    if (box->x < 0 || box->y < 0 || box->right() > view.width || box->top() > view.height)
        return drawn + " past the view's edge";
    // The view's edge is tested first and the HUD after it, and the first hit is the one reported.
    for (const engine::Rect& part : ports::hudArea().parts) {
        const engine::Rect both = part.intersection(*box);
        // Touching a part of the HUD is allowed; only a common area counts.
        if (both.width > 0 && both.height > 0)
            return drawn + fmt::format(" under the HUD's part at {:.0f},{:.0f} {:.0f}x{:.0f}", part.x, part.y,
                                       part.width, part.height);
    }
    return std::nullopt;
}

/// The artifacts' altar, down the row from the sigils' altar, and the deepest layer passed once it stands.
constexpr int kArtifactAltar = 10021;
constexpr int kArtifactLayer = 4;

// Beside the sigils' altar, its ring open, the artifacts' urn down the row stands whole and clear of the HUD, in either
// language: at 960 in Chinese it lay partly under the emote button, four tiles from the party.
TEST_P(CardsJourneySigilsAltar, TheArtifactsAltarStaysClearOfTheHudWhileTheSigilsRingIsOpen) {
    hireParty(kBoardLevel);
    // Written before the camp is entered, so that the artifacts' altar stands there from the
    // start.
    account().state<proto::abyssProgress>().abyss_max_layer = kArtifactLayer;
    setLanguage("cn");
    standInCamp();
    for (const char* lang : {"cn", "en"}) {
        SCOPED_TRACE(lang);
        inLanguage(lang);
        // Walked in every pass, because the change of language may have made the scene anew.
        walkUpTo(kAltar);
        // The map slides after the walk, and boxes on the screen slide with it, so nothing is
        // measured until it has stopped.
        ASSERT_TRUE(waitUntil([] { return !MapFraming::isGliding(); }));
        settle();
        // The ring being open is part of the case: the map is placed to suit it, and the check
        // below would mean little without it.
        ASSERT_TRUE(isShown("frame_dungeon.nav_sigil")) << "the sigils' altar's ring is not open";
        shot(fmt::format("artifact_altar_beside_sigils_{}_{}", lang, suffix()));
        const Ref<Npc> urn = Npc::getInstance(kArtifactAltar);
        ASSERT_TRUE(urn && urn->bmp) << "no artifacts' altar";
        // Empty when the urn is whole; otherwise it holds the reason, which goes into the
        // failure's message with the party's tile.
        const std::optional<std::string> why = cutOf(*urn);
        EXPECT_FALSE(why) << "the artifacts' altar " << why.value_or("") << ", the party at "
                          << Player::current->tile->x << "," << Player::current->tile->y;
    }
}

// Beside the artifacts' altar, its ring open, the sigils' altar up the row stands whole in the view and clear of the
// offers along the top. It stood under the Red Moon, four tiles from the party where a walk to the urn ends.
TEST_P(CardsJourneySigilsAltar, TheSigilsAltarStaysClearOfTheTopWhileTheArtifactsAltarsRingIsOpen) {
    hireParty(kBoardLevel);
    account().state<proto::abyssProgress>().abyss_max_layer = kArtifactLayer;
    setLanguage("en");
    standInCamp();
    walkUpTo(kArtifactAltar);
    ASSERT_TRUE(waitUntil([] { return !MapFraming::isGliding(); }));
    settle();
    // The offer that the altar could lie under has to be there, or the loop below would pass with
    // nothing to collide with.
    ASSERT_TRUE(isShown("frame_dungeon.mainTaskUI.bt_union_pve")) << "the Red Moon is not among the offers";
    ASSERT_TRUE(isShown("frame_dungeon.nav_artifact")) << "the artifacts' altar's ring is not open";
    shot("sigil_altar_beside_artifacts_" + suffix());
    const Ref<Npc> altar = Npc::getInstance(kAltar);
    ASSERT_TRUE(altar && altar->bmp) << "no sigils' altar";
    const std::optional<engine::Rect> drawn = altar->buildingOnScreen();
    ASSERT_TRUE(drawn);
    const engine::Size view = engine::Director::viewSize();
    // Equal to the view's width or height still counts as inside. The edge is judged separately
    // from the offers so that the message names the right cause.
    EXPECT_TRUE(drawn->x >= 0 && drawn->y >= 0 && drawn->right() <= view.width && drawn->top() <= view.height)
        << "the sigils' altar at " << testing::PrintToString(*drawn) << " past the view's edge";
    const auto strip = screen("frame_dungeon.mainTaskUI").as<FRAME_main_task>();
    ASSERT_TRUE(strip);
    // Only the offers along the top are compared here, not every part of the HUD.
    for (const engine::Rect& offer : strip->shownBoxes()) {
        const engine::Rect both = drawn->intersection(offer);
        EXPECT_TRUE(both.width <= 0 || both.height <= 0)
            << "the sigils' altar at " << testing::PrintToString(*drawn) << " under an offer along the top at "
            << testing::PrintToString(offer) << ", the party at " << Player::current->tile->x << ","
            << Player::current->tile->y;
    }
}

/// The market's stall, which stands along the row from the sigils' altar.
constexpr int kMarket = 10008;

/// A view wide enough to show the sigils' altar beside the market.
class CardsJourneySigilsAltarWide : public CardsJourneySigilsAltar {};
// The inherited tests keep to the base's own suites; this fixture runs its one test at the single
// wide shape.
INSTANTIATE_TEST_SUITE_P(, CardsJourneySigilsAltarWide, testing::Values(Shape{1422, 640}), nameOf);

// The market's ring, held left of the HUD's column, leaves the sigils' altar in sight beside it: no button's diamond
// lies over the part of its picture that has pixels. At 1422 it stood over the altar's crystal: the map slid left under
// the ring for a character who keeps his post high above its buttons, under the row of offers, and brought the altar
// under them.
TEST_P(CardsJourneySigilsAltarWide, TheMarketsRingLeavesTheSigilsAltarInSight) {
    hireParty(kBoardLevel);
    setLanguage("cn");
    standInCamp();
    for (const char* lang : {"cn", "en"}) {
        SCOPED_TRACE(lang);
        inLanguage(lang);
        walkUpTo(kMarket);
        ASSERT_TRUE(waitUntil([] { return !MapFraming::isGliding(); }));
        settle();
        // The dungeon screen holds its ring by a weak reference, so it is locked first. It gives
        // nothing if the ring is gone, and the npc is compared to be sure that it is the market's
        // ring and not another's.
        const auto ring = FRAME_dungeon::instance->npcUI.lock().as<NAV_base>();
        ASSERT_TRUE(ring && ring->npc == Npc::getInstance(kMarket)) << "the market's ring is not open";
        shot(fmt::format("market_ring_by_sigils_{}_{}", lang, suffix()));
        const Ref<Npc> altar = Npc::getInstance(kAltar);
        ASSERT_TRUE(altar && altar->bmp) << "the sigils' altar out of sight";
        const engine::Rect crystal = altar->bmp->getPaintedScreenBox();
        // The altar's left edge has to lie within the view. Off the screen it could not be
        // covered, and the check of the buttons would prove nothing.
        ASSERT_TRUE(crystal.x < engine::Director::viewSize().width) << "the sigils' altar out of sight";
        for (const engine::Rect& button : ring->buttonBoxes()) {
            // The buttons are diamonds inside their boxes, so the empty corners may lie over the
            // altar. Comparing the boxes themselves would report overlaps that nobody sees.
            EXPECT_FALSE(testing_geometry::diamondOverlaps(button, crystal))
                << "a button at " << testing::PrintToString(button) << " over the sigils' altar at "
                << testing::PrintToString(crystal);
        }
    }
}

}
