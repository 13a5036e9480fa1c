// Buildings, pets, the codex and mirror skills, against the stand-in.

#include "base/zlib.h"
#include "driver/game_fixture.h"
#include "model/building/info_building.h"
#include "model/caution.h"
#include "model/hero/info_hero.h"
#include "model/item/info_item.h"
#include "model/manual/info_manual.h"
#include "model/manual/info_manual_monster.h"
#include "model/mirror/info_mirror.h"
#include "model/pet/info_pet.h"
#include "model/tavern/info_tavern.h"
#include "proto/artifact.h"
#include "proto/equip.h"
#include "runtime/csv_parser.h"
#include "runtime/notify.h"
#include "standin/building.h"
#include "standin/equip.h"
#include "standin/hero.h"
#include "standin/item.h"
#include "standin/pet.h"

#include <gmock/gmock.h>

namespace {

using namespace InfoBuilding::TAG;
using testing::Contains;
using testing::ElementsAre;
using testing::Not;
using Items = std::vector<ItemCount>;

constexpr int kGold = 100100, kTimber = 100700, kStone = 100600, kCrystal = 100300, kCharter = 600001;
constexpr int kSignboard = 612011, kGildedSignboard = 612012, kDoorbell = 612031, kCask = 612041;
// The later forms of a species follow its first id: getJobTree() gives kFox, kFox + 1 and kFox + 2
// for one fox, so the tests write an evolved pet as an offset from these.
constexpr int kFox = 200010, kTurtle = 200020, kOwl = 200030, kHoneyCake = 510003;
constexpr int kStardust = 520000, kFoxSpirit = 520001, kApple = 520101, kClaws = 530011, kSteelClaws = 530012;
constexpr int kHourglass = 400103, kPeakCrystal = 400104;

/// The account starts with no items and an empty codex.
class BuildingJourneyModels : public GameFixture {
protected:
    // Call this before give(), since it replaces the whole item state. The codex test calls it
    // after adding its units, so that no entry made along the way is left in the codex.
    void begin() {
        account().state<proto::itemState>() = {};
        account().state<proto::manualState>() = {};
    }

    void give(const Items& items) { standin::grant(account(), items); }
    void answered() { settle(); }
    // The refusals are kept in the order they arrive and are not cleared within a test, so a check
    // of the whole list also shows that no earlier call with this handler was refused. The handler
    // holds the fixture by pointer and must not outlive it.
    OnError noteRefusal() {
        return [this](const std::string& err) { refusals.push_back(err); };
    }

    /// With the fields of `more`, in a menagerie of the top level.
    PetId addPet(int baseID, int quality, const proto::petInfo& more = {}) {
        standin::setBuildingLevel(account(), PET, *InfoBuilding::getBuildingMaxLevel(PET));
        const PetId id = standin::addPet(account(), baseID, quality);
        proto::merge(standin::petOf(account(), id), more);
        return id;
    }

    // Puts a small sheet in the place of the game's own, packed as a zlib stream; the first row of
    // the text names the columns. The tests call it before logIn(), ahead of the first use of the
    // sheet.
    void provideSheet(const std::string& name, std::string_view text) {
        provideFile("res/data/" + name + ".csv", Zlib::compress(text, Zlib::Framing::Wrapped));
    }

    std::vector<std::string> refusals;
};

TEST_F(BuildingJourneyModels, ABuildingRisesForItsMaterialsAndARefusalChangesNothing) {
    begin();
    give({{kTimber, 45}, {kGold, 250}});
    logIn();
    std::vector<int> raised;
    notify::safeRegister(scene().get(), InfoBuilding::kLevelUp, [&](int tag) { raised.push_back(tag); });

    // The tavern builds itself, so it is paid for from level 1.
    EXPECT_EQ(InfoBuilding::getBuildingLevel(TAVERN).stored, 0);
    EXPECT_EQ(InfoBuilding::getBuildingLevel(TAVERN).effective, 1);
    EXPECT_EQ(InfoHero::count().max, 8);
    // The tavern's rows are numbered by level: row 200 is level 0, as the end of this test shows,
    // so 202 is level 2, reached by the rise below.
    EXPECT_FALSE(InfoBuilding::getBuildingFin(202));
    EXPECT_TRUE(InfoBuilding::checkLvupResource(TAVERN));
    const auto progress = InfoBuilding::getProgressByMat(kTimber);
    // The 45 timber held over the 30 that the tavern's next level takes: 45 / 30 = 1.5.
    EXPECT_EQ(progress.best, 1.5);
    EXPECT_EQ(progress.entries.back().tag, FARM);
    EXPECT_TRUE(progress.entries.back().isEmpty);

    InfoBuilding::levelup(TAVERN);
    answered();
    EXPECT_THAT(raised, ElementsAre(TAVERN));
    EXPECT_EQ(InfoHero::count().max, 12);
    EXPECT_TRUE(InfoBuilding::getBuildingFin(202));
    EXPECT_FALSE(InfoBuilding::checkLvupResource(TAVERN));

    // The first rise left too little for another, so this one must be refused. The level and the
    // amounts below are read after it, to show that the refusal took nothing.
    InfoBuilding::levelup(TAVERN, {}, noteRefusal());
    answered();
    EXPECT_EQ(refusals.size(), 1u);
    EXPECT_EQ(InfoBuilding::getBuildingLevel(TAVERN).effective, 2);
    // 45 - 30 timber and 250 - 200 gold: the price of one rise, paid once.
    EXPECT_EQ(InfoItem::getNum(kTimber), 15);
    EXPECT_EQ(InfoItem::getNum(kGold), 50);
    EXPECT_EQ(InfoBuilding::getBuildingData(TAVERN, 0).current.id(), 200);
    EXPECT_FALSE(InfoBuilding::getBuildingLevel(ABYSS));
}

TEST_F(BuildingJourneyModels, PermitsOpenSitesAndGuidesRestADay) {
    // Set before logIn(), as the keeper's introductions are switched on by the fixture and the
    // lists below depend on them.
    introducesBuildings = true;
    begin();
    give({{kStone, 120}, {kGold, 2000}});
    logIn();
    // The tavern is missing here because it stands at level 1 by itself, and the arena because its
    // charter is not held yet. The order is checked too.
    EXPECT_THAT(InfoBuilding::getNewBuildList(), ElementsAre(FURNACE, VETERAN, PET, FARM));
    InfoBuilding::levelup(ARENA, {}, noteRefusal());
    answered();
    EXPECT_THAT(refusals, ElementsAre("building_no_permit"));

    give({{kCharter, 1}});
    answered();
    EXPECT_THAT(InfoBuilding::getNewBuildList(), Contains(ARENA));
    EXPECT_THAT(InfoBuilding::getBuildGuideList(), testing::IsSupersetOf({TAVERN, ARENA}));

    InfoBuilding::setGuided({TAVERN, ARENA});
    answered();
    const auto sent = requests<proto::building_guide>().at(0).tag_arr;
    // The tavern, which builds itself, is reported with the auto mark. For the arena the field is
    // absent altogether, not sent as zero.
    EXPECT_EQ(sent.at(0).auto_, 1);
    EXPECT_FALSE(sent.at(1).auto_.has());
    EXPECT_THAT(InfoBuilding::getBuildGuideList(), Not(Contains(ARENA)));

    // A day is 86400 seconds, so this stamp lies 10 seconds past the rest and the arena is due
    // again. A stamp of less than a day would keep it off the list.
    push(proto::building_sync{.list =
                                  std::vector<proto::buildingInfo>{{.tag = ARENA, .guided = account().now() - 86410}}});
    answered();
    EXPECT_THAT(InfoBuilding::getBuildGuideList(), Contains(ARENA));
}

TEST_F(BuildingJourneyModels, PlugInsSitInOpenSlotsOneOfAClassAndChangeThePrices) {
    begin();
    give({{kSignboard, 1}, {kGildedSignboard, 1}, {kCask, 1}, {kGold, 80}});
    standin::setBuildingLevel(account(), TAVERN, 3);
    logIn();
    std::vector<int> listed;
    // An item that is not held is noted with a minus sign, so one list checks both order and
    // possession. Of the two signboards the gilded one alone is listed, as they are of one class;
    // the doorbell is not held and comes last.
    for (const auto& entry : InfoBuilding::getPlusList(TAVERN))
        listed.push_back(entry.exist ? entry.itemID : -entry.itemID);
    EXPECT_THAT(listed, ElementsAre(kGildedSignboard, kCask, -kDoorbell));
    EXPECT_EQ(InfoBuilding::getAllPlusItems(), (Items{{kGildedSignboard, 1}, {kCask, 1}}));
    // The third slot opens at building level 5, so it is still shut in this tavern of level 3.
    // There is no fourth slot, which reads as 0.
    EXPECT_EQ(InfoBuilding::getPlusOpen(TAVERN, 3), 5);
    EXPECT_EQ(InfoBuilding::getPlusOpen(TAVERN, 4), 0);

    InfoBuilding::setPlus(TAVERN, 1, kSignboard);
    answered();
    // Slot 1 holds the plain signboard while the gilded one is still in the bag, so a better item
    // of the class is at hand.
    EXPECT_TRUE(InfoBuilding::isPlusLvup(TAVERN, 1));
    InfoBuilding::setPlus(TAVERN, 2, kGildedSignboard);
    answered();
    EXPECT_THAT(takeToasts(), ElementsAre("移除同类插件"));
    InfoBuilding::setPlus(TAVERN, 3, kCask);
    answered();
    // The gilded signboard in slot 2 pushed the plain one out of slot 1, which stays in the list
    // as 0 so that the slots keep their places. The cask did not go into slot 3, which is shut.
    EXPECT_THAT(InfoBuilding::getPlus(TAVERN).items, ElementsAre(0, kGildedSignboard));
    EXPECT_EQ(InfoBuilding::getPlus(TAVERN).max, 3);
    EXPECT_DOUBLE_EQ(InfoTavern::getProbs().chances.front().prob, 0.02);

    // A hero of 100 gold now costs 80.
    InfoBuilding::setPlus(TAVERN, 1, kCask);
    answered();
    InfoTavern::hire(1, InfoTavern::getHeroData(1)->hash);
    answered();
    EXPECT_EQ(InfoHero::count().owned, 1);
    // The 80 gold would not have paid the full price; it covers the lowered one exactly, so both
    // the hire and the empty purse prove the cask's effect.
    EXPECT_EQ(InfoItem::getNum(kGold), 0);
}

TEST_F(BuildingJourneyModels, APetIsFedEvolvedRaisedDressedAndReleased) {
    begin();
    const PetId id = addPet(kFox, 2, {.level = 19});
    give({{kHoneyCake, 2}, {kStardust, 8}, {kFoxSpirit, 2}, {kApple, 1}, {kClaws, 1}, {kSteelClaws, 1}});
    logIn();
    // This reference is taken once and read after each change below: the model updates the held
    // pet in place, so it shows the new form, name and quality without another lookup.
    const PetRef fox = InfoPet::getPet(id);
    EXPECT_EQ(InfoPet::getTransferMats(*fox), (Items{{kStardust, 5}, {kFoxSpirit, 2}}));
    InfoPet::transfer(id, {}, noteRefusal());
    answered();
    // Level 19 is one feeding short of the evolution. The materials were in hand, so the level
    // alone stood in the way, and the same call passes after the honey cakes.
    EXPECT_THAT(refusals, ElementsAre("pet_level_low"));

    // Starts at 0 so that the 1 below can only come from the notice that the feeding hit the level
    // cap.
    int cappedBy = 0;
    notify::safeRegister(scene().get(), InfoPet::kAddExp, [&](const auto& gain) { cappedBy = gain.max_type; });
    InfoItem::use(kHoneyCake, 2, {}, id);
    answered();
    EXPECT_EQ(cappedBy, 1);
    InfoPet::transfer(id);
    answered();
    EXPECT_EQ(InfoPet::getName(*fox), "火狐");
    EXPECT_EQ(InfoPet::getExp(*fox).shownLevel, 1);
    EXPECT_EQ(InfoPet::getExp(*fox).shownLevelMax, 31);
    EXPECT_EQ(InfoPet::getExp(*fox, 2).shownLevelMax, 1);

    // The evolution would have cost three more stardust at the higher quality, and the same in spirits.
    proto::petInfo raised = *fox;
    raised.quality = 3;
    EXPECT_EQ(InfoPet::getQualityUpMats(*fox, raised), (Items{{kApple, 1}, {kStardust, 3}}));
    // These calls go out in a row and are answered together, so their order matters: the second
    // claws replace the first, which return to the bag, and the lock is on before the dismissal,
    // which is refused for it.
    InfoPet::qualityUp(id);
    InfoPet::equipon(kClaws, id);
    InfoPet::equipon(kSteelClaws, id);
    InfoPet::setName(id, "阿火");
    InfoPet::lock(id);
    InfoPet::dismiss(id, {}, noteRefusal());
    answered();
    EXPECT_EQ(InfoManual::getDataPet(kFox)->quality, 3);
    EXPECT_THAT(InfoPet::getEquipListOnPet(id), ElementsAre(kSteelClaws));
    EXPECT_EQ(InfoItem::getNum(kClaws), 1);
    EXPECT_EQ(InfoPet::getEquipScore(kSteelClaws), 16);
    EXPECT_EQ(InfoPet::getName(*fox), "阿火");
    EXPECT_EQ(refusals.back(), "pet_in_use");

    // A second lock() takes the lock off again. The dismissal then passes although the pet still
    // wears its claws, and these come back to the bag.
    InfoPet::lock(id);
    InfoPet::dismiss(id);
    answered();
    EXPECT_FALSE(InfoPet::getPet(id));
    // Of the 8 stardust, 5 went on the evolution and 3 on the quality, which left none: the 5
    // counted here come from the release.
    EXPECT_EQ(InfoItem::getNum(kStardust), 5);
    EXPECT_EQ(InfoItem::getNum(kSteelClaws), 1);
}

TEST_F(BuildingJourneyModels, PetsFuseSwapAndClimbThePeak) {
    begin();
    const proto::petInfo even{.hp_seed = 100, .atk_seed = 100, .def_seed = 100};
    const PetId fox = addPet(kFox, 2, even);
    const PetId better = addPet(kFox + 1, 2, {.level = 30, .hp_seed = 0, .atk_seed = 60000, .def_seed = 0});
    // This pet and the next two must not be offered for the fusion: it has no seed above the fox's
    // own, the next is of another quality, and the last is locked.
    addPet(kFox + 1, 2, even);
    addPet(kFox, 3, {.hp_seed = 60000});
    addPet(kFox, 2, {.locked = 1, .hp_seed = 60000});
    const PetId turtle = addPet(kTurtle + 2, 2, {.level = 296});
    give({{kGold, 600}, {kHourglass, 8}, {kPeakCrystal, 1}, {kStardust, 20}});
    logIn();
    const PetRef pet = InfoPet::getPet(fox);
    EXPECT_THAT(InfoPet::getSynthListFor(*pet), ElementsAre(InfoPet::getPet(better)));

    InfoPet::synth(fox, better);
    answered();
    EXPECT_FALSE(InfoPet::getPet(better));
    // The fox keeps its identity and takes the better of each value: the form and level of the pet
    // consumed, the attack seed of 60000 over 100, and its own health seed of 100 over 0.
    EXPECT_EQ(std::tuple(*pet->base_id, *pet->level, *pet->hp_seed, *pet->atk_seed),
              std::tuple(kFox + 1, 30, 100, 60000));
    EXPECT_EQ(InfoPet::getAttrRank(*pet, "atk").color, InfoHero::getQualityColor(4));
    EXPECT_EQ(InfoPet::getGrowthValue(*pet, "hp"), 0.97);

    InfoPet::exchange(fox, turtle);
    answered();
    // The two trade their stages and keep their species: the turtle goes back from its third form
    // to its second, and the fox now shows three stars.
    EXPECT_EQ(InfoPet::getPet(turtle)->base_id, kTurtle + 1);
    EXPECT_EQ(InfoPet::getJobTree(pet->base_id), (std::vector{kFox, kFox + 1, kFox + 2}));
    EXPECT_EQ(InfoPet::getStar(*pet).count, 3);
    EXPECT_EQ(InfoPet::getJoblevel(*pet, 20), 1);

    InfoPet::peakUp(fox);
    InfoPet::passiveUp(fox);
    // The handler is given to this call alone. That the one before it passed is seen from the
    // passive level of 1.
    InfoPet::passiveUp(fox, {}, noteRefusal());
    answered();
    EXPECT_EQ(InfoPet::getStar(*pet).type, InfoHero::STAR_TYPE::PEAK);
    EXPECT_EQ(InfoPet::getExp(*pet).shownLevelMax, 5);
    EXPECT_EQ(pet->passive_level, 1);
    EXPECT_THAT(refusals, ElementsAre("pet_level_low"));

    InfoPet::sell({turtle});
    answered();
    EXPECT_EQ(InfoItem::getNum(kStardust), 3);
}

TEST_F(BuildingJourneyModels, TheBenchGivesOneTalentForEachSpeciesAndBadPushesHarmNothing) {
    begin();
    const PetId active = addPet(kTurtle, 1, {.pos = 1, .passive_level = 1});
    const PetId weak = addPet(kFox, 1, {.pos = 2, .passive_level = 1});
    // Shares its species with the weaker fox in place 2. It must lead the talents although its
    // place comes later.
    const PetId strong = addPet(kFox + 1, 5, {.level = 40, .pos = 3, .passive_level = 2});
    logIn();
    const auto buffs = InfoPet::getPassiveBuff();
    ASSERT_EQ(buffs.size(), 2u);
    EXPECT_EQ(buffs[0].petInfo->id, strong);
    EXPECT_EQ(std::tuple(buffs[1].buffData.id, buffs[1].buffData.target), std::tuple(1034, 2));

    // Place 1 is out from the start, so this call sends nothing, and the single request counted
    // below belongs to place 3.
    InfoPet::setPet(1);
    InfoPet::setPet(3);
    answered();
    EXPECT_THAT(requestNames(), testing::Contains("quick_slots_set_pet").Times(1))
        << "the pet that is out already is not sent for";
    EXPECT_EQ(InfoPet::getPassiveBuff().at(0).petInfo->id, active);

    // A push with one field, a removal of what is not held, and a pet without a row.
    push(proto::pet_sync{.list = std::vector<proto::petInfo>{{.id = weak, .pos = 0}, {.id = 999, .base_id = 1}}});
    push(proto::pet_sync_remove{.list = std::vector<std::int64_t>{12345}});
    answered();
    // The push carried the position and no talent level, which must keep its old value: a push is
    // merged field by field, not put in place of the pet. The pet with the unknown base id does
    // not join the team.
    EXPECT_EQ(InfoPet::getPet(weak)->passive_level, 1);
    EXPECT_THAT(InfoPet::getTeam(), ElementsAre(InfoPet::getPet(active), InfoPet::getPet(strong)));
    EXPECT_EQ(InfoPet::getLevelForPos(3), 3);
    EXPECT_EQ(InfoPet::getLevelForPos(4), 5);
}

TEST_F(BuildingJourneyModels, TheCodexRecoversWhatItLacksAndPaysItsBonuses) {
    using namespace InfoManual::TYPE;
    addPet(kFox + 1, 1);
    addPet(kFox, 4);
    addPet(kOwl, 0);
    standin::addHero(account(), standin::rollHero(account(), 101));
    standin::grantEquip(account(), standin::rollEquip(account(), 211003));
    begin();
    // The codex knows the fox at quality 1 while one of quality 4 is held, and knows nothing of
    // the owl, the hero or the sword. The recovery has both a stale entry and absent ones to mend.
    account().state<proto::manualState>().entries = {
        {{.type = InfoManual::TYPE::PET, .base_id = kFox, .is_new = 0, .quality = 1}}};
    logIn();
    EXPECT_EQ(InfoManual::getAttr(), (AttrSet{{"atk", 2}, {"critical", 1}}));
    EXPECT_FALSE(InfoManual::checkNewAll());
    EXPECT_EQ(InfoManual::getPetInfo(kOwl)->quality, 4);

    InfoManual::checkRecover();
    answered();
    // The hero 5, the fox 5 and the sword 2 of attack; of the meat eaters' tiers only the second.
    EXPECT_EQ(InfoManual::getAttr(),
              (AttrSet{{"atk", 12}, {"hp", 50}, {std::string("hp_percent"), 2}, {"critical", 3}}));
    EXPECT_EQ(InfoManual::getAttrPet(), (std::vector<AttrValue>{{"hp", 10}, {"atk", 5}, {"critical", 3}}));
    // The three pets held make two entries, since the fox and its evolved form belong to one
    // species.
    EXPECT_EQ(InfoManual::count(InfoManual::TYPE::PET), (InfoManual::Count{2, 3}));

    std::string grid;
    for (const auto& cell : InfoManual::getListPetLink(3))
        grid += cell.empty ? "." : cell.line ? std::to_string(cell.count) : "p";
    // Read in rows of three: "2.." is a heading with its count, padded to the width; "pp." its two
    // pets and a blank; "0.." the next heading, with nothing collected; "p.." its one pet.
    EXPECT_EQ(grid, "2..pp.0..p..");
    EXPECT_TRUE(InfoManual::getListSpLink(2).front().allOK);
    EXPECT_EQ(InfoManual::getHeroInfo(1)->hair, "hair_sp1");
    EXPECT_TRUE(InfoManual::getListAvatar(4).front().classCSV);
    EXPECT_TRUE(InfoManual::getEquipInfo(211003)->gem[3].has());
    EXPECT_FALSE(InfoManual::getArtifactInfo(7001)->star.has());

    forgetRequests();
    // Nothing is lacking any more, so this sends no request, and the mark is the one name in the
    // list below.
    InfoManual::checkRecover();
    InfoManual::mark(WEAPON);
    answered();
    EXPECT_THAT(requestNames(), ElementsAre("manual_mark"));
    EXPECT_FALSE(InfoManual::checkNew(WEAPON));
    EXPECT_TRUE(InfoManual::checkNew(SP));
}

TEST_F(BuildingJourneyModels, ScoresDecideASharedSlotAndMeasureTheCodex) {
    begin();
    standin::addHero(account(), standin::rollHero(account(), 101));
    const PetId weak = addPet(kFox, 1, {.pos = 1});
    const PetId strong = addPet(kFox + 1, 5, {.level = 40, .pos = 1});
    const PetId other = addPet(kOwl, 1, {.pos = 1});
    logIn();
    InfoPet::autoOff();
    answered();
    // Three pets claim place 1. The strongest stays and the other two are sent off, so their
    // positions add up to 0 and the total score is the strongest pet's own.
    EXPECT_EQ(requests<proto::pet_setpos>().at(0).queue.size(), 2u);
    EXPECT_EQ(InfoPet::getPet(weak)->pos + InfoPet::getPet(other)->pos, 0);
    EXPECT_EQ(InfoPet::getScoreAll(), InfoPet::getScore(*InfoPet::getPet(strong)));

    const std::int64_t score = InfoHero::getTeamScore();
    EXPECT_GT(InfoManual::getAttrUp(InfoManual::TYPE::SP), 0);
    EXPECT_EQ(InfoManual::getAttrUp(InfoManual::TYPE::AVATAR), 0);
    // The gain is worked out by trying the team with and without the codex entries; the score read
    // before must come back unchanged, or the trial has leaked into the team.
    EXPECT_EQ(InfoHero::getTeamScore(), score);
}

TEST_F(BuildingJourneyModels, MonstersAndAffixesAreReportedOnlyWhileTheyAreNew) {
    namespace Codex = InfoManualMonster;
    // Monsters 11 and 12 share row 1 of map 1, row 2 is never met, and row 3 lies on map 2, which
    // the next sheet keeps shut with its opening at 99.
    provideSheet("manual_monster", "id,map,class,monster_1,monster_2\n1,1,1,11,12\n2,1,12,21,\n3,2,1,31,\n");
    provideSheet("abyss_terrain", "id,area_open\n1,0\n2,99\n");
    provideSheet("monster", "id,affix\n11,5:2;6\n12,6;7\n21,\n31,\n");
    logIn();
    std::vector<std::int64_t> announced;
    notify::safeRegister(scene().get(), kCautionPush, [&](const Caution& caution) { announced.push_back(caution.id); });

    // Monster 12 opens row 1 with affix 7, so 11 bare and 11 with 7 add nothing; 11 with 5 sends
    // "7,5". Monster 99 is in no row and is passed over. Monster 31 opens row 3, and its affix 0
    // counts as none.
    const std::pair<int, Cell> sightings[] = {{12, 7}, {11, {}}, {11, 7}, {11, "5"}, {99, {}}, {31, 0}};
    for (const auto& [monster, affix] : sightings) {
        Codex::meet(monster, affix);
        answered();
    }
    std::vector<std::string> sent;
    for (const auto& meet : requests<proto::manual_monster_meet>()) sent.push_back(meet.affix_arr.valueOr("none"));
    EXPECT_THAT(sent, ElementsAre("7", "7,5", "none"));
    // One notice for each row newly met, not for each monster: row 1 is announced as 11, its first
    // monster, though 12 was seen first.
    EXPECT_THAT(announced, ElementsAre(11, 31));
    // The affixes of both monsters in the row are joined: 6 is listed once, and the "5:2" of the
    // sheet is read as 5.
    EXPECT_EQ(Codex::getAffixList(1), (std::vector<Codex::Affix>{{"5", true}, {"6", false}, {"7", true}}));
    EXPECT_EQ(std::get<Codex::Header>(Codex::getList(1).front()).class_, 12);
    EXPECT_EQ(Codex::getCollectNum(2).collected, 1);
    EXPECT_EQ(Codex::getLabelList().size(), 1u);
    // Rows 1 and 3 are both new, but row 3 lies on the shut map and does not count.
    EXPECT_EQ(Codex::countRedot(), 1);

    Codex::mark({2, 1});
    answered();
    // Row 2 was asked for too, but it has not been met and is left out of the request.
    EXPECT_THAT(*requests<proto::manual_monster_mark>().at(0).id_arr, ElementsAre(1));
    EXPECT_EQ(Codex::countRedot(), 0);
}

TEST_F(BuildingJourneyModels, MeetsAwaitingTheirReplyLendTheirAffixesToTheNextOne) {
    provideSheet("manual_monster", "id,map,class,monster_1\n1,1,11,11\n");
    provideSheet("abyss_terrain", "id,area_open\n1,0\n");
    provideSheet("monster", "id,affix\n11,5;6;7;8\n");
    logIn();
    // Reads the whole log since the login, so the later check repeats the three earlier lists
    // before its own two.
    const auto sent = [this] {
        std::vector<std::string> lists;
        for (const auto& meet : requests<proto::manual_monster_meet>()) lists.push_back(meet.affix_arr.valueOr("none"));
        return lists;
    };

    // Two units of one wave join before the server's push.
    InfoManualMonster::meet(11, 5);
    InfoManualMonster::meet(11, 6);
    // Sent although it repeats the call before: with no reply yet, affix 6 is still only awaited,
    // not known.
    InfoManualMonster::meet(11, 6);
    answered();
    EXPECT_THAT(sent(), ElementsAre("5", "5,6", "5,6"));
    EXPECT_THAT(InfoManualMonster::getAffixList(1),
                ElementsAre(InfoManualMonster::Affix{"5", true}, InfoManualMonster::Affix{"6", true},
                            InfoManualMonster::Affix{"7", false}, InfoManualMonster::Affix{"8", false}));

    // A refused meet is forgotten with its reply, and the next one leaves its affix out.
    refuseNext<proto::manual_monster_meet>("busy");
    InfoManualMonster::meet(11, 7);
    answered();
    InfoManualMonster::meet(11, 8);
    answered();
    // Had the refused 7 been kept, the last list would read "5,6,7,8".
    EXPECT_THAT(sent(), ElementsAre("5", "5,6", "5,6", "5,6,7", "5,6,8"));
}

TEST_F(BuildingJourneyModels, MirrorSkillsClimbUntilTheyWaitForTheBuilding) {
    using InfoMirror::kRelicHeal;
    begin();
    give({{kCrystal, 50}});
    logIn();
    EXPECT_FALSE(InfoMirror::getCurrent(kRelicHeal));
    EXPECT_EQ(InfoMirror::getList().front().data.id(), 101);
    EXPECT_EQ(InfoMirror::countLvup(), 5);
    EXPECT_TRUE(InfoMirror::checkLvupResource(kCrystal) && !InfoMirror::checkLvupResource(kGold));

    // The three go out without waiting for replies. The first two pass, for 15 crystals together,
    // and the third asks for a higher building than the account has.
    for (const int next : {101, 102, 103}) InfoMirror::lvup(next, {}, noteRefusal());
    answered();
    EXPECT_THAT(refusals, ElementsAre("mirror_building_low"));
    EXPECT_EQ(InfoMirror::getCurrent(kRelicHeal).id(), 102);
    EXPECT_EQ(InfoItem::getNum(kCrystal), 35);
    // One fewer than at the start: the relic skill now waits for the building, though 35 crystals
    // are left.
    EXPECT_EQ(InfoMirror::countLvup(), 4);

    push(proto::mirror_sync{.list = std::vector<proto::mirrorInfo>{{.type = kRelicHeal, .level = 9}}});
    answered();
    // The pushed level 9 lies past the last row, so it is read as the top level, 5.
    EXPECT_EQ(InfoMirror::getLevel(kRelicHeal), 5);
    EXPECT_TRUE(InfoMirror::isMax(kRelicHeal, 5));
}

}
