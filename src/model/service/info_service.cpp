/*
 * Keeps the player's feedback entries and the service links, and sends feedback and reports.
 * Queries replace the stored lists, while a feedback push updates one entry or adds it. Reports
 * are deduplicated by hash in two stages: the sending map gathers callers while a request is under
 * way, and a cookie remembers the hashes that succeeded. Each waiting caller is answered through
 * answer, whether the reply arrives or the connection closes first.
 */
#include "model/service/info_service.h"

#include "base/wire/record.h"
#include "net/connection.h"
#include "runtime/cookie.h"
#include "runtime/manager_info.h"
#include "runtime/notify.h"

#include <algorithm>
#include <map>

namespace InfoService {
namespace {

constexpr const char* kReportKey = "report_arr";

std::vector<Ref<proto::serviceFeedback>> feedbacks;
std::vector<proto::serviceSns> links;

struct Waiting {
    std::vector<OnSuccess> onSuccess;
    std::vector<Callback<void()>> onFailure;
};
/// Reports on their way, by hash, with the callers that wait for the answer.
std::map<std::string, Waiting> sending;

Value reportedHashes() {
    // A cookie that is missing or holds something other than an array reads as an empty list, so
    // keepHash can push onto the result.
    const Value stored = Cookie::get(kReportKey);
    return stored.isArray() ? stored : Value::array();
}

void keepHash(const std::string& hash) {
    Value hashes = reportedHashes();
    hashes.push(hash);
    Cookie::set(kReportKey, hashes, true);
}

void answer(const std::string& hash, bool succeeded) {
    const auto found = sending.find(hash);
    // A reply may come after a closed line has already failed its callers; there is then nobody
    // left to tell.
    if (found == sending.end()) return;
    // The callers are moved out and the entry erased before any callback runs. A callback may
    // report the same hash again, and that has to start a new request instead of joining the one
    // just finished.
    const Waiting waiting = std::move(found->second);
    sending.erase(found);
    if (succeeded) {
        for (const OnSuccess& callback : waiting.onSuccess) callback();
    } else {
        for (const Callback<void()>& callback : waiting.onFailure) callback();
    }
}

}

void init() {
    Connection::listen<proto::service_feedback_sync>(sync);
    // A line that closes takes the replies to the reports on their way with it: they count as failed, so that their
    // forms may send them again.
    notify::registerHandler(Connection::kStateChanged, [](const std::string& state) {
        if (state != "Closed" && state != "Failed") return;
        // The hashes are copied first, because answer erases from the map and its callbacks may
        // add to it, which would upset a loop over the map itself.
        std::vector<std::string> hashes;
        for (const auto& [hash, waiting] : sending) hashes.push_back(hash);
        for (const std::string& hash : hashes) answer(hash, false);
    });
}

void query(OnSuccess onSuccess, Callback<void()> onFailure) {
    Connection::request(
        proto::service_query{},
        [=](const proto::service_query::Reply& reply) {
            onQuery(reply);
            onSuccess();
        },
        [=](const std::string&) { onFailure(); });
}

void onQuery(const proto::service_query::Reply& reply) {
    feedbacks.clear();
    for (const proto::serviceFeedback& entry : reply.feedback_list) {
        feedbacks.emplace_back(std::make_shared<proto::serviceFeedback>(entry));
    }
    links = reply.sns_list.get();
}

void sync(const proto::service_feedback_sync& push) {
    const auto found = std::ranges::find_if(feedbacks, [&](const auto& entry) { return entry->id == push.id; });
    if (found != feedbacks.end()) {
        // Merged in place, so lists handed out earlier by getFeedbackList show the change through
        // their shared handles.
        proto::merge(**found, push);
    } else {
        feedbacks.emplace_back(std::make_shared<proto::serviceFeedback>(proto::convert<proto::serviceFeedback>(push)));
    }
    ManagerInfo::dataChange(kTopic);
}

void feedback(const std::string& text, OnSuccess onSuccess, Callback<void()> onFailure) {
    Connection::request(proto::service_feedback{.text = text}, onSuccess, [=](const std::string&) { onFailure(); });
}

void feedbackRead(const std::vector<std::int64_t>& ids, OnSuccess onSuccess, Callback<void()> onFailure) {
    Connection::request(
        proto::service_feedback_read{.id_arr = ids},
        [=](const auto&) {
            // Entries are marked after the server has accepted, so a failed request leaves them
            // unread and still counted by countRedot.
            for (const Ref<proto::serviceFeedback>& entry : feedbacks) {
                if (std::ranges::count(ids, *entry->id) > 0) entry->is_read = 1;
            }
            ManagerInfo::dataChange(kTopic);
            onSuccess();
        },
        [=](const std::string&) { onFailure(); });
}

int countRedot() {
    // An entry whose is_read was never sent is not counted as unread.
    return static_cast<int>(std::ranges::count_if(
        feedbacks, [](const auto& entry) { return entry->is_read.has() && entry->is_read == 0; }));
}

std::vector<Ref<const proto::serviceFeedback>> getFeedbackList() {
    std::vector<Ref<const proto::serviceFeedback>> list(feedbacks.begin(), feedbacks.end());
    // Entries with is_read 0 come before those with 1, and within each group the highest id leads:
    // unread 3 and 4 with read 5 are listed as 4, 3, 5.
    std::ranges::stable_sort(list, [](const auto& a, const auto& b) {
        if (a->is_read != b->is_read) return a->is_read < b->is_read;
        return a->id > b->id;
    });
    return list;
}

std::vector<proto::serviceSns> getSnsList() {
    std::vector<proto::serviceSns> list;
    // Links with an sns_id of 0 are left out. The sort below works on this copy, and the stored
    // links keep the server's order.
    std::ranges::copy_if(links, std::back_inserter(list), [](const auto& link) { return link.sns_id != 0; });
    std::ranges::stable_sort(list, {}, [](const auto& link) { return *link.id; });
    return list;
}

// A hash already kept in the cookie succeeds at once without a request, one under way gains
// another waiter, and a new one is sent. Two forms that report the same hash together cause one
// request, and both get its result.
void report(const Report& report, OnSuccess onSuccess, Callback<void()> onFailure) {
    if (hasReported(report.hash)) return onSuccess();
    // Leaves an existing entry untouched and says whether this caller is the first, who alone
    // sends the request.
    const auto [waiting, isFirst] = sending.try_emplace(report.hash);
    waiting->second.onSuccess.push_back(onSuccess);
    waiting->second.onFailure.push_back(onFailure);
    if (!isFirst) return;
    // Copied for the reply handlers, since the report is only a reference and may be gone when
    // they run.
    const std::string hash = report.hash;
    Connection::request(
        proto::service_report{.text = report.text,
                              .user_id = report.userID,
                              .nickname = report.nickname,
                              .hash = report.hash,
                              .data_json = report.dataJson},
        [hash](const auto&) {
            // Stored before the callers are answered, so that a callback asking hasReported
            // already gets true.
            keepHash(hash);
            answer(hash, true);
        },
        [hash](const std::string&) { answer(hash, false); });
}

bool hasReported(const std::string& hash) {
    return std::ranges::any_of(reportedHashes().items(), [&](const Value& kept) { return kept.text() == hash; });
}

// Unlike report, neither this nor the submit looks at the kept hashes or the waiting callers: each
// call sends its own request.
void reportCheat(std::int64_t userID, OnReply<proto::service_report_cheating_precheck> onSuccess, OnError onFailure) {
    Connection::request(proto::service_report_cheating_precheck{.user_id = userID}, onSuccess, onFailure);
}

void reportCheatSubmit(std::int64_t userID, const std::string& token, const std::string& content, OnSuccess onSuccess,
                       OnError onFailure) {
    Connection::request(proto::service_report_cheating_submit{.user_id = userID, .token = token, .content = content},
                        onSuccess, onFailure);
}

}
