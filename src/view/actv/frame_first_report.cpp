/*
 * Shows a popup with a line for each entry handed to open: either the likes received while away or
 * a lost item that has been put into the warehouse. The entries are moved into the frame and given
 * to the list once, in initUI. The entry's type decides both the wording of its line and whether a
 * tap on it opens the item's details.
 */
#include "view/actv/frame_first_report.h"

#include "runtime/csv_parser.h"
#include "runtime/icon_manager.h"
#include "runtime/localization.h"
#include "ui/list_of.h"
#include "ui/pop_manager.h"
#include "ui/style.h"
#include "view/item/frame_item_detail.h"

using Localization::getSrcText;

namespace {

constexpr double kCellHeight = 110;
constexpr double kFirstReportSpace = 5;
// Negative, so the lines of a wrapped text move closer together.
constexpr double kLineSpace = -5;
constexpr double kMaskOpacity = 150;

}

/// A line for each entry.
class LIST_first_report final : public ListOf<FRAME_first_report::Entry> {
public:
    explicit LIST_first_report(const engine::Rect& box)
        : ListOf(box, {.cell = "cell_first_report",
                       .extent = kCellHeight,
                       .topSpace = kFirstReportSpace,
                       .bottomSpace = kFirstReportSpace}) {}

private:
    void onCellInit(UILayout& ui, const FRAME_first_report::Entry& entry, int) override {
        const GroupParams params{.valign = Style::vcenter, .wrap = true, .yspace = kLineSpace};
        // Likes take their number from the entry's data and need no item. Every other type is
        // drawn as an item, found by base_id.
        if (entry.type == FRAME_first_report::LIKES) {
            ui.createIconOnFlag("flag_icon", IconManager::getMiscIcon("likes"), {.fit = SCALE_TYPE::SMALL});
            ui.createLabelGroupOnFlag(
                "flag_text",
                {GroupPiece(getSrcText("你休眠时收到")),
                 GroupPiece(std::to_string(entry.data["likes_num"].integer()), {.color = Style::golden}),
                 GroupPiece(getSrcText("个点赞"))},
                params);
            return;
        }
        // An item that the sheet lacks leaves the name empty, and the rest of the sentence still
        // shows.
        const Row item = CsvParser::findCsvData("item", entry.base_id);
        ui.createIconOnFlag("flag_icon", IconManager::getItemIcon(entry.base_id), {.fit = SCALE_TYPE::SMALL});
        ui.createLabelGroupOnFlag("flag_text",
                                  {GroupPiece(getSrcText("遗失的")),
                                   GroupPiece(item ? item.text("name") : std::string(), {.color = Style::golden}),
                                   GroupPiece(getSrcText("已放入仓库"))},
                                  params);
    }
};

void FRAME_first_report::open(std::vector<Entry> entries, Callback<void()> onClose) {
    PopManager::open(make<FRAME_first_report>(std::move(entries)),
                     {.onClose = std::move(onClose), .maskOpacity = kMaskOpacity});
}

FRAME_first_report::FRAME_first_report(std::vector<Entry> entries)
    : UI_base("frame_first_report", BIG_TYPE::POP), entries_(std::move(entries)) {}

void FRAME_first_report::initUI() {
    blockTouches("bg");
    coverScreen();
    button("bt_close", [] { PopManager::close(); });
    list_ = createListOnFlag<LIST_first_report>("flag_list");
    list_->setTapGroup("list_click");
    list_->useHolder();
    list_->addTap([](const auto& tap) {
        // Only entries of this type open the details, always with a count of 1; a tap on any other
        // line does nothing.
        if (tap.data.type == DROP_CHECK) FRAME_item_detail::open({static_cast<int>(tap.data.base_id), 1});
    });
    list_->setItems(entries_);
}
