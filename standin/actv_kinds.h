#pragma once

#include "model/item/item_count.h"
#include "runtime/csv_parser.h"
#include "runtime/string_util.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// What the kinds of content of the stand-in's activities share: their settings in the sheet "actv_kind_config".
namespace standin {

class Account;

/// "item,count" entries joined by ";".
inline std::vector<ItemCount> itemList(std::string_view text) {
    std::vector<ItemCount> items;
    for (const std::string& entry : StringUtil::split(text, ";")) {
        const auto parts = StringUtil::split(entry, ",");
        if (parts.size() != 2) continue;
        items.push_back({std::stoi(StringUtil::trim(parts[0])), std::stoll(StringUtil::trim(parts[1]))});
    }
    return items;
}

/// A cell of the activity's row; empty, or 0, for an activity that the sheet does not configure, such as one that a
/// test put in.
inline std::string configText(std::int64_t actvID, std::string_view column) {
    const Row row = CsvParser::findCsvData("actv_kind_config", actvID);
    return row ? row.text(column) : std::string();
}
inline int configInteger(std::int64_t actvID, std::string_view column) {
    const Row row = CsvParser::findCsvData("actv_kind_config", actvID);
    return row ? row.integer(column) : 0;
}

/// Gives the account its records of every scheduled sign-in, as its first query does: nothing signed yet.
void openSignIns(Account& account);

/// Counts what the player did toward the targets of that `count` (a column of "actv_achieve") in every open activity.
void countActvTarget(Account& account, std::string_view count, std::int64_t amount = 1);

}
