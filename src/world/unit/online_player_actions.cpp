// What another player does on a shared map, replayed from the server's word: fishing, wood for the fire, festival
// items. It is all a show, and whatever the parameters lack, or name that this client has not, is left out of it.
#include "engine/shape_node.h"
#include "model/drop/reward_info.h"
#include "model/dungeon/dungeon_where.h"
#include "model/fishing/info_fishing.h"
#include "runtime/csv_parser.h"
#include "runtime/geom_plane.h"
#include "runtime/looper.h"
#include "runtime/misc_config.h"
#include "runtime/random.h"
#include "runtime/time.h"
#include "world/clip/drop_item.h"
#include "world/clip/festival_utils.h"
#include "world/map/map.h"
#include "world/map/map_event_manager.h"
#include "world/map/map_frame_manager.h"
#include "world/map/map_switch.h"
#include "world/unit/avatar.h"
#include "world/unit/online_player.h"

#include <cmath>
#include <numbers>

namespace {

namespace Action {
// These ids arrive from the server and are also looked up as rows of "online_action", so a number
// changed here loses its match on both sides.
enum : int {
    ROD = 2001,
    END = 2002,
    CATCH = 2003,
    NET = 2004,
    NET_CATCH = 2005,
    WOOD = 3001,
    FESTIVAL = 4001,
};
}

namespace Festival {
// Values of the "effect_type" column of "festival_item"; a row with another value shows nothing.
enum : int { FIREWORK = 1, SKY_ROCKETS = 2, CONFETTI = 3 };
}

/// A net brings at most so many fish to show.
constexpr std::size_t kMaxNetFish = 20;
// The step between the leaps of one net's fish: entry i waits i * 5, so the last of twenty starts
// at 95.
constexpr double kNetFishFrames = 5;
constexpr double kFishSpeed = 10;
constexpr double kFishHeight = 60;
constexpr double kNetSpeed = 12;
constexpr double kNetHeight = 30;
constexpr double kRodDepth = 10;
// The avatar layer whose vector marks, frame by frame, the tip of the rod and the end of the line
// at the float.
constexpr int kVectorLayer = 7;
constexpr double kWoodScale = 0.5;
constexpr int kFullLight = 255;
/// Between two sky shows of other players, in seconds.
constexpr double kSkyShowSeconds = 0.8;
constexpr engine::Color kLineColor{230, 223, 207, 255};

/// When the next sky show of another player may start.
std::optional<double> hanabiWait;

/// A number, or a text that reads as one.
std::optional<double> numberOf(const Value& value) {
    if (value.isNumber()) return value.number();
    if (!value.isText()) return std::nullopt;
    const Cell cell = Cell::parse(value.text());
    return cell.isNumber() ? std::optional<double>(cell.number()) : std::nullopt;
}

// Optional rather than 0, because callers choose by presence: initRod takes a cast without a "rod"
// for a net, and endFishing shows no single fish without an id.
std::optional<std::int64_t> integerOf(const Value& params, std::string_view key) {
    const Value& value = params[key];
    if (value.isNumber()) return value.integer();
    const Cell cell = value.isText() ? Cell::parse(value.text()) : Cell();
    if (!cell.isNumber()) return std::nullopt;
    return cell.integer64();
}

/// A fish of that row and weight, at the scale that its weight gives, or none when it cannot be shown.
Ref<DropItem> makeFish(const Ref<Map>& map, std::int64_t fishID, double weight, MapPoint at) {
    const Row fish = CsvParser::findCsvData("fishing_fish", fishID);
    if (!fish) return {};
    // Checked before the division below: a base weight of 0 or less would give no usable scale,
    // and neither would such a weight of the fish itself.
    const double baseWeight = fish.number("base_weight");
    if (weight <= 0 || baseWeight <= 0) return {};
    // The weight comes from the server's parameters, so it is capped at the greatest for this fish
    // before it becomes a size.
    weight = std::min(weight, InfoFishing::getMaxWeight(static_cast<int>(fishID)));
    const auto drop = make<DropItem>();
    drop->setDrop({DropType::ITEM, ItemCount{fish.integer("item_id"), 1}});
    // Size grows in proportion to weight: with a base weight of 2, a fish of 3 is drawn at 1.5
    // times the usual drop scale.
    drop->setScale(MiscConfig::drop_item_scale * weight / baseWeight);
    drop->fixedLight = kFullLight;
    drop->display(map, at.x, at.y);
    return drop;
}

// The drop is a show and cannot be left lying, so it takes itself off the map on landing. The
// callback holds it weakly: it does not keep the drop alive, and does nothing if the drop has gone
// in the meantime.
void leapTo(const Ref<DropItem>& drop, MapPoint to, double speed, double height) {
    drop->jump(to, speed, height, [weak = Weak<DropItem>(drop)] {
        if (const auto landed = weak.lock()) landed->removeFromParent();
    });
}

}

// What one cast needs from initRod until removeRod. The two spots are map places, not screen ones.
// With a rod, all three nodes may be set; with a net, only `floater` is. Without a pond row or a
// model they stay empty, so users of this struct check the nodes they need.
struct OnlinePlayer::FishingData {
    double fishingX = 0;
    double fishingY = 0;
    double targetX = 0;
    double targetY = 0;
    double angle = 0;
    Ref<Unit> rod;
    Ref<engine::ShapeNode> lineNode;
    Ref<Unit> floater; ///< the float, or the net
};

void OnlinePlayer::doAction(int id, const Value& params) {
    if (!CsvParser::findCsvData("online_action", id)) return;
    switch (id) {
    case Action::ROD:
    case Action::NET: return goFishing(params);
    case Action::CATCH: return endFishing(params, false);
    case Action::NET_CATCH: return endFishing(params, true);
    // An end without a catch passes an empty object: no fish is found in it, but the tackle is
    // still removed and the train released.
    case Action::END: return endFishing(Value::object(), false);
    case Action::WOOD: return throwWood(params);
    case Action::FESTIVAL: return useFestivalItem(params);
    default: return;
    }
}

void OnlinePlayer::goFishing(const Value& params) {
    const auto fishingIndex = integerOf(params, "fe");
    const auto targetIndex = integerOf(params, "te");
    const MapEventRef fishing =
        fishingIndex ? MapEventManager::getEventByIndex(static_cast<int>(*fishingIndex)) : nullptr;
    const MapEventRef target = targetIndex ? MapEventManager::getEventByIndex(static_cast<int>(*targetIndex)) : nullptr;
    // Everything is looked up before anything changes, so a cast with a missing event leaves the
    // train unlocked and walking.
    if (!fishing || !target || !map) return;
    const double facing =
        GeomPlane::angle(MapEventManager::getEventCenter(fishing), MapEventManager::getEventCenter(target));
    // Locked before the first step, or the leader's walk to the water would be recorded as trail
    // and draw the followers after it, away from their own spots. endFishing unlocks it again.
    lockTrain(true);

    // At most three places: the fishing event, the waiting place linked to it, and the one linked
    // to that. A team of five thus fills three, and the other two stay where the lock stopped
    // them; a team of two leaves the third place empty.
    std::vector<MapEventRef> spots{fishing};
    if (const MapEventRef first = MapEventManager::findLinkOne(fishing, "fishing_wait")) {
        spots.push_back(first);
        if (const MapEventRef second = MapEventManager::findLinkOne(first, "fishing_wait")) spots.push_back(second);
    }
    const std::vector<Ref<OnlinePlayer>> team = getTrainUnits();
    // Held until the end of the function, so that it covers the path search of the go() calls in
    // the loop.
    const MapSwitch throughUnits(Map::NO_UNIT_BLOCK, true);
    for (std::size_t i = 0; i < std::min(spots.size(), team.size()); ++i) {
        const Ref<OnlinePlayer>& unit = team[i];
        const bool isLeader = i == 0;
        // The walk may end long after this call. Hence the unit and the leader are held weakly,
        // while the parameters and both events are copied into the callback. The leader's arrival
        // starts the cast; the others just turn to the water and sit.
        const auto arrive = [weak = Weak<OnlinePlayer>(unit), self = Weak<OnlinePlayer>(refOf(this)), facing, isLeader,
                             params, fishing, target] {
            const auto arrived = weak.lock();
            if (!arrived) return;
            arrived->setAngle(facing);
            if (!isLeader) return arrived->setAction("sit");
            if (const auto leader = self.lock()) leader->initRod(params, fishing, target);
        };
        const MapPoint spot = MapEventManager::getEventCenter(spots[i]);
        // When go() starts no walk there is no end of a path to wait for, so the arrival is played
        // at once; otherwise the leader would stand there without a rod.
        if (unit->go(spot.x, spot.y)) {
            unit->setPathFinishedCallback(arrive);
        } else {
            arrive();
        }
    }
}

void OnlinePlayer::initRod(const Value& params, const MapEventRef& fishingEvent, const MapEventRef& targetEvent) {
    // A second cast without an end in between would otherwise leave the old rod, its float and the
    // drawing loop behind.
    removeRod();
    if (!map) return;
    auto fishing = std::make_shared<FishingData>();
    const MapPoint from = MapEventManager::getEventCenter(fishingEvent);
    const MapPoint to = MapEventManager::getEventCenter(targetEvent);
    fishing->fishingX = from.x;
    fishing->fishingY = from.y;
    fishing->targetX = to.x;
    fishing->targetY = to.y;
    fishing->angle = GeomPlane::angle(from, to);
    const Row pond = CsvParser::findCsvData("fishing_pond", fishingEvent->parsedInfo()["id"].text());
    // Stored before the pond is checked: even when nothing can be shown, endFishing then knows the
    // target spot and can let the catch leap from there.
    fishingData = fishing;
    if (!pond) return;

    const auto showAt = [this](const std::string& model, MapPoint at) -> Ref<Unit> {
        if (model.empty()) return {};
        const auto unit = make<Unit>();
        unit->load(model);
        unit->display(map.lock(), at.x, at.y);
        unit->initAvatar();
        return unit;
    };
    // A readable "rod" decides for the rod. If its row or a model is then missing, nothing is
    // shown; it does not fall back to the net.
    if (const auto rodID = integerOf(params, "rod")) {
        const Row rod = CsvParser::findCsvData("fishing_rod", *rodID);
        const std::string floatModel = pond.text("float_effect");
        if (!rod || rod.text("model").empty() || floatModel.empty()) return;
        fishing->rod = make<Unit>();
        fishing->rod->load(rod.text("model"));
        // Decides whether the rod is drawn behind or in front of what stands at its place. A cast
        // at angle 0 or pi / 2 gets +10, one at -pi / 2 or pi gets -10.
        const bool behind = fishing->angle <= -std::numbers::pi / 4 || fishing->angle >= 3 * std::numbers::pi / 4;
        fishing->rod->zorderOffset = behind ? -kRodDepth : kRodDepth;
        fishing->rod->setAngle(fishing->angle);
        fishing->rod->display(map.lock(), fishing->fishingX, fishing->fishingY);
        fishing->rod->initAvatar();
        fishing->lineNode = make<engine::ShapeNode>();
        // As a child of the rod the line is removed together with it, and has to be drawn in
        // coordinates relative to the rod, as updateFishing does.
        fishing->rod->addChild(fishing->lineNode);
        fishing->floater = showAt(floatModel, {fishing->targetX, fishing->targetY});
        MapFrameManager::startLoop(this, &OnlinePlayer::updateFishing);
        return;
    }
    fishing->floater = showAt(pond.text("net_effect"), {fishing->targetX, fishing->targetY});
    if (!fishing->floater) return;
    const Ref<Unit> net = fishing->floater;
    net->setAction("open");
    // Read after "open" has been set, as it is the length of that action which the progress
    // callback below spreads over the jump.
    const int frames = net->getTotalFrame();
    // The net is already displayed at the target, so this jump to the same point only lifts it and
    // lets it fall.
    net->jump(
        MapPoint{fishing->targetX, fishing->targetY}, kNetSpeed, kNetHeight,
        [weak = Weak<Unit>(net)] {
            if (const auto landed = weak.lock()) landed->setAction("idle");
        },
        {},
        [weak = Weak<Unit>(net), frames](double count, double total) {
            const auto shown = weak.lock();
            if (!shown || total <= 0) return;
            // `count` is what is left of `total`, so the share runs from 0 to 1. With 15 of 20
            // left it is 0.25: for 7 frames that gives frame floor(8 * 0.25) = 2, and a scale of
            // 0.5. At the end floor gives 8, which is cut to 7.
            const double share = std::clamp((total - count) / total, 0.0, 1.0);
            shown->setFrame("open", shown->getDirection(),
                            std::min(frames, static_cast<int>(std::floor((frames + 1) * share))));
            // The root lets the net spread fast at first: it has half its size after a quarter of
            // the jump.
            shown->setScale(std::sqrt(share));
        });
}

// Needs a rod and a map, which updateFishing has checked. The vector of the current frame gives
// the tip on the screen. The point under it is where a vertical line through the tip crosses the
// line of the cast, and the distance between the two is the height. From (100, 200) towards (200,
// 200) with the tip 30 to the right and 50 up, the tip is at (130, 150), the ground point at (130,
// 200) and the height 50.
SpacePoint OnlinePlayer::getRodPos(const FishingData& fishing) const {
    const Unit& rod = *fishing.rod;
    const Ref<Map> onMap = map.lock();
    const AvatarVector* vector = rod.getAvatarVector(rod.action, rod.getDirection().d + 1, rod.frame, kVectorLayer);
    const double scale = rod.scale * rod.exScale;
    const double vx = vector ? vector->x * rod.getDirection().scale * scale : 0;
    const double vy = (vector ? -vector->y * scale : 0) + rod.z * scale;
    const MapPoint from = onMap->mapToDraw(fishing.fishingX, fishing.fishingY);
    const MapPoint to = onMap->mapToDraw(fishing.targetX, fishing.targetY);
    // Screen y grows downwards while `vy` counts upwards, hence the minus.
    const MapPoint tip{from.x + vx, from.y - vy};
    const double cast = std::atan2(to.y - from.y, to.x - from.x);
    // Straight up or down the screen there is no crossing: the tip then stands over the fishing spot.
    const std::optional<engine::Vec2> ground =
        GeomPlane::intersect(from.x, from.y, cast, tip.x, tip.y, std::numbers::pi / 2);
    const MapPoint under = ground ? MapPoint{ground->x, ground->y} : from;
    const MapPoint onGround = onMap->drawToMap(under);
    return {onGround.x, onGround.y, std::hypot(tip.x - under.x, tip.y - under.y)};
}

// An offset in screen pixels from the float's own place, not a place on the map. A frame without a
// vector gives no offset, and the line then ends at the float's position.
MapPoint OnlinePlayer::getFloatPos(const FishingData& fishing) const {
    const Unit& floater = *fishing.floater;
    const AvatarVector* vector =
        floater.getAvatarVector(floater.action, floater.getDirection().d + 1, floater.frame, kVectorLayer);
    if (!vector) return {};
    const double scale = floater.scale * floater.exScale;
    return {vector->x * floater.getDirection().scale * scale, -vector->y * scale + floater.z * scale};
}

// Redraws the line from scratch on each run, because both its ends move with the frames of the rod
// and the float. Without a float both ends fall on the tip and the line has no length.
void OnlinePlayer::updateFishing() {
    const auto fishing = fishingData;
    if (!fishing || !fishing->rod || !fishing->lineNode || !map) return;
    const Ref<Map> onMap = map.lock();
    fishing->lineNode->clear();
    const MapPoint rodAt = onMap->mapToDraw(fishing->rod->position());
    const SpacePoint tip = getRodPos(*fishing);
    const MapPoint tipAt = onMap->mapToDraw(MapPoint{tip.x, tip.y});
    const MapPoint floatAt = fishing->floater ? onMap->mapToDraw(fishing->floater->position()) : tipAt;
    const MapPoint offset = fishing->floater ? getFloatPos(*fishing) : MapPoint{};
    // Into the rod's own coordinates, where y points up. With the rod at (100, 200), the ground
    // point at (130, 200) and a height of 50, the line starts at (30, 50).
    const engine::Vec2 from{tipAt.x - rodAt.x, -(tipAt.y - tip.z - rodAt.y)};
    const engine::Vec2 to{floatAt.x - offset.x - rodAt.x, -(floatAt.y - offset.y - rodAt.y)};
    fishing->lineNode->strokeSegment(from, to, 1, kLineColor);
}

// Also cancels the fish of a net that have not leapt yet; removeRodKeepingFish is for the case
// where they should. Without a cast it merely stops the loop and those timeouts, so it can be
// called at any time.
void OnlinePlayer::removeRod() {
    MapFrameManager::stopLoop(this, &OnlinePlayer::updateFishing);
    for (const TimeoutId pending : std::exchange(netFish_, {})) Looper::clearTimeout(pending);
    const auto fishing = std::exchange(fishingData, {});
    if (!fishing) return;
    if (fishing->rod) fishing->rod->removeFromParent();
    if (fishing->floater) fishing->floater->removeFromParent();
}

void OnlinePlayer::endFishing(const Value& params, bool isNet) {
    const auto fishing = fishingData;
    const Ref<Map> onMap = map.lock();
    if (fishing && onMap && !isNet) {
        const auto fishID = integerOf(params, "fish");
        const std::optional<double> weight = numberOf(params["weight"]);
        // The catch is shown before the tackle is removed, since the fish starts where the float
        // is now.
        const MapPoint from =
            fishing->floater ? fishing->floater->position() : MapPoint{fishing->targetX, fishing->targetY};
        if (fishID && weight) {
            if (const auto fish = makeFish(onMap, *fishID, *weight, from))
                leapTo(fish, position(), kFishSpeed, kFishHeight);
        }
    }
    if (fishing && onMap && isNet) showNetCatch(params, {fishing->targetX, fishing->targetY});
    // A plain removeRod would cancel the timeouts that showNetCatch has just set. The unlocking
    // and regrouping that follow also run without a cast, so an end from the server releases the
    // train in either case.
    removeRodKeepingFish();
    lockTrain(false);
    regroupTrain();
}

void OnlinePlayer::showNetCatch(const Value& params, MapPoint from) {
    const Value& fish = params["fish_arr"];
    const Value& weights = params["weight_arr"];
    if (!fish.isArray() || !weights.isArray()) return;
    // The two arrays are paired by index. An entry without a readable id or weight is skipped but
    // keeps its turn: if the third of four is unreadable, the others leap after 0, 5 and 15.
    const std::size_t count = std::min(kMaxNetFish, fish.size());
    for (std::size_t i = 0; i < count; ++i) {
        const std::optional<double> fishID = numberOf(fish[i]);
        const std::optional<double> weight = i < weights.size() ? numberOf(weights[i]) : std::nullopt;
        if (!fishID || !weight) continue;
        // The start is captured by value, as the net is gone by the time the fish leap. The end is
        // read when the timeout fires, so a fish goes to where the player stands then.
        const auto show = [self = Weak<OnlinePlayer>(refOf(this)), fishID = static_cast<std::int64_t>(*fishID),
                           weight = *weight, from] {
            const auto unit = self.lock();
            if (!unit || !unit->map) return;
            if (const auto drop = makeFish(unit->map.lock(), fishID, weight, from))
                leapTo(drop, unit->position(), kFishSpeed, kFishHeight);
        };
        netFish_.push_back(Looper::setTimeout(show, static_cast<double>(i) * kNetFishFrames, this));
    }
}

void OnlinePlayer::removeRodKeepingFish() {
    // Taken out of the member first, so that removeRod finds no timeouts to cancel, and put back
    // afterwards, so that a later removeRod still can.
    const std::vector<TimeoutId> fish = std::exchange(netFish_, {});
    removeRod();
    netFish_ = fish;
}

void OnlinePlayer::throwWood(const Value& params) {
    const auto woodID = integerOf(params, "id");
    // The event tagged "sit_face" serves as the fire; on a map without one nothing is thrown.
    const MapEventRef fire = MapEventManager::getEventByTagOne("sit_face");
    if (!woodID || !fire || !map || !CsvParser::findCsvData("item", *woodID)) return;
    const auto wood = make<DropItem>();
    wood->setDrop({DropType::ITEM, ItemCount{static_cast<int>(*woodID), 1}});
    wood->setScale(kWoodScale);
    wood->fixedLight = kFullLight;
    wood->display(map.lock(), x, y);
    // Drawn for each log, so that several thrown one after another do not fly alike.
    const int speed = Unseeded::nextInt(8, 12);
    const int height = Unseeded::nextInt(30, 60);
    leapTo(wood, MapEventManager::getEventCenter(fire), speed, height);
}

void OnlinePlayer::useFestivalItem(const Value& params) {
    const auto itemID = integerOf(params, "item_id");
    if (!itemID || !InfoDungeon::isCamp()) return;
    const Row item = CsvParser::findCsvData("festival_item", *itemID);
    if (!item) return;
    const int type = static_cast<int>(item.integer("effect_type"));
    // Handled before the wait below, which holds back only the two sky shows.
    if (type == Festival::FIREWORK) {
        FestivalUtils::startFirework(refOf(this), static_cast<int>(*itemID), false);
        return;
    }
    if (type != Festival::SKY_ROCKETS && type != Festival::CONFETTI) return;
    // One clock for all other players together. A show that comes too early is dropped, not
    // postponed: after one at 10.0 s, another at 10.5 s is lost, and one at 10.8 s plays.
    if (hanabiWait && Time::time() < *hanabiWait) return;
    hanabiWait = Time::time() + kSkyShowSeconds;
    type == Festival::SKY_ROCKETS ? FestivalUtils::hanabiOnline() : FestivalUtils::confettiOnline();
}
