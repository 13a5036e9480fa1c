/*
 * Holds the letters that the server pushes, joins them with their config rows for display, and
 * writes dates in the world's calendars. Asking to read marks nothing here: the letters change
 * when a push is merged.
 */
#include "model/abyss/info_abyss_call.h"

#include "model/record_store.h"
#include "net/connection.h"
#include "runtime/csv_parser.h"
#include "runtime/localization.h"
#include "runtime/manager_info.h"
#include "runtime/time.h"

namespace InfoAbyssCall {
namespace {

struct Calendar {
    const char* prefix = nullptr;
    int yearOffset = 0;
};

// The offset is added to the device's year: 2024 becomes 7609 in calendar 1 and 677 in calendar 3.
const std::map<int, Calendar> kCalendars = {{1, {"星历", 5585}}, {2, {"古代历", 501}}, {3, {nullptr, -1347}}};

RecordStore<proto::abyssLetter, &proto::abyssLetter::base_id> letters;

}

void init() {
    clear();
    Connection::listen<proto::abyss_call_sync>(sync);
}

void clear() {
    letters.clear();
}

void sync(const proto::abyss_call_sync& push) {
    ManagerInfo::dataChange(InfoAbyssCall::kTopic, letters.merge(*push.list));
}

std::vector<Letter> getAbyssCallList() {
    std::vector<Letter> list;
    for (const auto& letter : letters.select()) {
        // A letter without a row in the table is left out of the list.
        if (const Row row = CsvParser::findCsvData("abyss_call", letter->base_id))
            list.push_back({row, static_cast<double>(*letter->time), letter->is_read != 0});
    }
    std::ranges::reverse(list);
    return list;
}

int countRedot() {
    // This is a flag and not a number: five unread letters also give 1.
    return letters.findIf([](const proto::abyssLetter& letter) { return letter.is_read == 0; }) ? 1 : 0;
}

void read() {
    if (countRedot() == 1) Connection::request(proto::abyss_call_read{}, {}, {});
}

std::string showDate(double time, int calendar) {
    const Time::Date date = Time::localDate(time);
    // An unknown calendar gets no prefix and keeps the year as it is.
    const Calendar written = kCalendars.contains(calendar) ? kCalendars.at(calendar) : Calendar();
    return getSrcText("%s %d年%02d月%02d日", written.prefix ? getSrcText(written.prefix) : "",
                      date.year + written.yearOffset, date.month, date.day);
}

}
