// The stand-in's commissions: the daily set is handed out anew at each daily reset, the weekly set only at the weekly
// one, with nothing counted and the chest claimable again.

#include "driver/server_fixture.h"
#include "model/dust/info_dust_task.h"
#include "proto/dust.h"
#include "runtime/refresh_manager.h"
#include "standin/frame/server.h"

namespace {

namespace RT = RefreshManager::TYPE;

class StandInDustTasks : public ServerFixture {
protected:
    void SetUp() override {
        ServerFixture::SetUp();
        // An hour after a weekly reset, which is also a daily one.
        server().setTime(RefreshManager::getNextTime(RT::DUST_ACHIEVE_WEEK, static_cast<double>(server().now()),
                                                     server().options().zoneOffset) +
                         3600);
        client_ = &server().addRobot(server().createAccount("tasker"));
        server().ask(*client_, proto::dust_achieve_refresh{});
        // Every commission counted and both chests claimed.
        auto& info = client_->account()->state<proto::dustAchieveInfo>();
        for (proto::dustAchieveTask& task : info.list.edit()) {
            task.count = 99;
            task.count_time = server().now();
        }
        info.day_rewarded = 1;
        info.day_rewarded_time = server().now();
        info.week_rewarded = 1;
        info.week_rewarded_time = server().now();
    }

    std::int64_t counted(std::int64_t type) {
        std::int64_t sum = 0;
        for (const proto::dustAchieveTask& task : *client_->account()->state<proto::dustAchieveInfo>().list)
            if (task.type == type) sum += task.count;
        return sum;
    }

    /// To a moment of that reset type, plus a minute, and the client asks as the pass hub does.
    void passReset(int type) {
        server().setTime(
            RefreshManager::getNextTime(type, static_cast<double>(server().now()), server().options().zoneOffset) + 60);
        server().ask(*client_, proto::dust_achieve_refresh{});
    }

    standin::Client* client_ = nullptr;
};

TEST_F(StandInDustTasks, TheDailySetRollsEachDayAndTheWeeklyOneOnlyAtTheWeeklyReset) {
    const auto& info = client_->account()->state<proto::dustAchieveInfo>();
    const std::int64_t weekRolled = info.week_refresh;
    ASSERT_GT(counted(InfoDustAchieve::WEEK), 0);

    // Six daily resets later the week is not over.
    for (int day = 1; day <= 6; ++day) {
        passReset(RT::DUST_ACHIEVE_DAY);
        EXPECT_EQ(counted(InfoDustAchieve::DAY), 0) << "day " << day;
        EXPECT_GT(counted(InfoDustAchieve::WEEK), 0) << "day " << day;
        EXPECT_EQ(*info.week_refresh, weekRolled) << "day " << day;
    }

    passReset(RT::DUST_ACHIEVE_WEEK);
    EXPECT_EQ(counted(InfoDustAchieve::WEEK), 0);
    EXPECT_GT(*info.week_refresh, weekRolled);
    const auto chest = server().ask(*client_, proto::dust_achieve_get_reward{.type = InfoDustAchieve::WEEK});
    EXPECT_EQ(*chest.err, "dust_task_not_due") << "a new set is not done";
}

}
