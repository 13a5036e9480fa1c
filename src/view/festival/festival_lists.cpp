/*
 * Fills the lists of festivals and of their stages, whose cells grow with their campaign pictures.
 * A list asks FestivalPictureCells for a cell's height in getCellSize() and for its drawing in
 * onCellInit(); both use the same cached picture height, so the cell and its content fit.
 * showPicture() returns the extra height, by which a stage cell then moves its reward labels.
 * Times come from the activity's record for a festival, and from the sheet or the carrying
 * activity for a stage.
 */
#include "view/festival/festival_lists.h"

#include "model/actv/info_actv.h"
#include "runtime/csv_parser.h"
#include "runtime/game_config.h"
#include "runtime/icon_manager.h"
#include "runtime/localization.h"
#include "runtime/refresh_manager.h"
#include "ui/alert.h"
#include "ui/pop_manager.h"
#include "ui/style.h"
#include "view/actv/actv_times.h"
#include "view/actv/frame_actv.h"
#include "world/map/camp_utils.h"

using InfoFestival::FestivalTab;

namespace {

constexpr double kDefaultHeight = 145;
constexpr double kCellMargin = 10;
constexpr double kListSpace = 5;
constexpr int kPictureDepth = 100;
constexpr int kNameBgDepth = 110;
constexpr int kButtonDepth = 200;
constexpr double kNameBgMargin = 15;
constexpr double kTimeBgMargin = 15;
constexpr double kRewardTypeRise = 25;

// Counts from the layout's own position, not the current one, so calling it again on the same cell
// does not add up.
void raise(UILayout& ui, const std::string& name, double by) {
    const auto component = ui.component(name);
    component->setPos(std::nullopt, component->originalY + by);
}

/// The times, over the cell's picture.
void showTimes(UILayout& ui, const ActvTimes::Dates& dates, bool withShop) {
    ActvTimes::show(ui, dates, kTimeBgMargin, withShop);
    ui.component("time_bg")->setDepth(kNameBgDepth);
}

/// The festival's own times from its row; those of the activity that carries it where the row has none.
ActvTimes::Dates datesOfFestival(const Row& festival) {
    const std::optional<int> actvID = festival ? InfoFestival::checkShopOpening(festival.id()) : std::nullopt;
    const std::optional<InfoActv::Times> carried = actvID ? InfoActv::getTime(*actvID) : std::nullopt;
    // Each end is chosen by itself: a festival with just `start_time` set takes its start from the
    // row and its end from the activity. With neither source the date stays empty.
    const auto timeOf = [&](const char* column, double InfoActv::Times::* member) -> std::optional<double> {
        if (festival && festival.isSet(column)) return festival.number(column);
        return carried ? std::optional(*carried.*member) : std::nullopt;
    };
    return {.start = timeOf("start_time", &InfoActv::Times::stime), .end = timeOf("end_time", &InfoActv::Times::etime)};
}

}

// ---- The picture cells

double FestivalPictureCells::pictureHeight(const std::string& pic) {
    const auto known = heights_.find(pic);
    if (known != heights_.end()) return known->second;
    // The sprite is made just to read its size; the result is kept under the picture's name for
    // later calls.
    const double height = make<engine::Sprite>(IconManager::getCampaignPic(pic))->getContentSize().height;
    return heights_[pic] = height;
}

double FestivalPictureCells::cellHeight(const std::string& pic) {
    // A picture 200 high makes a cell of 210; without a picture the cell is 145.
    return pic.empty() ? kDefaultHeight : pictureHeight(pic) + kCellMargin;
}

double FestivalPictureCells::showPicture(UILayout& ui, const std::string& pic, const std::string& name) {
    UIFlag& place = ui.flag("flag_bg");
    // Put back first, so that the extra is measured from the layout even if the cell has shown
    // another picture. A place 135 high with a picture of 185 gives an extra of 50.
    place.restore();
    ui.removePicOnFlag("flag_bg");
    const double height = pic.empty() ? place.originalHeight : pictureHeight(pic);
    const double extra = height - place.originalHeight;
    // Set before the picture is created, because the picture is scaled to fill the flag.
    place.height = height;
    if (!pic.empty()) ui.createPicOnFlag("flag_bg", IconManager::getCampaignPic(pic), SCALE_TYPE::FILL, kPictureDepth);

    UIFlag& nameFlag = ui.flag("flag_name");
    nameFlag.restore();
    nameFlag.y += extra;
    const auto label = ui.createLabelOnFlag("flag_name", name);
    raise(ui, "name_bg", extra);
    const auto backing = ui.component("name_bg");
    // Needs the label made above: a name 120 wide gets a backing of 135.
    backing->setSize(label->getContentSize().width + kNameBgMargin, std::nullopt);
    backing->setDepth(kNameBgDepth);

    // Half the extra keeps the button at the same height relative to the middle of the picture,
    // while the name rises by the whole.
    raise(ui, "bt_go", extra / 2);
    ui.component("bt_go")->setDepth(kButtonDepth);
    return extra;
}

// ---- The festivals

LIST_festival::LIST_festival(const engine::Rect& box)
    : ListOf(box,
             {.cell = "cell_festival", .extent = kDefaultHeight, .topSpace = kListSpace, .bottomSpace = kListSpace}) {}

engine::Size LIST_festival::getCellSize(int index) {
    return {rect.width, cells_.cellHeight(getData(index).csv.text("pic"))};
}

void LIST_festival::onCellInit(UILayout& ui, const FestivalTab& tab, int) {
    cells_.showPicture(ui, tab.csv.text("pic"), tab.csv.text("name"));
    showTimes(ui, ActvTimes::ofRecord(*tab.gmData), true);
    const bool hasHost = tab.csv.isSet("npc");
    ui.show("bt_go", hasHost);
    if (hasHost)
        ui.button("bt_go", [npc = tab.csv.integer("npc")] {
            CampUtils::goNpc(npc);
            PopManager::close();
        });
}

// ---- The stages

LIST_festival_stage::LIST_festival_stage(const engine::Rect& box)
    : ListOf(box, {.cell = "cell_festival_stage",
                   .extent = kDefaultHeight,
                   .topSpace = kListSpace,
                   .bottomSpace = kListSpace}) {}

engine::Size LIST_festival_stage::getCellSize(int index) {
    return {rect.width, cells_.cellHeight(getData(index).text("pic"))};
}

void LIST_festival_stage::onCellInit(UILayout& ui, const Row& stage, int) {
    const double extra = cells_.showPicture(ui, stage.text("pic"), stage.text("name"));
    showRewardTimes(ui, stage, extra);
    const Row festival = CsvParser::findCsvData(InfoFestival::kSheet, stage["festival_id"]);
    showTimes(ui, datesOfFestival(festival), false);
}

/// The rewards left today over the most, and when they come again.
void LIST_festival_stage::showRewardTimes(UILayout& ui, const Row& stage, double extra) {
    const bool hasRewards = stage.isSet("award_id_1");
    const bool resets = stage.isSet("refresh_type");
    UIFlag& times = ui.flag("flag_reward_times");
    // Both flags are put back before anything is added to them, since the shifts below would
    // otherwise pile up when the cell is filled again.
    times.restore();
    UIFlag& type = ui.flag("flag_reward_type");
    type.restore();
    ui.show("flag_reward_times", hasRewards);
    ui.show("flag_reward_type", hasRewards && resets);
    if (!hasRewards) {
        ui.removeLabelGroupOnFlag("flag_reward_times");
        ui.removeLabelOnFlag("flag_reward_type");
        return;
    }
    // With an extra of 50 both labels rise by 25; if the rewards reset, the count rises 25 more to
    // make room for the reset text.
    times.y += extra / 2;
    if (resets) {
        type.y += extra / 2;
        times.y += kRewardTypeRise;
        ui.createLabelOnFlag("flag_reward_type", RefreshManager::getDesc(stage.integer("refresh_type")));
    } else {
        ui.removeLabelOnFlag("flag_reward_type");
    }
    const InfoActvStage::DailyRewards record = InfoFestival::getStageRewardRecord(stage);
    const std::int64_t left = record.most - record.given;
    // With 1 of 3 given the cell shows 2 and 3; once all 3 are given the 0 takes the disabled
    // colour.
    const engine::Color color = record.most > record.given ? Style::font3 : Style::disableColor;
    ui.replaceLabelGroupOnFlag("flag_reward_times", {GroupPiece(std::to_string(left), {.color = color}),
                                                     GroupPiece(std::to_string(record.most))});
}

// ---- The way in

namespace FestivalStages {

void openPrepare(const Row& stage) {
    // An empty row gives no activity either, so it ends in the same message as a stage that is not
    // on offer.
    const std::optional<int> actvID = stage ? InfoActvStage::getActvID(stage.id()) : std::nullopt;
    if (!actvID) return Alert::open(Localization::getSrcText("这个关卡现在没有开放"));
    FRAME_actv::open(*actvID, GameConfig::ACTV_TYPE::stage);
}

}
