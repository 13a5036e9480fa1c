#pragma once

#include "base/ref.h"
#include "model/item/item_count.h"
#include "net/reply.h"
#include "proto/mail.h"
#include "runtime/event_name.h"

#include <string_view>
#include <vector>

/// The operators' letters, and the rules that both kinds of mail share: who sees a letter, its award and its place in
/// the mailbox. Changes are told as "mail", with the changed records by id.
namespace InfoMail {

/// What its changes are told under.
inline constexpr DataTopic kTopic{"mail"};

enum TYPE { GM = 1, PERSON = 2 };

/// A letter of either kind, as the mailbox lists it. The record is the stored one, so a push shows in it.
struct Entry {
    TYPE type = GM;
    Ref<const proto::mailInfo> gm;
    Ref<const proto::mailPersonInfo> person;

    std::int64_t id() const;
};

void init();
/// Replaces every letter of the operators. Calls `onFailure` without the code.
void query(OnSuccess onSuccess = {}, OnError onFailure = {});
void sync(const proto::mail_sync& push);

/// The letters of both kinds that the player sees now, those that want attention first, then by their end.
std::vector<Entry> getList();
Ref<const proto::mailInfo> getData(std::int64_t id);

/// The new mark comes by push; both callbacks take nothing.
void markRead(std::int64_t id, OnSuccess onSuccess = {}, Callback<void()> onFailure = {});
void getAward(std::int64_t id, OnReply<proto::mail_get_award> onSuccess, OnError onFailure = {});
/// Claims every visible letter with an unclaimed award, or, with none, answers at once with no rewards.
void getAwardAll(OnReply<proto::mail_get_award> onSuccess, OnError onFailure = {});

/// The items of an award text: a JSON list of {id, num}, each a number or numeric text. Anything else is none.
std::vector<ItemCount> parseAward(std::string_view award);
bool hasAward(std::string_view award);
/// 2 for an unclaimed award, 1 for an unread letter that has not been claimed, else 0.
int getPriority(std::string_view award, std::int64_t isRead, std::int64_t isAwardGet);
int getPriority(const Entry& entry);
/// Both ends of the window belong to it.
bool inWindow(std::int64_t stime, std::int64_t etime, double now);
/// Whether the window holds the client's clock. The login gives the server's time in whole seconds, so that clock may
/// lag the server's by up to one: a letter that the server starts at its own now is open as it arrives.
bool isOpenNow(std::int64_t stime, std::int64_t etime);

/// The visible letters of the operators that want attention.
int countRedot();

}
