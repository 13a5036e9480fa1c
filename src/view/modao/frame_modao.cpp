/*
 * Runs the support skill screen: a list where skills are raised, a panel of positions that take
 * them, and a description pop-up. A skill gets its position either by a drag from the list, which
 * onDrag checks against the tutorial, or by a tap in the panel opened as its own pop-up; both end
 * in FRAME_modao_equip::equip. Changes on the model's topic refill the list, while the panel
 * redraws itself in the callback of equipSkill. While the screen is open beside a building, a
 * frame task moves the map along with the list's scrolling, and onClose has to remove it.
 */
#include "view/modao/frame_modao.h"

#include "engine/director.h"
#include "model/building/info_building.h"
#include "model/guide/info_guide.h"
#include "model/modao/info_modao.h"
#include "runtime/csv_parser.h"
#include "runtime/game_config.h"
#include "runtime/localization.h"
#include "runtime/manager_info.h"
#include "ui/alert.h"
#include "ui/list_of.h"
#include "ui/pop_manager.h"
#include "view/common/drop_slot.h"
#include "view/common/floating_pop_up.h"
#include "world/map/map.h"
#include "world/unit/unit.h"

namespace {

using InfoBuilding::TAG::MONO;
using InfoModao::SkillEntry;

constexpr double kModaoMaskOpacity = 50;
constexpr double kWidening = 100;
constexpr double kEquipShift = 195;
constexpr double kCameraHeight = 280;
constexpr double kScrollPerCameraStep = 3;
constexpr const char* kCameraTask = "camera";
constexpr int kEnhancementPlugIn = 402;

/// The tutorial has the first skill put into the middle position.
constexpr int kGuidedSkill = 1;
constexpr int kGuidedPosition = 2;
constexpr int kEquipStep = 5030;
constexpr int kCasterLesson = 37;

std::string nameOf(int baseId) {
    return CsvParser::getCsvData("modao_skill", baseId).text("name");
}

// Looks for the buildings of the MONO tag whose value1 is this skill, and quotes the name and
// level of the first one found. Without such a row the text is empty.
std::string whereTaught(int baseId) {
    const auto rows = CsvParser::getCsvList("building", {.filters = {{"tag", int{MONO}}, {"value1", baseId}}});
    if (rows.empty()) return {};
    return StringUtil::replace(getSrcText("{1}\n等级{2}开启"), rows.front().text("name"),
                               rows.front().integer("level"));
}

// The order of the checks matters: an unlearnt skill says where it is taught, before its maximum
// or its price is considered. After that the tower's value2 caps the level. With value2 at 5 and
// the tower at level 3, a skill at level 5 waits for the tower's level 4.
std::variant<ItemCount, std::string> nextStepModao(const SkillEntry& skill) {
    if (skill.level == 0) return whereTaught(skill.base_id);
    const auto [level, max] = InfoModao::getSkillLevel(skill.base_id);
    if (level >= max) return SkillLadder::atMaximum();
    const Row tower = InfoBuilding::getBuildingData(MONO).current;
    if (skill.level >= tower.integer("value2"))
        return SkillLadder::waitsFor(tower.text("name"), tower.integer("level") + 1);
    // The price stands on the row of the present level, unlike the mirror skills, whose materials
    // are read from the next one.
    const Row row = InfoModao::getLevelRow(skill.base_id, level);
    return ItemCount{row.integer("cost_id"), row.integer64("cost")};
}

// Asks for the raise just when both the present level and the one above have a row, so a tap at
// the top level sends nothing.
void raiseSkill(int baseId) {
    const int level = InfoModao::getSkillLevel(baseId).level;
    if (InfoModao::getLevelRow(baseId, level) && InfoModao::getLevelRow(baseId, level + 1))
        InfoModao::skillLvup(baseId);
}

/// Why the tutorial refuses the drop; absent when it does not.
std::optional<std::string> guideObjection(int baseId, std::optional<int> pos) {
    // An empty position compares unequal to the guided one, so a drop outside the plates is
    // refused too while the lesson lasts. Up to kEquipStep the objection is to the wrong place;
    // past it, other drops still wait for the record of kCasterLesson.
    if (InfoGuide::isFin() || (baseId == kGuidedSkill && pos == kGuidedPosition)) return std::nullopt;
    if (!InfoGuide::isAfter(kEquipStep)) return getSrcText("请装备到指定位置");
    if (InfoGuide::getFreeRecord(kCasterLesson) == 0) return getSrcText("请先完成前序引导");
    return std::nullopt;
}

/// The row of "skill" that the caster would use, with the tower's plug-ins.
Row rowInForce(int baseId, int family) {
    // Stays 0 when no plug-in names this family; if several do, the last one in the list counts.
    int enhance = 0;
    for (const Row& plugIn : InfoBuilding::getPlusDataList(MONO, kEnhancementPlugIn)) {
        if (plugIn.integer("value1") == family) enhance = plugIn.integer("value2");
    }
    // An unlearnt skill has level 0 and is described by its first level.
    const int level = std::max(InfoModao::getSkillLevel(baseId).level, 1);
    const auto rows =
        CsvParser::getCsvList("skill", {.filters = {{"category", family}, {"level", level}, {"enhance", enhance}}});
    return checkedAt(rows, 0);
}

}

// ---- The positions

void FRAME_modao_equip::open(int baseId) {
    const auto popUp = make<FRAME_modao_equip>(baseId);
    const engine::Size view = engine::Director::viewSize();
    // Moves the pop-up so that the default place of "bg" falls on the middle of the view. With a
    // view of 640 by 1136 and "bg" at (200, 100), the pop-up goes to (120, 468).
    popUp->setPosition(engine::Vec2{view.width, view.height} / 2 - popUp->component("bg")->getDefaultPosition());
    openFloating(popUp);
}

void FRAME_modao_equip::initUI() {
    blockTouches("bg");
    // Positions count from 1, matching the layout's "bg_1", "slot_1" and "flag_name_1".
    for (int pos = 1; pos <= GameConfig::modao_skill_num; ++pos) tapArea(plate(pos)->tag, [this, pos] { onTap(pos); });
}

void FRAME_modao_equip::refresh() {
    for (int pos = 1; pos <= GameConfig::modao_skill_num; ++pos) {
        const InfoModao::SkillRef skill = InfoModao::getSkillByPos(pos);
        const auto slot = widgetOnFlag<DropSlot>(fmt::format("slot_{}", pos));
        skill ? slot->setDrop({DropType::MODAO, RowId{static_cast<int>(skill->base_id)}}) : slot->clearDrop();
        // While a skill waits to be equipped the names stay blank, as they do for an empty
        // position.
        createLabelOnFlag(fmt::format("flag_name_{}", pos), skill && !toEquip_ ? nameOf(skill->base_id) : "");
    }
}

// With a skill to equip, a tap on any position places it there, filled or not. Without one, a tap
// on an empty position does nothing.
void FRAME_modao_equip::onTap(int pos) {
    if (toEquip_) return equip(*toEquip_, pos);
    if (const auto skill = InfoModao::getSkillByPos(pos)) FRAME_modao_skill_detail::open(skill->base_id);
}

void FRAME_modao_equip::equip(int baseId, int pos) {
    // The redraw waits for the callback, since refresh reads the positions back from the model.
    InfoModao::equipSkill(baseId, pos, safeFunc([this] { refresh(); }));
}

// The finger comes in screen coordinates, while the plates' rectangles are in the panel's own,
// hence toLocal.
std::optional<int> FRAME_modao_equip::positionAt(engine::Vec2 screen) const {
    for (int pos = 1; pos <= GameConfig::modao_skill_num; ++pos) {
        if (plate(pos)->rect().contains(toLocal(screen))) return pos;
    }
    return std::nullopt;
}

void FRAME_modao_equip::highlight(std::optional<int> lit) {
    // No plate equals an empty optional, so passing none puts them all back to frame 1.
    for (int pos = 1; pos <= GameConfig::modao_skill_num; ++pos) plate(pos)->setFrame(pos == lit ? 2 : 1);
}

Ref<UIComponent> FRAME_modao_equip::plate(int pos) const {
    return component(fmt::format("bg_{}", pos));
}

// ---- The list

class LIST_modao final : public ListOf<SkillEntry> {
public:
    explicit LIST_modao(const engine::Rect& box, std::string cell = "cell_modao")
        : ListOf(box, {.cell = std::move(cell), .extent = 140, .topSpace = 5, .bottomSpace = 5}) {}

private:
    void onCellInit(UILayout& ui, const Item& skill, int) override {
        const auto [level, max] = InfoModao::getSkillLevel(skill.base_id);
        SkillLadder::show(ui, {.skill = {DropType::MODAO, RowId{skill.base_id}},
                               .name = nameOf(skill.base_id),
                               .level = level,
                               .max = max,
                               .next = nextStepModao(skill)});
    }

    // An unlearnt skill cannot be dragged, and so cannot reach a position from here.
    bool checkPickable(UILayout&, const Item& skill, engine::Vec2) override { return skill.level > 0; }
    Ref<engine::Node> getPickNode(UILayout& ui) override { return ui.getMember("flag_slot"); }
    void onCellPicked(UILayout& ui, const Item&, bool picked) override { SkillLadder::setLifted(ui, picked); }
};

Ref<FRAME_modao> FRAME_modao::open(const Ref<ClipOnMap>& building) {
    const auto screen = make<FRAME_modao>();
    screen->openBeside(building, kModaoMaskOpacity);
    // Comes after openBeside because followScroll reads list_, which initUI creates. Without a
    // building there is nothing for the camera to follow.
    if (building) screen->followScroll(building);
    return screen;
}

void FRAME_modao::initUI() {
    SkillLadderPanel::initUI();
    // The flags are widened before the list is created on them. The title moves by half the
    // widening, 50 of 100, to stay in the middle of a background that grew on its left side alone.
    const bool isWide = extraColumns(kWidening, 1) > 0;
    if (isWide) {
        widenLeft({"mask", "bg", "bg1", "flag_list"}, kWidening);
        moveLeft({"flag_title"}, kWidening / 2);
    }
    addEquipPanel(isWide ? kWidening : 0);

    list_ = createListOnFlag<LIST_modao>("flag_list", isWide ? "cell_modao_l" : "cell_modao");
    list_->useHolder();
    list_->setPickable(true, {.oneDirection = true});
    list_->addPick(
        [this](const auto& pick) { onDrag(pick.data.base_id, pick.point, pick.state == engine::TouchPhase::Ended); });
    list_->addTap([this](const auto& tap) {
        const int id = tap.data.base_id;
        SkillLadder::routeTap(*list_, tap, [id] { FRAME_modao_skill_detail::open(id); }, [id] { raiseSkill(id); });
    });
}

void FRAME_modao::addEquipPanel(double widening) {
    positions_ = make<FRAME_modao_equip>();
    // The panel stands to the left of its flag: by 195 in the narrow layout, and by 100 / 2 + 195
    // = 245 in the wide one.
    const engine::Vec2 centre = flag("flag_equip").center() - engine::Vec2{widening / 2 + kEquipShift, 0};
    positions_->setPosition(centre - positions_->component("bg")->getDefaultPosition());
    addChild(positions_, kListDepth - 1);
    expose("flag_equip", positions_);
}

void FRAME_modao::subscribe() {
    ManagerInfo::onDataChange(this, InfoModao::kTopic, [this] { refresh(); });
}

void FRAME_modao::refresh() {
    list_->setItems(InfoModao::getSkills(), true);
}

// Called throughout the drag and once more on release. Until the release it just lights the plate
// under the finger; the release clears the light and then decides.
void FRAME_modao::onDrag(int baseId, engine::Vec2 finger, bool isOver) {
    const std::optional<int> pos = positions_->positionAt(finger);
    positions_->highlight(isOver ? std::nullopt : pos);
    if (!isOver) return;
    // Asked before the check for a missing position, so that the tutorial can also object to a
    // drop beside the plates.
    if (const auto objection = guideObjection(baseId, pos)) return Alert::open(*objection);
    if (!pos) return;
    // Reached by accepted drops alone; a refused or missed one leaves the list's pick animation
    // running.
    list_->stopPickAnimation();
    positions_->equip(baseId, *pos);
}

void FRAME_modao::followScroll(const Ref<ClipOnMap>& building) {
    // Both values start equal, so the camera does not glide before the first scroll.
    cameraTarget_ = cameraCurrent_ = list_->getMinMax().max;
    list_->on(List::kScroll, [this](double offset) {
        const auto [min, max] = list_->getMinMax();
        // Keeps the target within the list's bounds, even when the offset runs past them. The
        // bounds are read anew at each scroll.
        cameraTarget_ = std::max(min, std::min(max - offset, max));
    });
    addEnterFrame(kCameraTask, [this, building] {
        // Covers half of the remaining way per frame: a gap of 80 shrinks to 40, then 20.
        cameraCurrent_ += (cameraTarget_ - cameraCurrent_) / 2;
        // Three units of scrolling move the view by one. At 300 the height is 280 - 100 = 180,
        // taken from both of the building's coordinates.
        const double height = kCameraHeight - cameraCurrent_ / kScrollPerCameraStep;
        if (Map::current) Map::current->scrollTo(building->x - height, building->y - height);
    });
}

void FRAME_modao::onClose() {
    // The task captures this screen and the building, so it must not outlast the closing.
    removeEnterFrame(kCameraTask);
    SkillLadderPanel::onClose();
}

// ---- The description

void FRAME_modao_skill_detail::open(int baseId, OPEN_TYPE) {
    PopManager::open(make<FRAME_modao_skill_detail>(baseId));
}

void FRAME_modao_skill_detail::initUI() {
    const Row spell = CsvParser::getCsvData("modao_skill", baseId_);
    // The spell's skill_id is a category in "skill", not a row id; rowInForce picks the row by
    // level and enhancement.
    const Row skill = rowInForce(baseId_, spell.integer("skill_id"));
    // Goes first because it shrinks "flag_desc", which should have its final size when
    // showDescription runs.
    showUnique(spell.text("unique_desc"));
    SkillLadder::showDescription(*this, {DropType::SKILL, RowId{skill.id()}}, skill);
    for (const std::string figure : {"cd", "range"}) {
        const std::string text = skill.text(figure + "_show");
        show("icon_" + figure, !text.empty());
        createLabelOnFlag("flag_" + figure, text);
    }
}

// Changes the layout in place, so a second call would take the room twice. For a text 60 high the
// background grows by 40, while "flag_desc" moves up by 80 and loses 80 in height, which keeps its
// upper edge where it was.
void FRAME_modao_skill_detail::showUnique(const std::string& text) {
    constexpr double kPadding = 20;
    show("unique_bg", !text.empty());
    if (text.empty()) return;
    const double textHeight = createLabelOnFlag("flag_unique", text, {.valign = Style::vbottom, .wrap = true})->height;
    const auto back = component("unique_bg");
    back->setSize({}, back->height + textHeight - kPadding);
    flag("flag_desc").y += textHeight + kPadding;
    flag("flag_desc").height -= textHeight + kPadding;
}
