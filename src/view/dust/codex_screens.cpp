/*
 * Shows the attribute codex and the detail of one entry. InfoDustAttrManual::getList yields a flat
 * list of headings, entries and blanks for the grid, and the groups for the label bar; a group's
 * jumpIndex points into that flat list, so refresh sets both from one call. A tap on an entry
 * either claims its reward or opens the detail, and a change on the codex topic leads to a new
 * refresh. The detail joins the codex row with its dust_attr row and the stages of
 * dust_attr_limit.
 */
#include "view/dust/codex_screens.h"

#include "model/dust/info_dust.h"
#include "model/dust/info_dust_codex.h"
#include "runtime/csv_parser.h"
#include "runtime/localization.h"
#include "runtime/manager_info.h"
#include "ui/list_of.h"
#include "ui/pop_manager.h"
#include "ui/style.h"
#include "view/common/pop_reward.h"

#include <cmath>
#include <variant>

using Localization::getSrcText;
using Item = InfoDustAttrManual::Item;
using Group = InfoDustAttrManual::LabelGroup;

namespace {

constexpr double kLineHeight = 35;
constexpr double kEntryHeight = 55;
constexpr double kGridEnds = 5;
constexpr double kLockerScale = 0.4;
constexpr double kLockerOpacity = 150;
constexpr double kLabelWidth = 100;
constexpr double kLabelInset = 15;
constexpr double kDotInset = 16;
constexpr double kLineGap = 15;
constexpr double kLineEnd = 5;
constexpr double kJumpOffset = 140;
constexpr double kStageHeight = 36;

// The result is empty where dust_attr has no such row, so callers test it before they read a text.
Row attrOf(const Row& entry) {
    return CsvParser::findCsvData("dust_attr", entry.integer("dust_attr_id"));
}

}

class LIST_dust_attr_manual final : public ListOf<Item> {
public:
    explicit LIST_dust_attr_manual(const engine::Rect& box)
        : ListOf(box, {.cell = "cell_dust_attr_manual",
                       .extent = kEntryHeight,
                       .cols = InfoDustAttrManual::kColumns,
                       .topSpace = kGridEnds,
                       .bottomSpace = kGridEnds}) {}

private:
    // Looks at the first item of the row, counting from 1: with two columns, row 3 starts at item
    // 5. A heading therefore has to stand first in its row. Both the cell's name and its height
    // depend on this test and must agree.
    bool isHeadingRow(int row) { return getData((row - 1) * InfoDustAttrManual::kColumns + 1).line; }

    std::string getCellName(int row) override {
        return isHeadingRow(row) ? "cell_dust_attr_manual_line" : "cell_dust_attr_manual";
    }

    engine::Size getCellSize(int row) override {
        return {getContentSize().width, isHeadingRow(row) ? kLineHeight : kEntryHeight};
    }

    void onCellInit(UILayout& ui, const Item& item, int) override {
        // Blanks pad a row and are hidden. Visibility is set in both directions, so a cell that
        // once held a blank shows again when it gets an entry.
        ui.setVisible(!item.empty);
        if (item.empty) return;
        if (item.line) return showHeading(ui, item);
        const Row attr = attrOf(item.csv);
        // A record exists once the entry has been discovered. It turns the name gold, and the red
        // dot stays until the reward is claimed.
        const auto record = InfoDustAttrManual::getData(item.csv.id());
        ui.createLabelOnFlag("flag_name", attr ? attr.text("name") : std::string(),
                             record ? LabelStyle{.color = Style::gold} : LabelStyle{});
        const auto locker = ui.component("locker");
        locker->setScale(kLockerScale);
        locker->setOpacity(kLockerOpacity);
        locker->setVisible(InfoDustAttrManual::isLocked(item.csv));
        ui.show("redot", record && record->rewarded == 0);
    }

    /// The line runs from beside the label to near the grid's edge, and is left out where there is no room.
    void showHeading(UILayout& ui, const Item& item) {
        const auto label = ui.createLabelOnFlag("flag_name", item.labelCSV.text("name"));
        const engine::Rect box = ui.flag("flag_name").rect();
        // With the flag at 10, a label 80 wide and a grid 400 wide, the line starts at 10 + 80 +
        // 15 = 105, ends at 395 and is 290 long. No label counts as width 0.
        const double start = box.x + (label ? label->getContentSize().width : 0) + kLineGap;
        const double end = getContentSize().width - kLineEnd;
        const auto line = ui.component("line");
        line->setVisible(end > start);
        if (end > start) {
            line->setSize(end - start, {});
            line->setPos(start, {});
        }
    }
};

class LIST_dust_attr_manual_label final : public ListOf<Group> {
public:
    explicit LIST_dust_attr_manual_label(const engine::Rect& box)
        : ListOf(box, {.cell = "cell_dust_attr_manual_label",
                       .extent = kLabelWidth,
                       .direction = ListDirection::DIRECTION_HORIZONTAL,
                       .isBounc = false}) {}

private:
    void onCellInit(UILayout& ui, const Group& group, int) override {
        // The width that refresh worked out for the bar, not the default kLabelWidth. At 120 the
        // faces are 105 wide and the dot sits at 104.
        const double width = cellSize.width;
        const std::string name = CsvParser::getCsvData("dust_attr_manual_label", group.label).text("name");
        for (const char* tag : {"bg", "selected"}) {
            const auto face = ui.component(tag);
            face->setSize(width - kLabelInset, {});
            face->addLabel(name);
        }
        const auto dot = ui.component("redot");
        dot->setPos(width - kDotInset, {});
        dot->setVisible(InfoDustAttrManual::countRedotLabel(group.arr) > 0);
    }

    void onCellSelected(UILayout& ui, const Group&, bool selected, bool) override { ui.show("selected", selected); }
};

void FRAME_dust_attr_manual::initUI() {
    blockTouches("bg");
    grid_ = createListOnFlag<LIST_dust_attr_manual>("flag_list");
    grid_->setTapGroup();
    grid_->useHolder();
    grid_->addTap([](const auto& tap) {
        const Item& item = tap.data;
        // Blanks and headings have no codex entry to claim or open.
        if (item.empty || item.line) return;
        const auto record = InfoDustAttrManual::getData(item.csv.id());
        // The same condition as for the red dot, so an entry with a dot is claimed first and opens
        // its detail on a later tap.
        if (record && record->rewarded == 0) {
            return InfoDustAttrManual::getReward(item.csv.id(), [](const proto::dust_attr_manual_reward::Reply& reply) {
                if (!reply.rewards->empty()) POP_reward::openMixed(reply.rewards, {}, getSrcText("获得奖励"));
            });
        }
        FRAME_dust_attr_detail::open(item.csv);
    });
    labels_ = createListOnFlag<LIST_dust_attr_manual_label>("flag_list_label");
    labels_->setTapGroup();
    labels_->setSelectEnabled(true);
    labels_->addTap([this](const auto& tap) { onLabel(tap.index); });
}

void FRAME_dust_attr_manual::refresh() {
    auto [items, groups] = InfoDustAttrManual::getList();
    grid_->setItems(std::move(items), true);
    const engine::Rect bar = flag("flag_list_label").rect();
    // Shares the bar out evenly, rounded down so that the labels never overrun it: 500 for three
    // groups gives 166 each, 498 in all. The test for no groups avoids a division by zero.
    const double width = groups.empty() ? kLabelWidth : std::floor(bar.width / static_cast<double>(groups.size()));
    // The size is set before the items, because the label cells read cellSize when they are
    // filled.
    labels_->setCellSize({width, bar.height});
    labels_->setItems(std::move(groups));
    // The selection is kept in selectedLabel_ and put back here, so a refresh after a claim leaves
    // the player's label marked.
    labels_->setSelectedIndex(selectedLabel_);
}

void FRAME_dust_attr_manual::subscribe() {
    ManagerInfo::onDataChange(this, InfoDust::kAttrManualTopic,
                              [this] { delayCall("refresh", [this] { refresh(); }); });
}

void FRAME_dust_attr_manual::onLabel(int position) {
    selectedLabel_ = position;
    labels_->setSelectedIndex(position);
    const Group& group = labels_->getData(position);
    // The first group scrolls without the offset, the later ones with it.
    grid_->scrollToIndex(group.jumpIndex, true, position > 1 ? kJumpOffset : 0);
}

// ---- The detail

namespace {

// One effect with the limits that share it, in table order. There is at least one limit, as a
// stage is created with its first.
struct Stage {
    std::vector<std::int64_t> limits;
    std::string desc;
};
struct StageHead {};
using StageItem = std::variant<StageHead, Stage>;

/// Neighbouring rows of one effect make one entry.
std::vector<StageItem> stagesOf(int attrID) {
    // The heading goes in first, which also makes back() valid for the first row. Rows 10 A, 20 A
    // and 30 B give the heading, then A with 10 and 20, then B with 30. Only the last entry is
    // compared, so an A after B would start a new one.
    std::vector<StageItem> stages{StageHead{}};
    for (const Row& row : CsvParser::getCsvList("dust_attr_limit", {.filters = {{"dust_attr_id", attrID}}})) {
        auto* last = std::get_if<Stage>(&stages.back());
        if (last && last->desc == row.text("attr_desc")) {
            last->limits.push_back(row.integer64("limit"));
        } else {
            stages.emplace_back(Stage{{row.integer64("limit")}, row.text("attr_desc")});
        }
    }
    return stages;
}

}

/// The effects of an attribute's stages, under their heading.
class LIST_manual_monster_detail final : public ListOf<StageItem> {
public:
    explicit LIST_manual_monster_detail(const engine::Rect& box)
        : ListOf(box, {.cell = "cell_manual_stage", .extent = kStageHeight, .topSpace = 0, .bottomSpace = 5}) {}

private:
    std::string getCellName(int row) override {
        return std::holds_alternative<StageHead>(getData(row)) ? "cell_manual_stage_head" : "cell_manual_stage";
    }

    void onCellInit(UILayout& ui, const StageItem& item, int) override {
        if (std::holds_alternative<StageHead>(item)) {
            ui.component("flag_head")->addLabel(getSrcText("阶段效果"));
            return;
        }
        const Stage& stage = std::get<Stage>(item);
        // Limits 10, 15 and 20 read "10~20", a single 10 reads "10". The range relies on the table
        // listing the limits in rising order.
        const std::string range = stage.limits.size() == 1
                                      ? std::to_string(stage.limits.front())
                                      : fmt::format("{}~{}", stage.limits.front(), stage.limits.back());
        ui.createLabelOnFlag("flag_limit", range);
        ui.createLabelOnFlag("flag_desc", stage.desc);
    }
};

void FRAME_dust_attr_detail::open(const Row& entry) {
    PopManager::open(make<FRAME_dust_attr_detail>(entry));
}

void FRAME_dust_attr_detail::initUI() {
    coverScreen();
    blockTouches("bg");
    closeButton();
    // Without a dust_attr row the name and description stay blank, while the texts from the codex
    // entry itself still appear.
    const Row attr = attrOf(entry_);
    createLabelOnFlag("flag_name", attr ? attr.text("name") : std::string());
    const auto text = [this](const char* tag, const std::string& value) {
        createUbbOnFlag(tag, value, {.wrap = true, .yspace = 3});
    };
    text("flag_desc", attr ? attr.text("desc") : std::string());
    text("flag_desc1", entry_.text("special_desc"));
    text("flag_desc2", entry_.text("unlock_desc"));
    replaceLabelOnFlag("flag_pos", {entry_.text("pos_desc")}, {.color = Style::golden});
    replaceLabelOnFlag("flag_drop", {entry_.text("drop_desc")}, {.color = Style::golden});
    const auto stages = createListOnFlag<LIST_manual_monster_detail>("flag_list");
    stages->setTapGroup();
    stages->setItems(stagesOf(entry_.integer("dust_attr_id")));
}
