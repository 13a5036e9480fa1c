/*
 * Shows the books as a grid and, on a tap, one book with its pages and the reward for completing
 * it. Both windows widen themselves before creating their lists, so that the lists take the
 * widened flags. The catalog refreshes when the book topic reports a change, whereas the detail
 * window fills its pages once and updates only its buttons after a claim. Progress and reward
 * state are asked of InfoBook each time and not kept here.
 */
#include "view/book/frame_book.h"

#include "model/book/info_book.h"
#include "runtime/csv_parser.h"
#include "runtime/icon_manager.h"
#include "runtime/localization.h"
#include "runtime/manager_info.h"
#include "runtime/sheet_util.h"
#include "ui/alert.h"
#include "ui/list_of.h"
#include "ui/pop_manager.h"
#include "ui/style.h"
#include "view/common/item_lists.h"
#include "view/common/panel_fit.h"
#include "view/common/pop_reward.h"
#include "view/common/sample_cell.h"
#include "view/common/side_panel.h"

#include <algorithm>
#include <map>

using Localization::getSrcText;
using BookRef = Ref<const proto::bookInfo>;

namespace {

constexpr int kCatalogColumns = 4;
constexpr double kBookCellHeight = 180;
constexpr double kCellGap = 5;
constexpr double kColumnWidth = 150;
constexpr double kPageTextPadding = 52;
constexpr double kTitleGap = 6;
constexpr double kCardInset = 40;
constexpr const char* kUnfound = "……";

Row catalogRow(int bookID) {
    return CsvParser::getCsvData("books_catalog", bookID);
}

/// The found count and the page total, in the enabled colour once the book is complete.
void showProgress(UILayout& ui, const std::string& tag, int bookID) {
    const InfoBook::Progress progress = InfoBook::getProgress(bookID);
    ui.replaceLabelOnFlag(tag, {progress.found, progress.total},
                          progress.complete ? LabelStyle{.color = Style::enableColor} : LabelStyle{});
}

}

class LIST_book final : public ListOf<BookRef> {
public:
    explicit LIST_book(const engine::Rect& box)
        : ListOf(box, {.cell = "cell_book", .extent = kBookCellHeight, .cols = kCatalogColumns}) {}

private:
    void onCellInit(UILayout& ui, const BookRef& book, int) override {
        const int id = static_cast<int>(*book->base_id);
        const Row row = catalogRow(id);
        ui.createIconOnFlag("flag_icon", IconManager::getBookIcon(id));
        ui.createLabelOnFlag("flag_name", row.text("name"));
        showProgress(ui, "flag_progress", id);
        // The dot marks a reward that is waiting: the book is complete, but its reward is not yet
        // claimed.
        ui.show("redot", InfoBook::getProgress(id).complete && !InfoBook::isRewarded(id));
    }
};

/// A page: its title and text once found, "……" until then. Heights are measured once per text, for all books.
class LIST_book_detail final : public ListOf<Row> {
public:
    LIST_book_detail(const engine::Rect& box, int bookID, double extraWidth)
        : ListOf(box, {.cell = "cell_book_detail", .extent = kBookCellHeight}), bookID_(bookID),
          extraWidth_(extraWidth) {
        setSpace(kCellGap, kCellGap);
    }

private:
    bool isFound(const Row& page) const { return InfoBook::getRecord(bookID_, page.id()) != 0; }
    // Serves as the key for cached heights, so all unfound pages share one entry. The text on show
    // is chosen separately in showText, which translates the placeholder.
    std::string textOf(const Row& page) const { return isFound(page) ? page.text("desc") : kUnfound; }

    engine::Size getCellSize(int row) override {
        static std::map<std::string, double> heights;
        const Row& page = getData(row);
        const std::string text = textOf(page);
        auto known = heights.find(text);
        if (known == heights.end()) {
            // Measured by laying the text out in a sample cell with the same method that draws it,
            // so the row and its content agree. A text 60 high makes a card of 112 and a row of
            // 117, the last 5 being the gap.
            known =
                heights.emplace(text, showText(sampleCell(*this, "cell_book_detail"), page) + kPageTextPadding).first;
        }
        return {rect.width, known->second + kCellGap};
    }

    double showText(UILayout& ui, const Row& page) const {
        // Starts from the original width, since adding to the current one would widen the flag
        // further each time the cell is filled.
        ui.flag("flag_desc").width = ui.flag("flag_desc").originalWidth + extraWidth_;
        const std::string text = isFound(page) ? page.text("desc") : getSrcText(kUnfound);
        return ui.createUbbOnFlag("flag_desc", text, {.valign = Style::vbottom, .wrap = true}).height;
    }

    /// Laid out from the bottom up: the text, its title above it, and the card behind both.
    void onCellInit(UILayout& ui, const Row& page, int) override {
        const double height = showText(ui, page);
        const bool found = isFound(page);
        UIFlag& name = ui.flag("flag_name");
        name.y = ui.flag("flag_desc").y + height + kTitleGap;
        if (found) {
            ui.createLabelOnFlag("flag_name", page.text("name"), {.color = Style::golden});
        } else {
            // The cell may still carry the title of a page it showed before.
            ui.removeLabelOnFlag("flag_name");
        }
        const auto bg = ui.component("bg");
        // The height is the same sum that getCellSize stores, so the card fills its row except for
        // the gap. A change to the padding has to reach both.
        bg->setSize(ui.flag("flag_desc").originalWidth + extraWidth_ + kCardInset, height + kPageTextPadding);
    }

    int bookID_;
    double extraWidth_;
};

// ---- The catalog

void FRAME_book::open(const Ref<Npc>& npc) {
    PopManager::open(make<FRAME_book>(npc));
}

void FRAME_book::initUI() {
    blockTouches("bg");
    closeButton();
    const int extra = ScreenWidth::extraColumns(*this, kColumnWidth);
    // Half of the gain goes to each side, which keeps the panel centred: two extra columns add
    // 300, 150 to the left and 150 to the right, and the grid gets six columns.
    ScreenWidth::widenLeft(*this, {"bg", "flag_list_bg", "flag_list"}, extra * kColumnWidth / 2);
    ScreenWidth::widenRight(*this, {"bg", "flag_list_bg", "flag_list"}, extra * kColumnWidth / 2);
    list_ = createListOnFlag<LIST_book>("flag_list");
    list_->setCols(kCatalogColumns + extra);
    list_->setSpace(kCellGap, kCellGap);
    list_->setTapGroup();
    list_->useHolder();
    list_->addTap([](const auto& tap) { FRAME_book_detail::open(static_cast<int>(*tap.data->base_id)); });
    // Taken while the list still has its full height; refresh measures every cut from this value,
    // not from the height already cut.
    fullHeight_ = list_->rect.height;
}

/// The grid ends below its last row of books, at least one row high, and the panel with it.
void FRAME_book::refresh() {
    const std::vector<Ref<const proto::bookInfo>> books = InfoBook::getCatalog();
    list_->setItems(books, true);
    const double rows = std::max(list_->totalHeight(), kBookCellHeight + 2 * kCellGap);
    // Rows that need more than the full height give a cut of 0, and the list scrolls instead.
    const double cut = std::max(0.0, fullHeight_ - rows);
    if (cut == cut_) return;
    // The foot moves by the difference from the last cut. With a full height of 800, rows of 560
    // cut 240; if they grow to 745, the cut is 55 and the foot goes back down by 185.
    PanelFit::raiseFoot(*this, *list_, "flag_list", {"bg", "flag_list_bg"}, cut - cut_, {"mask"});
    cut_ = cut;
    // The items are set again because the list's box has just changed, this time without keeping
    // the scroll offset.
    list_->setItems(books);
}

void FRAME_book::subscribe() {
    ManagerInfo::onDataChange(this, InfoBook::kTopic, [this] { delayCall("refresh", [this] { refresh(); }); });
}

// ---- One book

void FRAME_book_detail::open(int bookID) {
    PopManager::open(make<FRAME_book_detail>(bookID));
}

void FRAME_book_detail::initUI() {
    blockTouches("bg");
    closeButton();
    // Grows by one whole column or not at all: a gain of 149 counts as 0, and one of 400 as 150.
    const double extra = ScreenWidth::gained(*this, kColumnWidth) >= kColumnWidth ? kColumnWidth : 0;
    ScreenWidth::widenLeft(*this, {"bg", "flag_list_bg", "flag_list"}, extra / 2);
    ScreenWidth::widenRight(*this, {"bg", "flag_list_bg", "flag_list"}, extra / 2);
    const Row row = catalogRow(bookID_);
    createLabelOnFlag("flag_name", row.text("name"));
    showProgress(*this, "flag_progress", bookID_);
    // The pages get the same extra width as the panel, so that their text and cards widen with it.
    pages_ = createListOnFlag<LIST_book_detail>("flag_list", bookID_, extra);
    pages_->useHolder();
    pages_->setItems(InfoBook::getPageList(row.text("file")));
    std::vector<ItemCount> rewards;
    for (const Row& item : SheetUtil::getColumnList(row, {"reward_item_", "reward_num_"}, {"base_id", "num"})) {
        rewards.push_back({item.integer("base_id"), item.integer64("num")});
    }
    const auto rewardList = createListOnFlag<RewardList>("flag_reward");
    rewardList->setSlotName("slot_04");
    rewardList->setItems(rewards);
    button("reward_pb", [this] { claim(); });
    // The grey button stands in whenever there is nothing to claim, and tells which of the two
    // reasons applies.
    button("reward_gray_pb",
           [this] { Alert::open(getSrcText(InfoBook::isRewarded(bookID_) ? "已经领取过" : "还未集齐")); });
    showButtons();
}

void FRAME_book_detail::showButtons() {
    // Exactly one of the two buttons shows at a time.
    const bool claimable = InfoBook::getProgress(bookID_).complete && !InfoBook::isRewarded(bookID_);
    show("reward_pb", claimable);
    show("reward_gray_pb", !claimable);
}

void FRAME_book_detail::claim() {
    InfoBook::getReward(bookID_, safeFunc([this](const proto::book_get_reward::Reply& reply) {
                            // The buttons are updated even if the reply brings no rewards; only
                            // the pop-up depends on there being some.
                            showButtons();
                            if (!reply.rewards->empty())
                                POP_reward::openMixed(reply.rewards, {}, getSrcText("收到礼物"));
                        }));
}
