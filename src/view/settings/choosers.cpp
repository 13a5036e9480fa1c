/*
 * Offers two choosers, for the language and for the server line, and carries out the move to
 * another line. In both, a tap records a choice and the confirm button acts on it. A confirmed
 * line change asks the server for a ticket and hands it to a LineMove, which drops the connection,
 * opens one to the new address and logs in with the ticket's token. The move ends once, by
 * arriving or by giving up.
 */
#include "view/settings/choosers.h"

#include "model/chat/online_chat.h"
#include "model/dungeon/dungeon_where.h"
#include "model/online/online_camp.h"
#include "model/user/login_flow.h"
#include "net/connection.h"
#include "runtime/config.h"
#include "runtime/localization.h"
#include "runtime/log.h"
#include "ui/alert.h"
#include "ui/list_of.h"
#include "ui/pop_doing.h"
#include "ui/pop_manager.h"
#include "ui/ui_base.h"
#include "view/common/lang_list.h"
#include "view/common/tab_list.h"
#include "view/login/pop_conn.h"
#include "world/unit/online_players.h"

#include <algorithm>

namespace {

constexpr double kListSpace = 5;
constexpr int kHighestPort = 65535;
constexpr double kLangCell = 100;

/// Makes `list` one of which the screen marks one cell.
template <class Choice>
void wireChoices(ListOf<Choice>& list, typename ListOf<Choice>::Listener onTap) {
    list.setSpace(kListSpace, kListSpace);
    list.setSelectEnabled(true);
    list.setTapGroup();
    list.useHolder();
    list.addTap(std::move(onTap));
}

/// A list of which the screen marks one cell. Both faces of a cell carry its caption.
template <class Choice>
class ChoiceList : public ListOf<Choice> {
public:
    ChoiceList(const engine::Rect& box, const ListOptions& options) : ListOf<Choice>(box, options) {}

    void wire(typename ListOf<Choice>::Listener onTap) { wireChoices(*this, std::move(onTap)); }

protected:
    static void setCaption(UILayout& ui, const std::string& caption, engine::Color color = Style::lightColor) {
        for (const char* face : {"selected", "unselected"}) ui.component(face)->addLabel(caption, {.color = color});
        // A cell starts unmarked; onCellSelected() turns the mark on.
        showTabSelected(ui, false);
    }

private:
    void onCellSelected(UILayout& ui, const Choice&, bool selected, bool) override { showTabSelected(ui, selected); }
};

class LangChooser final : public UI_base {
public:
    LangChooser() : UI_base("frame_select_lang", BIG_TYPE::POP) {}

private:
    void initUI() override {
        blockTouches("bg");
        closeButton();
        const auto list = createListOnFlag<LIST_select_lang>(
            "flag_list", LIST_select_lang::Options{
                             .cell = "cell_select_lang", .extent = kLangCell, .caption = {.color = Style::lightColor}});
        // Only noted here; the language changes on bt_confirm.
        wireChoices(*list, [this](const auto& tap) { chosen_ = tap.data.key(); });
        list->setItems(Localization::getLangList());
        const int current = list->indexOf(chosen_);
        // The list counts from 1. A language that it lacks gives a position past the end, and then
        // no cell is marked.
        if (current <= std::ssize(list->items())) list->setSelectedIndex(current);

        button("bt_confirm", [this] {
            // A different language rebuilds the scene, so this path does not close the pop-up
            // itself.
            if (chosen_ != starting_) return Localization::setLang(chosen_);
            Localization::setLangVar(chosen_);
            PopManager::close();
        });
    }

    const std::string starting_ = Localization::getLang();
    // Must stay declared after starting_, from which it is initialized.
    std::string chosen_ = starting_;
};

// Zero and below mean open; a positive line_stat bars the line.
bool isOpen(const proto::LineData& line) {
    return line.line_stat <= 0;
}

class LIST_select_line final : public ChoiceList<proto::LineData> {
public:
    explicit LIST_select_line(const engine::Rect& box) : ChoiceList(box, {.cell = "cell_select_line", .extent = 70}) {}

private:
    void onCellInit(UILayout& ui, const Item& line, int) override {
        if (isOpen(line)) return setCaption(ui, StringUtil::replace(getSrcText("线路：{1}"), line.line_id));
        setCaption(ui, StringUtil::replace(getSrcText("线路(不可切换)：{1}"), line.line_id), Style::disableColor);
    }
};

/// One move to another line. The first of its endings counts.
class LineMove : public Object {
public:
    // Nobody else holds the move: the callbacks carry a reference to it, which keeps it alive
    // until the last of them is dropped.
    void start(int line, const proto::user_request_change_line::Reply& ticket) {
        // Set before the connection is touched; end() clears it again.
        POP_conn::inLogout = true;
        POP_doing::open(getSrcText("切换中"));
        const auto address = StringUtil::split(*ticket.line_addr, ":");
        // "host:7001" splits into two parts and gives 7001. Any other number of parts gives 0,
        // which the range test refuses before the server's address is overwritten.
        const double port = address.size() == 2 ? Cell(address[1]).number() : 0;
        if (port < 1 || port > kHighestPort) return giveUp();
        SERVER_HOST = address[0];
        SERVER_PORT = static_cast<int>(port);

        // Chat and camp are left while the old connection still stands.
        OnlineChat::clearOnlineStat();
        OnlineCamp::tryExit();
        OnlineChat::exit();
        Log::print("moving to line {} at {}", line, ticket.line_addr);
        Connection::clearFlush();
        Connection::disConnect();
        // Stands before init(), so that no state of the new connection is missed.
        watchSocket();
        Connection::init(*SERVER_HOST, *SERVER_PORT,
                         [self = refOf(this), token = *ticket.token] { self->logIn(token); });
    }

private:
    /// While `inLogout` is set nobody else tells of a line that cannot be reached, or is lost.
    void watchSocket() {
        watch_ = notify::registerHandler(Connection::kStateChanged, [self = refOf(this)](const std::string& state) {
            if (state == "Connected") self->hasConnected_ = true;
            // A "Closed" that comes before "Connected" may still be the old connection's, so it
            // does not count. "Failed" counts at once.
            if (state == "Failed" || (state == "Closed" && self->hasConnected_)) self->giveUp();
        });
    }

    void logIn(const std::string& token) {
        // Refuses a connection that comes up after the move gave up, and a second login if the
        // callback runs again.
        if (isOver_ || std::exchange(isLoggingIn_, true)) return;
        InfoUser::clearOnReconnect();
        const auto self = refOf(this);
        InfoUser::reloginGate(token, [self] { self->arrive(); }, [self] { self->giveUp(); });
    }

    /// False if it had already ended.
    bool end() {
        // Both endings pass through here, and the exchange lets just the first go on. A failure
        // reported after the arrival therefore changes nothing.
        if (std::exchange(isOver_, true)) return false;
        notify::unregister(Connection::kStateChanged, watch_);
        POP_conn::inLogout = false;
        POP_doing::close();
        return true;
    }

    void arrive() {
        if (!end()) return;
        OnlineCamp::tryEnter();
        OnlineChat::tryReconnect();
        PopManager::closeAll();
    }

    void giveUp() {
        if (end()) POP_conn::onLoginFailure();
    }

    HandlerId watch_ = 0;
    bool hasConnected_ = false;
    bool isLoggingIn_ = false;
    bool isOver_ = false;
};

class LineChooser final : public UI_base {
public:
    explicit LineChooser(const proto::game_line_list::Reply& data)
        : UI_base("frame_select_line", BIG_TYPE::POP), lines_(data.all_line_info), chosen_(data.current_line_id) {}

private:
    void initUI() override {
        blockTouches("bg");
        closeButton();
        // Open lines first, then by id, since false sorts before true: with 1 barred and 2 and 3
        // open, the order is 2, 3, 1. Sorted before setItems(), because refresh() uses positions
        // in lines_ as positions in the list.
        std::ranges::sort(lines_, {}, [](const auto& line) { return std::pair(!isOpen(line), *line.line_id); });
        list_ = createListOnFlag<LIST_select_line>("flag_list");
        list_->wire([this](const auto& tap) {
            if (isOpen(tap.data)) chosen_ = tap.data.line_id;
            // Also after a tap on a barred line: chosen_ has not changed, so the mark goes back to
            // where it was.
            refresh();
        });
        list_->setItems(lines_);
        for (const char* tag : {"bt_confirm", "bt_change"}) button(tag, [this] { confirm(); });
    }

    void refresh() override {
        // One of the two buttons shows at a time; both lead to confirm(), which closes the pop-up
        // if the line is the player's own.
        show("bt_confirm", chosen_ == InfoUser::gateLine);
        show("bt_change", chosen_ != InfoUser::gateLine);
        const auto found = std::ranges::find(lines_, chosen_, [](const auto& line) { return *line.line_id; });
        // Turns the index from 0 into a position from 1: the line at lines_[2] is marked as 3. A
        // chosen line that is not listed marks the first cell.
        if (!lines_.empty()) list_->setSelectedIndex(found != lines_.end() ? int(found - lines_.begin()) + 1 : 1);
    }

    void confirm() {
        const auto selected = list_->getSelectedItem();
        if (isLocked_ || !selected) return;
        const int line = static_cast<int>(*selected->line_id);
        if (line == InfoUser::gateLine) return closeSelf();
        if (InfoDungeon::inNoSafe()) return Alert::open(getSrcText("仅可在营地切换"));
        // Set before the request, so that further taps cannot ask for a second ticket.
        isLocked_ = true;
        // Captures the line and not the chooser, so the move does not depend on this pop-up.
        InfoUser::selectLine(line, [line](const auto& ticket) { make<LineMove>()->start(line, ticket); });
    }

    std::vector<proto::LineData> lines_;
    std::int64_t chosen_;
    Ref<LIST_select_line> list_;
    bool isLocked_ = false;
};

}

void FRAME_select_lang::open() {
    PopManager::open(make<LangChooser>());
}

void FRAME_select_line::open() {
    // The chooser copies the lines out of the reply, which need not outlive this callback.
    InfoUser::getLineList([](const auto& lines) { PopManager::open(make<LineChooser>(lines)); });
}
