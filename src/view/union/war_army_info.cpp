/*
 * Draws the summary of a guild war army: a row of support buff icons and a row of hero counts by
 * job. Both lists share one set of row options, and their static filters cut server data down to
 * entries that can be drawn, so a caller filters before it sets the items. The bottom frame
 * fetches its own buffs, at creation and again on refreshBuff, and rebuilds a centred row from the
 * reply. The hero count is handed to it from outside.
 */
#include "view/union/war_army_info.h"

#include "model/union/info_union_war.h"
#include "rules/gwar_core.h"
#include "runtime/csv_parser.h"
#include "runtime/localization.h"
#include "ui/style.h"
#include "ui/ui_component.h"
#include "view/common/drop_slot.h"
#include "view/union/war_army_buff.h"

#include <algorithm>

namespace {

constexpr double kBuffCell = 48;
constexpr double kCountCell = 66;

ListOptions rowOptions(const char* cell, double extent, bool noClipping) {
    return {.cell = cell,
            .extent = extent,
            .direction = ListDirection::DIRECTION_HORIZONTAL,
            .noEmptyText = true,
            .noClipping = noClipping};
}

}

LIST_gwar_buff_info::LIST_gwar_buff_info(const engine::Rect& box, bool noClipping)
    : ListOf(box, rowOptions("cell_gwar_buff_info", kBuffCell, noClipping)) {
    addTap([](const auto& tap) { FRAME_gwar_buff_detail::open(static_cast<int>(tap.data)); });
}

std::vector<std::int64_t> LIST_gwar_buff_info::withRows(const std::vector<std::int64_t>& ids) {
    std::vector<std::int64_t> known;
    for (const std::int64_t id : ids) {
        if (CsvParser::findCsvData("union_battle_buff", id)) known.push_back(id);
    }
    return known;
}

void LIST_gwar_buff_info::onCellInit(UILayout& ui, const Item& id, int) {
    ui.widgetOnFlag<DropSlot>("flag_slot", "slot_04")->setDrop({DropType::GWAR_BUFF, RowId{static_cast<int>(id)}});
}

LIST_gwar_formation_info::LIST_gwar_formation_info(const engine::Rect& box, bool noClipping)
    : ListOf(box, rowOptions("cell_gwar_formation_info", kCountCell, noClipping)) {}

std::vector<proto::unionWarFormation>
LIST_gwar_formation_info::ofArmyJobs(const std::vector<proto::unionWarFormation>& counts) {
    std::vector<proto::unionWarFormation> known;
    for (const proto::unionWarFormation& count : counts) {
        const std::int64_t job = count.hero_type;
        if (std::ranges::none_of(GwarCore::JOBS, [job](int each) { return each == job; })) continue;
        // A count of -2 for an army job comes out as 0 and keeps its place in the row; a job
        // outside JOBS was skipped above.
        known.push_back({.hero_type = count.hero_type, .hero_num = std::max<std::int64_t>(0, count.hero_num)});
    }
    return known;
}

void LIST_gwar_formation_info::onCellInit(UILayout& ui, const Item& count, int) {
    ui.createLabelOnFlag("flag_num", *count.hero_num);
    const auto icon = ui.component("icon");
    icon->setFrame(static_cast<int>(*count.hero_type));
    icon->setColor(Style::golden);
}

void FRAME_union_formation_info::initUI() {
    blockTouches("bg");
    // Read before the first fetch: refreshBuff moves and widens the flag, so the flag's own centre
    // can't serve as the reference later.
    buffCentre_ = flag("flag_buff").center().x;
    refreshBuff();
}

void FRAME_union_formation_info::refreshBuff() {
    InfoUnion::warBuffList(safeFunc([this](const proto::union_war_battle_buff_list::Reply& reply) {
        if (buffs_) std::exchange(buffs_, {})->removeFromParent();
        UIFlag& place = flag("flag_buff");
        const std::vector<std::int64_t> ids = LIST_gwar_buff_info::withRows(*reply.ids);
        // Three buffs make the flag 3 * 48 = 144 wide and start it 72 left of the centre. The list
        // is created on the flag, so the flag gets its size first.
        place.width = kBuffCell * static_cast<double>(ids.size());
        place.x = buffCentre_ - place.width / 2;
        buffs_ = createListOnFlag<LIST_gwar_buff_info>("flag_buff");
        buffs_->setTapGroup();
        buffs_->setItems(ids);
        if (ids.empty()) {
            createLabelOnFlag("flag_buff", getSrcText("未配置支援技能"), {.color = Style::font3});
        } else {
            // Clears the text that an earlier empty reply left on the flag.
            removeLabelOnFlag("flag_buff");
        }
    }));
}

void FRAME_union_formation_info::refreshHeros(int count) {
    replaceLabelOnFlag("flag_inhero", {count});
}
