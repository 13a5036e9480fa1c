#include "driver/game_fixture.h"
#include "model/home/info_delay_item.h"
#include "model/home/info_home.h"
#include "proto/home.h"
#include "runtime/manager_info.h"
#include "runtime/time.h"
#include "standin/item.h"

#include <gmock/gmock.h>

namespace {

namespace TYPE = InfoDelayItem::TYPE;
constexpr int kChair = 6302001;
constexpr int kTimber = 100700;

class DelayItemModel : public GameFixture {
protected:
    /// A craft of `type` that began `ago` seconds before the stand-in's now and ends `left` seconds after it.
    proto::delayItem craft(std::int64_t id, int type, std::int64_t ago, std::int64_t left) {
        // The two offsets set the state: a `left` of 0 or below makes the craft ready, and two
        // zeros give it no span at all.
        const std::int64_t now = server().now();
        return {
            .id = id, .type = type, .item_id = kChair, .item_num = 1, .start_time = now - ago, .end_time = now + left};
    }

    void give(const std::vector<proto::delayItem>& entries) {
        auto& crafts = account().state<proto::delayCrafts>().crafts.edit();
        for (const proto::delayItem& entry : entries) {
            // The cost is kept beside the craft because the server hands it back on a cancel.
            crafts.push_back(
                {.entry = entry, .cost = std::vector<proto::serverReward>{{.item_id = kTimber, .item_num = 30}}});
        }
    }

    std::vector<std::int64_t> idsOf(const std::vector<InfoDelayItem::Entry>& list) {
        std::vector<std::int64_t> ids;
        for (const auto& entry : list) ids.push_back(entry->id);
        return ids;
    }
};

TEST_F(DelayItemModel, KindsWithAReadyCraftComeFirstAndProgressIsTheBestShareDone) {
    // Crafts 2, 3 and 5 are ready. The list is grouped by kind, so craft 4 follows 2 although it
    // has 90 seconds left and craft 5 is ready. Craft 1 comes last because its kind has nothing
    // ready.
    give({craft(1, TYPE::HOME_CRAFT, 50, 50), craft(2, TYPE::HOME_ALCHEMY, 60, -10),
          craft(3, TYPE::HOME_ALCHEMY_OTHER, 30, 0), craft(4, TYPE::HOME_ALCHEMY, 10, 90),
          craft(5, TYPE::HOME_WORKSHOP, 0, 0)});
    logIn();
    EXPECT_EQ(idsOf(InfoDelayItem::getList(InfoHome::DELAY_TYPES)), (std::vector<std::int64_t>{2, 4, 5, 3, 1}))
        << "the workshop's craft that ends now is ready, and a running alchemy moves up with its kind";
    EXPECT_EQ(InfoDelayItem::countReady(InfoHome::DELAY_TYPES), 3);
    // 50 of 100 seconds are done, and the tolerance of 0.02 allows two more to pass.
    EXPECT_NEAR(InfoDelayItem::getBestProgress({TYPE::HOME_CRAFT}), 0.5, 0.02) << "the login takes a moment";
    // Start and end are equal here, so a share would be a division by zero.
    EXPECT_EQ(InfoDelayItem::getBestProgress({TYPE::HOME_WORKSHOP}), 0) << "a craft without a span is skipped";
    EXPECT_EQ(InfoDelayItem::getBestProgress({}), 0);
    EXPECT_EQ(InfoDelayItem::count(TYPE::HOME_ALCHEMY), 2);
    EXPECT_EQ(InfoDelayItem::count(TYPE::HOME_CRAFT_OTHER), 0);
    // The type is spelled out because getList() also takes a single kind, and bare braces could
    // mean either.
    EXPECT_TRUE(InfoDelayItem::getList(std::vector<int>{}).empty());
}

TEST_F(DelayItemModel, ACollectedCraftIsGoneByTheReplyAndACancelledOneGivesItsMaterialsBack) {
    give({craft(1, TYPE::HOME_CRAFT, 60, -1), craft(2, TYPE::HOME_ALCHEMY, 10, 600)});
    logIn();
    const std::int64_t chairs = standin::held(account(), kChair);
    const std::int64_t timber = standin::held(account(), kTimber);

    // Being optional, it tells a missing error from an empty one.
    std::optional<std::string> refused;
    InfoDelayItem::get(2, {}, [&](const std::string& err) { refused = err; });
    settle();
    EXPECT_EQ(refused, "home_craft_running");

    std::optional<int> leftAtReply;
    InfoDelayItem::get(1, [&](const auto& reply) {
        // Counted inside the callback: the removal must already have reached the model when the
        // reply is handled, not merely by the time settle() returns.
        leftAtReply = InfoDelayItem::count(TYPE::HOME_CRAFT);
        EXPECT_EQ(reply.rewards->size(), 1U);
    });
    settle();
    EXPECT_EQ(leftAtReply, 0);
    EXPECT_EQ(standin::held(account(), kChair), chairs + 1);

    InfoDelayItem::cancel(2);
    settle();
    EXPECT_EQ(InfoDelayItem::count(TYPE::HOME_ALCHEMY), 0);
    EXPECT_EQ(standin::held(account(), kTimber), timber + 30);
    // Still one chair more: the cancelled craft returned its timber but not its product.
    EXPECT_EQ(standin::held(account(), kChair), chairs + 1);
}

TEST_F(DelayItemModel, APushMergesFieldByFieldAndARemovalOfNothingIsStillTold) {
    give({craft(1, TYPE::HOME_CRAFT, 50, 50)});
    logIn();
    int told = 0;
    // Registered after the login, so that changes told during it are not counted.
    ManagerInfo::onDataChange(nullptr, InfoDelayItem::kTopic, [&](const DataChange&) { ++told; });

    const std::int64_t later = server().now() + 500;
    // Only the id and the new end are set. The unset fields must leave the stored item and type
    // alone, which the next checks read back.
    InfoDelayItem::sync(proto::delay_item_sync{.list = std::vector<proto::delayItem>{{.id = 1, .end_time = later}}});
    const auto entry = InfoDelayItem::getList(TYPE::HOME_CRAFT).at(0);
    EXPECT_EQ(entry->end_time, later);
    EXPECT_EQ(entry->item_id, kChair);
    EXPECT_EQ(entry->type, TYPE::HOME_CRAFT);

    InfoDelayItem::syncRemove(proto::delay_item_sync_remove{.list = std::vector<std::int64_t>{99}});
    // One for the merge and one for the removal, although no craft has id 99.
    EXPECT_EQ(told, 2);
    EXPECT_EQ(InfoDelayItem::count(TYPE::HOME_CRAFT), 1);
}

}
