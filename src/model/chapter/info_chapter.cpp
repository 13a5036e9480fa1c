/*
 * Keeps the player's chapter record and looks up its camp and wild maps in the "chapter" sheet.
 * The getters read the record anew at each call, so they follow every query and push.
 */
#include "model/chapter/info_chapter.h"

#include "model/festival/info_festival.h"
#include "net/connection.h"
#include "proto/chapter.h"
#include "runtime/csv_parser.h"
#include "runtime/manager_info.h"
#include "runtime/sheet_util.h"

#include <algorithm>

namespace InfoChapter {
namespace {

constexpr int kFirstChapter = 1;

proto::chapterInfo record;

}

// Stores the record before `onSuccess`, but tells no listeners, unlike `sync`.
void query(OnSuccess onSuccess, OnError onFailure) {
    const auto take = [onSuccess](const proto::chapterInfo& reply) {
        record = reply;
        onSuccess();
    };
    Connection::request(proto::chapter_query{}, take, onFailure);
}

void sync(const proto::chapterInfo& fields) {
    proto::merge(record, fields);
    ManagerInfo::dataChange(InfoChapter::kTopic);
}

// The first chapter stands in until the server has sent an id.
int getID() {
    return static_cast<int>(record.chapter_id.valueOr(kFirstChapter));
}

int getMaxID() {
    return static_cast<int>(record.max_id.valueOr(kFirstChapter));
}

Row getChapterData() {
    return CsvParser::getCsvData("chapter", getID());
}

// A festival variant counts only where the chapter fills its column: variant 2 reads
// `festival_camp_2`, and falls back to `camp_map` when that is not set.
std::string getCampMap() {
    const Row chapter = getChapterData();
    const std::optional<int> variant = InfoFestival::getCampMap();
    if (variant && chapter.isSet({"festival_camp_", *variant})) return chapter.text({"festival_camp_", *variant});
    return chapter.text("camp_map");
}

std::string getCampName() {
    return getChapterData().text("camp_name");
}

// Accepts the map of any variant, not only of the one running now.
bool checkCampMap(const std::string& mapName) {
    const Row chapter = getChapterData();
    return mapName == chapter.text("camp_map") ||
           std::ranges::any_of(SheetUtil::getColumnValueList(chapter, "festival_camp_"),
                               [&](const Cell& variant) { return variant.text() == mapName; });
}

std::string getWildMap() {
    return getChapterData().text("wild_map");
}

}
