// The bard's stories come from the abyss: a pack with an elite or a boss, once beaten, is told to other players.
#include "base/json.h"
#include "base/value.h"
#include "driver/run_fixture.h"
#include "model/bard/info_bard.h"
#include "model/dungeon/info_dungeon.h"
#include "proto/bard.h"
#include "proto/user.h"
#include "runtime/csv_parser.h"
#include "standin/dungeon.h"
#include "world/map/map_event_manager.h"

#include <gmock/gmock.h>

namespace {

// The row of the "monster" sheet that the story names must hold this number in its "class" column.
constexpr int kEliteClass = 11;
/// A pack of an elite with its guard.
constexpr const char* kElitePack = "id=4";
constexpr int kChance = 10006;

class WildJourneyBard : public RunFixture {};

TEST_F(WildJourneyBard, AnEliteSlainInTheAbyssBecomesAStoryThatNamesThePlayer) {
    // The nickname is set before the run starts, because the story built after the fight is
    // checked for it twice: as "name" in the pack and as hex in the told text.
    account().state<proto::userInfo>().nickname = "Ada";
    furnishLayers(kChance, kElitePack);
    hireVeterans(10);
    standInCamp();
    openAbyssMap();
    settle();
    tap(rowShowing("frame_abyss.flag_list", "flag_name", "密林入口") + ".bg");
    settle();
    awaitMap([&] { tap("frame_abyss_prepare.bt_enter"); });
    // The id is read while the run is open and kept as text, so the story's integer "dunID" has to
    // go through to_string before the two can be compared.
    const std::string dungeon = *standin::openRun(account()).run->dungeon_id;
    // With no deed before the fight, the size of one further down can only come from this pack.
    EXPECT_TRUE(server().world().state<proto::bardTales>().deeds->empty());

    const MapEventRef pack = MapEventManager::getEventByTagArray("monster").front();
    engage(pack);
    winBattle();
    // The fight is over for the map once the event's fin is no longer zero; the deeds are read
    // only after that and a further settle().
    ASSERT_TRUE(waitUntil([&] { return InfoDungeon::getEventInfo(pack->index)->fin != 0; }));
    settle();

    const auto& deeds = *server().world().state<proto::bardTales>().deeds;
    ASSERT_EQ(deeds.size(), 1U) << "one story for the pack";
    const proto::bardDeed& deed = deeds.front();
    EXPECT_EQ(deed.owner, account().id());
    EXPECT_EQ(deed.story->type, InfoBard::TYPE::ELITE);
    const Value told = Json::decode(*deed.story->pack);
    EXPECT_EQ(told["name"].text(), "Ada");
    EXPECT_EQ(std::to_string(told["dunID"].integer()), dungeon) << "the abyss row of the run";
    // The pack holds a guard beside the elite, so the monster id is looked up in the sheet to show
    // that the story is about the elite.
    EXPECT_EQ(CsvParser::getCsvData("monster", told["monID"].integer()).integer("class"), kEliteClass);

    const InfoBard::Story story{.id = *deed.story->id,
                                .type = static_cast<int>(*deed.story->type),
                                .seed = *deed.story->seed,
                                .pack = *deed.story->pack};
    const std::optional<std::string> text = InfoBard::parseLong(story);
    ASSERT_TRUE(text) << "the bard can tell it";
    // The name is written as the hex of its bytes: A is 41, d is 64 and a is 61, so "Ada" becomes
    // 416461.
    EXPECT_THAT(*text, testing::HasSubstr("[plain=416461]")) << "the name, as a piece of plain text";
    EXPECT_THAT(*text, testing::HasSubstr(CsvParser::getCsvData("monster", told["monID"].integer()).text("name")));
}

}
