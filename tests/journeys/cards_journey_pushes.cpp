// Records that the server pushes with numbers outside what the sheets know: the screens that show them stay whole.

#include "driver/game_fixture.h"
#include "model/artifact/info_artifact.h"
#include "model/building/info_building.h"
#include "model/card/info_card.h"
#include "model/hero/info_hero.h"
#include "model/pet/info_pet.h"
#include "model/sigil/info_sigil.h"
#include "proto/artifact.h"
#include "proto/card.h"
#include "proto/hero.h"
#include "proto/pet.h"
#include "proto/sigil.h"
#include "standin/building.h"
#include "ui/pop_manager.h"
#include "view/artifact/frame_artifact.h"
#include "view/card/frame_card.h"
#include "view/pet/frame_pet.h"
#include "view/pet/frame_team_pet.h"
#include "view/sigil/frame_sigil_hero.h"

#include <gmock/gmock.h>

#include <limits>

namespace {

constexpr std::int64_t kHuge = std::numeric_limits<std::int32_t>::max();
constexpr int kFlameSigil = 6001, kWolfCard = 5004, kHorn = 7001, kFox = 200010;

class CardsJourneyPushes : public GameFixture {
protected:
    std::int64_t firstHero() { return account().state<proto::heroState>().heroes.get().at(0).id; }

    /// Opens the screen and closes it again; gives the errors that reached the hook meanwhile.
    std::vector<std::string> shown(const std::function<void()>& open) {
        std::vector<std::string> errors = errorsDuring([&] {
            open();
            settle();
            picture();
            PopManager::closeAll();
            settle();
        });
        return errors;
    }

    void picture() { shots_.push_back(topPopUp()); }

    std::vector<std::string> shots_;
};

TEST_F(CardsJourneyPushes, SigilsWornOutsideTheBoardStayOffIt) {
    hireParty(50);
    standInCamp();
    const std::int64_t hero = firstHero();
    push(proto::sigil_sync{
        .list = std::vector<proto::sigilInfo>{
            {.id = 880001, .base_id = kFlameSigil, .quality = 1, .level = 1, .hero_id = hero, .equip_pos = 99},
            {.id = 880002, .base_id = kFlameSigil, .quality = 1, .level = 1, .hero_id = hero, .equip_pos = -1},
            {.id = 880003, .base_id = kFlameSigil, .quality = 1, .level = 1, .hero_id = 424242, .equip_pos = 1},
        }});
    settle();
    const InfoSigil::Board board = InfoSigil::getSigilList(*InfoHero::getHero(hero), true);
    EXPECT_TRUE(board.sigils.empty()) << "no position holds a sigil worn outside the board";
    EXPECT_THAT(shown([&] { FRAME_sigil_hero::open(InfoHero::getHero(hero), false); }), testing::IsEmpty());
    EXPECT_THAT(shots_, testing::ElementsAre("frame_sigil_hero"));
}

/// A level, star or id that no sheet row knows stops at the look-up of that row, as a reported error, and never
/// reaches an index unchecked. The game plays on.
TEST_F(CardsJourneyPushes, NumbersBeyondTheSheetsStopAtTheirRowsLookUp) {
    hireParty(50);
    standin::setBuildingLevel(account(), InfoBuilding::TAG::PET,
                              *InfoBuilding::getBuildingMaxLevel(InfoBuilding::TAG::PET));
    standInCamp();
    const std::int64_t hero = firstHero();
    const auto onlyLookUps =
        testing::AllOf(testing::Not(testing::IsEmpty()), testing::Each(testing::Eq("an absent sheet row was read")));

    proto::artifactInfo artifact{.id = 880021, .base_id = kHorn, .level = kHuge, .star = kHuge};
    artifact.attr[1] = "no_such_attribute";
    push(proto::artifact_sync{.list = std::vector{artifact}});
    settle();
    EXPECT_THAT(shown([&] { FRAME_artifact::open(InfoArtifact::getInfo(880021)); }), onlyLookUps);

    // Off the team: in a slot it would stop the sums of the heroes' attributes too, as a worn card does.
    proto::petInfo pet{.id = 880031, .base_id = kFox, .level = kHuge, .quality = 99, .passive_level = 99};
    pet.equip[1] = 999999;
    push(proto::pet_sync{.list = std::vector{pet}});
    settle();
    EXPECT_THAT(shown([&] { FRAME_pet::open(InfoPet::getPet(880031)); }), onlyLookUps);

    // Worn, such a card would stop every sum of its hero's attributes the same way; shown on its own, it is read by the
    // card screen alone.
    proto::cardInfo card{.id = 880011,
                         .base_id = kWolfCard,
                         .hero_id = hero,
                         .pos = 1,
                         .level = kHuge,
                         .exp = kHuge,
                         .level_limit = 99,
                         .star = 99};
    card.growth[1] = kHuge;
    EXPECT_THAT(shown([&] { FRAME_card::open(make<proto::cardInfo>(card)); }), onlyLookUps);
    frames(2);
}

}
