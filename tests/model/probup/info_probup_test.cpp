/*
 * Feeds raises of two open activities into InfoProbup and checks what getList makes of them:
 * merged over the activities, filtered by type or by activity, and sorted. The raises come in
 * through InfoProbup and the activities through InfoActv, and getList depends on both. Closing an
 * activity therefore changes the list without any new raise data.
 */
#include "driver/game_fixture.h"
#include "model/actv/info_actv.h"
#include "model/probup/info_probup.h"
#include "proto/actv.h"
#include "runtime/game_config.h"

#include <gmock/gmock.h>

namespace {

constexpr std::int64_t kDay = 86400;

class ProbupModel : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        logIn();
        const auto now = static_cast<std::int64_t>(server().now());
        std::vector<proto::actvData> list;
        std::vector<proto::actvBind> binds;
        // Both activities began a day ago and end in a day by the server's clock, so they count as
        // running until the sync below closes one.
        for (const int id : {1, 2}) {
            list.push_back({.id = id, .stime = now - kDay, .etime = now + kDay, .close = 0});
            binds.push_back({.actv_id = id, .type = GameConfig::ACTV_TYPE::probup});
        }
        InfoActv::onQuery(proto::actv_query::Reply{.list = list, .bind_list = binds});
    }

    static std::vector<std::pair<int, int>> shown(const InfoProbup::Types& types = std::nullopt,
                                                  std::optional<int> actvID = std::nullopt) {
        std::vector<std::pair<int, int>> list;
        for (const InfoProbup::Entry& entry : InfoProbup::getList(types, actvID))
            list.emplace_back(entry.id, entry.open);
        return list;
    }
};

using testing::ElementsAre;
using testing::Pair;

TEST_F(ProbupModel, ARowRaisedTwiceShowsOnceAtTheHigherLevelUntilThatActivityCloses) {
    // Rows 1 and 2 are of the tavern's types 1 and 2, rows 4 and 5 of the abyss's 4 and 5; 99 is no row.
    InfoProbup::onQuery(
        proto::probup_query::Reply{.list = std::vector<proto::probupEntry>{{.actv_id = 1, .id = 1, .open = 1},
                                                                           {.actv_id = 2, .id = 1, .open = 3},
                                                                           {.actv_id = 2, .id = 5, .open = 2},
                                                                           {.actv_id = 1, .id = 4, .open = 2},
                                                                           {.actv_id = 1, .id = 2, .open = 0},
                                                                           {.actv_id = 1, .id = 99, .open = 3}}});
    // Row 1 is raised to 1 by the first activity and to 3 by the second, and the 3 wins. Row 2
    // drops out at level 0. Rows 4 and 5 tie at 2 and go by id.
    EXPECT_THAT(shown(), ElementsAre(Pair(1, 3), Pair(4, 2), Pair(5, 2))) << "by level, then by id";
    EXPECT_THAT(shown(std::vector<int>{4, 5}), ElementsAre(Pair(4, 2), Pair(5, 2)));
    EXPECT_THAT(InfoProbup::getList(1), testing::SizeIs(1));
    EXPECT_THAT(shown(std::nullopt, 1), ElementsAre(Pair(4, 2), Pair(1, 1))) << "one activity's own levels";

    // Without activity 2, row 1 falls back from 3 to 1, and row 5, which nothing else raises,
    // leaves the list.
    InfoActv::sync(proto::actv_sync{.list = std::vector<proto::actvData>{{.id = 2, .close = 1}}});
    EXPECT_THAT(shown(), ElementsAre(Pair(4, 2), Pair(1, 1)));

    InfoProbup::sync(proto::probup_sync{.list = std::vector<proto::probupEntry>{}});
    EXPECT_TRUE(shown().empty()) << "a push replaces every raise";
}

}
