#pragma once

#include "base/ref.h"
#include "net/reply.h"
#include "proto/back.h"
#include "runtime/event_name.h"
#include "runtime/row.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace proto {
struct dungeonRun;
}

/// The events for players who come back, one record each: which is open and current, the tabs of its screen, its red
/// dots and the way into its stage. A push merges field by field into the held record, so a screen that holds it reads
/// the change; a full push (`is_all`) replaces the records. Pushes raise "campaign_changed" and are told as "back".
namespace InfoBack {

inline constexpr DataTopic kTopic{"back"};
inline constexpr EventName kCampaignChanged{"campaign_changed"};

using Event = Ref<proto::backInfo>;

void init();
void query(OnSuccess onSuccess = {}, OnError onFailure = {});
void onQuery(const proto::back_query::Reply& loaded);
void sync(const proto::back_sync& push);

struct Opening {
    bool open = false;
    std::optional<int> daysLeft; ///< absent for an event that no record has
};
Opening checkOpening(std::int64_t id);
/// The open event created last; none when no event is open.
Event getCurrent();
Event getEvent(std::int64_t id);
int countRedot(const proto::backInfo& event);

/// A tab of the event's screen: its label, its page and the red dot counted each time it is drawn.
struct Tab {
    std::string label;
    enum PAGE { RECORD, ACHIEVE, STAGE } page = RECORD;
    int pageType = 0; ///< of the task pages: 1 daily, 2 full
    int (*countRedot)(const proto::backInfo& event) = nullptr;
};
std::vector<Tab> getTabList(const proto::backInfo& event);

/// Closes the curtain on the run's title, then hands over the run record; the caller starts the run.
void enterStage(std::int64_t backID, Callback<void(const proto::dungeonRun&)> onSuccess = {}, OnError onFailure = {});

}

/// The sign-in of each event: the days signed and claimed. Pushes merge field by field and are told as "back_record".
namespace InfoBackRecord {

inline constexpr DataTopic kTopic{"back_record"};

void init();
void query(OnSuccess onSuccess = {}, OnError onFailure = {});
void onQuery(const proto::back_record_query::Reply& loaded);
void sync(const proto::back_record_sync& push);

void getReward(std::int64_t backID, int day, OnReply<proto::back_record_get_reward> onSuccess = {},
               OnError onFailure = {});
/// The days signed, counting the whole days since the server counted them; 0 without a record.
int getDays(std::int64_t backID);
bool checkSign(std::int64_t backID, int day);
bool checkRewarded(std::int64_t backID, int day);
/// The day rows of a kind of event, day 1 first.
const std::vector<Row>& getList(std::int64_t baseID);
int countRedot(const proto::backInfo& event);

}

/// The task lines of each event: progress and claim. Pushes merge field by field and are told as "back_achieve".
namespace InfoBackAchieve {

inline constexpr DataTopic kTopic{"back_achieve"};

enum TYPE { DAY = 1, FULL = 2 };

void init();
void query(OnSuccess onSuccess = {}, OnError onFailure = {});
void onQuery(const proto::back_achieve_query::Reply& loaded);
void sync(const proto::back_achieve_sync& push);

void getDayReward(const proto::backInfo& event, OnReply<proto::back_achieve_get_day_reward> onSuccess = {},
                  OnError onFailure = {});
void getReward(std::int64_t recordID, OnReply<proto::back_achieve_get_reward> onSuccess = {}, OnError onFailure = {});

struct Count {
    std::int64_t count = 0; ///< 0 for a daily task counted before the last daily reset
    std::int64_t target = 0;
    bool claimed = false;
};
Count getCount(const proto::backAchieve& record);

/// A task line as a page shows it: the step that its record tracks, or its first step without a record.
struct Line {
    std::vector<Row> rows;
    std::string achieveType;
    Row row;
    std::optional<std::int64_t> recordID;
    std::int64_t count = 0;
    bool claimed = false;
    double progress = 0; ///< min(1, count / target); a target of 0 is reached already
};
std::vector<Line> getList(const proto::backInfo& event, int pageType);

struct DayReward {
    std::vector<Row> rewards; ///< `base_id` and `num`
    bool claimed = false;
};
std::optional<DayReward> getAchieveDayReward(const proto::backInfo* event);
bool getAchieveDayReady(const proto::backInfo& event);
int countRedotDay(const proto::backInfo& event);
int countRedot(const proto::backInfo& event);

}
