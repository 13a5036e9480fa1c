/*
 * Runs the window that shows a registered editor as a grid. `open` looks up the code, removes the
 * window in the scene and adds a new one; `initUI` builds the grid and reads the rows, at once or
 * when the editor's `init` reports ready. Requests come back through `refreshOpen`, which rereads
 * the rows of the window that is open by then.
 */
#include "devtools/sheet/frame_sheet.h"

#include "devtools/console/console.h"
#include "proto/net.h"
#include "runtime/localization.h"
#include "ui/alert.h"
#include "ui/layer_config.h"
#include "ui/pop_sheet_select.h"
#include "view/common/pop_reward.h"

namespace {

constexpr double kSheetMaskOpacity = 240;
constexpr double kSheetHeaderOpacity = 20;
constexpr int kUnderRewards = LayerConfig::sys - 5;

}

void FRAME_sheet::open(const std::string& code) {
    const auto found = sheetEditors().find(code);
    // "axis" has a button and no editor: it opens nothing.
    if (found == sheetEditors().end()) return;
    close();
    // The window keeps a reference to this editor, not a copy, so the map must outlive it;
    // `sheetEditors` returns a static one.
    const auto window = make<FRAME_sheet>(code, found->second);
    instance = window;
    LayerConfig::addToScene(window, LayerConfig::consoleSheet);
}

void FRAME_sheet::close() {
    if (const auto open = instance.lock()) open->removeFromParent();
    instance = {};
}

void FRAME_sheet::refreshOpen() {
    if (const auto open = instance.lock()) open->refreshSheet();
}

void FRAME_sheet::showRewards(const std::vector<proto::serverReward>& rewards) {
    if (rewards.empty()) return Alert::open(getSrcText("什么都没掉"));
    const auto window = instance.lock();
    if (window) window->setDepth(kUnderRewards);
    // The callback holds a strong reference, so the window can still be given its depth back if it
    // has left the scene meanwhile.
    POP_reward::openMixed(rewards, [window] {
        if (window) window->setDepth(LayerConfig::consoleSheet);
    });
}

FRAME_sheet::FRAME_sheet(std::string code, const SheetEditor& editor)
    : UI_base("frame_sheet", BIG_TYPE::POP), code_(std::move(code)), editor_(editor) {}

void FRAME_sheet::initUI() {
    blockTouches("mask")->setOpacity(kSheetMaskOpacity);
    button("btn_close", [this] { removeFromParent(); });
    button("btn_back", [] { Console::console(); });
    button("bt_jump", [this] { jump(); });
    header_ = createUIOnFlag("flag_title", "cell_sheet");
    header_->component("bg")->setOpacity(kSheetHeaderOpacity);
    header_->hide("button");
    list_ = createListOnFlag<SheetList>("flag_list", editor_.columns);
    list_->setHolders({component("holder")}, true);
    list_->addTap([this](const auto& tap) {
        // One handler serves the whole row: the x of the touch decides the column, and a column
        // without a `tap` ignores it.
        const auto column = SheetList::columnAt(editor_.columns, list_->getContentSize().width, tap.point.x);
        if (column && editor_.columns[*column].tap) editor_.columns[*column].tap(tap.data);
    });
    expose("list", list_);
    if (!editor_.init) return refreshSheet();
    editor_.init(safeFunc([this] { refreshSheet(); }));
}

void FRAME_sheet::onExit() {
    if (instance.lock().get() == this) instance = {};
    UI_base::onExit();
}

void FRAME_sheet::refreshSheet() {
    placeSheetHeader(*header_, editor_.columns, list_.get());
    data_ = editor_.getData();
    isRead_ = true;
    list_->setItems(data_, true);
}

void FRAME_sheet::jump() {
    // While `init` has not reported ready there are no rows to choose from, so the jump does
    // nothing.
    if (!isRead_) return;
    POP_sheet_select::open("FRAME_sheet_" + code_, data_, safeFunc([this](const Value& picked) {
                               const auto at = std::ranges::find(data_, picked);
                               // List positions count from 1, so the row at offset 0 is position
                               // 1. A picked row that equals none of the current ones moves
                               // nothing.
                               if (at != data_.end()) list_->toIndex(static_cast<int>(at - data_.begin()) + 1);
                           }));
}
