/*
 * Shows the mirror skills in a list and describes one in a pop-up. A change on the skills' topic
 * runs refresh, which hands the current skills to the list. Its cells then show either the price
 * of the next level or the text that says what holds it back. A tap goes through
 * SkillLadder::routeTap with two callbacks, one for the description and one for the raise; neither
 * redraws the list, which is left to the topic.
 */
#include "view/mirror/frame_mirror.h"

#include "model/mirror/info_mirror.h"
#include "runtime/csv_parser.h"
#include "runtime/manager_info.h"
#include "ui/list_of.h"
#include "ui/pop_manager.h"
#include "view/common/sample_cell.h"

namespace {

// Needs a level above the skill's own: value() throws when getInfo finds none, so nextStep asks
// isMax first.
Row nextRow(const InfoMirror::Info& skill) {
    return InfoMirror::getInfo(skill.type, skill.level + 1).value().data;
}

// The first material of the next level's row when the skill can be raised, otherwise a text: the
// maximum, or the building and level that the next row waits for.
std::variant<ItemCount, std::string> nextStep(const InfoMirror::Info& skill) {
    if (InfoMirror::isMax(skill.type, skill.level)) return SkillLadder::atMaximum();
    const Row next = nextRow(skill);
    if (!InfoMirror::isBuildingLimit(skill.type, skill.level)) return InfoMirror::getMaterials(next).at(0);
    const Row building = CsvParser::getCsvData("building", next["need_building_id"]);
    return SkillLadder::waitsFor(building.text("name"), building.integer("level"));
}

}

class LIST_mirror final : public ListOf<InfoMirror::Info> {
public:
    explicit LIST_mirror(const engine::Rect& box) : ListOf(box, {.cell = "cell_mirror", .extent = 140}) {}

    /// The skills, their names at one size that fits the longest.
    void show(std::vector<InfoMirror::Info> skills) {
        std::vector<std::string> names;
        for (const auto& skill : skills) names.push_back(skill.data.text("name"));
        // Set before the items go in, because onCellInit passes nameSize_ on to the cells.
        nameSize_ = SkillLadder::nameSize(sampleCell(*this, cellName), names);
        setItems(std::move(skills), true);
    }

private:
    double nameSize_ = 0;

    void onCellInit(UILayout& ui, const Item& skill, int) override {
        SkillLadder::show(ui, {.skill = {DropType::MIRROR, RowId{skill.data.id()}},
                               .name = skill.data.text("name"),
                               .level = skill.level,
                               .max = InfoMirror::getMaxLevel(skill.type),
                               .next = nextStep(skill),
                               .nameSize = nameSize_});
    }

    void onCellRemove(UILayout& ui, const Item&, int) override { ui.clearDuplicated("bar"); }
};

Ref<FRAME_mirror> FRAME_mirror::open(const Ref<ClipOnMap>& npc) {
    const auto screen = make<FRAME_mirror>();
    screen->openBeside(npc, 0);
    return screen;
}

void FRAME_mirror::initUI() {
    SkillLadderPanel::initUI();
    list_ = createListOnFlag<LIST_mirror>("flag_list");
    list_->useHolder();
    list_->addTap([this](const auto& tap) {
        // A copy, which both callbacks capture by value, so they do not depend on the tap's data.
        // The raise sends the id of the next level's row: from level 3, that of level 4.
        const InfoMirror::Info skill = tap.data;
        SkillLadder::routeTap(
            *list_, tap, [skill] { FRAME_mirror_detail::open(skill.type); },
            [skill] { InfoMirror::lvup(nextRow(skill).id()); });
    });
}

void FRAME_mirror::subscribe() {
    ManagerInfo::onDataChange(this, InfoMirror::kTopic, [this] { refresh(); });
}

void FRAME_mirror::refresh() {
    list_->show(InfoMirror::getList());
}

void FRAME_mirror_detail::open(int type, OPEN_TYPE) {
    const std::optional<InfoMirror::Info> skill = InfoMirror::getInfo(type);
    // A type without any info opens nothing.
    if (!skill) return;
    const auto popUp = make<FRAME_mirror_detail>();
    SkillLadder::showDescription(*popUp, {DropType::MIRROR, RowId{skill->data.id()}}, skill->data);
    PopManager::open(popUp);
}
