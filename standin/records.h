#pragma once

#include "base/field.h"
#include "runtime/csv_parser.h"
#include "standin/frame/refusal.h"

#include <vector>

// Look-ups for handlers: in the lists of an account's state, and in the sheets.
namespace standin {

/// Null when no record has that key.
template <class Record, class Key>
Record* find(Field<std::vector<Record>>& list, Field<Key> Record::* key, const std::type_identity_t<Key>& value) {
    for (Record& record : list.edit()) {
        if ((record.*key).get() == value) return &record;
    }
    return nullptr;
}

template <class Record, class Key>
Record& findOrAdd(Field<std::vector<Record>>& list, Field<Key> Record::* key, const std::type_identity_t<Key>& value) {
    if (Record* known = find(list, key, value)) return *known;
    Record& added = list.edit().emplace_back();
    added.*key = value;
    return added;
}

/// The row that a request names. Refuses when there is none.
inline Row rowOf(std::string_view sheet, const TextId& id) {
    Row row = CsvParser::findCsvData(sheet, id);
    require(static_cast<bool>(row));
    return row;
}

/// A whole number of the sheet "config".
inline int configured(std::string_view key) {
    return CsvParser::getCsvData("config", key).integer("value");
}

}
