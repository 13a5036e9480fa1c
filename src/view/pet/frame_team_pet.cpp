/*
 * Shows the team's slots and the pets outside the team, and turns a drag between them into
 * position changes. Both lists report to onPick, which highlights the slot under the finger and,
 * on release, calls move with the slot's index or 0. move sends the changes without touching the
 * lists; they are rebuilt by refresh when the pet data changes. An absent pet stands for an empty
 * slot throughout, so the cells and the tap handler accept null.
 */
#include "view/pet/frame_team_pet.h"

#include "model/pet/info_pet.h"
#include "runtime/game_config.h"
#include "runtime/icon_manager.h"
#include "runtime/localization.h"
#include "runtime/manager_info.h"
#include "view/common/drop_slot.h"
#include "view/hero/frame_team.h"
#include "view/pet/frame_pet.h"

namespace {

class LIST_team_pet_pos final : public DraggablePets {
public:
    explicit LIST_team_pet_pos(const engine::Rect& box)
        : DraggablePets(box, {.cell = "cell_team_pet_pos", .extent = 160, .isBounc = false}) {}

private:
    void onCellInit(UILayout& ui, const Item& pet, int pos) override {
        const auto slot = ui.widgetOnFlag<DropSlot>("flag_slot", "slot_05");
        // An empty place has its drop cleared as well as hidden, so that a cell filled again does
        // not keep the earlier pet.
        pet ? slot->setDrop({DropType::PET, pet}, {.look = SlotMode::Big}) : slot->clearDrop();
        slot->setVisible(static_cast<bool>(pet));
        showDetails(ui, pet);
        ui.component("bg")->setFrame(1);

        // Positions count from 1: with a maximum of 3, the fourth slot is locked and shows the
        // level for that position. The mark for an empty place is kept for slots that are open.
        const bool isLocked = pos > InfoPet::getPosMax();
        ui.replaceLabelOnFlag("flag_disable_2", {InfoPet::getLevelForPos(pos)});
        for (const char* tag : {"disabled", "flag_disable_1", "flag_disable_2"}) ui.show(tag, isLocked);
        ui.show("flag_empty", !pet && !isLocked);
    }

    void onCellSelected(UILayout& ui, const Item&, bool selected, bool) override {
        ui.component("bg")->setFrame(selected ? 2 : 1);
    }
};

/// The best first.
std::vector<PetRef> petsOutsideTheTeam() {
    const auto rank = [](const proto::petInfo& pet) {
        // Compared in this order, with the greater tuple first. The id is negated so that the
        // lower one wins a full tie: of ids 7 and 12, -7 is greater than -12 and pet 7 leads.
        return std::tuple(*pet.quality, *pet.level, InfoPet::getScore(pet), -*pet.id);
    };
    // The comparison asks for scores again and again during the sort, and this pair of calls
    // encloses it. Keep them paired: a return between them would skip the closing call.
    InfoPet::buffScoreStart();
    auto pets = InfoPet::getAll([](const proto::petInfo& pet) { return pet.pos == 0; },
                                [&](const proto::petInfo& a, const proto::petInfo& b) { return rank(a) > rank(b); });
    InfoPet::buffScoreOver();
    return pets;
}

void openPet(const PetRef& pet) {
    // Empty slots can be tapped too and bring a null pet here.
    if (pet) FRAME_pet::open(pet);
}

}

void DraggablePets::showDetails(UILayout& ui, const PetRef& pet) {
    if (pet) {
        ui.createLabelOnFlag("flag_name", InfoPet::getName(*pet), {.noLocal = true});
        ui.replaceLabelOnFlag("flag_level", {InfoPet::getExp(*pet).shownLevel});
        ui.replaceLabelOnFlag("flag_score", {InfoPet::getScore(*pet)});
        ui.createIconOnFlag("flag_skill", IconManager::getSkillIconPath(InfoPet::getStage(*pet).text("skill_pic")),
                            {.fit = SCALE_TYPE::FILL});
        ui.component("skill_mask")->setDepth(UILayout::kLabelDepth + 1);
    }
    // Without a pet the old contents stay in place but are hidden. Dragging relies on this: the
    // picked cell is blanked with a null pet and filled again when the pick ends.
    for (const char* tag : {"flag_skill", "skill_mask", "flag_name", "flag_level", "flag_score"}) {
        ui.show(tag, static_cast<bool>(pet));
    }
}

LIST_team_pet::LIST_team_pet(const engine::Rect& box, int cols)
    : DraggablePets(box, {.cell = "cell_team_pet", .extent = 170, .cols = cols, .topSpace = 5, .bottomSpace = 35}) {}

void LIST_team_pet::onCellInit(UILayout& ui, const Item& pet, int) {
    ui.widgetOnFlag<DropSlot>("flag_slot")->setDrop({DropType::PET, pet});
    showDetails(ui, pet);
}

Ref<FRAME_team_pet> FRAME_team_pet::open() {
    const auto screen = make<FRAME_team_pet>();
    screen->openBeside({});
    return screen;
}

void FRAME_team_pet::initUI() {
    coverScreen();
    blockTouches("bg");
    closeButton();
    FRAME_team_score::placeOn(*this, "flag_score");

    bench_ = createListOnFlag<LIST_team_pet>("flag_list");
    bench_->useHolder();
    bench_->setEmptyText(getSrcText("没有更多宠物了"));
    bench_->setPickable(true, {.oneDirection = true});
    slots_ = createListOnFlag<LIST_team_pet_pos>("flag_pos_list");
    slots_->setPickable(true);
    for (const auto& list : {bench_, slots_}) {
        list->setTapGroup();
        list->addPick([this](const auto& pick) { onPick(pick); });
        list->addTap([](const auto& tap) { openPet(tap.data); });
    }
}

void FRAME_team_pet::subscribe() {
    ManagerInfo::onDataChange(this, InfoPet::kTopic, [this] { refresh(); });
}

void FRAME_team_pet::refresh() {
    std::vector<PetRef> team;
    // Null entries are pushed on purpose. They keep each pet at the index of its position; if gaps
    // were skipped, later pets would move up into the wrong slots.
    for (int pos = 1; pos <= GameConfig::pet_team_num; ++pos) team.push_back(InfoPet::getPetByPos(pos));
    slots_->setItems(std::move(team), true);
    bench_->setItems(petsOutsideTheTeam(), true);
    const InfoPet::Count count = InfoPet::count();
    replaceLabelOnFlag("flag_count", {count.owned, count.max});
}

void FRAME_team_pet::onPick(const ListOf<PetRef>::Event& pick) {
    const auto target = slots_->hitTestCell(pick.point);
    const bool isOver = pick.state == engine::TouchPhase::Ended;
    // The highlight is removed both when the finger is over no slot and when the drag ends.
    target && !isOver ? slots_->setSelectedIndex(target->index) : slots_->setUnselected();
    // Releasing outside the slots gives position 0, which takes the pet out of the team.
    if (isOver) move(*pick.data, target ? target->index : 0);
}

void FRAME_team_pet::move(const proto::petInfo& pet, int pos) {
    // Also covers a pet from outside the team that is dropped outside the slots, as 0 equals 0, so
    // nothing is sent.
    if (pet.pos == pos) return;
    std::vector<proto::petMove> queue{{.id = pet.id, .pos = pos}};
    const PetRef holder = pos != 0 ? InfoPet::getPetByPos(pos) : nullptr;
    // Between two slots the pets swap: A dragged from 1 onto B in 3 queues A to 3 and B to 1. A
    // pet from outside the team has no slot to offer in return, so only its own move is queued.
    if (pet.pos != 0 && holder) queue.push_back({.id = holder->id, .pos = pet.pos});
    // The pet may have been picked up from either list, so both are stopped before the request
    // goes out.
    bench_->stopPickAnimation();
    slots_->stopPickAnimation();
    InfoPet::setposQueue(std::move(queue));
}
