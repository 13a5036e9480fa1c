/*
 * Writes captioned dates on a layout's flags and fits the background to them. `ofRecord` turns a
 * record's numbers into optional seconds; `show` passes each date through `dateOf` and `group` and
 * keeps the largest width that `group` returns.
 */
#include "view/actv/actv_times.h"

#include "proto/actv.h"
#include "runtime/localization.h"
#include "runtime/time.h"
#include "ui/style.h"
#include "ui/ui_layout.h"

#include <algorithm>

using Localization::getSrcText;

namespace ActvTimes {
namespace {

constexpr double kTimeSize = 20;

std::string dateOf(const std::optional<double>& seconds) {
    return seconds ? Time::ymdtFormat(*seconds) : std::string();
}

double group(UILayout& ui, const char* flagName, const char* caption, const std::string& value) {
    return ui
        .createLabelGroupOnFlag(flagName, {GroupPiece(getSrcText(caption)), GroupPiece(value, {.color = Style::font3})},
                                {.align = Style::Align::left, .valign = Style::vcenter, .style = {.size = kTimeSize}})
        .width;
}

}

Dates ofRecord(const proto::actvData& record) {
    const auto shop = static_cast<double>(*record.shop_time);
    return {.start = static_cast<double>(*record.stime),
            .end = static_cast<double>(*record.etime),
            .shop = shop != 0 ? std::optional(shop) : std::nullopt};
}

double show(UILayout& ui, const Dates& dates, double margin, bool withShop) {
    double widest = std::max(group(ui, "flag_time_start", "开始时间：", dateOf(dates.start)),
                             group(ui, "flag_time_end", "结束时间：", dateOf(dates.end)));
    if (withShop) {
        // An absent shop time and one equal to the end both give the text instead of a date, so
        // that the same date is not written twice.
        const bool sameEnd = !dates.shop || dates.shop == dates.end;
        const std::string shop = sameEnd ? getSrcText("同活动结束时间") : dateOf(dates.shop);
        widest = std::max(widest, group(ui, "flag_time_shop", "兑换截止时间：", shop));
    }
    // The margin goes into the background only: a widest group of 180 with a margin of 10 sizes it
    // to 190 and returns 180.
    ui.component("time_bg")->setSize(widest + margin, std::nullopt);
    return widest;
}

}
