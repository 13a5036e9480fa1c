/*
 * Builds a side panel of past arena fights, grouped under day headings. Opening it builds the
 * panel first and requests the replay list second; the reply is turned into a flat row of
 * variants, an int for a heading and a Ref for a fight. The list class picks cell name, height and
 * content by asking which alternative a row holds. A tap on a fight's start button sends that
 * fight's id back to the arena model.
 */
#include "view/arena/frame_arena_replay.h"

#include "model/arena/info_arena.h"
#include "proto/arena.h"
#include "runtime/localization.h"
#include "runtime/string_util.h"
#include "runtime/time.h"
#include "ui/list_of.h"
#include "ui/style.h"
#include "ui/ui_manager.h"
#include "view/arena/arena_show.h"
#include "world/unit/npc.h"

namespace {

constexpr double kDayRow = 50;
constexpr double kReplayRow = 100;
constexpr double kReplaySpace = 5;
constexpr double kNameSize = 24;

std::string dayName(int day) {
    // Day indices are subtracted, so 1 means yesterday. A day ahead of today gives a negative
    // number and still reads as today.
    const int ago = Time::getToday() - day;
    if (ago <= 0) return getSrcText("今天");
    if (ago == 1) return getSrcText("昨天");
    return StringUtil::ymdFormat(Time::getTimeByDay(day), true);
}

}

/// The days and the fights of the replay list, each in a cell of its own kind.
class LIST_arena_replay final : public ListOf<FRAME_arena_replay::Item> {
public:
    explicit LIST_arena_replay(const engine::Rect& box) : ListOf(box, {.bottomSpace = kReplaySpace}) {}

private:
    bool isDay(int row) const { return std::holds_alternative<int>(getData(row)); }
    std::string getCellName(int row) override { return isDay(row) ? "cell_arena_replay_spliter" : "cell_arena_replay"; }
    engine::Size getCellSize(int row) override {
        // A fight's height includes the gap below it, 100 + 5 = 105, while a heading takes exactly
        // 50 and so sits close to its first fight.
        return {getContentSize().width, isDay(row) ? kDayRow : kReplayRow + kReplaySpace};
    }

    void onCellInit(UILayout& ui, const Item& item, int) override {
        if (const int* day = std::get_if<int>(&item))
            return void(ui.createLabelOnFlag("flag_day", dayName(*day), {.noLocal = true}));
        const proto::arenaReplayEntry& entry = *std::get<Ref<const proto::arenaReplayEntry>>(item);
        const bool isWin = *entry.is_win == 1;
        ui.show("label_win_1", isWin);
        ui.show("label_win_0", !isWin);
        // The name goes on one of two flags. Both are cleared first, or a cell filled again for
        // the other camp would show two names.
        ui.removeLabelOnFlag("flag_camp_1");
        ui.removeLabelOnFlag("flag_camp_2");
        // Any camp other than 1 is drawn on side 2, so the flag name built below exists for every
        // value.
        const int camp = *entry.camp == 1 ? 1 : 2;
        ui.createLabelOnFlag("flag_camp_" + std::to_string(camp),
                             ArenaShow::sideName(*entry.arena_type, *entry.arena_id, *entry.name),
                             {.size = kNameSize, .noLocal = true});
        const std::int64_t change = *entry.pointChange;
        // Gains and zero get an explicit plus: 12 reads "+12", 0 reads "+0", -8 reads "-8". The
        // colour follows the result, not the sign.
        ui.createLabelOnFlag("flag_point_change", change >= 0 ? "+" + std::to_string(change) : std::to_string(change),
                             {.color = isWin ? Style::enableColor : Style::disableColor, .noLocal = true});
    }
};

std::vector<FRAME_arena_replay::Item> FRAME_arena_replay::itemsOf(const std::vector<proto::arenaReplayEntry>& entries) {
    std::vector<Item> items;
    // Starts empty, which differs from any int, so the first fight gets a heading even if its day
    // is 0.
    std::optional<int> lastDay;
    for (const proto::arenaReplayEntry& entry : entries) {
        const int day = Time::getDay(static_cast<double>(*entry.time));
        // Compares with the previous fight alone: days 20, 20, 19 give 20, fight, fight, 19,
        // fight. Unsorted input would repeat a heading.
        if (day != lastDay) items.emplace_back(day);
        lastDay = day;
        // Each fight is copied into its own object, so the rows don't depend on the reply's
        // lifetime.
        items.emplace_back(make<proto::arenaReplayEntry>(entry));
    }
    return items;
}

void FRAME_arena_replay::open(const Ref<Npc>& npc) {
    const auto screen = make<FRAME_arena_replay>();
    screen->openBeside(npc);
    // The capture copies `list_` at this moment, so `initUI` must already have filled it; that is
    // why the panel is opened before the request.
    InfoArena::getReplayList(screen->safeFunc([list = screen->list_](const proto::arena_replay_list::Reply& reply) {
        list->setItems(itemsOf(*reply.list));
    }));
}

void FRAME_arena_replay::initUI() {
    blockTouches("bg");
    closeButton();
    list_ = createListOnFlag<LIST_arena_replay>("flag_list");
    list_->useHolder();
    list_->addTap([this](const auto& tap) {
        const auto* entry = std::get_if<Ref<const proto::arenaReplayEntry>>(&tap.data);
        // Headings hold no entry and are ignored, as are taps on a fight outside its button.
        if (!entry || !tap.ui->hitTestByComponent("bt_start", list_->toScreen(tap.point), true)) return;
        UIManager::callTapGroup("button_click", tap.ui->component("bt_start"));
        InfoArena::replayStart(*(*entry)->id);
    });
}
