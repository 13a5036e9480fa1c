// A newcomer's visit to every mode of the game, reached from the camp's own buttons and rings by touches alone, in
// both languages. Each case is one stretch of the game and starts from a new account. Where play would take hours
// (abyss layers, building levels, a pet, a card), the account is raised before the login by what the stand-in's own
// developer requests do (`gm_set_abyss`, `gm_building_level`, `gm_drop_item` ...); the rest is played.

#include "base/json.h"
#include "driver/run_fixture.h"
#include "engine/desktop_store.h"
#include "engine/input.h"
#include "model/abyss/info_abyss_gift.h"
#include "model/arena/info_arena.h"
#include "model/building/info_building.h"
#include "model/card/info_card.h"
#include "model/core/info_core.h"
#include "model/dungeon/dungeon_where.h"
#include "model/home/info_home.h"
#include "model/item/info_item.h"
#include "model/mail/info_mail.h"
#include "model/user/info_user.h"
#include "proto/abyss.h"
#include "proto/dungeon.h"
#include "proto/hero.h"
#include "proto/mail.h"
#include "runtime/global.h"
#include "runtime/localization.h"
#include "standin/artifact.h"
#include "standin/building.h"
#include "standin/card.h"
#include "standin/dungeon.h"
#include "standin/item.h"
#include "standin/mail.h"
#include "standin/pet.h"
#include "standin/sigil.h"
#include "ui/pop_manager.h"
#include "view/gacha/frame_gacha.h"
#include "view/hero/hero_screen_lists.h"
#include "view/shop/frame_any_shop.h"
#include "view/td/td_scene.h"
#include "view/wild/frame_wild.h"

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

class WholeGameJourney : public RunFixture, public testing::WithParamInterface<std::string> {
protected:
    void SetUp() override {
        RunFixture::SetUp();
        setLanguage(GetParam());
    }

    /// What the stand-in's `gm_set_abyss` does: the player has cleared so many layers, and reached that level.
    void raiseToLayer(int layer, int level = kTopAbyssLevel) { standin::reachLayer(account(), layer, level); }

    /// What `gm_set_hero` does: the first hero is a knight of that level, far enough for an artifact.
    void promoteTheWarrior(int level) {
        proto::heroInfo& hero = account().state<proto::heroState>().heroes.edit().at(0);
        hero.base_id = kKnight;
        hero.level = level;
    }

    void picture(const std::string& name) {
        settle();
        shot(fmt::format("whole_game_{}_{}", name, GetParam()));
    }

    /// Taps it, and expects that screen on top.
    void open(const std::string& path, const std::string& screen) {
        tap(path);
        settle();
        ASSERT_EQ(topPopUp(), screen) << "after a tap on " << path;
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
    standin::addSigil(account(), standin::rollSigil(account(), kFlameSigil, 1, 1));
    standInCamp();

    open("frame_dungeon.bottomUI.bt_pet", "frame_team_pet");
    picture("pet_team");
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
    closeTop();
    ASSERT_EQ(topPopUp(), "frame_hero");
    tap(heroTab(BagTabKind::Artifacts));
    settle();
    open(rowOfRecord("frame_hero.flag_bag_list", horn) + ".bg", "frame_artifact");
    picture("artifact");
    closeAll();

    walkUpTo(kSigilAltar);
    open("frame_dungeon.nav_sigil.button_1", "frame_sigil");
    picture("sigils");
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
/// The wild map's spot whose first star is the first defence stage.
constexpr const char* kDefenceSpot = "wood_3";
/// As long as an arena fight or a core wave of a small party may last.
constexpr double kLongestFight = 80, kLongestWave = 240;

TEST_P(WholeGameJourney, AnArenaFightFromItsRing) {
    standin::setBuildingLevel(account(), InfoBuilding::TAG::ARENA, 1);
    hireParty(10);
    raiseToLayer(10);
    standInCamp();
    walkUpTo(kArena);
    open("frame_dungeon.nav_arena.button_1", "frame_arena");
    picture("arena");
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
    open(rowWhere<Row>("frame_rmb_shop.flag_zuan_list", [](const Row& row) { return row.id() == kFirstDiamondPack; }) +
             ".bt_buy",
         "pop_reward");
    EXPECT_EQ(InfoItem::getNum(kDiamond), diamonds + 120) << "the first purchase is doubled";
    EXPECT_EQ(standin::held(account(), kDiamond), InfoItem::getNum(kDiamond));
}

TEST_P(WholeGameJourney, ThePassFromTheTaskStrip) {
    standInCamp();
    open("frame_dungeon.mainTaskUI.bt_bp", "frame_bp");
    picture("pass");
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

TEST_P(WholeGameJourney, NarakaFromTheAbyssGate) {
    raiseToLayer(kNarakaLayer);
    hireVeterans(30);
    standInCamp();
    walkUpTo(kAbyssGate);
    open("frame_dungeon.nav_abyss.button_4", "frame_naraka");
    picture("naraka");
    global.ignore = true;
    awaitMap([this] { tap("frame_naraka.enter_pb"); });
    EXPECT_EQ(InfoDungeon::getStage().type, InfoDungeon::STAGE_TYPE::NARAKA_PREPARE);
    picture("naraka_prepare");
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
    standInCamp();
    tap("frame_dungeon.bottomUI.bt_wild");
    settle();
    ASSERT_TRUE(FRAME_wild::ui());
    picture("wild");
    tap(rowWhere<std::pair<std::string, FRAME_wild::Spot>>(
            "frame_wild.left.flag_list", [](const auto& item) { return item.first == kDefenceSpot; }) +
        ".bg");
    settle();
    ASSERT_EQ(topPopUp(), "pop_spot");
    EXPECT_FALSE(isShown("pop_spot.flag_growth")) << "a defence spot grows nothing";
    picture("defence_spot");
    tap("pop_spot.bt_start");
    ASSERT_TRUE(waitUntil([] { return TdScene::tdUI.lock() != nullptr; }));
    settle();
    ASSERT_EQ(topPopUp(), "frame_td_prepare");
    picture("defence_prepare");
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
