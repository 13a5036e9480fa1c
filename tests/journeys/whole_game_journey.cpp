// A newcomer's visit to every mode of the game, reached from the camp's own buttons and rings by touches alone, in
// both languages. Each case is one stretch of the game and starts from a new account. Where play would take hours
// (abyss layers, building levels, a pet, a card), the account is raised before the login by what the stand-in's own
// developer requests do (`gm_set_abyss`, `gm_building_level`, `gm_drop_item` ...); the rest is played.

#include "driver/run_fixture.h"
#include "model/abyss/info_abyss_gift.h"
#include "model/building/info_building.h"
#include "model/card/info_card.h"
#include "model/item/info_item.h"
#include "model/mail/info_mail.h"
#include "proto/abyss.h"
#include "proto/dungeon.h"
#include "proto/hero.h"
#include "proto/mail.h"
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
#include "view/hero/hero_screen_lists.h"
#include "view/shop/frame_any_shop.h"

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
