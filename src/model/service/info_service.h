#pragma once

#include "base/ref.h"
#include "net/reply.h"
#include "proto/service.h"
#include "runtime/event_name.h"

#include <string>
#include <vector>

/// Customer service: the player's questions with the operators' replies, the links that the operators publish, and
/// reports of chat messages and of players. Changes are told as "service".
namespace InfoService {

/// What its changes are told under.
inline constexpr DataTopic kTopic{"service"};

void init();
/// Calls `onFailure` without the code.
void query(OnSuccess onSuccess = {}, Callback<void()> onFailure = {});
/// Replaces both lists; tells no change.
void onQuery(const proto::service_query::Reply& reply);
/// Merges into the entry of the same id, or appends a new one.
void sync(const proto::service_feedback_sync& push);

/// The new entry comes only by push. `onFailure` gets no code.
void feedback(const std::string& text, OnSuccess onSuccess = {}, Callback<void()> onFailure = {});
/// Marks the entries read once the server has.
void feedbackRead(const std::vector<std::int64_t>& ids, OnSuccess onSuccess = {}, Callback<void()> onFailure = {});

/// Entries whose reply is unread.
int countRedot();
/// Unread first, then the newest first. The entries are the stored ones.
std::vector<Ref<const proto::serviceFeedback>> getFeedbackList();
/// The links with a kind, by `id`.
std::vector<proto::serviceSns> getSnsList();

struct Report {
    std::string text;
    std::int64_t userID = 0;
    std::string nickname;
    std::string hash;
    std::string dataJson;
};
/// Sends a report of a chat message once per device: a hash in the device's "report_arr" has been sent, and is answered
/// as a success without a request. The hash is kept once the server has taken the report; while one is on its way, the
/// same report again sends nothing and waits for that one's answer.
void report(const Report& report, OnSuccess onSuccess = {}, Callback<void()> onFailure = {});
/// Whether the device has sent a report of that hash.
bool hasReported(const std::string& hash);

/// The check that comes before a report on a player; `onFailure` gets the error.
void reportCheat(std::int64_t userID, OnReply<proto::service_report_cheating_precheck> onSuccess,
                 OnError onFailure = {});
void reportCheatSubmit(std::int64_t userID, const std::string& token, const std::string& content,
                       OnSuccess onSuccess = {}, OnError onFailure = {});

}
