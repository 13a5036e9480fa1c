/*
 * Copies records before a request changes them, then either runs its deferred effects or restores
 * the copies.
 */
#include "standin/frame/transaction.h"

#include "base/wire/record.h"

#include <algorithm>

namespace standin {

void Transaction::keep(const wire::AnyRecord& record) {
    const wire::RecordRef live = record.edit();
    // The first copy is the one to keep: a later one would already hold the request's changes.
    if (std::ranges::any_of(kept_, [&](const Kept& kept) { return kept.record.edit().data == live.data; })) return;
    const wire::AnyRecord before(*live.type);
    proto::merge(before.edit(), live);
    kept_.push_back({record, before});
}

void Transaction::commit() const {
    for (const auto& effect : effects_) effect();
}

void Transaction::undo() const {
    for (const Kept& kept : kept_) {
        const wire::RecordRef live = kept.record.edit();
        for (const wire::FieldInfo& field : live.type->fields) field.reset(live.data, false);
        proto::merge(live, kept.before);
    }
}

}
