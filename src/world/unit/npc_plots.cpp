// The farm's plots and the spots where eggs hatch.
#include "engine/skeleton.h"
#include "model/drop/reward_info.h"
#include "model/farm/info_farm.h"
#include "model/pet/info_pet.h"
#include "model/pet/info_pet_hatch.h"
#include "proto/dungeon.h"
#include "runtime/csv_parser.h"
#include "runtime/game_config.h"
#include "runtime/icon_manager.h"
#include "runtime/looper.h"
#include "runtime/misc_config.h"
#include "runtime/ports/hud.h"
#include "runtime/ports/screens.h"
#include "runtime/sheet_util.h"
#include "runtime/sound.h"
#include "runtime/time.h"
#include "ui/pop_mask.h"
#include "world/map/map_focus.h"
#include "world/map/map_frame_manager.h"
#include "world/map/map_point.h"
#include "world/unit/npc.h"

#include <cmath>

namespace {

constexpr const char* kCropSlot = "shuidao";
constexpr const char* kEggSlot = "egg1";

// The birth of a pet, in frames.
constexpr double kFlashAfterOpening = 30;
constexpr double kZoomOutAt = 90;
constexpr double kZoomOutFrames = 120;
constexpr double kPopUpAt = 120;

constexpr double kNpcPlotsBuildFrames = 60;
constexpr double kNpcPlotsBuildEffectScale = 0.6;

// Changes the first skeleton only, and does nothing for a clip that has none.
void showInSlot(const ClipOnMap& clip, const char* slot, const std::string& picture) {
    if (!clip.skeletons.empty()) clip.skeletons.front().node->setAttachment(slot, picture);
}

// The generator starts from the plot's own seed, so the same plot gives the same crop however
// often it is drawn. The seed's "ran" cell yields the id of the row that describes the crop.
Row cropOf(const InfoFarm::TileInfo& plot) {
    Random random(plot.seed);
    const Row seeds = CsvParser::getCsvData("farm_seed", plot.seedID);
    return CsvParser::getCsvData("farm_seed", SheetUtil::getInteger(seeds["ran"], random));
}

}

// Forgetting farmInfo makes the next check treat the plot as newly shown, so it is drawn again
// even if nothing has changed. Polling starts only for a plot that is still growing.
void Npc::refreshFarmTile(bool animated) {
    blockLocked = true;
    isBlock = false;
    farmInfo.reset();
    if (refreshFarmTileLoop(animated)) MapFrameManager::startLoop(this, &Npc::pollFarmTile);
}

/// The plots take turns, so that a large farm costs no more in a frame than a small one.
void Npc::pollFarmTile(const Tick& tick) {
    if (nextLoopFrame && *nextLoopFrame >= tick.frame) return;
    // At least 1, because the next line divides by it and the farm may report no plots.
    const double plots = std::max(1, InfoFarm::countTiles());
    nextLoopFrame = (std::ceil(tick.frame / plots) + *farmPos) * plots;
    refreshFarmTileLoop(true);
}

/// True if the plot is newly shown growing, and has to be watched until it is ripe.
bool Npc::refreshFarmTileLoop(bool animated) {
    const auto plot = InfoFarm::getTileInfo(*farmPos);
    if (!plot) return false;
    const FarmTile state = plot->state;
    setAction(state.ready ? "ready" : "idle");
    // Looks at the state remembered from the last check, so it must run before farmInfo is
    // replaced below. Polling ends once a plot seen before is ripe or no longer ready.
    if (farmInfo && (!state.ready || state.isHarvest)) MapFrameManager::stopLoop(this, &Npc::pollFarmTile);
    // Nothing is redrawn for a plot that isn't ready, hasn't changed, or is seen for the first
    // time with no seed in it.
    if (!state.ready || farmInfo == state || (!farmInfo && plot->seedID == 0)) return false;

    const Row crop = cropOf(*plot);
    // Comparing the old value with the new one gives the event: ripe to unripe is a harvest,
    // unripe to ripe has just ripened. refreshFarmTile doesn't reset isHarvest, so the comparison
    // also works across a full refresh.
    const bool wasRipe = std::exchange(isHarvest, state.isHarvest);
    if (wasRipe && !isHarvest && animated) showHarvest(crop);
    showCrop(crop, animated && isHarvest && !wasRipe);
    // Stores the new state and tests the old one. A growing plot returns true the first time and
    // false on later polls.
    return !std::exchange(farmInfo, state) && !isHarvest;
}

// The old plants go first, even if the row has no picture, which leaves the plot bare.
void Npc::showCrop(const Row& crop, bool hasJustRipened) {
    removeLastingEffect(MiscConfig::farm_model, true);
    if (!crop.isSet("seed_pic")) return;
    const Ref<Effect> plants = addLastingEffect(MiscConfig::farm_model);
    showInSlot(*plants, kCropSlot, crop.text("seed_pic"));
    if (hasJustRipened) return plants->playOnce("zhangcheng", "idle2");
    plants->setAction(isHarvest ? "idle2" : "idle");
}

void Npc::showHarvest(const Row& crop) {
    const Ref<Effect> sheaf = addEffect(MiscConfig::farm_model, true);
    showInSlot(*sheaf, kCropSlot, crop.text("seed_pic"));
    sheaf->setAction("idle2");

    // The reaping waits for the result's startTime and runs at once if that has passed. Without a
    // count, the sound and the cutting still play but nothing flies to the player. A food item
    // adds exactly one.
    const InfoFarm::HarvestResult result = InfoFarm::getHarvestResult(*farmPos);
    const auto reap = [this, sheaf, crop, count = result.count] {
        Sound::playSound(MiscConfig::sfx_harvest);
        sheaf->playAndRemove("shouge");
        if (!count) return;
        std::vector<ports::Coins> gains{
            {GameConfig::farm_item, *count, IconManager::getMiscFarm(crop.text("seed_pic"))}};
        if (crop.isSet("food_item")) gains.push_back({crop.integer("food_item"), 1});
        ports::flyCoins(position(), gains);
    };
    const double wait = result.startTime - Time::time();
    if (wait <= 0) return reap();
    runAfter(wait, reap);
}

// Effects, display and progress loop are cleared first, so each state below starts from nothing
// and turns on just what it needs.
void Npc::refreshHatch(bool animated) {
    clearEffect();
    setGatherHudVisible(false);
    MapFrameManager::stopLoop(this, &Npc::refreshHatchProgress);
    const auto spot = InfoPetHatch::getByPos(*hatchPos);
    // No record means the spot is locked, and a record with a base_id of 0 means it is open but
    // holds no egg.
    const HatchState now = !spot ? HatchState::Locked : spot->base_id == 0 ? HatchState::Empty : HatchState::Incubating;
    const HatchState before = std::exchange(hatchState, now);

    if (now == HatchState::Locked) return setAction("lock");
    if (now == HatchState::Incubating) return showEgg(spot->base_id, animated, before);
    if (!animated) return setAction("empty");
    // An egg was here and is gone, so the pet has hatched. Any other animated change to empty
    // shows the building effect and sets "empty" 60 frames later.
    if (before == HatchState::Incubating) return showHatched();
    addEffect("@building")->setScale(kNpcPlotsBuildEffectScale);
    Looper::setTimeout([this] { setAction("empty"); }, kNpcPlotsBuildFrames, this);
}

// Two clocks run here. The egg cracks when the camera has finished moving in, and the flash
// follows 30 frames after that. Zooming out at 90 and the pop-up at 120 count from this call, so
// the pop-up opens while the 120 frames of zooming out, from 90 to 210, are still running.
void Npc::showHatched() {
    const auto self = refOf(this);
    const auto crack = [self] {
        self->playOnce("open", "empty");
        Looper::setTimeout([] { POP_mask::openFlash(); }, kFlashAfterOpening);
    };
    MapUtils::focusIn(self, {.onComplete = crack});
    Looper::setTimeout([self] { MapUtils::focusOut(self, {.time = kZoomOutFrames}); }, kZoomOutAt);
    Looper::setTimeout(
        [] {
            // The pet is looked up when the timer fires, not when it is set, and no pop-up opens
            // if there is none.
            if (const PetRef pet = InfoPet::getPet(InfoPetHatch::perHatchID())) ports::openNewPetPopUp(pet);
        },
        kPopUpAt);
}

void Npc::showEgg(int petID, bool animated, HatchState before) {
    showInSlot(*this, kEggSlot, CsvParser::getCsvData("pet", petID).text("egg_model"));
    // A new egg in an empty spot plays "start", while a change to an egg already there plays
    // "jiasu". A spot that was locked before gets no transition.
    playChange(before == HatchState::Empty ? "start" : "jiasu", "idle", animated && before != HatchState::Locked);
    setGatherHudVisible(true);
    // Called once by hand so that the time is filled in before the loop first runs.
    refreshHatchProgress();
    MapFrameManager::startLoop(this, &Npc::refreshHatchProgress);
}

void Npc::refreshHatchProgress() {
    hudSetGather(InfoPetHatch::getHatchTime(*hatchPos));
}
