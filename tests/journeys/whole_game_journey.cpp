// A newcomer's visit to every mode of the game, reached from the camp's own buttons and rings by touches alone, in
// both languages. Each case is one stretch of the game and starts from a new account. Where play would take hours
// (abyss layers, building levels, a pet, a card), the account is raised before the login by what the stand-in's own
// developer requests do (`gm_set_abyss`, `gm_building_level`, `gm_drop_item` ...); the rest is played.

#include "base/json.h"
#include "driver/angler.h"
#include "driver/client_process.h"
#include "driver/ring_geometry.h"
#include "driver/run_fixture.h"
#include "engine/desktop_store.h"
#include "engine/director.h"
#include "engine/drawn_box.h"
#include "engine/input.h"
#include "model/abyss/info_abyss_gift.h"
#include "model/arena/info_arena.h"
#include "model/bag/info_bag.h"
#include "model/book/info_book.h"
#include "model/bp/info_bp.h"
#include "model/building/info_building.h"
#include "model/card/info_card.h"
#include "model/chat/online_chat.h"
#include "model/core/info_core.h"
#include "model/dungeon/dungeon_abyss.h"
#include "model/dungeon/dungeon_where.h"
#include "model/exchange/info_exchange.h"
#include "model/fishing/info_fishing.h"
#include "model/hero/hero_ref.h"
#include "model/home/info_home.h"
#include "model/item/info_item.h"
#include "model/mail/info_mail.h"
#include "model/naraka/info_naraka.h"
#include "model/quick_slots/info_quick_slots.h"
#include "model/sigil/info_sigil.h"
#include "model/td/info_td.h"
#include "model/travel/info_travel.h"
#include "model/union/info_union.h"
#include "model/user/info_user.h"
#include "model/wild/info_wild.h"
#include "proto/abyss.h"
#include "proto/actv.h"
#include "proto/book.h"
#include "proto/chat.h"
#include "proto/dungeon.h"
#include "proto/dust.h"
#include "proto/exchange.h"
#include "proto/fishing.h"
#include "proto/hero.h"
#include "proto/mail.h"
#include "proto/td.h"
#include "proto/travel.h"
#include "proto/union.h"
#include "proto/user.h"
#include "runtime/csv_parser.h"
#include "runtime/game_config.h"
#include "runtime/localization.h"
#include "runtime/refresh_manager.h"
#include "runtime/time.h"
#include "standin/actv.h"
#include "standin/artifact.h"
#include "standin/building.h"
#include "standin/card.h"
#include "standin/dungeon.h"
#include "standin/hero.h"
#include "standin/item.h"
#include "standin/login.h"
#include "standin/mail.h"
#include "standin/pet.h"
#include "standin/sigil.h"
#include "ui/clear_place.h"
#include "ui/pop_manager.h"
#include "ui/scroll_map.h"
#include "ui/ui_component.h"
#include "ui/ui_layout.h"
#include "ui/ui_manager.h"
#include "view/actv/frame_actv.h"
#include "view/card/list_card_tag.h"
#include "view/chat/list_chat.h"
#include "view/exchange/frame_exchange_sell.h"
#include "view/gacha/frame_gacha.h"
#include "view/gwar/gwar_scene.h"
#include "view/hero/hero_screen_lists.h"
#include "view/hud/dungeon_slot.h"
#include "view/hud/frame_dungeon.h"
#include "view/ring/nav_base.h"
#include "view/shop/frame_any_shop.h"
#include "view/shop/frame_big_shop.h"
#include "view/td/frame_td.h"
#include "view/td/frame_td_battle.h"
#include "view/td/td_scene.h"
#include "view/travel/frame_travel.h"
#include "view/union/pve_map.h"
#include "view/wild/frame_wild.h"
#include "world/battle/war_machine.h"
#include "world/map/camp_utils.h"
#include "world/map/map.h"
#include "world/map/map_event_manager.h"
#include "world/map/map_focus.h"
#include "world/map/tile.h"
#include "world/unit/npc.h"
#include "world/unit/player.h"

namespace {

constexpr int kReclaimKeeper = 10014, kBard = 10005, kSigilAltar = 10020;
constexpr int kFox = 200010, kWolfCard = 5004, kHorn = 7001, kFlameSigil = 6001;
/// The gift shop's currency, and what its first good gives.
constexpr int kAbyssToken = 450021, kFirstGiftGood = 450011;
/// The abyss layer that opens the artifact altar and the gift shop's goods.
constexpr int kArtifactLayer = 4;
constexpr int kGold = 100100;
constexpr int kKnight = 100021;
/// Past every level that opens a screen of this journey.
constexpr int kTopAbyssLevel = 10;
/// A tavern whose heroes' cap is above thirty.
constexpr int kKnightsTavern = 3;

class WholeGameJourney : public RunFixture, public testing::WithParamInterface<std::string> {
protected:
    void SetUp() override {
        RunFixture::SetUp();
        setLanguage(GetParam());
        walksByTaps = true;
    }

    /// What the stand-in's `gm_set_abyss` does: the player has cleared so many layers, and reached that level.
    void raiseToLayer(int layer, int level = kTopAbyssLevel) { standin::reachLayer(account(), layer, level); }

    /// What `gm_set_hero` does: the first hero is a knight of that level, far enough for an artifact. The tavern is
    /// raised to a level whose cap the knight's level is within, as play would have it.
    void promoteTheWarrior(int level) {
        standin::setBuildingLevel(account(), InfoBuilding::TAG::TAVERN, kKnightsTavern);
        proto::heroInfo& hero = account().state<proto::heroState>().heroes.edit().at(0);
        hero.base_id = kKnight;
        hero.level = level;
    }

    /// The stand-in's clock and the client's move on together.
    void setNow(double time) {
        server().setTime(static_cast<std::int64_t>(time));
        Time::setServerTime(time, Time::getTimezoneOffset());
        settle();
    }

    engine::Rect boxOf(const std::string& path) const { return find(path)->getScreenBox(); }

    void picture(const std::string& name) {
        settle();
        shot(fmt::format("whole_game_{}_{}", name, GetParam()));
    }

    /// Taps it, and expects that screen on top.
    void open(const std::string& path, const std::string& screen) {
        tap(path);
        settle();
        ASSERT_EQ(topPopUp(), screen) << "after a tap on " << path << ", which said "
                                      << testing::PrintToString(takeToasts());
    }

    void closeTop() {
        settle();
        PopManager::close();
        settle();
    }

    void closeAll() {
        settle();
        PopManager::closeAll();
        settle();
    }

    /// Slides the card at that position onto the spot and holds it there still, so that the release is no flick.
    void slideCard(const FRAME_td_battle& battle, int position, MapPoint spot) {
        constexpr int kSteps = 20, kHeld = 12;
        const engine::Vec2 from = centerOf(battle.getSkillSlot(position));
        press(from);
        frames(1);
        const engine::Vec2 to = battle.mapToFinger(spot); // the press chose which side the finger's marker runs
        for (int step = 1; step <= kSteps; ++step) moveTo(from + (to - from) * (step / static_cast<double>(kSteps)));
        frames(kHeld);
        release();
        settle();
    }

    /// The tab of the activities window for that activity's content.
    std::string actvTab(int actvID, int type) {
        return rowWhere<ActvTab>("frame_actv.flag_tag_list",
                                 [=](const ActvTab& tab) { return tab.data.actv_id == actvID && tab.type == type; });
    }

    std::string wildSpot(const std::string& tag) {
        return rowWhere<std::pair<std::string, FRAME_wild::Spot>>("frame_wild.left.flag_list",
                                                                  [&](const auto& item) { return item.first == tag; });
    }

    /// Chooses each tab of a card's or an artifact's strip in turn: the chosen one's word stays clear of its frame and
    /// its arrow.
    void expectTabWordsClearOfTheirArrows(const std::string& strip) {
        constexpr double kFrameEdge = 6;
        const auto tabs = find(strip).as<LIST_card_tag>();
        ASSERT_TRUE(tabs) << strip;
        for (int index = 1; index <= tabs->getItemCount(); ++index) {
            const std::string tab = fmt::format("{}[{}]", strip, index);
            tap(tab);
            settle();
            const auto face = find(tab + ".selected").as<UIComponent>();
            ASSERT_TRUE(face && face->label && face->isVisible()) << tab;
            const engine::Rect box = face->getScreenBox(), word = face->label->getScreenBox();
            EXPECT_GE(std::min(word.x - box.x, box.right() - word.right()), kFrameEdge)
                << "the word of the chosen tab \"" << tabs->getData(index).label << "\" runs into its frame";
            EXPECT_FALSE(ClearPlace::overlaps(word, boxOf(tab + ".selected_arrow")))
                << "the word of the chosen tab \"" << tabs->getData(index).label << "\" runs into its arrow";
        }
    }

    std::string heroTab(BagTabKind kind) {
        return rowWhere<BagTab>("frame_hero.flag_tag_list", [kind](const BagTab& tab) { return tab.type == kind; }) +
               ".unselected";
    }
};

INSTANTIATE_TEST_SUITE_P(, WholeGameJourney, testing::Values("cn", "en"));

TEST_P(WholeGameJourney, ThePetsCardsSigilsAndArtifactsScreens) {
    standin::setBuildingLevel(account(), InfoBuilding::TAG::PET, 1);
    raiseToLayer(kArtifactLayer);
    hireParty(30);
    promoteTheWarrior(30);
    const PetId fox = standin::addPet(account(), kFox, 1, false);
    const CardId wolf = standin::addCard(account(), standin::rollCard(account(), kWolfCard));
    const std::int64_t horn = standin::addArtifact(account(), kHorn);
    const std::int64_t flame = standin::addSigil(account(), standin::rollSigil(account(), kFlameSigil, 1, 1));
    standInCamp();

    open("frame_dungeon.bottomUI.bt_pet", "frame_team_pet");
    picture("pet_team");
    EXPECT_TRUE(isShown("frame_team_pet.flag_pos_list[1].flag_empty")) << "the open slot says what it is for";
    EXPECT_FALSE(isShown("frame_team_pet.flag_pos_list[2].flag_empty")) << "a locked one says why it is locked";
    tap(rowWhere<PetRef>("frame_team_pet.flag_list", [fox](const PetRef& pet) { return pet && pet->id == fox; }) +
        ".bg");
    settle();
    ASSERT_EQ(topPopUp(), "frame_pet");
    picture("pet");
    closeAll();

    open("frame_dungeon.bottomUI.bt_team", "frame_team");
    picture("team");
    open("frame_team.flag_pos_list[1].bg", "frame_hero");
    tap(heroTab(BagTabKind::Cards));
    settle();
    open(rowOfRecord("frame_hero.flag_bag_list", wolf) + ".bg", "frame_card");
    picture("card");
    expectTabWordsClearOfTheirArrows("frame_card.flag_tag_list");
    closeTop();
    ASSERT_EQ(topPopUp(), "frame_hero");
    tap(heroTab(BagTabKind::Artifacts));
    settle();
    const std::string tab = rowWhere<BagTab>("frame_hero.flag_tag_list",
                                             [](const BagTab& one) { return one.type == BagTabKind::Artifacts; });
    const auto face = find(tab + ".selected").as<UIComponent>();
    ASSERT_TRUE(face && face->label);
    EXPECT_FALSE(ClearPlace::overlaps(face->label->getScreenBox(), find(tab + ".arrow")->getScreenBox()))
        << "the chosen tab's word runs into its arrow";
    open(rowOfRecord("frame_hero.flag_bag_list", horn) + ".bg", "frame_artifact");
    picture("artifact");
    expectTabWordsClearOfTheirArrows("frame_artifact.flag_tag_list");
    EXPECT_FALSE(ClearPlace::overlaps(boxOf("frame_artifact.flag_tag_list"), boxOf("frame_hero.flag_tag_list")))
        << "the artifact's tabs stand over the hero's";
    closeAll();

    walkUpTo(kSigilAltar);
    open("frame_dungeon.nav_sigil.button_1", "frame_sigil");
    picture("sigils");
    const HeroId warrior = account().state<proto::heroState>().heroes.get().at(0).id;
    tap(rowOfHero("frame_sigil.hero_list", warrior));
    settle();
    ASSERT_TRUE(isShown("frame_sigil.frame_sigil_mini.bg"));
    const engine::Vec2 from = centerOf(find(rowOfRecord("frame_sigil.sigil_grid", flame)));
    const engine::Vec2 to = centerOf(find("frame_sigil.frame_sigil_mini.cell_1.bg"));
    press(from);
    moveTo({from.x - 30, from.y}); // sideways first, so that the grid does not scroll
    moveTo((from + to) * 0.5);
    moveTo(to);
    release();
    settle();
    EXPECT_EQ(InfoSigil::getInfo(flame)->hero_id, warrior);
    picture("sigil_board");
}

TEST_P(WholeGameJourney, TheReclaimKeeperSellsTheAbyssGiftShop) {
    raiseToLayer(1);
    standin::grant(account(), {{kAbyssToken, 3}});
    standInCamp();
    walkUpTo(kReclaimKeeper);
    open("frame_dungeon.nav_reclaim.button_2", "frame_any_shop");
    picture("abyss_gift_shop");
    const std::string row = rowWhere<AnyShopCell>(
        "frame_any_shop.flag_list", [](const AnyShopCell& cell) { return cell.goods && cell.goods->shop_id == 1; });
    open(row + ".bg", "frame_any_buy");
    tap("frame_any_buy.bt_buy");
    settle();
    EXPECT_EQ(InfoItem::getNum(kAbyssToken), 3 - 1);
    EXPECT_EQ(InfoItem::getNum(kFirstGiftGood), 3);
    EXPECT_EQ(standin::held(account(), kFirstGiftGood), 3);
}

TEST_P(WholeGameJourney, MailAndTheBardsRankings) {
    standInCamp();
    standin::postLetter(server(), "cn:营地的来信|en:A letter from the camp", "cn:祝你好运。|en:Good luck!",
                        {{.base_id = kGold, .num = 300}});
    ASSERT_TRUE(waitUntil([&] { return isShown("frame_dungeon.resource.redot_mail"); }));
    open("frame_dungeon.resource.bt_mail", "frame_mail");
    picture("mail");
    const std::int64_t gold = InfoItem::getNum(kGold);
    open("frame_mail.bt_get_all", "pop_reward");
    // The newcomer's welcome letters come with the camp's letter: all of them at once.
    EXPECT_GE(InfoItem::getNum(kGold), gold + 300);
    EXPECT_EQ(InfoItem::getNum(kGold), standin::held(account(), kGold));
    closeAll();

    walkUpTo(kBard);
    open("frame_dungeon.nav_bard.button_3", "frame_ranking");
    ASSERT_TRUE(waitUntil([&] { return isShown("frame_ranking.flag_list[1]"); }));
    picture("ranking");
}

}

namespace {

constexpr int kArena = 10033, kLuckyStall = 10012, kArtifactAltar = 10021, kAbyssGate = 10004, kHomeGate = 10019;
constexpr int kGachaTicket = 480001, kSingleDraw = 1, kFirstDiamondPack = 101;
constexpr int kDiamond = 100200;
constexpr int kNarakaLayer = 5;
/// The pass's points to its first level, and that level's cell below the title.
constexpr int kPassLevel = 100;
constexpr const char* kPassLevelOne = "frame_bp.page_1.flag_list[2]";
/// The wild map's spot whose first star is the first defence stage.
constexpr const char* kDefenceSpot = "wood_3";
constexpr int kDefenceSpotID = 5;
/// As long as an arena fight or a core wave of a small party may last.
constexpr double kLongestFight = 80, kLongestWave = 240;
/// Long enough for the first monsters to come down the paths; as long as a defence of a strong party lasts.
constexpr double kDefenceUnderWay = 8, kLongestDefence = 240;

TEST_P(WholeGameJourney, AnArenaFightFromItsRing) {
    standin::setBuildingLevel(account(), InfoBuilding::TAG::ARENA, 1);
    hireParty(10);
    raiseToLayer(10);
    standInCamp();
    walkUpTo(kArena);
    open("frame_dungeon.nav_arena.button_1", "frame_arena");
    picture("arena");
    // The panel stands at the view's edge, and its close button whole inside the view.
    const engine::Rect close = boxOf("frame_arena.close_pb");
    const engine::Size view = engine::Director::viewSize();
    EXPECT_TRUE(close.x >= 0 && close.y >= 0 && close.right() <= view.width && close.top() <= view.height)
        << "the close button at " << close.x << "," << close.y << " " << close.width << "x" << close.height
        << " is cut by the view's edge";
    const auto power = [](const InfoArena::OppRef& opponent) {
        return Json::decode(*opponent->snapshot)["score"].integer(0);
    };
    const InfoArena::OppRef weakest = std::ranges::min(InfoArena::getKeptOppList(), {}, power);
    tap(rowWhere<InfoArena::OppRef>("frame_arena.flag_list",
                                    [&](const InfoArena::OppRef& opponent) { return *opponent->id == *weakest->id; }) +
        ".bt_start");
    ASSERT_TRUE(reachesScene("ArenaScene"));
    settle();
    ASSERT_EQ(topPopUp(), "frame_arena_prepare");
    picture("arena_prepare");
    tap("frame_arena_prepare.bt_start");
    ASSERT_TRUE(waitUntil([this] { return topPopUp() == "frame_arena_win" || topPopUp() == "frame_arena_lose"; },
                          kLongestFight));
    picture("arena_result");
    tap(topPopUp() + ".bt_exit");
    ASSERT_TRUE(reachesScene("DungeonScene"));
    EXPECT_EQ(requests<proto::arena_battle_over>().size(), 1U);
}

TEST_P(WholeGameJourney, TheGachaAndADiamondPackPaidThroughTheStore) {
    engine::desktop_store::setServer(server().web().address());
    engine::desktop_store::setChoice(engine::desktop_store::Choice::Pay);
    standin::grant(account(), {{kGachaTicket, 1}});
    standInCamp();
    walkUpTo(kLuckyStall);
    open("frame_dungeon.nav_gacha.button_1", "frame_gacha");
    picture("gacha");
    // A draw's name lies on its dark backing with room on both sides.
    constexpr double kNameRoom = 4;
    const std::string single =
        rowWhere<Row>("frame_gacha.flag_list", [](const Row& row) { return row.id() == kSingleDraw; });
    const engine::Rect backing = find(single + ".bg_name")->getScreenBox();
    const engine::Rect name = find(single).as<UILayout>()->getLabelsOnFlag("flag_name").at(0)->getScreenBox();
    EXPECT_GE(name.x - backing.x, kNameRoom);
    EXPECT_GE(backing.right() - name.right(), kNameRoom);
    tap(rowWhere<Row>("frame_gacha.flag_list", [](const Row& row) { return row.id() == kSingleDraw; }) + ".bt_buy");
    const auto gacha = screen("frame_gacha").as<FRAME_gacha>();
    ASSERT_TRUE(waitUntil([&] { return gacha->isReady(); }, 20));
    picture("gacha_shore");
    open("frame_gacha.big_mask", "frame_gacha_result");
    picture("gacha_result");
    EXPECT_EQ(InfoItem::getNum(kGachaTicket), 0);
    open("frame_gacha_result.bt_confirm", "frame_gacha");
    closeAll();

    const std::int64_t diamonds = InfoItem::getNum(kDiamond);
    open("frame_dungeon.resource.item_100200.bt_rmb", "frame_rmb_shop");
    picture("diamond_shop");
    const std::string firstPack =
        rowWhere<Row>("frame_rmb_shop.flag_zuan_list", [](const Row& row) { return row.id() == kFirstDiamondPack; });
    EXPECT_EQ(text(firstPack + ".flag_count"), GetParam() == "cn" ? "120钻石" : "120 diamonds")
        << "a pack says what it gives";
    open(firstPack + ".bt_buy", "pop_reward");
    EXPECT_EQ(InfoItem::getNum(kDiamond), diamonds + 120) << "the first purchase is doubled";
    EXPECT_EQ(standin::held(account(), kDiamond), InfoItem::getNum(kDiamond));
}

TEST_P(WholeGameJourney, ThePassFromTheTaskStripIsLevelledClaimedAndPaid) {
    standin::grant(account(), {{kDiamond, 500}});
    standInCamp();
    open("frame_dungeon.mainTaskUI.bt_bp", "frame_bp");
    picture("pass");
    // With nothing to claim the levels reach the page's foot, where the claim of all would stand.
    EXPECT_FALSE(isShown("frame_bp.page_1.bt_get_all"));
    EXPECT_NEAR(boxOf("frame_bp.page_1.list_bg").y, boxOf("frame_bp.page_1.bg").y, 1);
    // A level bought with diamonds opens the first free reward.
    open("frame_bp.bt_exp", "pop_notice");
    tap("pop_notice.confirm_pb_1");
    settle();
    ASSERT_GE(InfoBp::getCurrent()->exp, kPassLevel);
    open(std::string(kPassLevelOne) + ".free[1]", "pop_reward");
    picture("pass_reward");
    tapOutside();
    settle();
    EXPECT_NE(InfoBp::getRecord(*InfoBp::getCurrent(), 1), 0);

    // The paid tier through the store, and its first reward.
    engine::desktop_store::setServer(server().web().address());
    engine::desktop_store::setChoice(engine::desktop_store::Choice::Pay);
    tap("frame_bp.mini.bt_pay");
    ASSERT_TRUE(waitUntil([] { return InfoBp::isPaid(*InfoBp::getCurrent()); }));
    settle();
    if (topPopUp() == "pop_reward") tapOutside();
    settle();
    takeToasts();
    picture("pass_paid");
    ASSERT_TRUE(isShown("frame_bp.page_1.bt_get_all"));
    EXPECT_GT(boxOf("frame_bp.page_1.list_bg").y, boxOf("frame_bp.page_1.bt_get_all").top());
    open(std::string(kPassLevelOne) + ".pay[1]", "pop_reward");
    tapOutside();
    settle();
    EXPECT_EQ(InfoBp::countRedot(*InfoBp::getCurrent()), 0);
}

TEST_P(WholeGameJourney, ACoreWaveFromTheArtifactAltar) {
    raiseToLayer(kArtifactLayer);
    hireVeterans(3);
    standInCamp();
    walkUpTo(kArtifactAltar);
    open("frame_dungeon.nav_artifact.button_1", "frame_core");
    picture("core_hub");
    tap("frame_core.enter_pb");
    ASSERT_TRUE(waitUntil([] { return InfoCore::run().wave >= 1; }, 30));
    picture("core_wave");
    ASSERT_TRUE(waitUntil([] { return InfoCore::run().wave >= 2; }, kLongestWave)) << "the first wave is cleared";
}

TEST_P(WholeGameJourney, NarakaFromTheAbyssGateToItsBoss) {
    raiseToLayer(kNarakaLayer);
    hireVeterans(30);
    standInCamp();
    walkUpTo(kAbyssGate);
    open("frame_dungeon.nav_abyss.button_4", "frame_naraka");
    picture("naraka");
    awaitMap([this] { tap("frame_naraka.enter_pb"); });
    EXPECT_EQ(InfoDungeon::getStage().type, InfoDungeon::STAGE_TYPE::NARAKA_PREPARE);
    picture("naraka_prepare");

    // The court's gate: no harder mode, and in to its boss.
    walkUpTo(MapEventManager::getEventByTagOne("chance"));
    tap(ringButton());
    ASSERT_TRUE(waitUntil([this] { return topPopUp() == "frame_naraka_gate"; }));
    picture("naraka_gate");
    EXPECT_TRUE(isShown("frame_naraka_gate.label_score")) << "the chosen modes' total is named";
    awaitMap([this] { tap("frame_naraka_gate.enter_pb"); });
    ASSERT_TRUE(InfoNaraka::inNarakaBoss());
    picture("naraka_boss");
    clearLayer();
    // What the party carries goes home with it at the finish.
    std::map<int, std::int64_t> carried;
    for (const int item : InfoQuickSlots::getItemMap()) {
        if (item != 0) carried[item] = InfoBag::getItemNum(item) + InfoItem::getNum(item);
    }
    ASSERT_FALSE(carried.empty());
    open("frame_dungeon.exitUI.bt_finish", "frame_dungeon_exit");
    tap("frame_dungeon_exit.bt_exit");
    ASSERT_TRUE(waitUntil([this] { return topPopUp() == "pop_reward"; }));
    EXPECT_EQ(text("pop_reward.flag_title"), GetParam() == "cn" ? "通关奖励" : "Stage rewards");
    picture("naraka_reward");
    EXPECT_EQ(PopManager::count(), 1) << "the question to leave has closed under the rewards";
    EXPECT_EQ(std::ranges::count(visibleTexts(), InfoItem::getNameDisplay(kGold).name), 1)
        << "the floor's gold and the boss's are one entry";
    EXPECT_EQ(requests<proto::dungeon_finish_stage>().size(), 1U);
    awaitMap([this] { tapOutside(); });
    EXPECT_TRUE(InfoDungeon::isCamp());
    for (const auto& [item, count] : carried) {
        EXPECT_GE(InfoItem::getNum(item), count) << InfoItem::getNameDisplay(item).name << " carried and lost";
    }
}

TEST_P(WholeGameJourney, TheCodexFromTheBard) {
    standInCamp();
    walkUpTo(kBard);
    open("frame_dungeon.nav_bard.button_4", "frame_manual");
    picture("codex");
    tap("frame_manual.bt_weapon");
    settle();
    EXPECT_NE(topPopUp(), "frame_manual");
    picture("codex_weapons");
}

TEST_P(WholeGameJourney, TowerDefenceOnTheWildMap) {
    raiseToLayer(2, 2);
    hireParty(30);
    standInCamp();
    tap("frame_dungeon.bottomUI.bt_wild");
    settle();
    ASSERT_TRUE(FRAME_wild::ui());
    picture("wild");
    tap(wildSpot(kDefenceSpot) + ".bg");
    settle();
    ASSERT_EQ(topPopUp(), "pop_spot");
    EXPECT_FALSE(isShown("pop_spot.flag_growth")) << "a defence spot grows nothing";
    const Row star = InfoWild::getSpotStarData(kDefenceSpotID, 1);
    const auto starReward = find("pop_spot.flag_rewards").as<ListOf<rewardInfo>>();
    ASSERT_TRUE(starReward && starReward->getItemCount() == 1) << "the star's own reward is shown";
    EXPECT_EQ(starReward->getData(1).baseId(), star.integer("reward_id_1"));
    const std::int64_t crystals = InfoItem::getNum(star.integer("reward_id_1"));
    picture("defence_spot");
    tap("pop_spot.bt_start");
    ASSERT_TRUE(waitUntil([] { return TdScene::tdUI.lock() != nullptr; }));
    settle();
    ASSERT_EQ(topPopUp(), "frame_td_prepare");
    picture("defence_prepare");
    tap("frame_td_prepare.bt_yijian");
    picture("defence_chosen");
    EXPECT_TRUE(showsText(GetParam() == "cn" ? "冒险者都已选好" : "Every adventurer is chosen"))
        << "the pool says why it is empty once every hero is chosen";
    tap("frame_td_prepare.bt_start");
    settle();
    const auto td = TdScene::tdUI.lock();
    ASSERT_TRUE(td && td->battleUI);
    // Each hero's card is slid onto a spot of its own.
    int position = 1;
    for (const auto& [spot, place] : td->deployMap) {
        if (position > std::ssize(td->battleUI->heros)) break;
        slideCard(*td->battleUI, position++, MapEventManager::getEventCenter(place.eventData));
        ASSERT_EQ(td->battleUI->deployedHeroMap.count(spot), 1U) << "a hero stands on spot " << spot;
    }
    picture("defence_deployed");
    tap("frame_td.battleUI.bt_start");
    settle();
    if (topPopUp() == "pop_notice") tap("pop_notice.confirm_pb_1"); // a spot or more may stand empty
    settle();
    ASSERT_TRUE(WarMachine::on());
    wait(kDefenceUnderWay);
    picture("defence_battle");
    // Every wave is beaten while life is left; the rewards open over the win, which leads back to the camp.
    ASSERT_TRUE(waitUntil([this] { return topPopUp() == "pop_reward"; }, kLongestDefence));
    ASSERT_EQ(requests<proto::td_finish_stage>().size(), 1U);
    EXPECT_EQ(requests<proto::td_finish_stage>().front().result, InfoTD::kResultWin);
    picture("defence_rewards");
    EXPECT_FALSE(isShown("frame_td_win.bg")) << "the win's ribbon stands out above the rewards' band";
    EXPECT_EQ(InfoItem::getNum(star.integer("reward_id_1")), crystals + star.integer("reward_num_1"))
        << "the first win of the star pays its reward too";
    while (topPopUp() == "pop_reward") {
        tapOutside();
        settle();
    }
    ASSERT_EQ(topPopUp(), "frame_td_win");
    EXPECT_TRUE(isShown("frame_td_win.bg"));
    picture("defence_won");
    tap("frame_td_win.bt_exit");
    awaitParty();
    EXPECT_TRUE(InfoDungeon::isCamp());
}

TEST_P(WholeGameJourney, TheHomeAndAVisitByThePlayersCode) {
    standin::Account& host = server().createAccount("host");
    host.state<proto::userInfo>().nickname = "Hal";
    standInCamp();
    walkUpTo(kHomeGate);
    tap("frame_dungeon.nav_home.button_1");
    awaitParty();
    ASSERT_TRUE(InfoHome::inMap());
    ASSERT_TRUE(InfoHome::isSelf());
    picture("home");
    tap("frame_dungeon.homeUI.top.bt_exit");
    awaitParty();
    ASSERT_TRUE(InfoDungeon::isCamp());
    walkUpTo(kHomeGate);
    open("frame_dungeon.nav_home.button_2", "pop_notice_input");
    tap("pop_notice_input.eb_input");
    type(InfoUser::encodeID(host.id()));
    tap("pop_notice_input.confirm_pb");
    awaitParty();
    ASSERT_TRUE(InfoHome::inMap());
    EXPECT_FALSE(InfoHome::isSelf());
    picture("home_visit");
}

TEST_P(WholeGameJourney, TheDeveloperConsoleInTheDeveloperBuild) {
    config.set("dev_mode", true);
    serverOptions.devMode = true;
    standInCamp();
    const engine::Vec2 corner = find("com_keyboard.menu_pb")->getScreenBox().center();
    for (int i = 0; i < 3; ++i) tap(corner);
    ASSERT_TRUE(isShown("com_console"));
    tap("com_console.input_bg");
    type("item:100100,50");
    const std::int64_t gold = InfoItem::getNum(kGold);
    pressKey(engine::Key::Enter);
    settle();
    EXPECT_EQ(InfoItem::getNum(kGold), gold + 50);
    picture("console");
}

}

namespace {

constexpr int kTraveller = 10015, kWarHall = 10506, kGuildCentre = 10501, kFarmPlot = 10037, kExchange = 10013;
constexpr int kFestivalActivity = 110, kFirework = 890001, kLantern = 890010;
/// The festival's daily good of fireworks, and how many it gives.
constexpr int kFireworkGoods = 1, kFireworksAGood = 5;
/// The spring fair, whose wheel turns for its token.
constexpr int kSpringFair = 801, kWheelToken = 870001;
/// A tile of the festival's plaza that no character stands near; long enough a hold for a few throws of the fountain.
constexpr std::pair<int, int> kOpenTile{34, 34};
constexpr double kFountainHeld = 1.5;
constexpr int kSilver = 100900;
/// Long enough for the market's recommended goods to follow their page.
constexpr double kRecommendedIn = 0.5;
constexpr int kWhetstone = 410001, kCornSeed = 600102, kDustStair = 14601;
/// A journey's crew, and where the first journey sails.
constexpr int kJourneyCrew = 3, kFirstPort = 1;
constexpr std::int64_t kHour = 3600, kShortestJourney = 4 * kHour;
/// Deep enough for guilds, and for the wild map.
constexpr int kGuildLayer = 3;
/// As long as a fight of the guild's army against a boss may last, sped up.
constexpr double kLongestBossFight = 120;
/// From the foot of a boss's marker up to its body.
constexpr double kBossFootToBody = 40;
const std::string kWarRing = "frame_dungeon.nav_union_war";

namespace RT = RefreshManager::TYPE;

/// Row `index` (from 0) of that calendar this month.
double moment(int type, std::size_t index) {
    return RefreshManager::getSection(type, Time::now()).moments.at(index);
}

/// The second player walks up to the exchange and on to the tile before the first stall: "yes" once its ring is open.
const ClientProcess::Question kToFirstStall{
    "whole-game-first-stall", [](GameFixture& player, const std::string&) -> std::string {
        player.walkByTapsUpTo(kExchange);
        player.wait(1); // the view eases back from the ring's panel before the party steers again
        const Ref<Map> map = Map::current.lock();
        for (const int x : {19, 20}) {
            player.tap(map->mapToScreen(map->tileToMap(x, 37)));
            if (!player.waitUntil([] { return !Player::current->moving; }, 30)) return "stuck";
            player.settle();
            if (player.isShown("frame_dungeon.nav_stall")) return "yes";
        }
        return "no stall at " + Player::current->tile->tag;
    }};

/// The stall's whetstone on the buy screen.
const ClientProcess::RowTest<InfoExchange::BuyRow> kWhetstoneGood{
    "whole-game-whetstone", [](const InfoExchange::BuyRow& row, const std::string&) {
        const auto* goods = std::get_if<InfoExchange::GoodsRow>(&row);
        return goods && *goods->data->item_id == kWhetstone;
    }};

class WholeGameJourneyGuild : public WholeGameJourney {
protected:
    /// At the traveller, by the founding page, with a name typed.
    void foundAGuild() {
        account().state<proto::userInfo>().nickname = "Ann";
        raiseToLayer(kGuildLayer);
        standin::grant(account(), {{kGold, 5000}});
        standInCamp();
        walkUpTo(kTraveller);
        open("frame_dungeon.nav_travel.button_3", "frame_union_create");
        tap(rowWhere<std::string>("frame_union_create.flag_tag_list",
                                  [](const std::string& tab) { return tab == getSrcText("创建联盟"); }) +
            ".unselected");
        settle();
        tap("frame_union_create.found.eb_name");
        type("Lamplighters");
        tap("frame_union_create.found.eb_notice");
        type(GetParam() == "en" ? "A light for every floor." : "每一层都有灯火。");
        settle();
        picture("guild_found");
        open("frame_union_create.found.bt_create", "pop_confirm");
        tap("pop_confirm.confirm_pb");
        settle();
        ASSERT_GT(InfoUnion::getUnionID(), 0);
        closeAll();
        enterTheBase();
    }

    /// From the camp, through the traveller's ring.
    void enterTheBase() {
        walkUpTo(kTraveller);
        tap("frame_dungeon.nav_travel.button_4");
        awaitParty();
        ASSERT_TRUE(InfoUnion::inMap());
        settle();
    }

    /// At the war hall: the party lent to the guild's army, placed by the editor's auto fill, and saved.
    void raiseTheArmy() {
        walkUpTo(kWarHall);
        open(kWarRing + ".button_1", "frame_gwar_ready");
        open("frame_gwar_ready.button_2", "frame_gwar_prepare");
        for (const proto::heroInfo& hero : *account().state<proto::heroState>().heroes) {
            tap(rowWhere<HeroRef>("frame_gwar_prepare.flag_list",
                                  [&](const HeroRef& row) { return row->id == hero.id; }) +
                ".bg");
        }
        picture("guild_army_lent");
        open("frame_gwar_prepare.bt_confirm", "frame_gwar_ready");
        open("frame_gwar_ready.button_4", "frame_gwar_formation");
        open("frame_gwar_formation.bt_auto", "frame_gwar_formation_auto");
        open("frame_gwar_formation_auto.bt_confirm", "frame_gwar_formation");
        picture("guild_army_placed");
        open("frame_gwar_formation.bt_confirm", "frame_gwar_ready");
        ASSERT_EQ(requests<proto::union_war_set_hero_in_battle>().size(), 1U);
        takeToasts();
        closeAll();
    }
};

INSTANTIATE_TEST_SUITE_P(, WholeGameJourneyGuild, testing::Values("cn", "en"));

TEST_P(WholeGameJourneyGuild, AGuildFoundedAtTheTravellerAndItsBoss) {
    // The army is raised while the war's enrolment is open; the boss's days come later in the month.
    setNow(moment(RT::UNION_WAR_ENROLL, 0) + kHour);
    hireParty(20);
    foundAGuild();
    picture("guild_base");
    open("frame_dungeon.bottomUI.bt_union", "frame_union_info");
    picture("guild_info");
    closeAll();
    raiseTheArmy();
    setNow(moment(RT::UNION_PVE_BOSS1, 0) + kHour);
    open("frame_dungeon.exitUI.bt_exit", "frame_dungeon_exit");
    tap("frame_dungeon_exit.bt_exit");
    awaitParty();
    ASSERT_TRUE(InfoDungeon::isCamp());
    closeAll(); // the new day's offers
    enterTheBase();

    tap("frame_dungeon.exitUI.bt_union_pve");
    settle();
    frames(40);
    settle();
    ASSERT_TRUE(FRAME_union_pve::ui());
    picture("guild_boss_map");
    // The first boss stands left of the last one's altar, in the first view: the boss itself, above the foot of its
    // marker, is tapped.
    const engine::Rect boss = find("frame_union_pve.spot_boss_1")->getScreenBox();
    tap(engine::Vec2{boss.center().x, boss.y + kBossFootToBody});
    ASSERT_TRUE(waitUntil([this] { return topPopUp() == "pop_pve_spot_boss"; })) << "the map glides to the boss";
    settle();
    picture("guild_boss");
    open("pop_pve_spot_boss.bt_fight", "pop_notice");
    tap("pop_notice.confirm_pb_1");
    ASSERT_TRUE(waitUntil([] { return GwarScene::running() != nullptr; }));
    settle();
    tap("frame_gwar_pve.bt_speedup_no");
    wait(2);
    picture("guild_boss_battle");
    const engine::Rect card = find("frame_gwar_pve.boss_bg")->getScreenBox();
    EXPECT_LE(find("frame_gwar_pve.bg_force")->getScreenBox().right(), card.x) << "the army's bar is clear of the boss";
    EXPECT_GE(find("frame_gwar_pve.union_bg_1")->getScreenBox().x, 0) << "the guild's banner is whole on the screen";
    ASSERT_TRUE(waitUntil([this] { return topPopUp() == "frame_gwar_result_pve"; }, kLongestBossFight));
    picture("guild_boss_result");
    const std::int64_t score = *InfoUnion::getPveData()->boss_stage_info->at(0).score;
    EXPECT_GT(score, 0) << "the guild's army scores against the boss";
    tap("frame_gwar_result_pve.bt_close");
    awaitParty();
    EXPECT_TRUE(InfoUnion::inMap()) << "the fight ends on the guild's base";
}

TEST_P(WholeGameJourneyGuild, AGuildWarThroughItsSeason) {
    setNow(moment(RT::UNION_WAR_ENROLL, 0) + kHour);
    foundAGuild();
    walkUpTo(kWarHall);
    tap(kWarRing + ".button_4");
    settle();
    EXPECT_EQ(takeToasts(), std::vector<std::string>{getSrcText("报名成功")});
    picture("guild_war_enrolled");
    // The ring keeps off the chat strip, and its shade backs the state panel alone: "History" once reached onto the
    // strip, and the shade darkened a band across the whole view.
    const engine::Rect chat = find("frame_main_bard.bg")->getScreenBox();
    for (const engine::Rect& button : find(kWarRing).as<NAV_base>()->buttonBoxes()) {
        EXPECT_FALSE(testing_geometry::diamondOverlaps(button, chat))
            << "a button at " << button.x << "," << button.y << " over the chat strip at " << chat.x << "," << chat.y;
    }
    const engine::Rect panel = find(kWarRing + ".war_info.bg")->getScreenBox();
    const engine::Rect shade = engine::drawnBox(*find(kWarRing + ".mask"));
    EXPECT_TRUE(shade.x >= panel.x - 1 && shade.right() <= panel.right() + 1 && shade.y >= panel.y - 1 &&
                shade.top() <= panel.top() + 1)
        << "the shade at " << shade.x << "," << shade.y << " " << shade.width << "x" << shade.height
        << " beyond the panel at " << panel.x << "," << panel.y << " " << panel.width << "x" << panel.height;
    // The season's own calendar is what passes: from the end of its rounds, when the bracket shows its final.
    setNow(moment(RT::UNION_WAR_ROUND_5, 2) + 1);
    walkUpTo(kGuildCentre);
    walkUpTo(kWarHall);
    open(kWarRing + ".button_3", "frame_union_war_zone");
    picture("guild_war_zone");
    closeAll();
    setNow(moment(RT::UNION_WAR_END, 0) + 1);
    walkUpTo(kGuildCentre);
    walkUpTo(kWarHall);
    open(kWarRing + ".button_2", "frame_union_war_history");
    EXPECT_TRUE(showsText(GetParam() == "en" ? "Season 1" : "第1赛季"));
    picture("guild_war_history");
}

TEST_P(WholeGameJourney, TheDustSeasonFromItsButton) {
    const auto now = static_cast<std::int64_t>(server().now());
    account().state<proto::abyssRewardInfo>().area_id = CsvParser::getMaxID("abyss_area");
    server().world().state<proto::dustWorld>().gm_list = std::vector<proto::dustSeasonTime>{
        {.id = 1, .stime = now - kHour, .pre_etime = now + 20 * 86400, .etime = now + 22 * 86400}};
    hireParty(30);
    standInCamp();
    open("frame_dungeon.bottomUI.bt_dust", "frame_dust");
    picture("dust_hub");
    ASSERT_TRUE(isShown("frame_dust.main.bt_go"));
    tap("frame_dust.main.bt_go");
    awaitParty();
    ASSERT_TRUE(InfoDungeon::inDustPrepare());
    picture("dust_prepare");
    walkUpTo(kDustStair);
    open("frame_dungeon.nav_dust_enter.button_1", "frame_dust_enter");
    picture("dust_enter");
    tap("frame_dust_enter.bt_enter");
    awaitParty();
    ASSERT_TRUE(InfoDungeon::inDust());
    picture("dust_floor");
}

TEST_P(WholeGameJourney, TheFarmAndAJourney) {
    raiseToLayer(2, 2);
    standin::setBuildingLevel(account(), InfoBuilding::TAG::FARM, 1);
    standin::grant(account(), {{kCornSeed, 1}});
    // Three heroes on the bench beside the party, for the journey: a tavern of level 1 has room for them.
    standin::setBuildingLevel(account(), InfoBuilding::TAG::TAVERN, 1);
    hireParty(1);
    for (int hired = 0; hired < kJourneyCrew; ++hired) standin::addHero(account(), standin::rollHero(account(), 1));
    standInCamp();
    walkUpTo(kFarmPlot);
    tap("frame_dungeon.nav_farm_seed.button_1");
    ASSERT_TRUE(waitUntil([this] { return topPopUp() == "pop_farm_seed"; }));
    picture("farm_seed");
    closeAll();

    walkUpTo(kTraveller);
    open("frame_dungeon.nav_travel.button_1", "frame_travel");
    picture("journey");
    const std::string firstPort =
        rowWhere<LIST_travel::Item>("frame_travel.flag_list", [](const LIST_travel::Item& item) {
            return item && item->csv.integer("id") == kFirstPort;
        });
    open(firstPort + ".bt_start", "frame_travel_prepare");
    tap("frame_travel_prepare.bt_fill");
    settle();
    picture("journey_crew");
    open("frame_travel_prepare.bt_confirm", "pop_notice");
    tap("pop_notice.confirm_pb_1");
    settle();
    ASSERT_EQ(requests<proto::travel_start>().size(), 1U);
    const HeroId sailor = *requests<proto::travel_start>().front().hero_1;
    EXPECT_TRUE(InfoTravel::inTravel(sailor));
    // The boat sails off with the board locked; the journey's hours pass, and the crew is collected from its row.
    const auto board = screen("frame_travel").as<FRAME_travel>();
    ASSERT_TRUE(waitUntil([&] { return !board->isAnimating(); }, 30));
    setNow(server().now() + kShortestJourney + 1);
    ASSERT_TRUE(waitUntil([] { return InfoTravel::countRedot() == 1; })) << "the journey has ended";
    EXPECT_FALSE(showsText(GetParam() == "en" ? "Under way" : "派遣中")) << "the crew is back, waiting";
    picture("journey_ended");
    tap(firstPort + ".bt_fin");
    settle();
    EXPECT_FALSE(InfoTravel::inTravel(sailor)) << "the crew is back";
    picture("journey_back");
}

TEST_P(WholeGameJourney, FishingFromTheCampsJetty) {
    standInCamp();
    const MapEventRef jetty = MapEventManager::getEventByTagOne("fishing");
    ASSERT_TRUE(jetty) << "the camp has a fishing spot";
    walkByTapsTo(Map::current->getTile(jetty->x, jetty->y),
                 [] { return InfoFishing::inPond() && !Player::current->moving; });
    ASSERT_TRUE(InfoFishing::inPond()) << "the jetty's end starts the fishing";
    picture("fishing_jetty");
    Angler angler(*this);
    angler.dropOnWater("flag_item_5");
    ASSERT_TRUE(angler.game()) << "a worm on the water opens the cast";
    picture("fishing_cast");

    // The float bobs: a strike, then the power held under the line's tension as the bars show, until the fish is in.
    angler.readLessons();
    angler.awaitBite();
    ASSERT_TRUE(angler.strike());
    angler.playTheFish();
    ASSERT_TRUE(waitUntil([&] { return angler.isOpen("frame_fishing_over"); }, 20)) << "the fish is landed";
    picture("fishing_catch");
    EXPECT_EQ(requests<proto::dungeon_fishing_over>().size(), 1U);
}

TEST_P(WholeGameJourney, TheWildMapsTowerAndARoom) {
    raiseToLayer(2, 2);
    standInCamp();
    tap("frame_dungeon.bottomUI.bt_wild");
    settle();
    ASSERT_TRUE(FRAME_wild::ui());
    open(wildSpot("tower") + ".bg", "frame_tower_spot");
    open(rowWhere<Row>("frame_tower_spot.flag_types", [](const Row& type) { return type.id() == 1; }) + ".bg",
         "frame_tower");
    open("frame_tower.flag_panel.bt_create", "frame_unified_room");
    picture("room");
}

TEST_P(WholeGameJourney, ALiveEventAndAFestival) {
    serverOptions.liveEvents = true;
    const auto now = static_cast<std::int64_t>(server().now());
    // The operator's schedule: a festival that has run for an hour and runs for a day more.
    standin::putActivity(server(),
                         {.id = kFestivalActivity,
                          .title = "cn:火炬节|en:Torch Festival",
                          .page = standin::activityPicture(server(), "festival_page"),
                          .banner = standin::activityPicture(server(), "festival_banner", "festival_banner_en"),
                          .pre_time = now - kHour,
                          .stime = now - kHour,
                          .etime = now + 24 * kHour,
                          .shop_time = now + 48 * kHour},
                         {GameConfig::ACTV_TYPE::festival});
    standin::grant(account(), {{kFirework, 12}, {kLantern, 40}, {kWheelToken, 1}});
    standInCamp();
    open("frame_dungeon.mainTaskUI.bt_actv", "frame_actv");
    // Each tab's title, on one line or two, keeps off the edges of its face, as the longest word of one does too.
    const auto tabs = find("frame_actv.flag_tag_list").as<ListOf<ActvTab>>();
    ASSERT_TRUE(tabs);
    constexpr double kEdge = 6;
    for (int index = 1; index <= tabs->getItemCount(); ++index) {
        int counted = 0; // the row brought into the window, as a player scrolls to read it
        const std::string row =
            rowWhere<ActvTab>("frame_actv.flag_tag_list", [&](const ActvTab&) { return ++counted == index; });
        for (const char* face : {"selected", "unselected"}) {
            const auto part = find(fmt::format("{}.{}", row, face)).as<UIComponent>();
            ASSERT_TRUE(part && part->label);
            const engine::Rect box = part->getScreenBox(), title = part->label->getScreenBox();
            EXPECT_FALSE(part->label->cutsAWord()) << *part->text;
            EXPECT_GE(title.x - box.x, kEdge) << "the title \"" << *part->text << "\" runs over its tab's left edge";
            EXPECT_GE(box.right() - title.right(), kEdge)
                << "the title \"" << *part->text << "\" runs over its right edge";
            EXPECT_GE(title.y - box.y, kEdge) << "the title \"" << *part->text << "\" runs over its lower edge";
            EXPECT_GE(box.top() - title.top(), kEdge) << "the title \"" << *part->text << "\" runs over its upper edge";
        }
    }
    // The spring fair's wheel, spun with its token to a reward.
    tap(actvTab(kSpringFair, GameConfig::ACTV_TYPE::turntable) + ".unselected");
    settle();
    ASSERT_TRUE(isShown("frame_actv.FRAME_actv_turntable"));
    picture("event_wheel");
    tap("frame_actv.FRAME_actv_turntable.bt_roll");
    ASSERT_TRUE(waitUntil([this] { return topPopUp() == "pop_reward"; })) << "the wheel stops on its reward";
    picture("event_wheel_reward");
    tapOutside();
    settle();
    EXPECT_EQ(requests<proto::actv_turntable_roll>().size(), 1U);
    EXPECT_EQ(InfoItem::getNum(kWheelToken), 0);

    // The festival's page walks the party to its host, who exchanges lanterns for the day's fireworks.
    const std::string festivalTab = rowWhere<ActvTab>("frame_actv.flag_tag_list", [](const ActvTab& tab) {
        return tab.data.actv_id == kFestivalActivity && tab.isMain;
    });
    tap(festivalTab + ".unselected");
    settle();
    ASSERT_TRUE(isShown(festivalTab + ".selected"));
    picture("events");
    tap("frame_actv.FRAME_actv_main.bt_go");
    ASSERT_TRUE(waitUntil([] { return !Player::current->moving; }, 30));
    settle();
    ASSERT_TRUE(isShown("frame_dungeon.nav_festival.button_1")) << "the page walks the party to the festival's host";
    picture("festival_host");
    open("frame_dungeon.nav_festival.button_1", "frame_big_shop");
    picture("festival_exchange");
    EXPECT_EQ(text("frame_big_shop.flag_title"), GetParam() == "en" ? "Exchange" : "兑换") << "as its host's button";
    const std::vector<std::string> shown = visibleTexts();
    EXPECT_EQ(std::ranges::find(shown, "--"), shown.end()) << "each good of the exchange says how many are left";
    open(rowWhere<BigShopCell>(
             "frame_big_shop.flag_list",
             [](const BigShopCell& cell) { return cell.goods && cell.goods->shop_id == kFireworkGoods; }) +
             ".flag_name",
         "frame_big_buy");
    tap("frame_big_buy.bt_buy");
    settle();
    EXPECT_EQ(InfoItem::getNum(kFirework), 12 + kFireworksAGood);
    EXPECT_EQ(InfoItem::getNum(kLantern), standin::held(account(), kLantern));
    closeAll();

    // On the plaza, away from everyone, the fountain held for a while throws coins: one pop-up with their sum.
    const Ref<Tile> plaza = Map::current->getTile(kOpenTile.first, kOpenTile.second);
    walkByTapsTo(plaza, [&] { return Player::current->tile == plaza && !Player::current->moving; });
    ASSERT_TRUE(isShown("frame_dungeon.festival_item.slot[3]")) << "the fountain stands at the left";
    picture("festival_items");
    hold(find("frame_dungeon.festival_item.slot[3]"), kFountainHeld);
    ASSERT_TRUE(waitUntil([this] { return topPopUp() == "pop_reward"; }, 3));
    picture("festival_fountain");
    EXPECT_LT(InfoItem::getNum(kFirework), 12 + kFireworksAGood);
    EXPECT_EQ(InfoItem::getNum(kFirework), standin::held(account(), kFirework));
}

TEST_P(WholeGameJourney, TheMarketWithASecondClient) {
    standin::grant(account(), {{kWhetstone, 5}});
    server().world().state<proto::exchangeMarket>().price_arr =
        std::vector<proto::exchangePrice>{{.item_id = kWhetstone, .price = 90}};
    standInCamp();
    walkUpTo(kExchange);
    // A stall is decorated before it sells: the first hero stands behind it.
    open("frame_dungeon.nav_exchange_sell.button_2", "frame_appr");
    drag(find("frame_appr.flag_list[1]")->getScreenBox().center(),
         engine::Vec2{200, engine::Director::viewSize().height / 2}, 0.6);
    settle();
    picture("market_stall_decorated");
    tap("frame_appr.flag_confirm.bt_confirm");
    settle();
    closeAll();
    open("frame_dungeon.nav_exchange_sell.button_1", "frame_exchange_sell");
    const auto whetstoneCell = [this] {
        return rowWhere<SellableEntry>("frame_exchange_sell.flag_list",
                                       [](const SellableEntry& entry) { return entry.exchangeID == kWhetstone; });
    };
    // The new account's own whetstones and the five given: the grid says what the bag holds.
    const std::int64_t whetstones = standin::held(account(), kWhetstone);
    ASSERT_GT(whetstones, 5);
    EXPECT_EQ(text(whetstoneCell() + ".flag_slot.flag_num"), std::to_string(whetstones));
    open(whetstoneCell() + ".bg", "frame_exchange_sell_confirm");
    tap("frame_exchange_sell_confirm.bt_confirm");
    settle();
    if (topPopUp() == "pop_notice") tap("pop_notice.confirm_pb_1");
    settle();
    picture("market_listed");
    EXPECT_EQ(text("frame_exchange_sell.flag_sell_list[2].flag_time"),
              GetParam() == "cn" ? "空余出售位" : "Free sell slot")
        << "an empty slot says what it is";
    ASSERT_EQ(*InfoExchange::getSellInfo(1)->open, 1);
    ASSERT_TRUE(showsText(" x 1")) << "the slot shows what it sells";
    EXPECT_EQ(standin::held(account(), kWhetstone), whetstones - 1) << "the listed one leaves the bag";
    EXPECT_EQ(text(whetstoneCell() + ".flag_slot.flag_num"), std::to_string(whetstones - 1));

    const std::int64_t silver = InfoItem::getNum(kSilver);
    // Bob plays in a process of his own, in Chinese, with silver to pay.
    ClientProcess bob(*this, ClientProcess::secondPlayer("bob"));
    standin::grant(standin::channelAccount(server(), "bob"), {{kSilver, 50}});
    bob.standInCamp();
    ASSERT_EQ(bob.ask("whole-game-first-stall"), "yes");
    bob.tap("frame_dungeon.nav_stall.button_1");
    bob.settle();
    ASSERT_EQ(bob.topPopUp(), "frame_exchange_buy");
    bob.wait(kRecommendedIn);
    if (GetParam() == "cn") bob.shot("whole_game_market_stall_bob_cn");
    EXPECT_EQ(bob.text("frame_exchange_buy.flag_list[3].flag_line"), "推荐的商品"); // Bob plays in Chinese
    EXPECT_EQ(bob.text("frame_exchange_buy.flag_list[3].flag_stars"), "") << "the recommended goods have no rating";
    EXPECT_EQ(bob.text("frame_exchange_buy.flag_list[3].flag_none"), "眼下没有别的商品出售")
        << "an empty recommendation says that it is empty";
    const std::int64_t bobsWhetstones = std::stoll(bob.ask("item 410001"));
    bob.tap(bob.rowWhere("frame_exchange_buy.flag_list", kWhetstoneGood) + ".bt_buy");
    bob.settle();
    EXPECT_TRUE(waitUntil([] { return *InfoExchange::getSellInfo(1)->open == 0; }, 5)) << "the good is sold";
    EXPECT_EQ(std::stoll(bob.ask("item 410001")), bobsWhetstones + 1);
    EXPECT_GT(InfoItem::getNum(kSilver), silver) << "the money arrives";
    EXPECT_EQ(InfoItem::getNum(kSilver), standin::held(account(), kSilver));
    EXPECT_FALSE(showsText(" x 1")) << "the sold slot stands empty";
    picture("market_sold");
    // With the one good gone, the player's own look at the market finds nothing, and is told so.
    closeAll();
    open("frame_dungeon.nav_exchange_sell.button_3", "frame_exchange_buy");
    wait(kRecommendedIn);
    picture("market_empty");
    EXPECT_TRUE(showsText(GetParam() == "cn" ? "眼下没有别的商品出售" : "Nothing else is on sale just now"));
}

}

namespace {

constexpr int kDuelScroll = 620001;
constexpr int kBookPageChance = 10009, kGroveBook = 1;
/// Strong enough for the first layer's packs.
constexpr int kPageFinders = 10;
constexpr int kMostFightsOnTheWay = 6;

bool isDuelInvitation(const Ref<const OnlineChat::Message>& message) {
    return OnlineChat::typeOf(*message) == OnlineChat::TYPE::BATTLE;
}

/// Past the tutorial and into the abyss, so that the camp shows the chat strip; a party of that level.
void readyForChat(standin::Account& player, const std::string& name, int level) {
    player.state<proto::userInfo>().nickname = name;
    GameFixture::hireParty(player, level);
    standin::reachLayer(player, 1, 1);
}

TEST_P(WholeGameJourney, AChatDuelPostedByASecondPlayerIsTakenUp) {
    readyForChat(account(), "Ada", 30);
    standInCamp();
    // Bob plays in a process of his own, in Chinese, and posts a duel with his scroll.
    ClientProcess bob(*this, ClientProcess::secondPlayer("bob"));
    standin::Account& bobsAccount = standin::channelAccount(server(), "bob");
    readyForChat(bobsAccount, "Bob", 1);
    standin::grant(bobsAccount, {{kDuelScroll, 1}});
    bob.standInCamp();
    bob.tap("frame_main_bard.bg");
    bob.settle();
    bob.tap("frame_chat_solo.bt_battle");
    bob.settle();
    ASSERT_EQ(bob.topPopUp(), "pop_notice");
    bob.tap("pop_notice.confirm_pb_1");
    bob.settle();
    ASSERT_EQ(standin::held(bobsAccount, kDuelScroll), 0);

    open("frame_main_bard.bg", "frame_chat_solo");
    ASSERT_TRUE(waitUntil([] {
        const auto list = UIManager::findComponent("frame_chat_solo.flag_list").as<LIST_chat>();
        return list && std::ranges::any_of(list->items(), isDuelInvitation);
    }));
    picture("chat_duel");
    tap(rowWhere<LIST_chat::Item>("frame_chat_solo.flag_list", isDuelInvitation) + ".bt_battle");
    ASSERT_TRUE(reachesScene("ArenaScene"));
    settle();
    ASSERT_EQ(topPopUp(), "frame_arena_prepare");
    tap("frame_arena_prepare.bt_start");
    ASSERT_TRUE(
        waitUntil([this] { return isShown("frame_chat_win_s") || isShown("frame_chat_lose_s"); }, kLongestFight));
    EXPECT_TRUE(isShown("frame_chat_win_s")) << "a party of thirty beats a party of one";
    picture("chat_duel_result");
    EXPECT_EQ(requests<proto::chat_battle_over>().size(), 1U);
    // A like for the loser's fight, and back to the camp.
    tap("frame_chat_win_s.bt_like");
    ASSERT_TRUE(reachesScene("DungeonScene"));
    EXPECT_EQ(bobsAccount.state<proto::chatDuelAccount>().likes, 1);
}

TEST_P(WholeGameJourney, ABooksPageFoundInARun) {
    proto::bookInfo notes{.base_id = kGroveBook, .reward_already = 0, .create_time = 1};
    notes.record[1] = 0b011; // two of its three pages
    account().state<proto::bookState>().books = std::vector{notes};
    furnishLayers(kBookPageChance);
    hireVeterans(kPageFinders);
    standInCamp();
    openAbyssMap();
    tap(rowWhere<InfoDungeon::Entrance>("frame_abyss.flag_list",
                                        [](const InfoDungeon::Entrance& entrance) {
                                            return entrance.csv.integer("layer") == 1 && !entrance.isAkasa;
                                        }) +
        ".bg");
    settle();
    awaitMap([&] { tap("frame_abyss_prepare.bt_enter"); });
    // Towards the page, winning each fight that a pack on the way starts.
    const MapEventRef page = MapEventManager::getEventByTagOne("chance");
    const std::function<bool()> atThePage = [&] {
        const Ref<Npc> npc = Npc::getByEvent(page->index);
        const auto ring = FRAME_dungeon::instance->npcUI.lock().as<NAV_base>();
        return npc && !Player::current->moving && ring && ring->npc == npc;
    };
    for (int fights = 0; !atThePage(); ++fights) {
        ASSERT_LT(fights, kMostFightsOnTheWay);
        walkTo(MapEventManager::getEventCenter(page), atThePage);
        if (Map::current->isBattle() || Map::current->isBattlePrepare()) winBattle();
    }
    settle();
    tap(ringButton());
    ASSERT_TRUE(waitUntil([&] { return isShown("pop_aside"); })) << "the book's narration";
    EXPECT_TRUE(InfoBook::getProgress(kGroveBook).complete);
    picture("book_page");
}

}
