/*
 * Shows the servers as a sorted list and hands the chosen one to a callback. `open` sorts them,
 * finds the row to select first and fills the list. Each tap then runs `refresh`, which picks the
 * enter button to show, and both buttons lead to `enter`, which checks the choice again before it
 * closes the frame and calls back.
 */
#include "view/login/frame_server_list.h"

#include "model/user/world_utils.h"
#include "runtime/localization.h"
#include "ui/alert.h"
#include "ui/list_of.h"
#include "ui/pop_manager.h"

using proto::serverEntry;
using WorldUtils::Status;

class LIST_server final : public ListOf<serverEntry> {
public:
    explicit LIST_server(const engine::Rect& box)
        : ListOf(
              box,
              {.cell = "cell_server", .extent = 70, .topSpace = 5, .bottomSpace = 5, .leftSpace = 5, .rightSpace = 5}) {
    }

private:
    void onCellInit(UILayout& ui, const serverEntry& server, int) override {
        const auto label = WorldUtils::getStatus(server).label;
        ui.createLabelOnFlag("flag_name", *server.server_name, {.noLocal = true});
        ui.createLabelOnFlag("flag_status", label.text, {.color = label.color});
    }

    void onCellSelected(UILayout& ui, const serverEntry&, bool selected, bool) override {
        ui.show("selected", selected);
    }
};

void FRAME_server_list::open(std::vector<serverEntry> servers, OnSelect onSelect, bool isChange,
                             const std::optional<serverEntry>& currentData) {
    // Descending by the whole tuple: recommended servers first, then the latest opened, then the
    // highest id. A server with (1, 100, 3) stands before one with (0, 200, 9).
    std::ranges::sort(servers, std::greater(), [](const serverEntry& server) {
        return std::tuple(*server.recommend, *server.open_time, *server.server_id);
    });
    const auto current = std::ranges::find_if(
        servers, [&](const auto& server) { return currentData && server.server_id == currentData->server_id; });
    // List indexes count from 1, so the third server, at offset 2, gives 3. Without `currentData`,
    // or when its server is no longer listed, the first row is taken.
    const int selected = current == servers.end() ? 1 : static_cast<int>(current - servers.begin()) + 1;

    const auto picker = make<FRAME_server_list>(std::move(onSelect), isChange);
    // `list_` is set in `initUI`, which must have run by now.
    picker->list_->setItems(servers);
    if (!servers.empty()) picker->list_->setSelectedIndex(selected);
    picker->refresh();
    PopManager::open(picker);
}

FRAME_server_list::FRAME_server_list(OnSelect onSelect, bool isChange)
    : UI_base("frame_server_list", BIG_TYPE::POP), onSelect_(std::move(onSelect)), isChange_(isChange) {}

void FRAME_server_list::initUI() {
    noCloseByKey = true;
    coverScreen()->setVisible(!isChange_);
    blockTouches("bg");
    list_ = createListOnFlag<LIST_server>("flag_list");
    list_->setEmptyText(getSrcText("没有可选服务器"));
    list_->setSelectEnabled(true);
    list_->setTapGroup();
    list_->useHolder();
    list_->addTap([this] { refresh(); });
    // The disabled button calls `enter` too, so that a tap on it can tell the player why there is
    // no way in.
    for (const char* tag : {"bt_enter", "bt_enter_disabled"}) button(tag, [this] { enter(); });
}

void FRAME_server_list::refresh() {
    const auto server = list_->getSelectedItem();
    // No selection, as with an empty list, counts as not open.
    const bool isOpen = server && WorldUtils::getStatus(*server).status != Status::Maintenance;
    show("bt_enter", isOpen);
    show("bt_enter_disabled", !isOpen);
}

void FRAME_server_list::enter() {
    const auto server = list_->getSelectedItem();
    if (!server) return Alert::open(getSrcText("未选择服务器"));
    const auto status = WorldUtils::getStatus(*server);
    // Maintenance alone refuses the player; with `isClosing` set the choice still goes through.
    if (status.status == Status::Maintenance && !status.isClosing) return Alert::open(getSrcText("服务器维护中"));
    closeSelf();
    onSelect_(*server);
}

void FRAME_server_mini::open() {
    const auto box = make<UI_base>("frame_server_mini", BIG_TYPE::POP);
    box->noCloseByKey = true;
    box->blockTouches("bg");
    PopManager::open(box);
}
