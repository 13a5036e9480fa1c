#pragma once

#include "base/ref.h"
#include "net/reply.h"
#include "proto/mail.h"
#include "runtime/event_name.h"

#include <map>

/// The letters that the server writes for this player alone, from the templates of "mail_person". Changes are told
/// as "mail_person", with the changed records by id.
namespace InfoMailPerson {

/// What its changes are told under.
inline constexpr DataTopic kTopic{"mail_person"};

void init();
/// Loads every page anew. A failed page ends the loading and keeps the pages before it; `onFailure` gets no code.
void query(OnSuccess onSuccess = {}, OnError onFailure = {});
void sync(const proto::mail_person_sync& push);

const std::map<std::int64_t, Ref<proto::mailPersonInfo>>& getRawData();
/// The letters whose windows hold the present moment.
std::vector<Ref<const proto::mailPersonInfo>> getVisible();

void markRead(std::int64_t id, OnSuccess onSuccess = {}, Callback<void()> onFailure = {});
void getAward(std::int64_t id, OnReply<proto::mail_person_get_award> onSuccess, OnError onFailure = {});
void getAwardAll(OnReply<proto::mail_person_get_award> onSuccess, OnError onFailure = {});

/// The template's texts filled with `temp_values`; empty when the template has no row.
std::string getTitle(const proto::mailPersonInfo& mail);
std::string getContent(const proto::mailPersonInfo& mail);

int countRedot();

}
