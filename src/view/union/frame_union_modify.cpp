/*
 * Collects a guild's new name, notice, type and flag and sends them together. The edit boxes hold
 * the two texts until the save reads them, while `type_` and `flag_` follow each choice made in
 * the type list and the flag editor. After the server's answer a notice appears, and confirming it
 * closes the screen and then runs the caller's callback.
 */
#include "view/union/frame_union_modify.h"

#include "engine/edit_box.h"
#include "model/union/info_union.h"
#include "runtime/csv_parser.h"
#include "runtime/localization.h"
#include "runtime/string_util.h"
#include "ui/list_of.h"
#include "ui/pop_confirm.h"
#include "ui/pop_manager.h"
#include "ui/pop_notice.h"
#include "view/common/tab_list.h"
#include "view/common/union_flag.h"
#include "view/union/frame_union_flag.h"
#include "view/union/tap_guard.h"

namespace {

constexpr double kTypeWidth = 140;
constexpr int kTypesPerColumn = 2;
constexpr double kModifyHour = 3600;

}

/// The guild types, two to a column, the first of each pair on top.
class LIST_union_type2 final : public ListOf<Row> {
public:
    explicit LIST_union_type2(const engine::Rect& box)
        : ListOf(box, {.cell = "cell_union_type2",
                       .extent = kTypeWidth,
                       .cols = kTypesPerColumn,
                       .direction = DIRECTION_HORIZONTAL,
                       .isBounc = false}) {}

private:
    // Cells start out unselected; `onCellSelected` then changes the look of the chosen one.
    void onCellInit(UILayout& ui, const Item& row, int) override {
        labelTab(ui, row.text("name"));
        showTabSelected(ui, false);
    }
    void onCellSelected(UILayout& ui, const Item&, bool selected, bool) override { showTabSelected(ui, selected); }
};

void FRAME_union_modify::open(const proto::union_info::Reply& view, Callback<void()> onSaved) {
    PopManager::open(make<FRAME_union_modify>(view, std::move(onSaved)));
}

FRAME_union_modify::FRAME_union_modify(proto::union_info::Reply view, Callback<void()> onSaved)
    : UI_base("frame_union_modify", BIG_TYPE::POP), view_(std::move(view)), onSaved_(std::move(onSaved)) {}

void FRAME_union_modify::initUI() {
    blockTouches("bg");
    const proto::unionInfo& info = view_.union_info;
    replaceLabelOnFlag("flag_name",
                       {InfoUnion::getConfig("name_min").integer(), InfoUnion::getConfig("name_max").integer()});
    replaceLabelOnFlag("flag_notice", {0, InfoUnion::getConfig("notice_max").integer()});
    createEditBoxOnComponent("eb_name")->setText(*info.union_name);
    const auto notice = createEditBoxOnComponent("eb_notice");
    notice->setInputMode(engine::EditBox::InputMode::Any);
    notice->setText(*info.union_notice);

    // A guild without an icon keeps the default `flag_`, which is drawn here and sent by a save
    // like a chosen one.
    if (info.union_icon.has()) flag_ = InfoUnion::flagOf(info.union_icon);
    widgetOnFlag<UnionFlag>("flag_flag")->setFlag(flag_);

    const std::vector<Row> rows = CsvParser::getCsvList("union_type", {.sortKey = "index"});
    types_ = createListOnFlag<LIST_union_type2>("flag_type_list");
    types_->setSelectEnabled(true);
    types_->setTapGroup();
    types_->setItems(rows);
    const auto current = std::ranges::find_if(rows, [&](const Row& row) { return row.id() == info.union_type; });
    // List positions count from 1 and `rows` from 0: a match at offset 2 selects position 3 and
    // reads `rows[2]`. A type missing from the table falls back to the first row.
    const int selected = current == rows.end() ? 1 : static_cast<int>(current - rows.begin()) + 1;
    // With an empty table nothing is selected and `type_` stays 0.
    if (!rows.empty()) {
        types_->setSelectedIndex(selected);
        selectType(rows[selected - 1]);
    }
    types_->addTap([this](const auto& tap) { selectType(tap.data); });

    button("bt_flag", [this](engine::Vec2) {
        FRAME_union_flag::open(flag_, safeFunc([this](const IconManager::FlagChoice& flag) {
                                   flag_ = flag;
                                   widgetOnFlag<UnionFlag>("flag_flag")->setFlag(flag_);
                               }));
    });
    button("bt_confirm", [this](engine::Vec2) { save(); });
    button("bt_exit", [this](engine::Vec2) { askToLeave(); });
}

// Keeps the value to be sent and the name on display in step, for the first selection as for later
// taps.
void FRAME_union_modify::selectType(const Row& row) {
    type_ = row.id();
    replaceLabelOnFlag("flag_type", {row.text("name")});
}

void FRAME_union_modify::save() {
    // A tap that is turned down, or a name that is not legal, ends the save before anything is
    // sent, and the entered texts stay in their boxes.
    if (!acceptTap(lastSave_)) return;
    const std::string name = getEditBoxByTag("eb_name")->getText();
    if (!StringUtil::checkNameLegal(name)) return;
    const InfoUnion::Settings settings{.union_name = name,
                                       .union_type = type_,
                                       .union_notice = getEditBoxByTag("eb_notice")->getText(),
                                       .union_icon = flag_};
    // `self` keeps the screen alive until the notice is confirmed. It is still needed after
    // `close`, when `onSaved_` is read from it; a bare `this` could be gone by then.
    InfoUnion::modify(settings, [self = refOf(this)](const auto&) {
        POP_confirm::open(getSrcText("联盟信息修改成功"), {.confirmFunc = [self] {
                              PopManager::close();
                              self->onSaved_();
                          }});
    });
}

// The guild info screen below closes itself and all above it when the membership ends.
void FRAME_union_modify::askToLeave() {
    // Whole hours, rounded down: 90000 gives 25.
    const auto hours = static_cast<std::int64_t>(InfoUnion::getConfig("quit_cd").number() / kModifyHour);
    POP_notice::open(
        StringUtil::replace(getSrcText("确认要退出联盟吗？\n离开联盟后需要{1}小时才可申请"), std::to_string(hours)),
        {.confirmFunc = [] { InfoUnion::exit(); }});
}
