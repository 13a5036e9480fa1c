/*
 * Shows the servers in a grid of titled sections and logs in through the gate host with the chosen
 * one. initUI fits the number of columns to the screen and fills the list with items padded to
 * whole rows. A choice makes refresh swap the two enter buttons, and logIn sends the channel's
 * result to the host. onGateReply connects to the address it gets back and goes on to
 * InfoUser::loginGate, wrapping the caller's callbacks so that they also close or unlock this
 * window. isLoggingIn_ holds off a second request until a failure clears it.
 */
#include "view/login/frame_gate_server.h"

#include "engine/director.h"
#include "net/http.h"
#include "runtime/config.h"
#include "runtime/localization.h"
#include "runtime/log.h"
#include "ui/alert.h"
#include "ui/list_of.h"
#include "ui/pop_manager.h"
#include "ui/ui_manager.h"

using proto::gateServerEntry;

namespace {

constexpr int kLeastColumns = 2;
constexpr int kMostExtraColumns = 2;
constexpr double kColumnWidth = 250;
constexpr double kServerHeight = 70;
constexpr double kLabelHeight = 55;
constexpr std::size_t kMostRecent = 3;
constexpr int kAccepted = 200;

// Compared with the status that a server reports; numbers outside these three show no mark.
enum GateStatus { Recommended = 1, Hot, Maintenance };

/// A server, a section's title, or neither: a filler that ends a row.
struct GateItem {
    std::optional<gateServerEntry> server;
    std::string label;
    /// Also set on the fillers of a title's row.
    bool isLabelRow = false;
};

// Expects items to end on a full row and leaves it so, which LIST_gate_server relies on. With 3
// columns the title takes a row with 2 fillers, and 4 servers take two rows with 2 fillers.
void addSection(std::vector<GateItem>& items, const std::string& title, const FRAME_gate_server::Servers& servers,
                std::size_t columns) {
    items.push_back({.label = title, .isLabelRow = true});
    while (items.size() % columns != 0) items.push_back({.isLabelRow = true});
    for (const auto& server : servers) items.push_back({.server = server});
    while (items.size() % columns != 0) items.emplace_back();
}

std::vector<GateItem> sections(const FRAME_gate_server::Servers& all, std::size_t columns) {
    auto recent = all;
    // This leaves only servers with a login time above zero, so that the sort can read it.
    std::erase_if(recent, [](const auto& server) { return server.login_time <= 0; });
    std::ranges::sort(recent, std::greater(), [](const auto& server) { return *server.login_time; });
    // Cut after the sort, latest first; before it, the three would be whichever came first in the
    // input.
    if (recent.size() > kMostRecent) recent.resize(kMostRecent);
    auto recommended = all;
    std::erase_if(recommended, [](const auto& server) { return server.status != Recommended; });

    std::vector<GateItem> items;
    if (!recent.empty()) addSection(items, getSrcText("最近登录"), recent, columns);
    if (!recommended.empty()) addSection(items, getSrcText("推荐"), recommended, columns);
    // Added even when there are no servers. It also repeats those of the sections above, so one
    // server can appear three times.
    addSection(items, getSrcText("所有服务器"), all, columns);
    return items;
}

void showStatus(UILayout& ui, std::int64_t status) {
    switch (status) {
    case Recommended: ui.createLabelOnFlag("flag_status", getSrcText("推荐"), {.color = Style::green}); break;
    case Hot: ui.createLabelOnFlag("flag_status", getSrcText("火热"), {.color = Style::red}); break;
    case Maintenance: ui.createLabelOnFlag("flag_status", getSrcText("维护"), {.color = Style::gray}); break;
    // A cell that showed another server before may still have its mark.
    default: ui.removeLabelOnFlag("flag_status");
    }
}

}

class LIST_gate_server final : public ListOf<GateItem> {
public:
    explicit LIST_gate_server(const engine::Rect& box, int columns = 3)
        : ListOf(box, {.cols = columns, .topSpace = 5, .bottomSpace = 5}) {}

private:
    // Rows and items count from 1: with 3 columns, row 2 starts at item 4. The first item speaks
    // for the whole row, because fillers keep titles and servers in separate rows.
    bool isLabelRow(int row) const { return getData((row - 1) * cols + 1).isLabelRow; }

    engine::Size getCellSize(int row) override { return {rect.width, isLabelRow(row) ? kLabelHeight : kServerHeight}; }
    std::string getCellName(int row) override { return isLabelRow(row) ? "cell_gate_server_line" : "cell_gate_server"; }

    void onCellInit(UILayout& ui, const GateItem& item, int) override {
        // Fillers keep their place in the grid but aren't seen.
        ui.setVisible(item.server || !item.label.empty());
        if (item.server) {
            ui.createLabelOnFlag("flag_name", *item.server->name, {.noLocal = true});
            showStatus(ui, item.server->status);
        } else if (!item.label.empty()) {
            ui.createLabelOnFlag("flag_label", item.label);
            const auto line = ui.component("line");
            // The line grows by as much as the list is wider than the cell's layout. Starting from
            // the original width keeps it from growing again each time the cell is filled.
            line->setSize(line->originalWidth + rect.width - ui.width, std::nullopt);
        }
    }

    void onCellSelected(UILayout& ui, const GateItem& item, bool selected, bool) override {
        if (item.server) ui.show("selected", selected);
    }
};

void FRAME_gate_server::open(Servers servers, InfoUser::ChannelLogin sdkResult, InfoUser::LoginCallbacks callbacks) {
    PopManager::open(make<FRAME_gate_server>(std::move(servers), std::move(sdkResult), std::move(callbacks)));
}

FRAME_gate_server::FRAME_gate_server(Servers servers, InfoUser::ChannelLogin sdkResult,
                                     InfoUser::LoginCallbacks callbacks)
    : UI_base("frame_gate_server", BIG_TYPE::POP), servers_(std::move(servers)), sdkResult_(std::move(sdkResult)),
      callbacks_(std::move(callbacks)) {}

void FRAME_gate_server::initUI() {
    noCloseByKey = true;
    coverScreen();
    blockTouches("bg");
    const double room =
        std::max(getBigWidth(), engine::Director::viewSize().width) - engine::Director::kDesignSize.width;
    // A spare width of 600 gives 2 more columns, so 4 in all; 200 gives none, and a negative one
    // is clamped to 0.
    const int extraColumns = std::clamp(static_cast<int>(room / kColumnWidth), 0, kMostExtraColumns);
    const int columns = kLeastColumns + extraColumns;
    // Comes before the list is made, since the list takes its box from the flag that this widens.
    widen(extraColumns * kColumnWidth);

    list_ = createListOnFlag<LIST_gate_server>("flag_list", columns);
    list_->setSelectEnabled(true);
    list_->setSelectableCheck([](const GateItem& item) { return item.server.has_value(); });
    list_->useHolder();
    list_->setItems(sections(servers_, columns));
    // Selects the first server. The title fills the first row, so with 3 columns that is item 4.
    // Without servers there is no item at that position.
    if (!servers_.empty()) list_->setSelectedIndex(columns + 1);
    list_->addTap([this](const auto& tap) {
        // Titles and fillers take taps too, and nothing follows from them.
        if (!tap.data.server) return;
        UIManager::callTapGroup("button_click", tap.ui, {}, true);
        refresh();
    });

    button("bt_enter", [this] { logIn(); });
    button("bt_enter_disabled",
           [this] { Alert::open(list_->getSelectedItem() ? getSrcText("服务器未开放") : getSrcText("未选择服务器")); });
}

void FRAME_gate_server::widen(double extra) {
    for (const char* tag : {"bg", "bg1"}) component(tag)->setSize(component(tag)->width + extra, std::nullopt, true);
    // The list grows evenly to both sides: from x 100 and width 500, an extra 500 gives x -150 and
    // width 1000.
    flag("flag_list").width += extra;
    flag("flag_list").x -= extra / 2;
    for (const char* tag : {"holder", "bt_enter", "bt_enter_disabled"}) {
        component(tag)->setPos(component(tag)->x + extra / 2, std::nullopt);
    }
}

void FRAME_gate_server::refresh() {
    const bool hasChoice = list_->getSelectedItem().has_value();
    // One of the two buttons is shown at a time. The disabled one still takes taps, to say why the
    // player can't enter.
    show("bt_enter", hasChoice);
    show("bt_enter_disabled", !hasChoice);
}

void FRAME_gate_server::logIn() {
    if (std::exchange(isLoggingIn_, true)) return;
    // Reads the selected item without a check: "bt_enter" is shown only with a selection, and only
    // items with a server can be selected.
    const Value form = Value::object({{"sign", CONFIG.gate_sign},
                                      {"app_id", CONFIG.gate_app_id},
                                      {"sdk_channel_type", CONFIG.qudao_code},
                                      {"sdk_uid", sdkResult_.user_id},
                                      {"server_id", *list_->getSelectedItem()->server->server_id},
                                      {"sdk_username", sdkResult_.user_name},
                                      {"sdk_token", sdkResult_.token}});
    Http::request(CONFIG.gate_host + "sdk_login", form, safeFunc([this](const Value& reply) { onGateReply(reply); }),
                  {.onFailure = safeFunc([this](Http::Failure) { onGateReply({}); })});
}

void FRAME_gate_server::onGateReply(const Value& reply) {
    const Value& data = reply["data"];
    const std::string address = data["server_host"].text() + ":" + data["server_port"].text();
    // The connection is tried only after the host has accepted.
    if (reply["code"].integer() != kAccepted || !InfoUser::connectToGate(address)) {
        Log::warn("the gate host refuses: {}", reply["message"].text());
        // Lets the player try again, with this or another server.
        isLoggingIn_ = false;
        return Alert::open(getSrcText("服务器验证失败"));
    }
    // The callbacks hold a reference because two of them close the window before they read
    // callbacks_, which must still exist then.
    const auto self = refOf(this);
    const auto onSuccess = [self] {
        self->closeSelf();
        self->callbacks_.onSuccess();
    };
    // The window stays open after a failed login, so its button has to work again.
    const auto onFailure = [self](const std::string& err) {
        self->isLoggingIn_ = false;
        self->callbacks_.onFailure(err);
    };
    const auto onProgress = [self](int index, int total, const std::optional<std::string>& message) {
        self->closeSelf();
        self->callbacks_.onProgress(index, total, message);
    };
    InfoUser::loginGate(data["token"].text(), std::nullopt, {onSuccess, onFailure, onProgress});
}
