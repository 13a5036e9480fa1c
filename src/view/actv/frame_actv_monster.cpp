/*
 * Lists an activity's hunt monsters under a row with its picture, each with a standing figure and
 * the hunts left today. `refresh` makes the rows from `InfoActvMonster`, on each change of its
 * topic as well as when the page is given another activity. The list keeps the figure it made in
 * the cell's attachment, and takes it down both when the cell is filled again and when it is
 * removed.
 */
#include "view/actv/frame_actv_monster.h"

#include "model/actv/info_actv.h"
#include "model/actv/info_actv_monster.h"
#include "runtime/csv_parser.h"
#include "runtime/localization.h"
#include "runtime/manager_info.h"
#include "ui/list_of.h"
#include "ui/style.h"
#include "view/actv/actv_picture.h"
#include "view/common/figures.h"
#include "world/unit/monster.h"

#include <algorithm>

namespace {

constexpr double kHeadHeight = 110;
constexpr double kMonsterHeight = 150;
constexpr double kSpace = 5;
constexpr double kMostScale = 2;
constexpr const char* kIdle = "idle";

using Head = ActvMonsterHead;
using HuntRow = ActvMonsterRow;

}

/// The activity's picture, then the hunt monsters.
class LIST_actv_monster final : public ListOf<HuntRow> {
public:
    explicit LIST_actv_monster(const engine::Rect& box)
        : ListOf(box,
                 {.cell = "cell_actv_monster", .extent = kMonsterHeight, .topSpace = kSpace, .bottomSpace = kSpace}) {}

    void setActv(int actvID) { actvID_ = actvID; }

private:
    struct Made {
        Ref<engine::Node> figure;
    };

    std::string getCellName(int index) override {
        return std::holds_alternative<Head>(getData(index)) ? "cell_actv_monster_first" : "cell_actv_monster";
    }

    engine::Size getCellSize(int index) override {
        return {rect.width, std::holds_alternative<Head>(getData(index)) ? kHeadHeight : kMonsterHeight};
    }

    void onCellInit(UILayout& ui, const HuntRow& row, int) override {
        Made& made = ui.attachment<Made>();
        // Runs before the row's kind is looked at, so that no figure of an earlier fill remains,
        // whatever the cell shows next.
        if (made.figure) made.figure->removeFromParent();
        made.figure = nullptr;
        if (std::holds_alternative<Head>(row)) return showHead(ui);
        showMonster(ui, made, std::get<InfoActvMonster::Hunt>(row));
    }

    void onCellRemove(UILayout& ui, const HuntRow&, int) override {
        Made& made = ui.attachment<Made>();
        if (made.figure) made.figure->removeFromParent();
        made.figure = nullptr;
        // With the address forgotten, a picture still on its way is dropped, and the next
        // `showHead` on this cell loads again instead of taking the same address as already shown.
        ActvPicture::forget(ui);
    }

    void showHead(UILayout& ui) const { ActvPicture::showHead(ui, actvID_); }

    static void showMonster(UILayout& ui, Made& made, const InfoActvMonster::Hunt& hunt) {
        const int id = static_cast<int>(*hunt.entry.id);
        const Row row = CsvParser::findCsvData("actv_monster", id);
        ui.createLabelOnFlag("flag_name", row ? row.text("name") : std::string());
        ui.createLabelOnFlag("flag_desc", row ? row.text("desc") : std::string());
        const std::int64_t daily = hunt.entry.daily_num;
        // With 5 a day and 2 hunted, this writes 3 in the enabled colour beside 5; at 5 hunted it
        // writes 0 in the disabled colour.
        const std::int64_t left = daily - hunt.count;
        ui.replaceLabelGroupOnFlag(
            "flag_count",
            {GroupPiece(std::to_string(left), {.color = left > 0 ? Style::enableColor : Style::disableColor}),
             GroupPiece(std::to_string(daily), {.color = Style::font3})});
        // Without a row in the "monster" table no figure is made; the name, description and count
        // written above stay.
        if (!CsvParser::findCsvData("monster", id)) return;
        // Falls back to idle when the hunt's row is missing or names no action. The scale below is
        // measured on this same action.
        const std::string action = row && row.has("model_action") ? row.text("model_action") : kIdle;
        const Ref<Monster> figure = Figures::monster(id);
        figure->setAction(action);
        figure->randomizeFrame();
        const engine::Rect box = ui.flag("flag_unit").rect();
        // Fits the figure to the flag's height, enlarging it at most twice. In a box 120 high, an
        // action 200 high is scaled to 0.6, while one 40 high would need 3 and gets 2. The floor
        // of 1 keeps a height of 0 from being divided by.
        figure->setScale(std::min(kMostScale, box.height / std::max(1.0, figure->getActionHeight(action))));
        // The node returned by `stand` is the one kept, as it is what has to be removed later.
        made.figure = Figures::stand(ui, figure, {box.center().x, box.y});
    }

    int actvID_ = 0;
};

FRAME_actv_monster::FRAME_actv_monster(const std::optional<std::string>&, const ActvTabData& data)
    : ActvPage("iframe_actv_monster"), actvID_(data.actv_id) {}

void FRAME_actv_monster::initUI() {
    blockTouches("bg");
    list_ = createListOnFlag<LIST_actv_monster>("flag_list");
    list_->useHolder();
}

void FRAME_actv_monster::subscribe() {
    ManagerInfo::onDataChange(this, InfoActvMonster::kTopic, [this] { refresh(); });
}

void FRAME_actv_monster::resetData(const ActvTabData& data) {
    actvID_ = data.actv_id;
    refresh();
}

void FRAME_actv_monster::refresh() {
    // Set before the rows, because filling the head's cell reads the activity from the list.
    list_->setActv(actvID_);
    std::vector<HuntRow> rows{Head{}};
    for (InfoActvMonster::Hunt& hunt : InfoActvMonster::getMonsterList(actvID_)) rows.emplace_back(std::move(hunt));
    list_->setItems(std::move(rows), true);
}
