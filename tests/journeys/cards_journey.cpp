/*
 * Plays the card screens through a running client: levelling, limit breaks, stars, growth by
 * twins, locking, wearing, sharing, picking up loot and swapping two cards. A journey first fills
 * the account through the standin helpers, then enters the game, taps widgets by their path and
 * calls settle so that replies and layout come to rest before anything is read. Results are
 * checked from several sides: the request sent, the toast shown, the text on screen and the
 * client's own record. Requests and toasts pile up as the screens are used, so they are cleared
 * before a step whose exact count or wording matters.
 */
#include "driver/game_fixture.h"
#include "model/card/info_card.h"
#include "model/hero/info_hero.h"
#include "model/item/info_item.h"
#include "proto/card.h"
#include "proto/chat.h"
#include "proto/dungeon.h"
#include "proto/guide.h"
#include "proto/user.h"
#include "runtime/csv_parser.h"
#include "runtime/global.h"
#include "runtime/localization.h"
#include "runtime/random.h"
#include "standin/card.h"
#include "standin/dungeon.h"
#include "standin/item.h"
#include "ui/pop_manager.h"
#include "ui/ui_component.h"
#include "view/card/card_lists.h"
#include "view/card/frame_card.h"
#include "view/card/frame_card_exchange.h"
#include "view/common/drop_slot.h"
#include "view/dungeon/frame_relic_get.h"
#include "view/hero/frame_hero.h"
#include "world/battle/war_machine.h"
#include "world/map/map.h"
#include "world/map/map_switch.h"
#include "world/unit/monster.h"
#include "world/unit/player.h"

#include <fmt/format.h>
#include <gmock/gmock.h>

namespace {

// These are base ids, the kind of a card, and not the CardId of one held card. Two cards of one
// kind share the base id, which is what makes them twins in the growth test.
constexpr int kWolfCard = 5004, kToadCard = 5002, kBatCard = 5003, kRatCard = 5001;
// The buff that the wolf card gives to the whole party from star 2 on, looked for on the units in
// battle.
constexpr int kHowl = 50041;
// What each is spent on here: ink is an exp stone worth 100, gold leaf breaks a level limit,
// stardust adds a star, the trace is a growth material and the swap charm pays for an exchange.
constexpr int kInk = 500101, kGoldLeaf = 500102, kStardust = 500103, kTrace = 500104, kSwapCharm = 500105;
constexpr int kGold = 100100;

// Holds the steps that the card tests share. The row helpers return widget paths that start with
// frame_card, so they need that screen open with the matching tab built.
class CardsJourney : public GameFixture {
protected:
    // The card is rolled first and the fields given in more are laid over it, so whatever a test
    // leaves out may be a rolled value. A test therefore has to pin each field that its checks
    // depend on, such as level, star or growth.
    CardId addCard(int kind, const proto::cardInfo& more = {}) {
        proto::cardInfo card = standin::rollCard(account(), kind);
        proto::merge(card, more);
        return standin::addCard(account(), card);
    }

    /// The card screen as the hero screen opens it from the hero's list of cards.
    void openFromHero(CardId id) {
        FRAME_hero::open(InfoHero::getHeroByPos(1));
        settle();
        EXPECT_EQ(text("frame_hero.skillUI.flag_sigil_name"), Localization::isSourceLang() ? "魔纹" : "Sigils")
            << "the sigils go by one name on every screen";
        tap("frame_hero.flag_tag_list[2].unselected");
        settle();
        tap(rowOfRecord("frame_hero.flag_bag_list", id) + ".bg");
        settle();
        // A failed ASSERT leaves only this helper, not the calling test, which then goes on
        // without the card screen.
        ASSERT_EQ(topPopUp(), "frame_card");
        // Drops whatever was announced on the way here, so that the caller's exact toast checks
        // see only its own steps.
        takeToasts();
    }

    /// Two taps while the reply to the first is held back.
    template <class Request>
    void doubleTap(const std::string& path) {
        // The point is measured once, after the layout has come to rest, and both taps go to it
        // with no settle between them. Settling there would let the held reply in, and the second
        // tap would no longer test the guard against a repeated request.
        settle();
        answerLater<Request>(1);
        const engine::Vec2 point = centerOf(find(path));
        EngineFixture::tap(point);
        EngineFixture::tap(point);
        settle();
    }

    // The index counts from 0: 2 is the level tab, 3 the stars and 4 the growth. The path names
    // the unselected face of the tab, so this is for a tab that is not in front yet.
    void openTab(int index) {
        tap(fmt::format("frame_card.flag_tag_list[{}].unselected", index));
        settle();
    }

    // Settles on both sides: first so that nothing is closed in the middle of a reply, then so
    // that the closing is over before the next screen opens.
    void closeAll() {
        settle();
        PopManager::closeAll();
        settle();
    }

    // Looks the record up anew on each call, so a check after a request sees the new values. The
    // result is empty once the card is used up, as the growth test relies on.
    CardRef card(CardId id) { return InfoCard::getCardInfo(id); }

    // Reads the row's data and not its drawing, which lets a test ask while the star tab is in
    // front.
    bool buffRowLit(int star) {
        return find("frame_card.info.flag_buff_list").as<ListOf<CardBuffRow>>()->getData(star).actived;
    }

    // The list also holds material rows that carry no card record, hence the null test before the
    // id is compared. Ask again after the list changes, since a row's place can pass to another
    // card.
    std::string growthRow(CardId id) {
        return rowWhere<GrowthRow>("frame_card.growth.flag_list", [id](const GrowthRow& row) {
            const auto card = row.entry.record<proto::cardInfo>();
            return card && card->id == id;
        });
    }

    std::string stoneRow(int kind) {
        return rowWhere<ItemCount>("frame_card.level.flag_list",
                                   [kind](const ItemCount& held) { return held.base_id == kind; });
    }
};

// Takes one wolf from level 1 to the cap of 10, then through the limit break to a cap of 20. No
// gold leaf is granted at first, so that the refused limit break can be tried before the paid one.
TEST_F(CardsJourney, StonesRaiseACardToItsCapThenItsLimitIsBroken) {
    hireParty();
    standin::grant(account(), {{kInk, 25}});
    const CardId wolf = addCard(kWolfCard, {.level = 1, .exp = 0, .level_limit = 1, .star = 1});
    standInCamp();
    // This pass only takes pictures and spends nothing, so the steps below still start from level
    // 1 with 25 stones.
    for (const char* lang : {"cn", "en"}) {
        setLanguage(lang);
        openFromHero(wolf);
        shot(fmt::format("cards_info_{}", lang));
        openTab(2);
        shot(fmt::format("cards_level_{}", lang));
        closeAll();
    }

    // The toasts and labels below are compared with their English wording, so the language must be
    // set before the screen opens.
    setLanguage("en");
    openFromHero(wolf);
    openTab(2);
    forgetRequests();
    tap("frame_card.level.bt_confirm");
    settle();
    EXPECT_EQ(requests<proto::card_levelup>().size(), 1U) << "with no stone the stand-in decides";
    EXPECT_THAT(takeToasts(), testing::ElementsAre("Choose some exp stones first."));
    EXPECT_EQ(card(wolf)->level, 1);
    const std::string use = stoneRow(kInk) + ".bt_use";
    EXPECT_FALSE(isShown("frame_card.level.label_stone_remove")) << "no stone to take back yet";
    // This is the first of the 18 stones, which is why the loop further down starts at 2.
    tap(use);
    settle();
    EXPECT_TRUE(isShown("frame_card.level.label_stone_remove"));
    EXPECT_EQ(text(stoneRow(kInk) + ".flag_num"), "Chosen 1");
    EXPECT_TRUE(isShown(stoneRow(kInk) + ".bt_remove"));
    // A quality 2 card needs 40 x level to rise: 1,800 to level 10, which 18 stones of 100 reach.
    for (int n = 2; n <= 18; ++n) tap(use);
    settle();
    // Levels 1 to 9 cost 40 x (1 + 2 + ... + 9) = 40 x 45 = 1,800 exp, exactly the 18 chosen
    // stones, so the preview stands at the cap.
    EXPECT_EQ(text("frame_card.level.flag_up"), "MAX");
    // A nineteenth stone is turned down with a toast and must not join the choice, which the count
    // of stones left confirms later.
    tap(use);
    settle();
    EXPECT_THAT(takeToasts(), testing::ElementsAre("At its highest level"));
    shot("cards_level_max_en");

    forgetRequests();
    doubleTap<proto::card_levelup>("frame_card.level.bt_confirm");
    EXPECT_EQ(requests<proto::card_levelup>().size(), 1U) << "the guard holds the second tap";
    EXPECT_EQ(card(wolf)->level, 10);
    // 25 granted less 18 chosen leaves 7. A second request getting through, or the nineteenth
    // stone being counted, would show here.
    EXPECT_EQ(InfoItem::getNum(kInk), 7);
    EXPECT_THAT(takeToasts(), testing::ElementsAre("Levelled up"));
    EXPECT_TRUE(isShown("frame_card.limit.bt_confirm_limit")) << "at the cap, the limit break";
    EXPECT_TRUE(isShown("frame_card.face"));
    EXPECT_THAT(text("frame_card.face.flag_attr_up_1"), testing::StartsWith("(+")) << "what the next tier raises";
    shot("cards_limit_en");

    tap("frame_card.limit.bt_confirm_limit");
    settle();
    EXPECT_EQ(takeToasts().size(), 1U) << "no gold leaf: the stand-in refuses, and says so";
    EXPECT_EQ(card(wolf)->level_limit, 1);
    EXPECT_TRUE(isShown("frame_card.limit.bt_confirm_limit")) << "the screen stays usable";

    standin::grant(account(), {{kGoldLeaf, 4}});
    // The leaves are granted while the game is running, so the client has to take them in before
    // the next tap.
    settle();
    tap("frame_card.limit.bt_confirm_limit");
    settle();
    EXPECT_EQ(card(wolf)->level_limit, 2);
    // Tier 1 caps the level at 10 and tier 2 at 20, so a level 10 card can take stones again.
    EXPECT_EQ(InfoCard::getMaxLevel(*card(wolf)), 20);
    EXPECT_THAT(takeToasts(), testing::ElementsAre("Limit broken"));
    EXPECT_TRUE(isShown("frame_card.level.bt_confirm")) << "the new cap takes it back to the stones";
    closeAll();
}

// Covers the two ways of strengthening a card other than levels. The wolf has two twins: the first
// is consumed, the second shows what becomes of the selection afterwards.
TEST_F(CardsJourney, AStarLightsABuffRowAndATwinRaisesTheGrowth) {
    hireParty();
    standin::grant(account(), {{kStardust, 10}, {kGold, 5000}, {kTrace, 3}});
    const CardId wolf = addCard(
        kWolfCard, {.level = 5, .level_limit = 1, .star = 1, .growth = {500, 500, 500}, .limit = {800, 800, 800}});
    // Only its first growth (700 against 500) and first limit (900 against 800) beat the wolf's,
    // so these are the values to look for after the merge. Its second star is what brings up the
    // question before it is used.
    const CardId twin = addCard(
        kWolfCard, {.level = 1, .level_limit = 1, .star = 2, .growth = {700, 400, 400}, .limit = {900, 800, 800}});
    // Of the same level and quality but a later id, so it stands below the first twin.
    const CardId second = addCard(kWolfCard, {.level = 1, .level_limit = 1, .star = 1});
    standInCamp();
    for (const char* lang : {"cn", "en"}) {
        setLanguage(lang);
        openFromHero(wolf);
        openTab(3);
        shot(fmt::format("cards_star_{}", lang));
        openTab(4);
        shot(fmt::format("cards_growth_{}", lang));
        closeAll();
    }

    setLanguage("en");
    openFromHero(wolf);
    // Each star's row tells how much its buff gives.
    const auto buffs = find("frame_card.info.flag_buff_list").as<ListOf<CardBuffRow>>();
    // Rows are found by their star value rather than by position, so the check does not depend on
    // the order of the list.
    for (int star = 1; star <= buffs->getItemCount(); ++star) {
        const std::string row = rowWhere<CardBuffRow>("frame_card.info.flag_buff_list",
                                                      [star](const CardBuffRow& buff) { return buff.star == star; });
        EXPECT_THAT(text(row + ".label_desc"), testing::ContainsRegex("[0-9]")) << "star " << star;
    }
    openTab(3);
    // Establishes that the row is dark beforehand, without which the lit row after the star would
    // prove nothing.
    EXPECT_FALSE(buffRowLit(2));
    forgetRequests();
    doubleTap<proto::card_starup>("frame_card.star.bt_confirm");
    EXPECT_TRUE(buffRowLit(2)) << "the second star's buff row lights";
    shot("cards_star_up_en");
    EXPECT_EQ(requests<proto::card_starup>().size(), 1U);
    EXPECT_EQ(card(wolf)->star, 2);
    EXPECT_THAT(takeToasts(), testing::ElementsAre("A star is added"));
    // 10 less 2 is 8, which also shows that the double tap paid only once.
    EXPECT_EQ(InfoItem::getNum(kStardust), 8) << "star 1 of quality 2 costs 2";

    openTab(4);
    tap(growthRow(twin) + ".bg");
    settle();
    EXPECT_TRUE(isShown(growthRow(twin) + ".selected"));
    EXPECT_TRUE(isShown(growthRow(twin) + ".up_1")) << "its first growth is higher";
    shot("cards_growth_chosen_en");
    // Each of the preview's bars is named by the attribute it grows.
    for (const auto& [slot, name] : {std::pair{1, "Health"}, {2, "Attack"}, {3, "Defence"}}) {
        EXPECT_EQ(text(fmt::format("frame_card.growth.com_card_prop_3.label_attr_{}", slot)), name);
    }
    tap("frame_card.growth.hint");
    settle();
    ASSERT_EQ(topPopUp(), "pop_msg");
    EXPECT_TRUE(showsText("Growth by a twin"));
    shot("cards_growth_help_en");
    // Closes the help alone and leaves the card screen under it, with the chosen twin still
    // selected.
    PopManager::close();
    settle();
    tap("frame_card.growth.bt_confirm");
    settle();
    ASSERT_EQ(topPopUp(), "pop_notice") << "a twin with a star of its own is asked about";
    tap("pop_notice.confirm_pb_1");
    settle();
    EXPECT_FALSE(card(twin)) << "the twin is used up";
    EXPECT_TRUE(isShown(growthRow(second) + ".selected")) << "the choice is a row, which the next twin now fills";
    // Lower bounds, because 700 and 900 are what the twin brings and the check leaves room for
    // growth beyond that.
    EXPECT_GE(card(wolf)->growth[1], 700) << "it took the twin's higher growth first";
    EXPECT_GE(card(wolf)->limit[1], 900);
    EXPECT_THAT(takeToasts(), testing::ElementsAre("The card has grown"));
    closeAll();
}

// Sets a record that is in no bag of this account beside a card the player owns. The same lock
// button must send nothing for the first and one request for the second.
TEST_F(CardsJourney, TheLockActsOnlyOnACardThatThePlayerHolds) {
    hireParty();
    const CardId wolf = addCard(kWolfCard);
    standInCamp();
    setLanguage("en");
    // Built locally and never added to the account, so the client has no held card under this id.
    const CardRef stranger = make<proto::cardInfo>(
        proto::cardInfo{.id = 777001, .base_id = kWolfCard, .level = 3, .level_limit = 1, .star = 2, .saved = 1});
    setLanguage("cn");
    FRAME_card::openCopy(stranger);
    settle();
    shot("cards_copy_cn");
    closeAll();
    setLanguage("en");
    FRAME_card::openCopy(stranger);
    settle();
    shot("cards_copy_en");
    EXPECT_FALSE(isShown("frame_card.flag_tag_list")) << "a copy has the first tab only";
    forgetRequests();
    tap("frame_card.face.lock");
    settle();
    EXPECT_TRUE(requests<proto::card_lock>().empty()) << "another player's card is not the player's to lock";
    closeAll();

    FRAME_card::open(card(wolf));
    settle();
    tap("frame_card.face.lock");
    settle();
    // The count still runs from the forgetRequests before the copy was tapped, so exactly one
    // request covers both taps.
    EXPECT_EQ(requests<proto::card_lock>().size(), 1U);
    EXPECT_EQ(card(wolf)->locked, 1);
    EXPECT_EQ(find("frame_card.face.lock").as<UIComponent>()->frame, 2);
    closeAll();
}

// The first half compares a screen that reads its card again by id with one that keeps the record
// it was given. The second half checks what a button's callback receives.
TEST_F(CardsJourney, AKeptRecordIsShownAsGivenAndTheButtonsAreHandedTheScreensContainer) {
    hireParty();
    const CardId wolf = addCard(kWolfCard, {.level = 2});
    standInCamp();
    proto::cardInfo after = *card(wolf);
    // Changes a copy, so the screen's record says 9 while the held card stays at 2. The level
    // shown then tells which of the two the screen is using.
    after.level = 9;
    for (const bool keep : {false, true}) {
        SCOPED_TRACE(keep ? "kept" : "read again");
        FRAME_card::open({make<proto::cardInfo>(after), keep});
        settle();
        EXPECT_EQ(text("frame_card.face.flag_level"), keep ? "9" : "2");
        // Locking is just a means of having the card pushed to the client while the screen is
        // open. A kept record must survive that push unchanged.
        InfoCard::lock(wolf, {});
        settle();
        // Requests are not cleared between the rounds, so the count is 1 after the first and 2
        // after the second.
        ASSERT_EQ(requests<proto::card_lock>().size(), keep ? 2U : 1U);
        EXPECT_EQ(text("frame_card.face.flag_level"), keep ? "9" : "2") << "after the card's push";
        closeAll();
    }

    // Captured by reference in the callback below, so it has to outlive the screen.
    Ref<engine::Node> handed;
    FRAME_card::open(card(wolf), FRAME_card::OPEN_TYPE::EQUIPON,
                     {[&handed](const Ref<engine::Node>& popUp) { handed = popUp; }});
    settle();
    tap("frame_card.bt_equipon");
    ASSERT_TRUE(handed);
    // Checked before any settle, while the screen is still up: the callback does not close it, and
    // the test does so itself with closeTo.
    EXPECT_EQ(handed, PopManager::top()) << "the container is what stands on the pop-up stack";
    EXPECT_FALSE(handed.as<UILayout>()) << "a plain node around the screen";
    PopManager::closeTo(handed);
    settle();
    EXPECT_NE(topPopUp(), "frame_card");
}

// The third slot stands at 100 of 500 and would seem to have room, but the toad's kind does not
// use it. Counting it would offer the confirm button on a card that cannot grow.
TEST_F(CardsJourney, AnAttributeThatTheKindLeavesEmptyGivesNoRoomToGrow) {
    hireParty();
    standin::grant(account(), {{kTrace, 3}});
    // The toad fills two slots, both at their ceiling of 1000; its third, empty slot holds less.
    const CardId toad = addCard(kToadCard, {.growth = {1000, 1000, 100}, .limit = {1000, 1000, 500}});
    const CardId twin = addCard(kToadCard);
    standInCamp();
    setLanguage("en");
    FRAME_card::open(card(toad));
    settle();
    openTab(4);
    EXPECT_TRUE(isShown("frame_card.growth.bt_over"));
    EXPECT_FALSE(isShown("frame_card.growth.bt_confirm"));
    forgetRequests();
    takeToasts();
    // Tries both sorts of material in turn, first the item row and then the twin. Each tap must
    // give its own toast, hence two equal ones, and neither may reach the server.
    tap(rowWhere<GrowthRow>("frame_card.growth.flag_list",
                            [](const GrowthRow& row) { return row.kind == GrowthRow::ITEM; }) +
        ".bg");
    tap(growthRow(twin) + ".bg");
    settle();
    EXPECT_THAT(takeToasts(),
                testing::ElementsAre("That material leaves no room to grow", "That material leaves no room to grow"));
    EXPECT_TRUE(requests<proto::card_growthup>().empty());
    shot("cards_growth_full_en");
    closeAll();
}

// The rat has no buffs and no stones are granted, so both lists are empty. Reading the text of an
// empty list gives the message shown in its place.
TEST_F(CardsJourney, ACardWithNoEffectsOrStonesSaysSoWhereTheyWouldStand) {
    hireParty();
    const CardId rat = addCard(kRatCard);
    standInCamp();
    for (const std::string language : {"cn", "en"}) {
        setLanguage(language);
        const bool cn = language == "cn";
        FRAME_card::open(card(rat));
        settle();
        EXPECT_EQ(text("frame_card.info.flag_buff_list"),
                  cn ? "这张卡没有特殊效果" : "This card has no effects of its own");
        shot("cards_no_effects_" + language);
        openTab(2);
        EXPECT_EQ(text("frame_card.level.flag_list"), cn ? "没有经验石" : "You have no exp stones");
        closeAll();
    }
}

// Wears a star 2 wolf, walks into a monster and looks for the howl on every unit of the player's
// camp, so the buff is followed from the card screen into the battle.
TEST_F(CardsJourney, AWornCardsAuraReachesThePartyInTheNextBattle) {
    hireParty();
    const CardId wolf = addCard(kWolfCard, {.star = 2});
    Unseeded::seed(1);
    global.ignore = true;
    standInCamp();
    openFromHero(wolf);
    tap("frame_card.bt_equipon");
    settle();
    // Stops the test here if the card was not put on, since the battle could then say nothing
    // about its aura.
    ASSERT_TRUE(InfoCard::getEquipedHero(*card(wolf))) << "the card's own button put it on";
    closeAll();

    standInAbyss(1);
    const auto foe = Monster::getAllMonster().at(0);
    global.ignore = false;
    // Polled until the battle is on. The walk is ordered again whenever the player stands still
    // outside a battle, so an interrupted path does not end the attempt.
    ASSERT_TRUE(waitUntil(
        [&] {
            // Both switches are named locals, so they last through the go call and end with each
            // pass of the lambda.
            const MapSwitch unseen(Map::walkOnVislble, false);
            const MapSwitch through(Map::NO_UNIT_BLOCK, true);
            if (!Map::current->isBattle() && !Player::current->moving) Player::current->go(foe->x, foe->y);
            return WarMachine::on();
        },
        60));
    const auto heroes = WarMachine::getUnitsByCamp(WarMachine::kOwnCamp);
    // A loop over no units would pass without checking anything, so an empty party has to fail
    // first.
    ASSERT_FALSE(heroes.empty());
    for (const auto& unit : heroes) EXPECT_TRUE(unit->hasBuff(kHowl)) << "star 2's howl reaches each of the party";
}

// The hero screen stays open beneath the card screen while the card levels up. It must refresh its
// numbers by itself, and agree with a hero screen opened afterwards.
TEST_F(CardsJourney, AWornCardRaisedOverTheHeroScreenRaisesTheHerosNumbersThere) {
    hireParty();
    standin::grant(account(), {{kInk, 5}});
    const CardId wolf = addCard(kWolfCard, {.level = 1, .exp = 0, .level_limit = 1, .star = 1});
    standInCamp();
    setLanguage("en");
    openFromHero(wolf);
    tap("frame_card.bt_equipon");
    settle();
    ASSERT_EQ(topPopUp(), "frame_hero");
    const std::string health = text("frame_hero.flag_attr_value_1");
    const std::string score = text("frame_hero.flag_score");

    tap("frame_hero.skillUI.card_slot");
    settle();
    ASSERT_EQ(topPopUp(), "frame_card");
    openTab(2);
    // Five stones give 500 exp. Levels 1 to 4 cost 40 + 80 + 120 + 160 = 400, so the wolf should
    // reach level 5 with 100 left over.
    for (int n = 0; n < 5; ++n) tap(stoneRow(kInk) + ".bt_use");
    tap("frame_card.level.bt_confirm");
    settle();
    ASSERT_GT(card(wolf)->level, 1);
    // Takes away the card screen only, so the numbers read next come from the hero screen that was
    // there all along.
    PopManager::close();
    settle();
    ASSERT_EQ(topPopUp(), "frame_hero");
    const std::string raisedHealth = text("frame_hero.flag_attr_value_1");
    const std::string raisedScore = text("frame_hero.flag_score");
    EXPECT_NE(raisedHealth, health) << "the card's health reaches the hero";
    EXPECT_NE(raisedScore, score);

    closeAll();
    FRAME_hero::open(InfoHero::getHeroByPos(1));
    settle();
    EXPECT_EQ(text("frame_hero.flag_attr_value_1"), raisedHealth) << "as a screen opened afresh shows it";
    EXPECT_EQ(text("frame_hero.flag_score"), raisedScore);
    closeAll();
}

// Goes from the main screen to the chat, its card picker and the card preview, then sends the
// link. The request must carry the id of the card that was picked.
TEST_F(CardsJourney, ACardIsSharedToChatFromItsPreview) {
    account().state<proto::userInfo>().nickname = "Ada";
    // Puts the guide at the highest id in its sheet, or at 0 if the sheet has no rows.
    account().state<proto::guideInfo>().guide_id = CsvParser::getMaxID("guide").value_or(0);
    standin::reachLayer(account(), 1, 1);
    hireParty();
    const CardId wolf = addCard(kWolfCard, {.star = 2});
    standInCamp();
    setLanguage("en");
    tap("frame_main_bard.bg");
    settle();
    tap("frame_chat_solo.bt_card");
    settle();
    tap(rowOf("frame_chat_select_solo.flag_list",
              [wolf](const rewardInfo& entry) { return entry.recordId() == wolf; }) +
        ".flag_slot");
    settle();
    ASSERT_EQ(topPopUp(), "frame_card");
    EXPECT_FALSE(isShown("frame_card.flag_tag_list")) << "a preview";
    shot("cards_share_en");
    forgetRequests();
    tap("frame_card.bt_show");
    settle();
    ASSERT_EQ(requests<proto::chat_add_card>().size(), 1U);
    EXPECT_EQ(requests<proto::chat_add_card>().at(0).id, wolf);
    EXPECT_EQ(topPopUp(), "frame_chat_solo") << "the preview and the picker close once the link is sent";
    closeAll();
}

// Picks a card out of loot through the card screen's own button and checks that it moves from the
// ready list to the bag list.
TEST_F(CardsJourney, ACardFoundInAChestIsPickedIntoTheBagByItsOwnButton) {
    hireParty();
    global.ignore = true;
    standInCamp();
    standInAbyss(1);
    setLanguage("en");
    // Rolled but not added to the account, so the card exists only in the loot until it is picked.
    proto::cardInfo found = standin::rollCard(account(), kWolfCard);
    found.level_limit = 1;
    FRAME_relic_get::open({}, proto::eventLoot{.drop_cards = std::vector{found}});
    settle();
    const auto isCard = [](const rewardInfo& entry) { return entry.type == DropType::CARD; };
    tap(rowOf("frame_relic_get.flag_ready_list", isCard) + ".flag_slot");
    settle();
    ASSERT_EQ(topPopUp(), "frame_card");
    EXPECT_EQ(find("frame_card.flag_tag_list").as<List>()->getItemCount(), 1)
        << "away from safety, the information alone";
    shot("cards_pick_en");
    tap("frame_card.bt_pick");
    settle();
    EXPECT_EQ(topPopUp(), "frame_relic_get");
    // Used as a presence test: the row lookup fails fatally when nothing matches, and this macro
    // turns that into an ordinary failed check.
    EXPECT_NO_FATAL_FAILURE(rowOf("frame_relic_get.flag_bag_list", isCard)) << "the card is in the bag";
    closeAll();
}

// ---- Card exchange

class CardsJourneyExchange : public CardsJourney {
protected:
    static constexpr int kGachaKeeper = 10012;

    // Reaches the exchange as a player does, through the keeper's menu, so the party must already
    // be standing in the camp.
    void openExchange() {
        walkUpTo(kGachaKeeper);
        tap("frame_dungeon.nav_gacha.button_3");
        settle();
        ASSERT_EQ(topPopUp(), "frame_card_exchange");
    }

    std::string listRow(CardId id) { return rowOfRecord("frame_card_exchange.flag_list", id); }

    /// Drags the card sideways out of the list and lets it go over the slot.
    void dragInto(CardId id, int slot) {
        // Both points are worked out before the press, because the list may change once the card
        // is lifted. The slot's centre is local to the exchange screen and has to be converted to
        // screen coordinates. The short first move of 30 to the left starts a sideways drag before
        // the long move to the slot.
        const engine::Vec2 from = centerOf(find(listRow(id)));
        const auto exchange = screen("frame_card_exchange");
        const engine::Vec2 to = exchange->toScreen(exchange->flag(fmt::format("flag_ui_{}", slot)).center());
        press(from);
        moveTo(from - engine::Vec2{30, 0});
        moveTo(to);
        release();
        settle();
    }

    // Asks the list's data and not its drawn rows, so the answer does not hang on how far it is
    // scrolled.
    bool listShows(CardId id) {
        const auto list = find("frame_card_exchange.flag_list").as<ListOf<rewardInfo>>();
        return std::ranges::any_of(list->items(), [id](const rewardInfo& entry) { return entry.recordId() == id; });
    }
};

// Follows one swap through an empty confirm, a card of the wrong quality, a price that cannot be
// paid and finally success. The failures come first and must leave cards and slots as they were.
TEST_F(CardsJourneyExchange, TwoCardsOfOneQualitySwapTheirLevelsTiersAndStars) {
    hireParty();
    standin::grant(account(), {{kSwapCharm, 10}});
    // Level 10 with 3 stars against level 15 of tier 2 with 1 star: the level part comes from the second, the star
    // part from the first, whichever slots they stand in.
    const CardId wolf = addCard(kWolfCard, {.level = 10, .exp = 30, .level_limit = 1, .star = 3});
    const CardId bat = addCard(kBatCard, {.level = 15, .exp = 0, .level_limit = 2, .star = 1});
    const CardId rat = addCard(kRatCard, {.level = 2, .level_limit = 1, .star = 1});
    standInCamp();
    for (const char* lang : {"cn", "en"}) {
        setLanguage(lang);
        openExchange();
        shot(fmt::format("cards_exchange_{}", lang));
        // The pair is placed only for the picture. Closing without a confirm swaps nothing, so
        // both cards are back in the list for the next round.
        dragInto(bat, 1);
        dragInto(wolf, 2);
        shot(fmt::format("cards_exchange_pair_{}", lang));
        closeAll();
    }

    setLanguage("en");
    openExchange();
    tap("frame_card_exchange.bt_confirm");
    settle();
    EXPECT_THAT(takeToasts(), testing::ElementsAre("Choose two monster cards first"));
    dragInto(bat, 1);
    EXPECT_FALSE(listShows(bat)) << "a card in a slot leaves the list";
    // The text reads held/price, here ten charms against 0, since there is no price until both
    // slots are filled.
    EXPECT_EQ(text("frame_card_exchange.flag_cost[1].flag_num"), "10/0") << "one card: the price is 0";
    dragInto(rat, 2);
    EXPECT_THAT(takeToasts(), testing::ElementsAre("Only monster cards of one quality can swap"));
    EXPECT_TRUE(listShows(rat));
    dragInto(wolf, 2);
    // ceil(15 / 10) for the bat's level and 3 - 1 for the wolf's stars.
    EXPECT_EQ(text("frame_card_exchange.flag_cost[1].flag_num"), "10/4");
    // Slot 2's preview shows the wolf as it will be: still its own kind, but with the bat's level
    // 15, tier 2 and single star.
    const auto after = find("frame_card_exchange.pair_2.flag_slot_2").as<DropSlot>()->entry().record<proto::cardInfo>();
    ASSERT_TRUE(after);
    EXPECT_EQ(after->base_id, kWolfCard);
    EXPECT_EQ(after->level, 15);
    EXPECT_EQ(after->level_limit, 2);
    EXPECT_EQ(after->star, 1);

    // Leaves 10 - 7 = 3 charms against a price of 4. The client still asks and sends, so the
    // refusal comes from the other side.
    standin::pay(account(), {{kSwapCharm, 7}});
    settle();
    takeToasts();
    tap("frame_card_exchange.bt_confirm");
    settle();
    ASSERT_EQ(topPopUp(), "pop_notice");
    tap("pop_notice.confirm_pb_1");
    settle();
    EXPECT_EQ(takeToasts().size(), 1U) << "three charms for a price of four: the stand-in refuses";
    EXPECT_TRUE(isShown("frame_card_exchange.pair_1")) << "the slots stay as they were";
    EXPECT_EQ(card(wolf)->level, 10);

    standin::grant(account(), {{kSwapCharm, 7}});
    settle();
    tap("frame_card_exchange.bt_confirm");
    settle();
    ASSERT_EQ(topPopUp(), "pop_notice");
    tap("pop_notice.confirm_pb_1");
    settle();
    EXPECT_THAT(takeToasts(), testing::ElementsAre("Swapped"));
    EXPECT_EQ(card(wolf)->level, 15);
    EXPECT_EQ(card(wolf)->level_limit, 2);
    EXPECT_EQ(card(wolf)->star, 1);
    EXPECT_EQ(card(bat)->level, 10);
    // The 30 exp gathered towards the next level moves together with the level, so the bat ends at
    // level 10 with 30.
    EXPECT_EQ(card(bat)->exp, 30);
    EXPECT_EQ(card(bat)->star, 3);
    // 3 left plus 7 granted is 10, less the price of 4 is 6. The refused attempt cost nothing.
    EXPECT_EQ(InfoItem::getNum(kSwapCharm), 6);
    EXPECT_TRUE(listShows(wolf) && listShows(bat)) << "both slots are empty again";
    closeAll();
}

// Checks the layout and the price rule directly on the class, without opening the exchange from
// the camp.
TEST_F(CardsJourneyExchange, AWiderScreenGetsMoreColumnsAndEqualCardsArePricedByTheSecondSlot) {
    logIn();
    const std::vector<std::pair<int, int>> widths{{1280, 4}, {1100, 3}, {1000, 2}, {900, 4}};
    for (const auto& [width, columns] : widths) {
        SCOPED_TRACE(width);
        // Set before the screen is made, and a new screen is made for each width, as the columns
        // are read straight after construction. They do not simply grow with the width: 900 gives
        // 4, as 1280 does.
        setViewSize(width, 640);
        const auto screen = make<FRAME_card_exchange>();
        EXPECT_EQ(screen->getMember("flag_list").as<List>()->cols, columns);
    }
    // Two cards of equal level and star, whose rows differ: both parts of the price come from the second.
    patchSheet("card_base_exp", "1105", "level_exchange_num", 3);
    patchSheet("card_base_star", "12", "star_exchange_num", 5);
    const auto rat =
        make<proto::cardInfo>(proto::cardInfo{.base_id = kRatCard, .level = 5, .level_limit = 1, .star = 2});
    const auto wolf =
        make<proto::cardInfo>(proto::cardInfo{.base_id = kWolfCard, .level = 5, .level_limit = 1, .star = 2});
    // With level and star equal, neither card is the natural source of the price, so the order of
    // arguments decides. The wolf second gives 1 + 1 from rows left alone, the rat second gives 3
    // + 5 from the patched ones.
    EXPECT_EQ(FRAME_card_exchange::priceOf(rat, wolf).num, 1 + 1);
    EXPECT_EQ(FRAME_card_exchange::priceOf(wolf, rat).num, 3 + 5);
    // An empty second slot gives 0, the same price the screen shows while only one card is placed.
    EXPECT_EQ(FRAME_card_exchange::priceOf(rat, {}).num, 0);
}

}
