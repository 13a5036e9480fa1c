/*
 * Holds saved state as typed records over a JSON file: `touch` builds a record from the file's
 * values when it is first asked for, and `saveIfTouched` writes the records back.
 */
#include "standin/frame/store.h"

#include "base/json.h"
#include "engine/files.h"
#include "proto/standin.h"
#include "standin/frame/server.h"

namespace standin {

Store::Store(Server& server, std::string file) : server_(server), file_(std::move(file)) {
    if (!file_.empty() && engine::files::exists(file_)) saved_ = Json::decode(engine::files::readOrFail(file_), file_);
}

const wire::AnyRecord& Store::touch(const wire::RecordType& type) {
    auto found = records_.find(type.name);
    if (found == records_.end()) {
        const wire::AnyRecord record(type);
        if (saved_.has(type.name)) proto::mergeValue(record.edit(), saved_[type.name]);
        found = records_.emplace(type.name, record).first;
    }
    isTouched_ = true;
    // Must come before the record is handed out, since the copy for undoing has to show it
    // unchanged.
    server_.keepForUndo(found->second);
    return found->second;
}

void Store::saveIfTouched() {
    if (!isTouched_ || file_.empty()) return;
    for (const auto& [name, record] : records_) saved_.set(name, proto::toValue(record));
    if (!engine::files::write(file_, Json::encode(saved_))) fail("cannot write {}", file_);
    // Cleared only after the write has succeeded, so a failed one is tried again at the next save.
    isTouched_ = false;
}

const std::string& Account::name() {
    return state<proto::standinAccount>().name;
}

std::int64_t Account::now() const {
    return server().now();
}

void Account::push(std::string_view name, wire::RecordView message) {
    for (Client* client : server().clients()) {
        if (client->account() == this) client->push(name, message);
    }
}

}
