/*
 * Keeps values of mixed types in one process-wide map; a pointer from find stays valid until its
 * key is cleared or the store is emptied, and setting the key again changes the value behind it.
 */
#include "runtime/cache_data.h"

#include "runtime/csv_parser.h"
#include "runtime/log.h"

#include <map>

namespace CacheData {
namespace {

std::map<std::string, std::any, std::less<>> values;

}

std::any* find(std::string_view key) {
    const auto found = values.find(key);
    return found == values.end() ? nullptr : &found->second;
}

void set(std::string_view key, std::any value) {
    values[std::string(key)] = std::move(value);
}

void clear(std::string_view key) {
    values.erase(std::string(key));
}

void clearAll() {
    values.clear();
}

// Queries the sheet on each call and stores nothing here; no match gives an empty row.
Row chance_getGladiator(int chanceId, int state) {
    const auto rows =
        CsvParser::getCsvList("chance_gladiator", {.filters = {{"chance_id", chanceId}, {"state", state}}});
    if (rows.empty()) return {};
    Log::debug("$$$ chance_gladiator\t{}", rows.front().key());
    return rows.front();
}

}
