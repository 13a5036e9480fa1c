/*
 * Shows the floor's name, mutation, terrain and runes, and keeps a row of guild buffs and shrines.
 * initUI builds the fixed part from the model, and initShrine, called separately once the entry is
 * due, adds the row. Positions come from what was laid out before: the marks follow the left edge
 * of the name's label, and a new cell in the row follows the number of cells already stored. The
 * shrines are redrawn on notification, while the time used in a timed stage is looked at in every
 * frame.
 */
#include "view/hud/floor_strip.h"

#include "model/actv/info_actv_stage.h"
#include "model/dungeon/dungeon_events.h"
#include "model/dungeon/dungeon_maps.h"
#include "model/dungeon/dungeon_party.h"
#include "model/dungeon/dungeon_reports.h"
#include "model/dungeon/dungeon_terrain.h"
#include "model/dungeon/dungeon_where.h"
#include "model/dust/info_dust.h"
#include "model/hero/info_hero.h"
#include "model/user/info_function.h"
#include "runtime/csv_parser.h"
#include "runtime/icon_manager.h"
#include "runtime/localization.h"
#include "runtime/time.h"
#include "ui/ui_manager.h"
#include "view/common/drop_slot.h"
#include "view/dungeon/frame_top.h"
#include "view/hud/links/floor_strip_links.h"
#include "view/item/frame_rune.h"

namespace TYPE = InfoDungeon::TYPE;

namespace {

constexpr double kMarkOpacity = 200;
constexpr double kMutationIconScale = 0.9;
constexpr double kMutationIconGap = 18;
constexpr double kTerrainIconGap = 30;
constexpr double kBuffStep = 60;
constexpr int kRuneFeature = 10170;

// A task shows the target text of its map, other runs the name of the run. In dust the level
// follows the name: at level 3 the untranslated suffix reads 3层.
std::string floorName() {
    const RunPlan::Rows rows = InfoDungeon::getDungeonCSV();
    if (InfoDungeon::getType() == TYPE::TASK) return rows.map.text("target_text");
    const std::string name = rows.run.text("name");
    return InfoDungeon::inDust() ? name + " " + StringUtil::replace(getSrcText("{1}层"), InfoDust::getCurrLevel())
                                 : name;
}

bool inTimedStage() {
    const InfoDungeon::Stage stage = InfoDungeon::getStage();
    if (InfoDungeon::getType() != TYPE::STAGE || stage.type != InfoDungeon::STAGE_TYPE::ACTV) return false;
    return InfoActvStage::isTimeTrial(stage.id);
}

}

void FloorStrip::initUI() {
    // The plate serves as a tap area only: it stays transparent even when showMutation makes it
    // visible.
    component("map_mutate_bg")->setOpacity(0);
    // Hidden before showFloorName runs, which brings back only the marks that this floor has. The
    // other order would hide them again.
    for (const char* tag : {"map_mutate_bg", "icon_mutate", "icon_terrain"}) hide(tag);
    for (const char* tag : {"icon_mutate", "icon_terrain"}) component(tag)->setOpacity(kMarkOpacity);
    if (!InfoDungeon::getID().empty()) showFloorName();
    if (inTimedStage()) addEnterFrame("updateTimeUsed", [this] { updateTimeUsed(); });

    initRune();
    button("bt_battle_setup", FloorStripLinks::openBattleSetup);
    button("bt_top_map", FRAME_top::open);
    keepAtBottom("bt_battle_setup");
    keepAtBottom("bt_top_map");
}

// The strip is laid out from the top, so what belongs at the bottom has to go down by the height
// that the screen has beyond the layout. With y up, 40 becomes -80 on a screen that gains 120. The
// shift starts from the present y, so a second call on the same component would move it twice.
void FloorStrip::keepAtBottom(const std::string& tag) {
    component(tag)->setPos({}, component(tag)->y - ScreenFit::of(bigType).gainedHeight);
}

void FloorStrip::showFloorName() {
    const bool isTinted = InfoDungeon::getTerrain() && InfoDungeon::getType() != TYPE::TASK;
    const auto name =
        createLabelOnFlag("flag_map_name", floorName(), isTinted ? LabelStyle{.color = Style::font2} : LabelStyle{});
    // The marks are placed by the edge of the finished label, so the name must be laid out first.
    if (InfoDungeon::getMutate() || InfoDungeon::getTerrain()) showMutation(name->rect().x);
}

// Expects a mutation, a terrain or both. With the name's edge at 400 and the mutation's at 380,
// the mutation icon goes to 362, the terrain icon to 370, and the tap area runs from 380 to the
// right end of the screen.
void FloorStrip::showMutation(double nameLeft) {
    const Row mutation = InfoDungeon::getMutate();
    const Row terrain = InfoDungeon::getTerrain();
    double left = nameLeft;
    if (mutation) {
        const double labelLeft = createLabelOnFlag("flag_map_mutate", mutation.text("name"))->rect().x;
        left = std::min(left, labelLeft);
        show("icon_mutate");
        component("icon_mutate")->setScale(kMutationIconScale);
        component("icon_mutate")->setPositionX(labelLeft - kMutationIconGap);
    }
    show("icon_terrain", static_cast<bool>(terrain));
    component("icon_terrain")->setPositionX(nameLeft - kTerrainIconGap);

    // Mutation and terrain are kept as they were when the marks were drawn, while the run is
    // looked up at the tap.
    const auto area = tapArea("map_mutate_bg", [mutation, terrain] {
        FloorStripLinks::openMutation(InfoDungeon::getDungeonCSV().run, mutation, terrain);
    });
    area->setVisible(true);
    area->setPos(left, {});
    area->setSize(getBigWidth() - left, {});
}

void FloorStrip::initRune() {
    if (!InfoFunction::checkFuncOpen(kRuneFeature)) {
        removeComponentByTag("rune_caption");
        return removeComponentByTag("rune_bg");
    }
    keepAtBottom("rune_bg");
    keepAtBottom("rune_caption");
    // The caption reads over the map, as the runes' well below it: a tap on either stays in the strip.
    blockTouches("rune_caption");
    // flag gives a reference, and the list is created on the flag afterwards, so it stands at the
    // lowered place.
    flag("flag_rune").y -= ScreenFit::of(bigType).gainedHeight;
    createListOnFlag<LIST_rune_small>("flag_rune");
}

void FloorStrip::updateTimeUsed() {
    const int stageID = InfoDungeon::getStage().id;
    const bool isRecord = InfoActvStage::checkNewRecord(stageID);
    // A passed stage shows the time that was marked for it, so the clock stands still from then
    // on.
    const double seconds =
        InfoDungeon::isPassed().isPassed ? InfoActvStage::getLevelTimeMark(stageID) : InfoDungeon::getTimeUsed();
    const std::pair texts{isRecord ? getSrcText("新纪录") : getSrcText("用时"), Time::showSec(seconds)};
    // The exchange stores the new texts and hands back the old ones. The labels are rebuilt only
    // when the text differs, not in each frame; the first call differs from the empty pair and
    // draws.
    if (std::exchange(timeUsedShown_, texts) == texts) return;
    createLabelGroupOnFlag("flag_time_used", {{texts.first, {.color = isRecord ? Style::golden : Style::font1}},
                                              " ",
                                              {texts.second, {.color = Style::font3}}});
}

// Meant to run once, since each call would lower the flag again and append further cells. The flag
// goes down first because the cells read their place from it, and the guild buffs come before the
// shrines because the row fills from left to right.
void FloorStrip::initShrine() {
    flag("flag_shrine").y -= ScreenFit::of(bigType).gainedHeight;
    for (const int buffID : InfoDungeon::getUnionBuff()) addUnionBuff(buffID);
    for (int position = 1; position <= InfoDungeon::getShrineMax(); ++position) addShrineSlot(position);
    expose("unionBuffSlots", unionBuffSlots_);
    expose("shrineSlots", shrineSlots_);
    notify::safeRegister(this, InfoDungeon::kShrineChanged, [this] { refreshShrine(); });
    refreshShrine();
}

// The place follows from the cells already stored: after 2 buffs and 1 shrine the next cell stands
// 180 beyond the flag. The caller must store the cell it gets, or the next one lands on top of it.
Ref<UILayout> FloorStrip::addToBuffRow(const std::string& layout) {
    const auto before = static_cast<double>(unionBuffSlots_.size() + shrineSlots_.size());
    const auto cell = add<UILayout>(layout);
    cell->setPosition(flag("flag_shrine").x + kBuffStep * before, flag("flag_shrine").y);
    return cell;
}

void FloorStrip::addUnionBuff(int buffID) {
    const auto cell = addToBuffRow("com_union_buff");
    cell->setOpacity(kMarkOpacity);
    cell->createIconOnFlag("flag_icon", IconManager::getUnionBuffIcon(buffID), {.fit = SCALE_TYPE::SMALL});
    const auto frame = cell->component("frame");
    frame->setDepth(kLabelDepth + 1);
    frame->setColor(InfoHero::getQualityColor(CsvParser::getCsvData("union_buff", buffID).integer("quality")));
    cell->tapArea("bg", [buffID] { FloorStripLinks::openUnionBuff(buffID); });
    unionBuffSlots_.push_back(cell);
}

void FloorStrip::addShrineSlot(int position) {
    const auto cell = addToBuffRow("com_shrine");
    cell->widgetOnFlag<DropSlot>("flag_icon", "slot_04")->setOpacity(kMarkOpacity);
    cell->component("big_bg")->setOpacity(0);
    cell->tapArea("bg", [position] {
        // The shrine is looked up at the tap, as the slot may have been filled or emptied since it
        // was built. A tap on an empty slot does nothing.
        const auto& shrines = InfoDungeon::getShrineData();
        if (shrines.contains(position)) FloorStripLinks::openShrine(shrines.at(position));
    });
    cell->component("life_bg")->setDepth(kListDepth + 1);
    shrineSlots_.push_back(cell);
}

void FloorStrip::refreshShrine() {
    const auto& shrines = InfoDungeon::getShrineData();
    // Cells are stored in the order of their positions, which count from 1. If the data holds only
    // position 2, the first cell shows as empty and the second is filled.
    for (int position = 1; const auto& cell : shrineSlots_) {
        const auto found = shrines.find(position++);
        const bool isTaken = found != shrines.end();
        const auto slot = cell->widgetOnFlag<DropSlot>("flag_icon");
        slot->setVisible(isTaken);
        cell->show("empty", !isTaken);
        isTaken ? slot->setDrop({DropType::BUFF, RowId{static_cast<int>(found->second.id)}}) : slot->clearDrop();

        const bool expires = isTaken && found->second.life_time.has();
        cell->show("life_bg", expires);
        // Removed in any case, so that the number of an earlier shrine does not stay on a slot
        // that is now empty or holds one without a limit.
        cell->removeLabelOnFlag("flag_life_time");
        if (expires) cell->createLabelOnFlag("flag_life_time", found->second.life_time.get());
    }
}
