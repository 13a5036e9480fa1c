/*
 * Checks booleans before the other kinds, so false never counts as empty.
 */
#include "runtime/global.h"

bool isEmpty(const Value& value) {
    if (value.isBool()) return false;
    if (value.isNumber()) return value.number() == 0;
    return value.isText() ? value.text().empty() : value.size() == 0;
}
