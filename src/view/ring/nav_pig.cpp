// The piggy bank, which pays each day for the likes that the player has given.
#include "model/likes/info_likes.h"
#include "proto/records/drop.h"
#include "runtime/csv_parser.h"
#include "runtime/localization.h"
#include "runtime/misc_config.h"
#include "ui/alert.h"
#include "view/common/pop_reward.h"
#include "view/ring/ring_parts.h"
#include "world/map/camp_utils.h"
#include "world/map/map.h"
#include "world/map/map_effect.h"
#include "world/unit/player.h"

namespace Rings {
namespace {

// The same key must lock and release the steering: showRewards sets it, endScene clears it.
constexpr const char* kSteeringLock = "NAV_pig";
constexpr double kLookFrames = 10;

struct NextReward {
    Row step; ///< absent once all are claimed
    // Also 0 when no step is left, so test `step` before reading it as "ready to claim".
    int likesLacking = 0;
};

// The number of steps claimed today doubles as the index of the next: after 2 claims it is the
// third row. If that row asks for 10 likes and 7 were given, 3 are lacking; with 12 given the
// result is 0, not -2.
NextReward nextReward() {
    const auto today = InfoLikes::likesDaily();
    const auto steps = CsvParser::getCsvList("likes_daily_reward");
    if (today.claimed >= std::ssize(steps)) return {};
    const Row& step = steps.at(today.claimed);
    // The row goes into the result by value, as the list itself ends with this function.
    return {step, std::max(0, step.integer("count") - today.given)};
}

void refreshPig(const Ring& ring) {
    const auto [step, lacking] = nextReward();
    const auto glow = ring->face(1).component("progress");
    // The glow needs both a step left and enough likes; a lack of 0 alone would light it up after
    // the last claim.
    glow->setVisible(step && lacking == 0);
    glow->setColor(COLOR::HIGH);
    if (!step) return ring->setButtonName(1, getSrcText("今日已领"));
    ring->setButtonName(1, lacking > 0 ? StringUtil::replace(getSrcText("点赞{1}次"), lacking) : getSrcText("可领奖"));
}

// Called when the reward window is done. It removes the chest and brings party, zoom and camera
// back.
void endScene(const Ref<Unit>& chest) {
    const auto player = Player::current.lock();
    chest->removeFromMap();
    fadeParty(255);
    Map::current->tweenViewZoom(1, kLookFrames);
    // Steering returns only when the camera has reached the player. The captured reference makes
    // sure that the player who is released is the one looked up above.
    lookAt(player->position(), kLookFrames, [player] { player->setGoDirectionLocked(kSteeringLock, false); });
}

void claim(const Ring& ring, Owner pig) {
    // Taken before the request, so the chest shown belongs to the step being claimed even if the
    // model has moved on by the reply.
    const NextReward next = nextReward();
    if (!next.step) return Alert::open(getSrcText("今天已经领过啦"));
    if (next.likesLacking > 0) {
        Alert::open(StringUtil::replace(getSrcText("再送出{1}次点赞后可以领奖"), next.likesLacking));
        // Too few likes: after the toast the player is sent to the bard.
        return CampUtils::goNpc(MiscConfig::bard_npc);
    }
    InfoLikes::dailyReward([=](const std::vector<proto::serverReward>& rewards) {
        if (!rewards.empty()) showRewards(pig, next.step, rewards);
        // The ring may have been closed during the request. The chest scene doesn't depend on it
        // and plays anyway.
        if (!ring->isCleanedUp()) refreshPig(ring);
    });
}

}

void showRewards(Owner pig, const Row& step, const std::vector<proto::serverReward>& rewards) {
    constexpr double kStartHeight = 48;
    constexpr double kZoom = 1.5;
    constexpr double kPace = 5;
    constexpr double kArc = 10;
    constexpr MapPoint kViewOffset{96, 96};
    // Without a pig on the map there is no place for the scene. The plain window needs no closing
    // callback, as nothing has been faded or locked yet.
    if (pig->isCleanedUp()) return POP_reward::openMixed(rewards, {}, getSrcText("感谢支持"));

    const auto map = Map::current.lock();
    const auto chest = make<Unit>();
    chest->load(step.text("model"));
    chest->z = kStartHeight;
    chest->display(map, pig->x, pig->y);
    fadeParty(0);
    Player::current->setGoDirectionLocked(kSteeringLock, true);

    // The chest lands one tile further along x than the pig's own tile.
    const MapPoint landing = map->tileToMap(pig->tile->x + 1, pig->tile->y);
    map->tweenViewZoom(kZoom, kLookFrames);
    lookAt(landing - kViewOffset, kLookFrames);
    const auto open = [chest, rewards] {
        MapEffect::quake();
        chest->setAction("open", 1, [](Clip& lid) { lid.setAction("opened"); });
        // Whatever the scene changed is restored through this callback, so it must stay tied to
        // the window.
        POP_reward::openMixed(rewards, [chest] { endScene(chest); }, getSrcText("感谢支持"));
    };
    chest->jump(landing, kPace, kArc, open, {}, growing(chest));
}

Ring NAV_pig(Owner npc) {
    const Ring ring = openRing(npc, "nav_pig");
    // Set after opening, because the action needs the ring itself to refresh it after a claim.
    ring->setAction(1, [ring, npc] { claim(ring, npc); });
    refreshPig(ring);
    return ring;
}

}
