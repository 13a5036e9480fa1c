/*
 * Three views draw the model's raised chances: a badge with only their count, a pop-up with the
 * list behind the badge, and an activity page with the list narrowed to one activity. The pop-up
 * and the page share one list class, whose rows are a variant so that a picture cell can stand
 * before the raises. Each view hooks refresh() to data changes in subscribe(), and refresh() reads
 * InfoProbup::getList again and replaces the whole content instead of patching it.
 */
#include "view/probup/frame_probup.h"

#include "model/actv/info_actv.h"
#include "runtime/localization.h"
#include "runtime/manager_info.h"
#include "ui/list_of.h"
#include "ui/pop_manager.h"
#include "view/actv/actv_picture.h"

#include <variant>

using Localization::getSrcText;

namespace {

constexpr double kHeadHeight = 110;
constexpr double kEntryHeight = 70;
constexpr double kSpace = 5;
constexpr int kBadgeDepth = 1200;

/// The cell before the raises, with the activity's picture.
struct Head {};
using ProbupRow = std::variant<Head, InfoProbup::Entry>;

// A level outside the three gives an empty string, so the row still shows its name, only without a
// word for the level.
std::string levelWord(int open) {
    switch (open) {
    case InfoProbup::LOW: return getSrcText("低");
    case InfoProbup::MEDIUM: return getSrcText("中");
    case InfoProbup::HIGH: return getSrcText("高");
    default: return {};
    }
}

}

/// Raises, each with its level; on the activity's page after the activity's picture.
class LIST_probup final : public ListOf<ProbupRow> {
public:
    explicit LIST_probup(const engine::Rect& box)
        : ListOf(box, {.cell = "cell_probup", .extent = kEntryHeight, .topSpace = kSpace, .bottomSpace = kSpace}) {}

    // Call this before setItems(): a Head cell reads the id while it is being built. The pop-up
    // leaves it at 0, which is fine because it adds no Head row.
    void setActvID(int actvID) { actvID_ = actvID; }

private:
    std::string getCellName(int index) override {
        return std::holds_alternative<Head>(getData(index)) ? "cell_probup_first" : "cell_probup";
    }

    // Uses the same test as getCellName(), and the two must stay in step, or a cell gets the
    // height of the other layout.
    engine::Size getCellSize(int index) override {
        return {rect.width, std::holds_alternative<Head>(getData(index)) ? kHeadHeight : kEntryHeight};
    }

    void onCellInit(UILayout& ui, const ProbupRow& row, int) override {
        if (const auto* entry = std::get_if<InfoProbup::Entry>(&row)) {
            ui.createLabelOnFlag("flag_name", entry->csv.text("name"));
            ui.createLabelOnFlag("flag_open", levelWord(entry->open), {.noLocal = true});
            return;
        }
        ActvPicture::showHead(ui, actvID_);
    }

    // Runs for raise cells as well as for the picture cell, since the row is not looked at.
    void onCellRemove(UILayout& ui, const ProbupRow&, int) override { ActvPicture::forget(ui); }

    int actvID_ = 0;
};

// ---- The badge

void FRAME_probup::createOnFlag(UILayout& screen, const std::string& flagName, const std::string& title,
                                const std::vector<int>& types) {
    // The flag's rectangle is read once, here, and kept by the badge, which therefore does not
    // follow a flag that moves later.
    const auto badge = make<FRAME_probup>(title, types, screen.flag(flagName).rect());
    screen.addChild(badge, kBadgeDepth);
    screen.expose("probup", badge);
}

FRAME_probup::FRAME_probup(std::string title, std::vector<int> types, const engine::Rect& rect)
    : UI_base("frame_probup"), title_(std::move(title)), types_(std::move(types)), rect_(rect) {}

void FRAME_probup::initUI() {
    const engine::Size size = getContentSize();
    // With a badge of 200 by 80 and a flag centred at x 300 with its top at 500, the position is
    // (200, 420), so the badge spans 420 to 500.
    setPosition(rect_.center().x - size.width / 2, rect_.top() - size.height);
    tapArea("bg", [this] { FRAME_probup_detail::open(title_, types_); });
}

void FRAME_probup::subscribe() {
    ManagerInfo::onDataChange(this, InfoProbup::kTopic, [this] { refresh(); });
}

void FRAME_probup::refresh() {
    const auto list = InfoProbup::getList(types_);
    setVisible(!list.empty());
    // With no raises the label keeps its old count, which nobody sees because the badge has just
    // been hidden.
    if (!list.empty()) replaceLabelOnFlag("flag_desc", {static_cast<int>(list.size())});
}

// ---- The list of the badge's raises

void FRAME_probup_detail::open(const std::string& title, const std::vector<int>& types) {
    PopManager::open(make<FRAME_probup_detail>(title, types));
}

FRAME_probup_detail::FRAME_probup_detail(std::string title, std::vector<int> types)
    : UI_base("frame_probup_detail", BIG_TYPE::POP), title_(std::move(title)), types_(std::move(types)) {}

void FRAME_probup_detail::initUI() {
    blockTouches("bg");
    replaceLabelOnFlag("flag_title", {title_});
    list_ = createListOnFlag<LIST_probup>("flag_list");
    list_->useHolder();
}

void FRAME_probup_detail::subscribe() {
    ManagerInfo::onDataChange(this, {InfoProbup::kTopic, InfoActv::kTopic}, [this] { refresh(); });
}

void FRAME_probup_detail::refresh() {
    std::vector<ProbupRow> rows;
    // The entries are moved out, which is right only as long as getList() returns a list of its
    // own; a reference into the model would be emptied here.
    for (InfoProbup::Entry& entry : InfoProbup::getList(types_)) rows.emplace_back(std::move(entry));
    list_->setItems(std::move(rows), true);
}

// ---- The activity's page

FRAME_probup_campaign::FRAME_probup_campaign(const std::optional<std::string>& uiName, const ActvTabData& data)
    : ActvPage(uiName.value_or("iframe_probup_campaign")), actvID_(data.actv_id) {}

void FRAME_probup_campaign::initUI() {
    blockTouches("bg");
    list_ = createListOnFlag<LIST_probup>("flag_list");
    list_->useHolder();
}

void FRAME_probup_campaign::subscribe() {
    ManagerInfo::onDataChange(this, {InfoProbup::kTopic, InfoActv::kTopic}, [this] { refresh(); });
}

// The same page is turned to another activity: the id has to change before refresh(), which reads
// it for both the picture and the filter.
void FRAME_probup_campaign::resetData(const ActvTabData& data) {
    actvID_ = data.actv_id;
    refresh();
}

void FRAME_probup_campaign::refresh() {
    list_->setActvID(actvID_);
    // The picture row goes in unconditionally, so the page shows it even when the activity has no
    // raises.
    std::vector<ProbupRow> rows{Head{}};
    for (InfoProbup::Entry& entry : InfoProbup::getList(std::nullopt, actvID_)) rows.emplace_back(std::move(entry));
    list_->setItems(std::move(rows), true);
}
