/*
 * Shows a zone's knock-out bracket from one server reply. The constructor indexes the guilds by
 * id, initUI builds the empty cells and their connecting lines into cells_, and refresh then goes
 * through that map and either fills a cell from its match or sets it to waiting. Because the same
 * cells are filled again on a later refresh, fillCell and setWaiting each undo what the other has
 * shown. currentRound decides which cells are past, current or still to come. A tap on a filled
 * cell asks for that battle and opens its pop-up.
 */
#include "view/union/war_zone.h"

#include "model/union/info_union.h"
#include "model/union/info_union_war.h"
#include "runtime/localization.h"
#include "ui/pop_manager.h"
#include "ui/pop_msg.h"
#include "ui/style.h"
#include "ui/ui_component.h"
#include "ui/ui_manager.h"
#include "view/common/union_flag.h"
#include "view/union/war_battle_info.h"

#include "engine/director.h"

#include <algorithm>
#include <cmath>

namespace {

namespace STEP = InfoUnion::UNION_WAR_STEP;
constexpr double kDesignWidth = 960;
// Four round columns on each side of the final share the extra width.
constexpr int kColumns = 8;
constexpr int kBracketRounds = 4;
constexpr int kFinal = 5;
constexpr double kMaskOpacity = 200;
constexpr double kBgStretch = 1.5;
constexpr double kFirstRoundClip = 81;
constexpr double kLaterClip = 161;
constexpr double kBetSize = 28;
constexpr double kHintSize = 20;
constexpr double kByeScale = 0.8;
constexpr double kFinalScale = 2;
constexpr double kLaterSelfScale = 1.1;
constexpr int kPeakZoneId = 0;
constexpr int kCellDepth = 10;
constexpr int kLineDepth = 5;
/// The own guild's marker is drawn above the cell's other parts, the flags that stand on its flags included.
constexpr int kSelfDepth = UILayout::kListDepth + 1;

constexpr engine::Color kWinColor{222, 131, 42};

std::string cellName(int round, int half) {
    if (round == 1) return half == 1 ? "cell_war_zone_1" : "cell_war_zone_1_right";
    return "cell_war_zone_2";
}

// Rounds 2 and 3 alternate two line shapes, so that neighbouring cells can join: the third cell of
// round 2 in the left half gets "cell_war_line_2_1_2_2" and the fourth "cell_war_line_2_1_2_1".
// Round 4 has one cell in each half and takes shape 1.
std::string lineName(int round, int half, int index) {
    if (round == 1) return half == 1 ? "cell_war_line_1" : "cell_war_line_1_right";
    const int k = round == kBracketRounds ? 1 : (index % 2 == 1 ? 2 : 1);
    return fmt::format("cell_war_line_2_{}_{}_{}", half, round, k);
}

bool isMarker(const std::string& tag) {
    return tag.starts_with("self_") || tag.starts_with("blank_flag_") || tag.starts_with("flag_flag_");
}

/// The cell's markers and flag spots move with the widened cell, and its other parts widen.
void widenCell(UILayout& cell, double extra, int round, int half) {
    if (extra <= 0) return;
    // Markers keep their size and follow an edge or the middle. In round 1 they stay at the left
    // edge in the left half and go with the right edge in the right half; in later rounds they
    // stay centred, so 30 extra moves them by 15.
    const double shift = round == 1 ? (half == 2 ? extra : 0) : extra / 2;
    for (const auto& [tag, node] : cell.getComponentMap()) {
        if (isMarker(tag)) {
            node->setPositionX(node->getPosition().x + shift);
        } else if (const auto part = node.as<UIComponent>()) {
            // A picture's slices are laid out again, so that the cell is drawn as wide as it is.
            part->setSize(part->width + extra, {});
        } else {
            const engine::Size size = node->getContentSize();
            node->setContentSize({size.width + extra, size.height});
            // Growing a node spreads it around its anchor, so it is moved to keep its left edge in
            // place: with an anchor of 0.5 and 30 extra it moves by 15.
            node->setPositionX(node->getPosition().x + extra * node->getAnchor().x);
        }
    }
    // Flags are the spots on which labels and widgets are placed later, so they need the same
    // change as the drawn parts, or the names would sit in the old, narrower area.
    for (const auto& [tag, flag] : cell.tagmap_Flag) {
        if (isMarker(tag)) {
            flag->x += shift;
        } else {
            flag->width += extra;
        }
    }
    cell.setContentSize({cell.getContentSize().width + extra, cell.getContentSize().height});
}

}

void FRAME_union_war_zone::open(std::optional<std::int64_t> zoneID) {
    InfoUnion::warViewZone(zoneID, [](const proto::union_war_view_zone_info::Reply& reply) {
        PopManager::open(make<FRAME_union_war_zone>(reply), {.maskOpacity = kMaskOpacity});
    });
}

FRAME_union_war_zone::FRAME_union_war_zone(proto::unionWarZone zone)
    : UI_base("frame_union_war_zone", BIG_TYPE::POP), zone_(std::move(zone)) {
    // Matches carry guild ids alone; this index gives fillCell and refreshChampion the name, icon
    // and language. If an id came twice, the later entry would stay.
    for (const proto::unionWarZoneUnion& entry : *zone_.union_infos) {
        unions_[entry.union_info->union_id] = entry.union_info;
    }
}

/// A round that the season cannot have is taken as the nearest it can: the first, or the final.
int FRAME_union_war_zone::currentRound() const {
    // The season's step outranks the zone's own round: once the war waits for its end, the bracket
    // is shown at the final whatever the record says.
    if (InfoUnion::checkUnionWarSeason().step == STEP::WAR_WATING_END) return kFinal;
    return static_cast<int>(std::clamp<std::int64_t>(*zone_.round, 1, kFinal));
}

const std::vector<proto::unionWarMatch>& FRAME_union_war_zone::matchesOf(int round) const {
    switch (round) {
    case 1: return *zone_.round_1_info;
    case 2: return *zone_.round_2_info;
    case 3: return *zone_.round_3_info;
    case 4: return *zone_.round_4_info;
    default: return *zone_.round_5_info;
    }
}

// The cells must exist before refresh runs, since it looks up the final with at() and walks cells_
// for the rest.
void FRAME_union_war_zone::initUI() {
    coverScreen("mask");
    const Ref<UIComponent> bg = component("bg");
    bg->setScaleX(kBgStretch);
    button("bt_close", [] { PopManager::close(); });
    // The share of each column is rounded down to a whole unit: a view 1210 wide has 250 to spare,
    // which is 31.25 for each of the 8 columns, so each takes 31.
    extra_ = std::floor((engine::Director::viewSize().width - kDesignWidth) / kColumns);
    for (const int half : {1, 2}) buildHalf(half);
    const engine::Rect finalBox = flag("flag_round_5");
    const auto final = UIManager::getUI("cell_war_zone_3");
    final->setPosition(finalBox.x, finalBox.y);
    addChild(final, kCellDepth);
    // The final has no line layout, which is why refresh passes over it in the loop that recolours
    // lines and handles it afterwards.
    cells_[{kFinal, 1}] = {final, {}};
    expose("final", final);
}

// Builds the four columns of one half, 1 for the left and 2 for the right, from the outer edge
// towards the final. It edits the layout's own flags through a reference, so a second run for the
// same half would widen and move them again.
void FRAME_union_war_zone::buildHalf(int half) {
    for (int round = 1; round <= kBracketRounds; ++round) {
        UIFlag& column = flag(fmt::format("flag_round_{}_{}", round, half));
        column.width += extra_;
        // The outer edge of round 1 stays put and each later column is pushed inwards by the
        // growth of those outside it. With 30 extra, round 3 moves 60 right in the left half; in
        // the right half it moves 90 left, because its own growth must also go to the left.
        column.x += half == 1 ? (round - 1) * extra_ : -round * extra_;
        // A half has 8, 4, 2 and 1 cells in rounds 1 to 4.
        const int count = 1 << (kBracketRounds - round);
        const double cellHeight = column.height / count;
        const double clip = round == 1 ? kFirstRoundClip : kLaterClip;
        // A cell's slot can be much taller than its picture, so the box is cut to the clip height
        // and hangs from the top of the slot. The cell and its line are then both centred on this
        // box, which keeps them level with each other.
        const double boxHeight = std::min(clip, cellHeight);
        const double top = column.y + column.height;
        for (int i = 1; i <= count; ++i) {
            double boxTop = top - (i - 1) * cellHeight;
            // The second cell of round 3 sits at the column's bottom instead, mirroring the first
            // at the top. In a column 600 high the slot would start at 300 and the box would cover
            // 139 to 300; here it covers 0 to 161.
            if (round == 3 && i == 2) boxTop = column.y + boxHeight;
            const engine::Rect box{column.x, boxTop - boxHeight, column.width, boxHeight};
            const auto cell = UIManager::getUI(cellName(round, half));
            cell->setPosition(box.x, box.y + (box.height - cell->getContentSize().height) / 2);
            widenCell(*cell, extra_, round, half);
            addChild(cell, kCellDepth);
            const auto line = UIManager::getUI(lineName(round, half, i));
            line->setPosition(box.x, box.y + (box.height - line->getContentSize().height) / 2);
            // A left cell grows to the right, so the parts of its line must move along to still
            // meet its edge. Lines of the right half keep their distance from the box's left side.
            if (half == 1) {
                for (const auto& [tag, part] : line->getComponentMap())
                    part->setPositionX(part->getPosition().x + extra_);
            }
            addChild(line, kLineDepth);
            // Numbering runs on from the left half into the right: the first right cell of round 1
            // is 1 + 8 = 9. refresh uses this number, less one, as the position in the round's
            // match list.
            const int index = half == 1 ? i : i + count;
            cells_[{round, index}] = {cell, line};
            expose(fmt::format("cell_{}_{}", round, index), cell);
        }
    }
}

void FRAME_union_war_zone::refresh() {
    const int round = currentRound();
    // A zone without a name: the header names the round alone.
    if (InfoUnion::zoneName(zone_.zone_id).empty()) {
        createLabelOnFlag("flag_zone", InfoUnion::roundName(round), {.noLocal = true});
    } else {
        replaceLabelOnFlag("flag_zone", {InfoUnion::zoneName(zone_.zone_id), InfoUnion::roundName(round)});
    }
    if (zone_.zone_id == kPeakZoneId) {
        // One bet is left as long as no guild has been bet on, which the record marks with 0.
        replaceLabelOnFlag("flag_bet_times", {zone_.bet_union_id == 0 ? "1" : "0"},
                           {.size = kBetSize, .color = Style::font2});
        const std::string about = Localization::getLoneText("FRAME_union_war_zone");
        show("hint", !about.empty());
        button("hint", [about] { POP_msg::open(about, {.size = kHintSize, .align = Style::left}); });
    } else {
        removeComponentByTag("hint");
        removeFlagByTag("flag_bet_times");
        removeLabelOnFlag("flag_bet_times");
    }
    refreshChampion();
    for (auto& [key, entry] : cells_) {
        const auto [cellRound, index] = key;
        if (cellRound == kFinal) continue;
        for (const auto& [tag, part] : entry.line->getComponentMap()) {
            // Lines leaving a finished round get the second picture; those of the current and
            // later rounds keep the first.
            if (tag.starts_with("line")) part.as<UIComponent>()->setFrame(cellRound < round ? 2 : 1);
        }
        const auto& matches = matchesOf(cellRound);
        // A round that has been reached may still list fewer matches than it has cells; the cells
        // beyond the list are set to waiting, and the size check keeps the index in range.
        if (cellRound <= round && index <= std::ssize(matches)) {
            fillCell(entry, matches[index - 1], cellRound == round, cellRound);
        } else {
            setWaiting(entry);
        }
    }
    const Cell& final = cells_.at({kFinal, 1});
    if (round >= kFinal && !matchesOf(kFinal).empty()) {
        fillCell(final, matchesOf(kFinal).front(), round == kFinal, kFinal);
    } else {
        setWaiting(final);
    }
}

void FRAME_union_war_zone::refreshChampion() {
    const int round = currentRound();
    component("bg_win")->setFrame(round == kFinal ? 2 : 1);
    const auto& finals = matchesOf(kFinal);
    // A final that is not listed counts as having winner 0, the same as an undecided one.
    const std::int64_t winner = finals.empty() ? 0 : *finals.front().who_is_win;
    const auto found = unions_.find(winner);
    if (winner > 0 && found != unions_.end()) {
        component("icon_win")->setFrame(2);
        const auto flagWidget = widgetOnFlag<UnionFlag>("flag_flag_win");
        flagWidget->setNoFrame(true);
        flagWidget->setFlag(InfoUnion::flagOf(found->second.union_icon));
        createLabelOnFlag("flag_name_win", *found->second.union_name,
                          {.color = kWinColor,
                           .lang = found->second.lang->empty() ? std::optional<std::string>() : *found->second.lang,
                           .noLocal = true});
        return;
    }
    // A winner that the zone's list lacks leaves the box waiting, as an undecided final does.
    component("icon_win")->setFrame(1);
    createLabelOnFlag("flag_name_win", getSrcText("等待开战"), {.noLocal = true});
}

// Puts a match into a cell that may show an older state, so the waiting label and the own-guild
// marks are cleared before anything is shown. A side can be in one of three states: a known guild
// gets flag and name, an id missing from unions_ gets neither, and an id of 0 or less is a bye
// with its blank flag. With no first guild in the record the sides are left untouched, but the tap
// is still set.
void FRAME_union_war_zone::fillCell(const Cell& entry, const proto::unionWarMatch& match, bool current, int round) {
    UILayout& cell = *entry.cell;
    cell.removeLabelOnFlag("flag_not_open");
    cell.hide("flag_not_open");
    if (cell.getFlagByTag("flag_vs")) cell.show("flag_vs");
    cell.component("bg")->setFrame(current ? 2 : 1);
    cell.hide("bg_self");
    bool hasSelf = false;
    if (match.union_id_A.has()) {
        for (const int side : {1, 2}) {
            const std::int64_t id = side == 1 ? *match.union_id_A : *match.union_id_B;
            const std::string self = fmt::format("self_{}", side);
            const std::string flagTag = fmt::format("flag_flag_{}", side);
            const std::string nameTag = fmt::format("flag_name_{}", side);
            cell.hide(self);
            if (const auto widget = cell.getMember(flagTag)) widget->setVisible(false);
            LabelStyle style{.noLocal = true};
            if (current) style.color = Style::font3;
            // Set after the current round's colour so that a winner's colour takes its place.
            // Without the test for a positive id, a bye with id 0 would be coloured as the winner
            // of a match whose winner is still 0.
            if (match.who_is_win == id && id > 0) style.color = kWinColor;
            const auto found = unions_.find(id);
            if (id > 0 && found != unions_.end()) {
                const auto widget = cell.widgetOnFlag<UnionFlag>(flagTag);
                widget->setNoFrame(true);
                widget->setFlag(InfoUnion::flagOf(found->second.union_icon));
                widget->setVisible(true);
                if (!found->second.lang->empty()) style.lang = *found->second.lang;
                cell.createLabelOnFlag(nameTag, *found->second.union_name, style);
                if (id == InfoUnion::getUnionID()) {
                    cell.show(self);
                    cell.component(self)->setDepth(kSelfDepth);
                    hasSelf = true;
                }
            } else if (id > 0) {
                cell.removeLabelOnFlag(nameTag);
            } else {
                cell.createLabelOnFlag(nameTag, getSrcText("轮空"), style);
            }
            const std::string bye = fmt::format("blank_flag_{}", side);
            // A cell without blank flags has nothing to scale, so the rest of the side is skipped.
            if (!cell.hasComponent(bye)) continue;
            cell.show(bye, id <= 0);
            const double scale = round == 1 ? kByeScale : round == kFinal ? kFinalScale : 1;
            // The own marker has the blank flag's scale in round 1 (0.8) and in the final (2); in
            // rounds 2 to 4 it is slightly larger, 1.1 against 1.
            const double selfScale = round == 1 ? kByeScale : round == kFinal ? kFinalScale : kLaterSelfScale;
            cell.component(bye)->setScale(scale);
            cell.component(self)->setScale(selfScale);
        }
    }
    cell.show("bg_self", current && hasSelf);
    const std::int64_t battleID = match.battle_id;
    const int zoneRound = round;
    // The values the tap needs are copied, since it happens long after this call has returned. The
    // inner callback also takes its own copy of the zone instead of using this, so a reply that
    // comes after the bracket has closed still has its data.
    cell.tapArea("bg", [this, battleID, zoneRound] {
        InfoUnion::warBattleInfo(battleID,
                                 [zone = zone_, zoneRound](const proto::union_war_view_battle_info::Reply& reply) {
                                     FRAME_union_battle_info::open(reply, zone, zoneRound);
                                 });
    });
}

// Takes back everything fillCell may have shown: marks, flags, names, the highlighted background
// and the tap. Removing the tap matters because a cell without a match has no battle to ask for.
void FRAME_union_war_zone::setWaiting(const Cell& entry) {
    UILayout& cell = *entry.cell;
    cell.hide("bg_self");
    for (const int side : {1, 2}) {
        cell.hide(fmt::format("self_{}", side));
        if (const auto widget = cell.getMember(fmt::format("flag_flag_{}", side))) widget->setVisible(false);
        cell.hide(fmt::format("blank_flag_{}", side));
        cell.removeLabelOnFlag(fmt::format("flag_name_{}", side));
    }
    cell.show("flag_not_open");
    cell.replaceLabelOnFlag("flag_not_open");
    if (cell.getFlagByTag("flag_vs")) cell.hide("flag_vs");
    cell.component("bg")->setFrame(1);
    const Ref<UIComponent> bg = cell.component("bg");
    bg->removeTap();
    bg->removeTouchable();
}
