/*
 * Keeps a count, its limits and a slider in step. attach must come first, as show works through
 * the stored layout. From then on both a drag and a new limit set the count and end in show.
 */
#include "view/item/count_bar.h"

#include "runtime/csv_parser.h"
#include "ui/ui_layout.h"

#include <algorithm>

void CountBar::attach(UILayout& layout, std::string countFlag) {
    layout_ = &layout;
    countFlag_ = std::move(countFlag);
    layout.createScrollerByTag("bar", "flag_bar", [this](double share, bool) {
        // With limits 1 and 11, a share of 0.5 gives 10 * 0.5 + 1 = 6.
        num_ = toInteger64((maxNum_ - minNum_) * share) + minNum_;
        show();
    });
}

void CountBar::setLimit(std::int64_t available, const std::string& configKey) {
    maxNum_ = std::min(available, CsvParser::getConfig(configKey).integer64());
    // With nothing available both limits are 0 and the count is too; when stock returns, the clamp
    // lifts it to 1 again.
    minNum_ = std::min<std::int64_t>(1, maxNum_);
    num_ = std::clamp(num_, minNum_, maxNum_);
    show();
}

void CountBar::show() {
    // With a maximum of 1 or 0 both limits are equal, and the division would be by zero.
    const double share = maxNum_ > 1 ? static_cast<double>(num_ - minNum_) / (maxNum_ - minNum_) : 0;
    layout_->setScollerProgressByTag("flag_bar", share);
    layout_->createLabelOnFlag(countFlag_, num_);
}
