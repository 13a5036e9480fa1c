/*
 * Sets up a home when it is entered: one's own asks for rewards, visits and feedings left by
 * others, another player's just opens the postbox, and both get pets placed if the map has a pen.
 * The three requests of one's own home do not depend on each other; each answers through its own
 * callback, which shows nothing if there is nothing new.
 */
#include "model/building/info_building.h"
#include "model/home/info_home.h"
#include "model/pet/info_pet_feed.h"
#include "runtime/localization.h"
#include "runtime/random.h"
#include "ui/pop_msg.h"
#include "view/common/pop_reward.h"
#include "view/hud/entry_jobs.h"
#include "world/map/map.h"
#include "world/map/map_event_manager.h"
#include "world/map/map_utils.h"
#include "world/unit/npc.h"

namespace EntryJobs {
namespace {

constexpr double kPetFacing = std::numbers::pi / 2;
/// Any other character nearby wins the ring.
constexpr int kPetPriority = -100;

void openPostbox() {
    const bool isOwn = InfoHome::isSelf();
    const int tag = InfoBuilding::TAG::HOME_POSTBOX;
    // The postbox is a device in one's own home and a character in another's, so the id and the
    // object each come from a different lookup. If either is absent, nothing is opened.
    const std::optional<int> id = isOwn ? InfoBuilding::getDeviceByBuilding(tag) : InfoBuilding::getNpcByBuilding(tag);
    if (!id) return;
    if (const auto postbox = isOwn ? Npc::getDevice(*id) : Npc::getInstance(*id)) postbox->setAction("opened");
}

void checkOwnHome() {
    InfoHome::getTips([](const std::vector<proto::serverReward>& rewards) {
        if (!rewards.empty()) POP_reward::openMixed(rewards, {}, getSrcText("其他玩家留下的使用费"));
    });
    InfoHome::checkVisitor([](double last_visit_time, double visit_get_time) {
        if (last_visit_time > visit_get_time) openPostbox();
    });
    InfoPetFeed::checkReward([](int visit_feed) {
        if (visit_feed <= 0) return;
        POP_msg::open(StringUtil::replace(getSrcText("收获访客投喂[color=238,199,111]{1}[/color]点"), visit_feed));
    });
}

void placePet(const InfoPetFeed::FedPet& fed, const Ref<Tile>& tile, const TileSet& area) {
    const auto pet = make<Npc>();
    pet->setPetID(fed.base_id);
    pet->isBlock = false;
    pet->alwaysVisible = true;
    pet->feedData = fed.feedData;
    pet->priority = kPetPriority;
    pet->setAngle(kPetFacing);
    const MapPoint at = Map::current->tileToMap(tile);
    pet->display(Map::current.lock(), at.x, at.y);
    // Each pet starts at a random point of its idle cycle, so that they do not move in step: a
    // roll of 0.25 in a cycle of 80 starts at 20.
    pet->setAction("idle", {}, {}, Unseeded::next() * pet->getActionTotalFrameTime("idle"));
    pet->setPatrolData(pet->data["patrol_step"], pet->data["patrol_wait"], pet->data["patrol_way"]);
    pet->setPatrolArea(area);
    pet->wake();
    pet->waitForPatrol(true);
}

void placePets(const MapEvent& pen) {
    // Stands before the search for free tiles, so that the pen's unseen tiles count too.
    const MapSwitch unseenToo(Map::walkOnVislble, false);
    const TileSet area = MapUtils::findFreeTile(pen.x, pen.y, pen.w, pen.h);
    const auto tiles = Random::randomOrder(MapUtils::tileMapToArr(area));
    const auto pets = InfoHome::isSelf() ? InfoPetFeed::getPetList() : InfoHome::getFeedPets();
    // Each pet gets its own entry of the shuffled list; with 5 pets and 3 tiles, 3 are placed.
    for (std::size_t i = 0; i < std::min(pets.size(), tiles.size()); ++i) placePet(pets[i], tiles[i], area);
}

}

void initHome() {
    InfoHome::isSelf() ? checkOwnHome() : openPostbox();
    if (const MapEventRef pen = MapEventManager::getEventByTagOne("pet_area")) placePets(*pen);
}

}
