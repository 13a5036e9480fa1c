/*
 * Plays through the artifact screens as a player would and checks what they show against the
 * records behind them. A test first writes its starting state into account(), then calls logIn()
 * or standInCamp(), and after that opens a screen either by tapping or with
 * FRAME_artifact::open(). Nodes are addressed by paths such as list[2].tag, whose rows count from
 * 1, and settle() follows a step before its outcome is read. Records are looked up again through
 * InfoArtifact::getInfo() by id after a change. Texts compared literally are Chinese, so the
 * language in force at that point matters.
 */
#include "driver/game_fixture.h"
#include "engine/clip_node.h"
#include "model/artifact/info_artifact.h"
#include "model/hero/info_hero.h"
#include "model/item/info_item.h"
#include "model/shop/shop_provider.h"
#include "proto/artifact.h"
#include "proto/dungeon.h"
#include "proto/hero.h"
#include "standin/artifact.h"
#include "standin/item.h"
#include "ui/labels.h"
#include "ui/list_of.h"
#include "ui/pop_manager.h"
#include "ui/style.h"
#include "ui/ui_layout.h"
#include "view/artifact/artifact_change.h"
#include "view/artifact/frame_artifact.h"
#include "view/hero/frame_hero.h"
#include "view/item/list_item_detail.h"
#include "view/shop/frame_single_shop.h"

#include <gmock/gmock.h>

namespace {

// The target of walkUpTo(); from there the shop is reached through button_2 of nav_artifact.
constexpr int kAltar = 10021;
/// Where the altar appears.
constexpr int kArtifactLayer = 4;
constexpr int kGold = 100100;
// What good 1 hands over. It is the case and not the artifact inside it, so the test counts it
// with InfoItem and not with InfoArtifact.
constexpr int kHornCase = 440031;
// Spent by the forge: 2 for the step from level 1 to 2, then 3 for the next. One purchase of good
// 3 gives five.
constexpr int kRelicShard = 500301;
constexpr const char* kShopList = "frame_single_shop.flag_list";
constexpr int kHorn = 7001;
constexpr int kKnight = 100021;
// Granted beside the shards in the tests that open the third tab, where stars are raised.
constexpr int kRelicHeart = 500302;
/// The caps of the stand-in's world, whose deepest area is the void.
constexpr int kAreaLevelCap = 30;
// Reached from star 1 in four steps. The sheet goes further, so the cap and not the end of the
// sheet is what stops the fifth star's successor.
constexpr int kAreaStarCap = 5;

/// The height of a row of a list, and the summed heights of the texts on it.
struct Grown {
    double row = 0;
    double texts = 0;
};

// Helpers that hand out ids and row paths instead of records and nodes, so that a test finds the
// current one each time it looks.
class CardsJourneyArtifacts : public GameFixture {
protected:
    // Settles on both sides of the close: before it, so that a pop-up still on its way is the one
    // closed and not the one beneath; after it, so that topPopUp() reads the finished state.
    void closeTop() {
        settle();
        PopManager::close();
        settle();
    }

    // Finds the row by shop_id because a withdrawn good takes its cell out of the list and shifts
    // the others. Cells without goods are passed over by the null check. The caller appends a tag,
    // as in goodsRow(1) + ".bg".
    std::string goodsRow(int shopID) {
        return rowWhere<BigShopCell>(
            kShopList, [shopID](const BigShopCell& cell) { return cell.goods && cell.goods->shop_id == shopID; });
    }

    /// The horn, which serves the warrior's skill, at star 1 and level 1 and on nobody.
    std::int64_t giveHorn() {
        // Star and level are written over whatever addArtifact() gave, since later checks count
        // from them: one forge must end at level 2.
        const std::int64_t id = standin::addArtifact(account(), kHorn);
        for (auto& artifact : account().state<proto::artifactState>().list.edit()) {
            if (artifact.id != id) continue;
            artifact.star = 1;
            artifact.level = 1;
        }
        return id;
    }

    // The first hero of the account. It needs a party, so hireParty() has to come first.
    std::int64_t warrior() { return account().state<proto::heroState>().heroes.get().at(0).id; }

    // Reads the second row of the information tab, the note on whom the artifact serves. With any
    // other number of rows the answer is false, which also keeps the index in range.
    bool noteSaysMatched() {
        const auto rows = find("frame_artifact.panel_1.flag_list").as<ListOf<FRAME_artifact::StarRow>>()->items();
        return rows.size() == 2 && rows[1].isMatched;
    }

    /// The height of a row of the list, and the summed heights of the texts on it.
    Grown grownRow(const std::string& list, int row, const std::vector<std::string>& texts) {
        // The row's height is taken from the layout's parent, the cell that the list stretches,
        // and not from the layout itself.
        const Ref<UILayout> ui = find(list).as<List>()->getCellUI(row);
        Grown grown{.row = ui->getParent()->getContentSize().height};
        for (const std::string& tag : texts) {
            // Each height is that of the text as laid out, so a description wrapped over two lines
            // counts with both of them.
            grown.texts += find(fmt::format("{}[{}].{}", list, row, tag)).as<PlacedLabel>()->height;
        }
        return grown;
    }

    // Expects the shop on top and leaves it there: whatever the purchase opened, a reward or the
    // dialog itself, is closed until the shop is reached. The ASSERT ends only this helper, not
    // the test that called it.
    void buy(int shopID) {
        tap(goodsRow(shopID) + ".bg");
        settle();
        ASSERT_EQ(topPopUp(), "frame_big_buy");
        tap("frame_big_buy.bt_buy");
        settle();
        while (topPopUp() != "frame_single_shop") closeTop();
    }
};

TEST_F(CardsJourneyArtifacts, TheShopSellsUnderItsHeadingsAndWithdrawsAOnceOnlyCase) {
    standin::grant(account(), {{kGold, 9000}});
    // Set before the camp is entered, so that the altar stands there when walkUpTo() looks for it.
    account().state<proto::abyssProgress>().abyss_max_layer = kArtifactLayer;
    standInCamp();
    walkUpTo(kAltar);
    for (const char* lang : {"cn", "en"}) {
        setLanguage(lang);
        tap("frame_dungeon.nav_artifact.button_2");
        settle();
        ASSERT_EQ(topPopUp(), "frame_single_shop");
        shot(fmt::format("artifact_shop_{}", lang));
        // The last pass leaves the shop open for the purchases below.
        if (std::string(lang) == "en") break;
        closeTop();
    }
    const Ref<List> tabs = find("frame_single_shop.flag_tag_list").as<List>();
    ASSERT_TRUE(tabs->isVisible()) << "two headings, so two tabs";

    buy(1);
    EXPECT_EQ(InfoItem::getNum(kHornCase), 1);
    // Counts cells by shop_id instead of calling goodsRow(1), because the row is expected to be
    // gone and there would be nothing to find.
    EXPECT_EQ(std::ranges::count_if(find(kShopList).as<ListOf<BigShopCell>>()->items(),
                                    [](const BigShopCell& cell) { return cell.goods && cell.goods->shop_id == 1; }),
              0)
        << "bought once, and withdrawn";

    // Two purchases of five shards give the 10 expected below. A second purchase going through is
    // also what shows that the good has no limit of one.
    for (int times = 1; times <= 2; ++times) buy(3);
    EXPECT_EQ(InfoItem::getNum(kRelicShard), 10);
    EXPECT_FALSE(isShown(goodsRow(3) + ".soldout")) << "no limit, though withdrawn once sold out";
}

// One horn goes through its whole life, and each stage starts from the last: worn, forged, starred
// up, changed, locked, unlocked and dismissed. Dismissal has to come last, as the record is gone
// afterwards.
TEST_F(CardsJourneyArtifacts, PutOnItsHeroForgedToTheCapStarredUpChangedAndDismissedOnceUnlocked) {
    hireParty(30);
    account().state<proto::heroState>().heroes.edit().at(0).base_id = kKnight; // far enough for an artifact
    const std::int64_t horn = giveHorn();
    standin::grant(account(), {{kGold, 900000}, {kRelicShard, 2000}, {kRelicHeart, 100}});
    logIn();
    const std::int64_t hero = warrior();
    // The screen is handed what its button does: tapping bt_equipon runs this action, which puts
    // the horn on the hero. The pop-up passed to it is not needed.
    const auto putOn = [horn, hero](const Ref<engine::Node>& popUp) {
        InfoArtifact::on(horn, hero);
        (void)popUp;
    };
    FRAME_artifact::open(InfoArtifact::getInfo(horn), FRAME_artifact::OPEN_TYPE::EQUIPON, {putOn});
    settle();
    EXPECT_FALSE(noteSaysMatched()) << "worn by nobody";
    tap("frame_artifact.bt_equipon");
    settle();
    ASSERT_EQ(InfoArtifact::getInfo(horn)->hero_id, hero);
    EXPECT_TRUE(noteSaysMatched()) << "the warrior's own skill: the badge turns gold";

    closeTop();
    // English comes first so that the loop ends in Chinese, the language of the toasts compared
    // further down.
    for (const char* lang : {"en", "cn"}) {
        setLanguage(lang);
        FRAME_artifact::open(InfoArtifact::getInfo(horn), FRAME_artifact::OPEN_TYPE::EQUIPOFF);
        settle();
        for (int tab = 1; tab <= 4; ++tab) {
            tap(fmt::format("frame_artifact.flag_tag_list[{}]", tab));
            settle();
            shot(fmt::format("artifact_tab{}_{}", tab, lang));
            // The header's rows and the action button stand together in the left column's middle, with no empty
            // stretch between the score and the button.
            const engine::Rect panel = find("frame_artifact.bg")->getScreenBox();
            const Ref<UILayout> ui = screen("frame_artifact");
            const UIFlag& place = ui->flag("flag_badge");
            // The flag's coordinates are the layout's own. Its top edge is turned into screen
            // coordinates before it is compared with the boxes from getScreenBox().
            const double badgeTop = ui->toScreen({place.x, place.y + place.height}).y;
            const engine::Rect score = find("frame_artifact.flag_score")->getScreenBox();
            const engine::Rect button = find("frame_artifact.bt_equipoff")->getScreenBox();
            // The y axis points up, so this is the gap between the button's top edge and the
            // score's bottom edge. With the button's top at 150 and the score's y at 170 the gap
            // is 20, within the 8 to 32 allowed.
            EXPECT_LE(score.y - button.top(), 32) << "tab " << tab << ": the score stands far above the button";
            EXPECT_GE(score.y - button.top(), 8) << "tab " << tab << ": the score touches the button";
            // The space over the badge must match the space under the button to within 12. With 30
            // above and 25 below, the difference of 5 passes.
            EXPECT_NEAR(panel.top() - badgeTop, button.y - panel.y, 12)
                << "tab " << tab << ": the column's rows stand off its middle";
        }
        // Only the English screen is closed; the Chinese one stays open for the steps that follow.
        if (std::string(lang) == "en") closeTop();
    }

    tap("frame_artifact.flag_tag_list[2]");
    settle();
    // Taps until the button goes. From level 1 the cap takes 29 forges of one level each, and the
    // bound of 60 ends the loop if a forge has no effect, so that the check below fails instead of
    // the test hanging.
    for (int taps = 0; taps < 2 * kAreaLevelCap && isShown("frame_artifact.panel_2.bt_use"); ++taps) {
        tap("frame_artifact.panel_2.bt_use");
        settle();
    }
    EXPECT_EQ(InfoArtifact::getInfo(horn)->level, kAreaLevelCap) << "the area's cap";
    EXPECT_TRUE(isShown("frame_artifact.panel_2.bt_over"));

    tap("frame_artifact.flag_tag_list[3]");
    settle();
    shot("artifact_starup_cn");
    // The same pattern for stars: four taps lead from 1 to 5, with a bound of 10.
    for (int taps = 0; taps < 2 * kAreaStarCap && isShown("frame_artifact.panel_3.bt_use"); ++taps) {
        tap("frame_artifact.panel_3.bt_use");
        settle();
    }
    EXPECT_EQ(InfoArtifact::getInfo(horn)->star, kAreaStarCap);
    EXPECT_TRUE(isShown("frame_artifact.panel_3.bt_over"));
    // With the button gone, the request is sent through the model to reach the server's own check.
    // The optional stays empty if no answer comes, so silence does not pass for the expected
    // refusal.
    std::optional<std::string> refusal;
    InfoArtifact::starup(horn, {}, [&](const auto& err) { refusal = err; });
    settle();
    EXPECT_EQ(refusal, "gear_at_max") << "the server keeps the area's cap too, though the sheet has more stars";
    // Empties the toasts collected so far, as ElementsAre() below accepts exactly one.
    takeToasts();

    // Slot 1 holds health; the second candidate is attack, which slot 3 holds too: the second price step.
    tap("frame_artifact.flag_tag_list[4]");
    settle();
    // Pressed before a new attribute is chosen: the screen has to answer with a toast and open no
    // confirmation.
    tap("frame_artifact.panel_4.bt_use");
    EXPECT_THAT(takeToasts(), testing::ElementsAre("未选择新属性"));
    tap("frame_artifact.panel_4.flag_list[1]");
    const AttrId chosen = "atk";
    // The candidate is found by its attribute and not by its place, so the order of the list does
    // not matter.
    tap(rowWhere<ArtifactChange::Entry>("frame_artifact.panel_4.flag_list_change",
                                        [&](const ArtifactChange::Entry& entry) { return entry.attr.attr == chosen; }));
    tap("frame_artifact.panel_4.bt_use");
    settle();
    ASSERT_EQ(topPopUp(), "frame_artifact_attr_change");
    shot("artifact_attr_change_cn");
    tap("frame_artifact_attr_change.bt_confirm");
    settle();
    ASSERT_EQ(requests<proto::artifact_change_attr>().size(), 1U);
    // The request counts slots from 1 while getAttrs() is indexed from 0, so slot 1 here and at(0)
    // below are the same attribute.
    EXPECT_EQ(requests<proto::artifact_change_attr>()[0].index, 1);
    EXPECT_EQ(InfoArtifact::getAttrs(*InfoArtifact::getInfo(horn)).at(0).attr, chosen);
    takeToasts();

    // Locked first, to see the dismissal stop at a toast without its dialog. The second tap on the
    // same lock opens it again, and only then can the dismissal go on.
    tap("frame_artifact.lock");
    settle();
    ASSERT_EQ(InfoArtifact::getInfo(horn)->locked, 1);
    tap("frame_artifact.bt_dismiss");
    EXPECT_THAT(takeToasts(), testing::ElementsAre("饰物已锁定"));
    EXPECT_NE(topPopUp(), "frame_dismiss");
    tap("frame_artifact.lock");
    settle();
    // Counted just before the dismissal, since forging and starring up have spent shards from the
    // original 2000.
    const std::int64_t shards = InfoItem::getNum(kRelicShard);
    tap("frame_artifact.bt_dismiss");
    settle();
    ASSERT_EQ(topPopUp(), "frame_dismiss");
    shot("artifact_dismiss_cn");
    tap("frame_dismiss.bt_confirm");
    settle();
    EXPECT_FALSE(InfoArtifact::getInfo(horn));
    EXPECT_GT(InfoItem::getNum(kRelicShard), shards) << "the refund";
    EXPECT_EQ(topPopUp(), "pop_reward");
    closeTop();
    EXPECT_NE(topPopUp(), "frame_artifact") << "closing the refund closes the artifact";
}

TEST_F(CardsJourneyArtifacts, AWornArtifactForgedOverTheHeroScreenRaisesTheHerosScoreThere) {
    hireParty(30);
    account().state<proto::heroState>().heroes.edit().at(0).base_id = kKnight;
    const std::int64_t horn = giveHorn();
    // Worn from the start by writing hero_id before the login, so the horn's attributes are
    // already part of the first score read.
    for (auto& artifact : account().state<proto::artifactState>().list.edit()) {
        if (artifact.id == horn) artifact.hero_id = warrior();
    }
    standin::grant(account(), {{kGold, 900000}, {kRelicShard, 2000}});
    logIn();
    FRAME_hero::open(InfoHero::getHeroByPos(1));
    settle();
    // The score is kept as the text shown. It is compared with what the same open screen says
    // after the forge, not with a computed figure.
    const std::string score = text("frame_hero.flag_score");
    tap("frame_hero.skillUI.artifact_slot");
    settle();
    ASSERT_EQ(topPopUp(), "frame_artifact");
    tap("frame_artifact.flag_tag_list[2]");
    settle();
    tap("frame_artifact.panel_2.bt_use");
    settle();
    ASSERT_EQ(InfoArtifact::getInfo(horn)->level, 2);
    closeTop();
    ASSERT_EQ(topPopUp(), "frame_hero");
    const std::string raised = text("frame_hero.flag_score");
    EXPECT_NE(raised, score) << "the forged artifact's attributes reach the hero";

    // The first comparison showed that the open screen changed; building the screen anew shows
    // that it changed to the right figure.
    PopManager::closeAll();
    settle();
    FRAME_hero::open(InfoHero::getHeroByPos(1));
    settle();
    EXPECT_EQ(text("frame_hero.flag_score"), raised) << "as a screen opened afresh shows it";
}

TEST_F(CardsJourneyArtifacts, TheForgesCostCountsShardsThatArriveWhileItShows) {
    const std::int64_t horn = giveHorn();
    standin::grant(account(), {{kGold, 900000}});
    logIn();
    FRAME_artifact::open(InfoArtifact::getInfo(horn));
    settle();
    tap("frame_artifact.flag_tag_list[2]");
    settle();
    const std::string cost = "frame_artifact.panel_2.flag_cost";
    // The count reads held/needed. The line break in the pattern pins the start of the number, so
    // that 10/2 would not be taken for 0/2.
    ASSERT_THAT(text(cost), testing::HasSubstr("\n0/2")) << "no shard yet";
    // Shards that come from elsewhere, as a mail's or a shop's, while the forge stands open.
    standin::grant(account(), {{kRelicShard, 5}});
    // The screen is not reopened here: the count has to follow the grant by itself.
    settle();
    EXPECT_THAT(text(cost), testing::HasSubstr("\n5/2"));
    tap("frame_artifact.panel_2.bt_use");
    settle();
    EXPECT_EQ(InfoArtifact::getInfo(horn)->level, 2) << "the forge takes what the count shows";
    // The forge took 2 of the 5 shards, which leaves 3, and the step after it costs 3.
    EXPECT_THAT(text(cost), testing::HasSubstr("\n3/3"));
}

// The lock and the dismissal act on an artifact by its id, so neither may work where the id shown
// is another player's or is absent.
TEST_F(CardsJourneyArtifacts, ACopyOrASampleCanNeitherBeLockedNorDismissed) {
    hireParty(30);
    const std::int64_t horn = giveHorn();
    logIn();
    // Another player's horn, with the id of the player's own.
    proto::heroInfo copy = *InfoHero::getHero(warrior());
    // Only the hero gets a foreign id. The artifact keeps the player's own, so a lock that went by
    // the artifact's id alone would reach the player's horn and show up as a request.
    copy.id = 999;
    copy.artifact = *InfoArtifact::getInfo(horn);
    FRAME_artifact::openCopy(make<proto::artifactInfo>(*copy.artifact), make<proto::heroInfo>(copy));
    settle();
    EXPECT_TRUE(isShown("frame_artifact.lock"));
    EXPECT_FALSE(isShown("frame_artifact.bt_dismiss"));
    tap("frame_artifact.lock");
    settle();
    EXPECT_TRUE(requests<proto::artifact_lock>().empty());
    closeTop();

    FRAME_artifact::open(make<proto::artifactInfo>(InfoArtifact::getSample(kHorn)));
    settle();
    EXPECT_FALSE(isShown("frame_artifact.lock")) << "a sample has no id";
    EXPECT_FALSE(isShown("frame_artifact.bt_dismiss"));
}

TEST_F(CardsJourneyArtifacts, ACasesArtifactShownBeforeItIsBoughtHasOnlyItsInformationTab) {
    // Shards are at hand, so a lack of them cannot be the reason why the forge's tab is absent.
    standin::grant(account(), {{kGold, 9000}, {kRelicShard, 50}});
    account().state<proto::abyssProgress>().abyss_max_layer = kArtifactLayer;
    standInCamp();
    walkUpTo(kAltar);
    tap("frame_dungeon.nav_artifact.button_2");
    settle();
    tap(goodsRow(1) + ".bg");
    settle();
    ASSERT_EQ(topPopUp(), "frame_big_buy");
    // The description is a list of lines of several kinds; the one holding the drops is picked by
    // its type, and its first slot is the case's artifact.
    const std::string drops = rowWhere<ItemDesc::Line>("frame_big_buy.flag_desc", [](const ItemDesc::Line& line) {
        return std::holds_alternative<ItemDesc::Drops>(line);
    });
    tap(drops + ".flag_slot_1");
    settle();
    ASSERT_EQ(topPopUp(), "frame_artifact");
    shot("artifact_sample_cn");
    EXPECT_EQ(find("frame_artifact.flag_tag_list").as<List>()->getItemCount(), 1)
        << "nothing to forge, star up or change on an artifact that the player does not hold";
    EXPECT_TRUE(isShown("frame_artifact.panel_1"));
}

TEST_F(CardsJourneyArtifacts, TheNextStarsRowSaysWhatThatStarAdds) {
    hireParty(30);
    standin::grant(account(), {{kGold, 900000}, {kRelicShard, 2000}, {kRelicHeart, 100}});
    constexpr int kKinds[] = {7001, 7002, 7003, 7004};
    std::vector<std::int64_t> ids;
    // Star and level stay as addArtifact() gives them, so the star compared below is read from the
    // record.
    for (const int kind : kKinds) ids.push_back(standin::addArtifact(account(), kind));
    logIn();
    const std::string list = "frame_artifact.panel_3.flag_list";
    for (const char* lang : {"cn", "en"}) {
        setLanguage(lang);
        for (const std::int64_t id : ids) {
            FRAME_artifact::open(InfoArtifact::getInfo(id), FRAME_artifact::OPEN_TYPE::NONE);
            settle();
            tap("frame_artifact.flag_tag_list[3]");
            settle();
            const auto star = InfoArtifact::getInfo(id)->star;
            // Row 1 is the star the artifact has and row 2 the one after it. Without the second
            // row there is nothing to compare, hence the ASSERT.
            ASSERT_TRUE(isShown(list + "[2]")) << "below the cap, the next star has its row";
            EXPECT_NE(text(list + "[1].label_desc_1"), text(list + "[2].label_desc_1"))
                << lang << ", kind " << InfoArtifact::getInfo(id)->base_id << " at star " << star
                << ": the next star's first line reads as this star's, so the player cannot see what it gives";
            shot(fmt::format("artifact_next_star_{}_{}", InfoArtifact::getInfo(id)->base_id, lang));
            closeTop();
        }
    }
}

TEST_F(CardsJourneyArtifacts, TheStarRowsGrowWithTheirWrappedTextsAndGreyTheLockedLines) {
    hireParty(30);
    account().state<proto::heroState>().heroes.edit().at(0).base_id = kKnight;
    const std::int64_t horn = giveHorn();
    standin::grant(account(), {{kGold, 900000}, {kRelicShard, 2000}, {kRelicHeart, 100}});
    logIn();
    for (const char* lang : {"cn", "en"}) {
        setLanguage(lang);
        // The button is only looked at here and not tapped, so its action is left empty.
        FRAME_artifact::open(InfoArtifact::getInfo(horn), FRAME_artifact::OPEN_TYPE::EQUIPON, {{}});
        settle();
        const std::string list = "frame_artifact.panel_1.flag_list";
        const Grown current = grownRow(list, 1, {"label_desc_1", "label_desc_2"});
        // Everything in the row apart from its two texts takes 105. Texts of 30 and 50 therefore
        // need a row of 185; a fixed row height would fail in one language or the other.
        EXPECT_DOUBLE_EQ(current.row, current.texts + 105) << lang;
        const Grown note = grownRow(list, 2, {"label_desc"});
        EXPECT_DOUBLE_EQ(note.row, note.texts + 45) << lang;
        EXPECT_GT(note.texts, 40) << lang << ": the note wraps, so one line's height would cut it";
        UILayout& row = *find(list).as<List>()->getCellUI(1);
        EXPECT_TRUE(isShown(list + "[1].label_name"));
        // Hidden, yet still sized with the row, as the next check shows.
        EXPECT_FALSE(row.component("bg")->isVisible());
        EXPECT_DOUBLE_EQ(row.component("bg")->height, current.texts + 105);
        const auto first = find(list + "[1].label_desc_1").as<PlacedLabel>();
        // The second line's top is the first one's top less its height: a first line at 200 that
        // is 50 high puts the second at 150.
        EXPECT_NEAR(find(list + "[1].label_desc_2").as<PlacedLabel>()->rect().top(),
                    first->rect().top() - first->height, 1e-6)
            << "each line hangs under the last";

        // Star 1 is reached, star 6 is not.
        const auto lit = row.component("star_1");
        const auto locked = row.component("star_2");
        EXPECT_DOUBLE_EQ(lit->getScale(), 0.8);
        EXPECT_DOUBLE_EQ(locked->getScale(), 0.8);
        // Both icons have one size, so the difference between reached and locked lies in the
        // shader and the colour alone.
        EXPECT_FALSE(lit->getShader());
        EXPECT_EQ(lit->getColor(), Style::white);
        EXPECT_TRUE(locked->getShader()) << "greyed";
        EXPECT_EQ(locked->getColor(), Style::font1);

        const auto button = screen("frame_artifact")->component("bt_equipon");
        // The cast gives nothing if the button hangs under another kind of node, and the ASSERT
        // then stops before the clip is read.
        const auto clip = button->getParent().as<engine::RectClip>();
        ASSERT_TRUE(clip) << "the button is clipped";
        EXPECT_EQ(clip->getClipRect(), screen("frame_artifact")->flag("flag_button_mask").rect());

        tap("frame_artifact.flag_tag_list[3]");
        settle();
        EXPECT_EQ(find("frame_artifact.panel_3.flag_cost").as<List>()->cols, 2);
        // Row 2 is the next star. On this tab the part besides the texts takes 30, not the 105 of
        // the information tab.
        const Grown next = grownRow("frame_artifact.panel_3.flag_list", 2, {"label_desc_1", "label_desc_2"});
        EXPECT_DOUBLE_EQ(next.row, next.texts + 30);
        closeTop();
    }
}

}
