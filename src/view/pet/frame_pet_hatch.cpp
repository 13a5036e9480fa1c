/*
 * Lists the player's eggs, finest first, and puts the chosen one into the spot `pos_`. Two paths
 * end in `put`: the action handed to the detail pop-up that a tap opens, and a drag released over
 * the map. During a drag, `isHovering_` remembers which side the finger is on and the map zooms to
 * match.
 */
#include "view/pet/frame_pet_hatch.h"

#include "model/item/info_item.h"
#include "model/pet/info_pet_hatch.h"
#include "runtime/csv_parser.h"
#include "view/bag/list_bag.h"
#include "view/item/frame_item_detail.h"
#include "world/map/map.h"
#include "world/unit/player.h"

namespace {

constexpr int kEggType = 11;
constexpr double kHoverZoom = 1.6;
constexpr double kZoomFrames = 10;

// Negated quality sorts high before low, and equal quality falls back to the lower id: (-5, 30)
// comes before (-4, 10).
bool isFinerEgg(const rewardInfo& a, const rewardInfo& b) {
    const auto rank = [](const rewardInfo& egg) {
        return std::pair(-CsvParser::getCsvData("item", egg.baseId()).integer("quality"), egg.baseId());
    };
    return rank(a) < rank(b);
}

}

Ref<FRAME_pet_hatch> FRAME_pet_hatch::open(const Ref<ClipOnMap>& npc, int pos) {
    const auto screen = make<FRAME_pet_hatch>(pos);
    screen->openBeside(npc, 0);
    return screen;
}

void FRAME_pet_hatch::initUI() {
    coverScreen();
    blockTouches("bg");
    closeButton();

    eggs_ = createListOnFlag<LIST_bag>("flag_list");
    eggs_->setTapGroup();
    eggs_->useHolder();
    eggs_->setPickable(true, {.oneDirection = true});
    eggs_->addPick(
        [this](const auto& pick) { onDrag(pick.data.baseId(), pick.point, pick.state == engine::TouchPhase::Ended); });
    eggs_->addTap([this](const auto& tap) {
        const auto hatch = [self = refOf(this), eggID = tap.data.baseId()] { self->put(eggID); };
        FRAME_item_detail::open(tap.data.item(), FRAME_item_detail::OPEN_TYPE::HATCH, {hatch});
    });
    eggs_->setItems(InfoItem::getWareList({kEggType}, {}, isFinerEgg));
}

void FRAME_pet_hatch::onDrag(int eggID, engine::Vec2 finger, bool isOver) {
    const bool isOverMap = toLocal(finger).x < component("bg")->x;
    if (!isOver) {
        // The exchange stores the new side and yields the old one, so the zoom starts only on a
        // crossing, not on each move.
        if (std::exchange(isHovering_, isOverMap) != isOverMap) zoomTo(isOverMap ? kHoverZoom : framing().zoom);
        return;
    }
    isHovering_ = false;
    eggs_->stopPickAnimation();
    // Only a release off the map restores the zoom here.
    isOverMap ? put(eggID) : zoomTo(framing().zoom);
}

void FRAME_pet_hatch::zoomTo(double zoom) {
    if (Map::current) Map::current->tweenViewZoom(zoom, kZoomFrames);
}

void FRAME_pet_hatch::put(int eggID) {
    InfoPetHatch::put(pos_, eggID, [self = refOf(this)] {
        if (Player::current) Player::current->npcChanged(true);
        self->closeSelf();
    });
}
