/*
 * Keeps the player's own letters in one map by id, which a paged query fills and pushes bring up
 * to date. `query` empties the map and `queryFrom` adds one page per request; `sync` adds or
 * merges the pushed records and then tells their ids. The visible letters, the claim of all and
 * the red dot are worked out from the map at each call, by the window and award rules of InfoMail.
 * Marking and claiming only send requests and leave the map as it is.
 */
#include "model/mail/info_mail_person.h"

#include "base/json.h"
#include "base/wire/record.h"
#include "model/mail/info_mail.h"
#include "net/connection.h"
#include "runtime/cell.h"
#include "runtime/csv_parser.h"
#include "runtime/manager_info.h"
#include "runtime/string_util.h"

namespace InfoMailPerson {
namespace {

std::map<std::int64_t, Ref<proto::mailPersonInfo>> mails;

void store(const proto::mailPersonInfo& mail) {
    // A record without an id has no key and is dropped. One whose id is stored already takes the
    // place of the old object.
    if (mail.id.has()) mails[mail.id] = Ref(std::make_shared<proto::mailPersonInfo>(mail));
}

void queryFrom(std::optional<std::int64_t> start, OnSuccess onSuccess, OnError onFailure) {
    proto::mail_person_query request;
    if (start) request.start_index = *start;
    Connection::request(
        request,
        [=](const proto::mail_person_query::Reply& reply) {
            for (const proto::mailPersonInfo& mail : reply.list) store(mail);
            // Pages run forward; a next page at or before this one would be asked for ever.
            if (reply.next_index.has() && *reply.next_index > start.value_or(0)) {
                // Asked from 20, a next index of 40 goes on to another page, while 20 or none ends
                // the loading.
                return queryFrom(*reply.next_index, onSuccess, onFailure);
            }
            // Reached on the last page alone, so the caller hears of success once, with every page
            // stored.
            onSuccess();
        },
        onFailure);
}

/// The values of `temp_values`, as texts and numbers; none when it is no JSON list.
std::vector<Cell> valuesOf(const proto::mailPersonInfo& mail) {
    const std::optional<Value> parsed = Json::tryDecode(*mail.temp_values);
    if (mail.temp_values->empty() || !parsed || !parsed->isArray()) return {};
    std::vector<Cell> values;
    for (const Value& value : parsed->items()) {
        if (value.isNumber()) {
            values.emplace_back(value.number());
        } else {
            // What is neither number nor text goes in as its JSON: [5, "axe", true] gives the
            // number 5 and the texts axe and true.
            values.emplace_back(value.isText() ? value.text() : Json::encode(value));
        }
    }
    return values;
}

std::string fill(const proto::mailPersonInfo& mail, const char* column) {
    const Row row = CsvParser::findCsvData("mail_person", mail.temp);
    if (!row) return {};
    const std::vector<Cell> values = valuesOf(mail);
    return StringUtil::replaceWith(row.text(column), values);
}

}

void init() {
    Connection::listen<proto::mail_person_sync>(sync);
}

void query(OnSuccess onSuccess, OnError onFailure) {
    mails.clear();
    queryFrom(std::nullopt, onSuccess, onFailure);
}

void sync(const proto::mail_person_sync& push) {
    std::vector<std::int64_t> changed;
    for (const proto::mailPersonInfo& mail : push.list) {
        if (!mail.id.has()) continue;
        const auto found = mails.find(mail.id);
        if (found == mails.end()) {
            store(mail);
        } else {
            // Merged into the stored object, not replaced, so that lists handed out earlier by
            // `getVisible` show the change.
            proto::merge(*found->second, mail);
        }
        changed.push_back(mail.id);
    }
    // Told after the loop, so that a listener who reads the map finds the whole push in it.
    ManagerInfo::dataChange(kTopic, changed);
}

const std::map<std::int64_t, Ref<proto::mailPersonInfo>>& getRawData() {
    return mails;
}

std::vector<Ref<const proto::mailPersonInfo>> getVisible() {
    std::vector<Ref<const proto::mailPersonInfo>> visible;
    for (const auto& [id, mail] : mails) {
        // The clock is asked at each call, so a letter can appear or expire without any push.
        if (InfoMail::isOpenNow(mail->stime, mail->etime)) visible.emplace_back(mail);
    }
    return visible;
}

void markRead(std::int64_t id, OnSuccess onSuccess, Callback<void()> onFailure) {
    Connection::request(proto::mail_person_mark_read{.id = id}, onSuccess, [=](const std::string&) { onFailure(); });
}

void getAward(std::int64_t id, OnReply<proto::mail_person_get_award> onSuccess, OnError onFailure) {
    Connection::request(proto::mail_person_get_award{.id_arr = std::vector<std::int64_t>{id}}, onSuccess, onFailure);
}

void getAwardAll(OnReply<proto::mail_person_get_award> onSuccess, OnError onFailure) {
    std::vector<std::int64_t> ids;
    for (const Ref<const proto::mailPersonInfo>& mail : getVisible()) {
        if (InfoMail::hasAward(*mail->award) && mail->is_award_get == 0) ids.push_back(mail->id);
    }
    // With nothing to claim, the callback runs before this returns, with an empty reply and no
    // request.
    if (ids.empty()) return onSuccess({});
    Connection::request(proto::mail_person_get_award{.id_arr = ids}, onSuccess, onFailure);
}

std::string getTitle(const proto::mailPersonInfo& mail) {
    return fill(mail, "title");
}

std::string getContent(const proto::mailPersonInfo& mail) {
    return fill(mail, "content");
}

int countRedot() {
    int count = 0;
    for (const Ref<const proto::mailPersonInfo>& mail : getVisible()) {
        // A letter counts once whether its priority is 1 or 2: a read one with an unclaimed award
        // counts, an unread one already claimed does not.
        if (InfoMail::getPriority(*mail->award, mail->is_read, mail->is_award_get) > 0) ++count;
    }
    return count;
}

}
