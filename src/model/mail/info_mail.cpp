/*
 * Keeps the letters from the server in a map by id and combines them with those of
 * `InfoMailPerson` into one sorted list. A query replaces the map, while a push adds letters or
 * merges changes into those already held. Letters outside their time window or above the player's
 * level stay in the map and are filtered out when the list, the red dot or the collective claim is
 * made. Award texts are JSON, and whether one is still unclaimed decides a letter's priority.
 */
#include "model/mail/info_mail.h"

#include "base/json.h"
#include "base/wire/record.h"
#include "model/dungeon/dungeon_where.h"
#include "model/mail/info_mail_person.h"
#include "net/connection.h"
#include "runtime/cell.h"
#include "runtime/manager_info.h"
#include "runtime/time.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

namespace InfoMail {
namespace {

/// The least step of the server's time as the login gives it.
constexpr double kServerClockStep = 1;

// Being ordered by id, the map also settles the order of server letters that tie in `getList`.
std::map<std::int64_t, Ref<proto::mailInfo>> mails;

bool isVisible(const proto::mailInfo& mail) {
    return InfoDungeon::getAbyssMaxLevel() >= mail.limit_level && isOpenNow(mail.stime, mail.etime);
}

/// A number, or a text that reads as a whole one.
std::optional<std::int64_t> wholeOf(const Value& value) {
    std::optional<double> number;
    if (value.isNumber()) number = value.number();
    if (value.isText()) number = toNumber(value.text());
    // Text that is no number, infinities and fractions are refused: "12" gives 12, while 2.5 gives
    // nothing. The finite check must precede the cast below, which is undefined for values that an
    // integer cannot hold.
    if (!number || !std::isfinite(*number) || *number != std::floor(*number)) return std::nullopt;
    // From 2^53 on a double cannot hold every whole number, so an id might already have been
    // rounded to another.
    if (std::abs(*number) >= 0x1p53) return std::nullopt;
    return static_cast<std::int64_t>(*number);
}

std::int64_t endOf(const Entry& entry) {
    return entry.type == GM ? *entry.gm->etime : *entry.person->etime;
}

}

std::int64_t Entry::id() const {
    // `type` tells which of the two references is set; `getList` fills just that one, so the other
    // must not be followed.
    return type == GM ? *gm->id : *person->id;
}

void init() {
    Connection::listen<proto::mail_sync>(sync);
}

void query(OnSuccess onSuccess, OnError onFailure) {
    Connection::request(
        proto::mail_query{},
        [=](const proto::mail_query::Reply& reply) {
            // The old letters are dropped only when the reply is there, so a failed query leaves
            // them in place.
            mails.clear();
            for (const proto::mailInfo& mail : reply.list) {
                // Letters without an id are skipped, and of two with the same id the later one
                // stays.
                if (mail.id.has()) mails[mail.id] = Ref(std::make_shared<proto::mailInfo>(mail));
            }
            onSuccess();
        },
        onFailure);
}

void sync(const proto::mail_sync& push) {
    std::vector<std::int64_t> changed;
    for (const proto::mailInfo& mail : push.list) {
        // A letter is known by its id; one without names none.
        if (!mail.id.has()) continue;
        const auto found = mails.find(mail.id);
        if (found == mails.end()) {
            mails[mail.id] = Ref(std::make_shared<proto::mailInfo>(mail));
        } else {
            // The held object is changed in place, so a `Ref` that came from `getData` shows the
            // update too.
            proto::merge(*found->second, mail);
        }
        // New and merged letters are both reported, by id.
        changed.push_back(mail.id);
    }
    ManagerInfo::dataChange(kTopic, changed);
}

std::vector<Entry> getList() {
    std::vector<Entry> list;
    for (const auto& [id, mail] : mails) {
        if (isVisible(*mail)) list.push_back({.type = GM, .gm = mail});
    }
    for (const Ref<const proto::mailPersonInfo>& mail : InfoMailPerson::getVisible()) {
        list.push_back({.type = PERSON, .person = mail});
    }
    // Higher priority comes first, and within one priority the letter that ends sooner. The sort
    // is stable, so on a full tie server letters stay ahead of personal ones, as they were added
    // first.
    std::ranges::stable_sort(list, [](const Entry& a, const Entry& b) {
        const int priorityA = getPriority(a);
        const int priorityB = getPriority(b);
        if (priorityA != priorityB) return priorityA > priorityB;
        return endOf(a) < endOf(b);
    });
    return list;
}

Ref<const proto::mailInfo> getData(std::int64_t id) {
    const auto found = mails.find(id);
    return found == mails.end() ? nullptr : Ref<const proto::mailInfo>(found->second);
}

void markRead(std::int64_t id, OnSuccess onSuccess, Callback<void()> onFailure) {
    // The letter held here is not marked by this call; the error text is dropped for a handler
    // without arguments.
    Connection::request(proto::mail_mark_read{.mail_id = id}, onSuccess, [=](const std::string&) { onFailure(); });
}

void getAward(std::int64_t id, OnReply<proto::mail_get_award> onSuccess, OnError onFailure) {
    Connection::request(proto::mail_get_award{.id_arr = std::vector<std::int64_t>{id}}, onSuccess, onFailure);
}

void getAwardAll(OnReply<proto::mail_get_award> onSuccess, OnError onFailure) {
    std::vector<std::int64_t> ids;
    for (const auto& [id, mail] : mails) {
        // Only server letters are gathered, and those that are hidden, have no award or were
        // already claimed are passed over.
        if (isVisible(*mail) && hasAward(*mail->award) && mail->is_award_get == 0) ids.push_back(id);
    }
    // With nothing to claim the caller gets a success with an empty reply, and no request is sent.
    if (ids.empty()) return onSuccess({});
    Connection::request(proto::mail_get_award{.id_arr = ids}, onSuccess, onFailure);
}

// Turns the award text into items, skipping entries that do not hold up. An array with id 3, num
// "2" and with id 0, num 5 yields a single item, 3 with a count of 2. Text that is not a JSON
// array yields none.
std::vector<ItemCount> parseAward(std::string_view award) {
    if (award.empty() || award == "{}") return {};
    const std::optional<Value> parsed = Json::tryDecode(award);
    if (!parsed || !parsed->isArray()) return {};
    std::vector<ItemCount> items;
    for (const Value& entry : parsed->items()) {
        const std::optional<std::int64_t> id = wholeOf(entry["id"]);
        const std::optional<std::int64_t> num = wholeOf(entry["num"]);
        // An id that no item can have, or a count of nothing, awards nothing.
        if (!id || !num || *id < 1 || *id > std::numeric_limits<int>::max() || *num < 1) continue;
        items.push_back({.base_id = static_cast<int>(*id), .num = *num});
    }
    return items;
}

bool hasAward(std::string_view award) {
    if (award.empty() || award == "{}") return false;
    const std::optional<Value> parsed = Json::tryDecode(award);
    // A non-empty array is enough here; its entries are not examined as `parseAward` does.
    return parsed && parsed->isArray() && parsed->size() > 0;
}

// An unclaimed award gives 2 even if the letter was read, an unread letter without one gives 1,
// and the rest give 0. Once `isAwardGet` is set the result is 0, read or not.
int getPriority(std::string_view award, std::int64_t isRead, std::int64_t isAwardGet) {
    if (hasAward(award) && isAwardGet == 0) return 2;
    if (isRead == 0 && isAwardGet == 0) return 1;
    return 0;
}

int getPriority(const Entry& entry) {
    if (entry.type == GM) return getPriority(*entry.gm->award, entry.gm->is_read, entry.gm->is_award_get);
    return getPriority(*entry.person->award, entry.person->is_read, entry.person->is_award_get);
}

bool inWindow(std::int64_t stime, std::int64_t etime, double now) {
    // Both ends belong to the window.
    return static_cast<double>(stime) <= now && now <= static_cast<double>(etime);
}

bool isOpenNow(std::int64_t stime, std::int64_t etime) {
    const double now = Time::now();
    // The start is allowed one clock step early, the end has no such slack. With a window from 100
    // to 200, 99.2 is open since 100.2 reaches 100, but 200.5 is closed.
    return static_cast<double>(stime) <= now + kServerClockStep && now <= static_cast<double>(etime);
}

int countRedot() {
    // Counts the server letters alone; personal ones are not in this map.
    return static_cast<int>(std::ranges::count_if(mails, [](const auto& entry) {
        const proto::mailInfo& mail = *entry.second;
        return isVisible(mail) && getPriority(*mail.award, mail.is_read, mail.is_award_get) > 0;
    }));
}

}
