/*
 * Finds fields by name, and owns records whose type is known only at run time.
 */
#include "base/wire/record_type.h"

namespace wire {

const FieldInfo* RecordType::find(std::string_view field) const {
    for (const FieldInfo& candidate : fields) {
        if (candidate.name == field) return &candidate;
    }
    return nullptr;
}

// The pointer is to void, so the type's own `destroy` is handed over to end the record when its
// last copy goes.
AnyRecord::AnyRecord(const RecordType& type) : type_(&type), data_(type.create(), type.destroy) {}

void* AnyRecord::checked(const RecordType& wanted) const {
    // Types are compared by address, not by name, so a record type must have a single `RecordType`
    // object.
    if (type_ != &wanted) fail("the record is a {}, not a {}", type_->name, wanted.name);
    return data_.get();
}

const Access Parts::kAccess = {
    .has = [](const void* member,
              const FieldInfo& field) { return static_cast<const Parts*>(member)->parts_.contains(field.name); },
    .size = [](const void*) -> std::size_t { return 1; },
    .at = [](const void* member, const FieldInfo& field,
             std::size_t) { return RecordView(static_cast<const Parts*>(member)->parts_.at(field.name)).data; },
    .reset =
        [](void* member, const FieldInfo& field, bool present) {
            // `emplace` would keep an existing entry, hence the erase. A new record also leaves
            // alone any copy that shares the old one.
            auto& parts = static_cast<Parts*>(member)->parts_;
            parts.erase(field.name);
            if (present) parts.emplace(field.name, AnyRecord(*field.record));
        },
    .append = [](void* member,
                 const FieldInfo& field) { return static_cast<Parts*>(member)->parts_.at(field.name).edit().data; },
};

}
