// The arena's team view, formation editor and copy cards, played by touch in the camp.

#include "base/json.h"
#include "driver/game_fixture.h"
#include "model/arena/arena_copy.h"
#include "proto/card.h"
#include "proto/equip.h"
#include "proto/online.h"
#include "proto/pet.h"
#include "standin/arena_copy.h"
#include "standin/card.h"
#include "standin/equip.h"
#include "standin/hero.h"
#include "view/arena/frame_arena_look.h"

#include <gmock/gmock.h>

namespace {

constexpr int kFox = 200010, kTurtle = 200020, kOwl = 200030;
constexpr int kRatCard = 5001;
constexpr int kSword = 211003;

class ArenaFormationJourney : public GameFixture {
protected:
    /// A party of three with a sword and a card on the first hero, and three pets in the pet team.
    void prepareTeam() {
        hireParty(20);
        const auto team = standin::teamOf(account());
        proto::equipInfo sword = standin::rollEquip(account(), kSword);
        sword.hero_id = team.at(0).id;
        standin::grantEquip(account(), sword);
        proto::cardInfo card = standin::rollCard(account(), kRatCard);
        card.hero_id = team.at(0).id;
        card.pos = 1;
        standin::addCard(account(), card);
        int pos = 0;
        for (const int kind : {kFox, kTurtle, kOwl}) {
            account().state<proto::petState>().list.edit().push_back(
                {.id = 9000 + pos, .base_id = kind, .level = 5, .quality = 1, .pos = pos + 1});
            ++pos;
        }
    }

    void playTeamView(const std::string& suffix);

    /// The team as a look at the account would show it.
    proto::campTeam storedTeam() {
        const Value copy = standin::currentTeamCopy(account());
        return {
            .copy = Json::encode(copy), .hero_name = standin::heroNamesOf(copy), .pet_name = standin::petNamesOf(copy)};
    }
};

/// Opens a stored team in the team view, turns the ring, and visits the pets.
void ArenaFormationJourney::playTeamView(const std::string& suffix) {
    prepareTeam();
    standInCamp();
    FRAME_arena_look::open(storedTeam());
    settle();
    const auto look = find("frame_arena_look").as<FRAME_arena_look>();
    ASSERT_EQ(look->cells().size(), 3U);
    EXPECT_EQ(look->cells()[0]->getScale(), 1);
    shot("arena_look_heroes" + suffix);

    // A flick to the left brings the next hero to the front.
    const auto front = look->cells()[0]->getScreenBox().center();
    drag(front, front + engine::Vec2{-400, 0}, 0.3);
    ASSERT_TRUE(waitUntil([&] { return look->ring().isAtRest(); }));
    EXPECT_NEAR(look->cells()[1]->getScale(), 1, 1e-9) << "the ring turned by one panel";
    settle();
    shot("arena_look_turned" + suffix);

    tap("frame_arena_look.flag_tag_list[2].unselected");
    settle();
    ASSERT_EQ(look->cells().size(), 3U);
    EXPECT_EQ(look->cells()[0]->getScale(), 1) << "a tab starts with its first panel in front";
    shot("arena_look_pets" + suffix);
    tap("frame_arena_look.panel[1].flag_tag_list[2].unselected");
    settle();
    shot("arena_look_talents" + suffix);
}

TEST_F(ArenaFormationJourney, TheTeamViewTurnsItsRingOfCopyCards) {
    playTeamView("");
}

TEST_F(ArenaFormationJourney, TheTeamViewInEnglish) {
    setLanguage("en");
    playTeamView("_en");
    EXPECT_TRUE(showsNoChinese());
}

}
