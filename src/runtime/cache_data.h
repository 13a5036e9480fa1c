#pragma once

#include "runtime/row.h"

#include <any>
#include <string_view>

/// Values that are derived once from the sheets, under keys named after their module: "InfoHero_preHeroCache". They
/// are dropped with the sheets that they were read from (`CsvParser::clearCache`).
namespace CacheData {

/// Null when the key is not set.
std::any* find(std::string_view key);

/// Null when the key is not set, or holds another type.
template <class T>
T* get(std::string_view key) {
    return std::any_cast<T>(find(key));
}

void set(std::string_view key, std::any value);
void clear(std::string_view key);
/// Empties the store.
void clearAll();

/// The first row of "chance_gladiator" with that chance and state.
Row chance_getGladiator(int chanceId, int state);

}
