#pragma once

#include <optional>
#include <string>

class UILayout;
namespace proto {
struct actvData;
}

/// The times of an activity or a festival, as its pages and cells write them: a caption and a date on each of the flags
/// "flag_time_start", "flag_time_end" and, when there is one, "flag_time_shop", over the component "time_bg".
namespace ActvTimes {

/// Server seconds; absent for what is not known, which leaves its value blank.
struct Dates {
    std::optional<double> start;
    std::optional<double> end;
    /// The end of the exchange; absent or equal to `end` for one that lasts as long as the event.
    std::optional<double> shop;
};

/// Those of an activity's record, whose `shop_time` of 0 or absent is none.
Dates ofRecord(const proto::actvData& record);

/// Writes the start and the end, and the exchange's end when `withShop`, and sizes "time_bg" to the widest of them plus
/// `margin`. Returns that width.
double show(UILayout& ui, const Dates& dates, double margin, bool withShop = true);

}
