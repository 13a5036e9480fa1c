/*
 * Fetches the guild's past war seasons and lists them in a popup, one row each with season, zone
 * and result. The request comes first and the popup is built from its reply, so the frame has its
 * records from the start. The constructor drops implausible records before initUI hands the rest
 * to the list.
 */
#include "view/union/war_history.h"

#include "model/union/info_union_war.h"
#include "ui/list_of.h"
#include "ui/pop_manager.h"
#include "ui/style.h"

namespace {

constexpr double kHistoryRowHeight = 60;
constexpr double kMargin = 5;

class LIST_union_war_history final : public ListOf<proto::unionWarHistory> {
public:
    explicit LIST_union_war_history(const engine::Rect& box)
        : ListOf(box, {.cell = "cell_union_war_history",
                       .extent = kHistoryRowHeight,
                       .topSpace = kMargin,
                       .bottomSpace = kMargin}) {}

private:
    void onCellInit(UILayout& ui, const Item& record, int) override {
        ui.replaceLabelOnFlag("flag_season", {std::to_string(*record.season_id)});
        // Zone and result form one label group, so the zone can have its own colour.
        ui.replaceLabelGroupOnFlag("flag_zone",
                                   {GroupPiece(InfoUnion::zoneName(record.zone_id), {.color = Style::font2}),
                                    GroupPiece(InfoUnion::resultName(static_cast<int>(*record.win_round)))});
    }
};

}

void FRAME_union_war_history::open() {
    InfoUnion::warHistory([](const proto::union_war_history::Reply& reply) {
        PopManager::open(make<FRAME_union_war_history>(*reply.records));
    });
}

FRAME_union_war_history::FRAME_union_war_history(std::vector<proto::unionWarHistory> records)
    : UI_base("frame_union_war_history", BIG_TYPE::POP), records_(std::move(records)) {
    // A line that names no season, no zone or more won rounds than a season has would say something untrue; none or
    // fewer won rounds read as out in the first round.
    std::erase_if(records_, [](const proto::unionWarHistory& record) {
        // The limits themselves pass: zone 0 stays, as does win_round equal to kWarRounds, while
        // season 0 or zone -1 is dropped.
        return record.season_id < 1 || record.zone_id < 0 || record.win_round > InfoUnion::kWarRounds;
    });
}

void FRAME_union_war_history::initUI() {
    blockTouches("bg");
    closeButton();
    const auto list = createListOnFlag<LIST_union_war_history>("flag_list");
    list->useHolder();
    // Gets the filtered records, possibly none.
    list->setItems(records_);
}
