/*
 * Runs one fishing session on the map, with a rod or with a net, from the walk to the water until
 * the screen closes. A per-frame tick turns elapsed time into fixed updates, and the current state
 * decides what an update does: wait for a bite, step the fight, throw the net or move caught fish.
 * Touches and the replies of InfoFishing move that state on. The tackle and the fish are held
 * through weak handles, and the saved light marks that camera and light are borrowed. close() and
 * onCleanup() give everything back, with one flag keeping them from doing it twice.
 */
#include "view/fishing/frame_fishing.h"

#include "base/json.h"
#include "engine/action.h"
#include "engine/shape_node.h"
#include "model/fishing/info_fishing.h"
#include "model/guide/info_guide.h"
#include "model/online/online_camp.h"
#include "runtime/csv_parser.h"
#include "runtime/icon_manager.h"
#include "runtime/localization.h"
#include "runtime/misc_config.h"
#include "runtime/random.h"
#include "runtime/sound.h"
#include "runtime/time.h"
#include "ui/alert.h"
#include "ui/pop_manager.h"
#include "ui/ui_manager.h"
#include "view/fishing/fishing_screens.h"
#include "view/guide/hint_manager.h"
#include "view/hud/frame_dungeon.h"
#include "view/probup/frame_probup.h"
#include "world/clip/effect.h"
#include "world/map/map.h"
#include "world/map/map_effect.h"
#include "world/map/map_event_manager.h"
#include "world/map/map_switch.h"
#include "world/unit/player.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Waits and flight speeds below count in updates: a kBiteWait of 120 to 180 lasts about two to
// three seconds, and a kFishSpeed of 10 makes 600 map units in 60 updates.
constexpr double kUpdatesPerSecond = 60;
// The aim phase lasts 1.3 seconds and a press counts from 0.8 on, which leaves a window of half a
// second.
constexpr double kAimSeconds = 1.3;
constexpr double kStrikeFrom = 0.8;
// Extra scale of the shrinking ring: it goes from 1 + 1.8 = 2.8 down to 1 as the aim phase runs
// out.
constexpr double kRingStart = 1.8;
constexpr Unseeded::Range kBiteWait{120, 180};
constexpr Unseeded::Range kFakeWait{50, 100};
constexpr double kFakeDelay = 20;
// Counted only once the leader has arrived, as a short pause before the tackle appears; it does
// not limit the walk.
constexpr double kWalkSeconds = 0.2;
constexpr int kButtons = 2;
constexpr int kProbupType = 9;
constexpr double kHudFade = 0.3;
constexpr double kButtonStagger = 0.1;
constexpr double kFishSpeed = 10;
constexpr double kFlightHeight = 60;
constexpr double kNetSpeed = 12;
constexpr double kNetHeight = 30;
constexpr double kFishInterval = 5;
constexpr double kDimMin = 0.2;
constexpr double kDimRadius = 0.5;
constexpr double kZoomFrames = 30;
constexpr double kCameraShift = 96;
constexpr double kCameraFrames = 40;
constexpr double kCameraBackFrames = 20;
constexpr double kZoomBackFrames = 15;
constexpr double kRodDepth = 10;
constexpr double kNetRise = 160;
constexpr double kNetCameraSpeed = 10;
constexpr double kRodSlowMotion = 0.3;
// Also divides the camera's travel time in followFlight, so a change here alters how long the view
// takes to cross from the water to the fisher.
constexpr double kNetSlowMotion = 0.5;
// Keys both the slow motion and the map's position offset, so that restoreView can take back what
// this screen put in.
constexpr const char* kSlowKey = "fishing_success";
constexpr const char* kHideKey = "fishing-hide-ui";
constexpr double kFade = 0.2;
constexpr double kShoalFade = 0.5;
constexpr int kRodGuide = 35;
constexpr int kFightGuide = 36;
constexpr engine::Color kNormal{146, 172, 71};
constexpr engine::Color kManic{254, 174, 14};
constexpr engine::Color kFleeing{185, 57, 57};
constexpr engine::Color kCircle{238, 199, 111};
constexpr engine::Color kLine{230, 223, 207};
/// Where the rods' pictures hold their tips, in shares of the picture from its lower left: the sticks run from the
/// lower left to the upper right.
constexpr engine::Vec2 kRodTip{0.8, 0.92};

// Sent through OnlineCamp as the session moves on. kNetThrown goes out when the throw starts,
// kNetFlying only when the reply with the haul is in, and kNoCatch for every ending in close()
// other than a rod's catch that was shown.
enum CampAction { kRodPlaced = 2001, kNoCatch = 2002, kCatch = 2003, kNetThrown = 2004, kNetFlying = 2005 };

int randomInt(int low, int high) {
    return Unseeded::nextInt(low, high);
}

FishingFight::Draws draws() {
    return {[](double low, double high) { return low + Unseeded::next() * (high - low); }, randomInt};
}

// Gives an empty reference without a map or a model name, for instance when the pond has no row.
// The callers keep the result weakly and test it at each use, so a missing picture does not stop
// the session.
Ref<Effect> place(const std::string& model, MapPoint at) {
    const Ref<Map> map = Map::current.lock();
    if (!map || model.empty()) return {};
    const auto effect = make<Effect>();
    effect->load(model);
    effect->alwaysVisible = true;
    effect->display(map, at.x, at.y);
    return effect;
}

// The handle is emptied before the node goes, so a second call on it does nothing. restoreView
// counts on that, as the tackle may already have been removed.
void removeClip(Weak<Effect>& clip) {
    if (const auto effect = std::exchange(clip, {}).lock()) effect->removeFromParent();
}

// With `least` at 200 each channel is drawn from 200 up to 255, which varies the shade but keeps
// it light.
engine::Color tint(int least) {
    const auto channel = [least] { return static_cast<std::uint8_t>(randomInt(least, 255)); };
    const std::uint8_t r = channel();
    const std::uint8_t g = channel();
    const std::uint8_t b = channel();
    return {r, g, b};
}

template <class List>
Value arrayOf(const List& list) {
    Value array = Value::array();
    for (const auto& item : list) array.push(item);
    return array;
}

// An action without parameters goes out with an empty string instead of an encoded empty object.
void sendAction(int id, Value params = Value::object()) {
    OnlineCamp::doAction(id, params.isObject() && params.size() == 0 ? std::string() : Json::encode(params));
}

}

void FRAME_fishing::open() {
    PopManager::open(make<FRAME_fishing>(TYPE::ROD), {.animType = PopManager::ANIM_TYPE::NONE, .maskOpacity = 0});
}

void FRAME_fishing::openNet() {
    PopManager::open(make<FRAME_fishing>(TYPE::NET), {.animType = PopManager::ANIM_TYPE::NONE, .maskOpacity = 0});
}

FRAME_fishing::FRAME_fishing(TYPE type) : UI_base("frame_fishing", BIG_TYPE::POP), type_(type) {}

// The layers and buttons are built before walkIn and the tick start, because a walk that cannot
// begin reports its arrival at once and placeTackle may follow soon after.
void FRAME_fishing::initUI() {
    noCloseByKey = true;
    main_ = UIManager::getUI("frame_fishing_main");
    createNodeOnFlag("flag_main", main_);
    // The faded bar stays where it was: without the mask a finger on it would start a second cast over this one.
    main_->blockTouches("mask");
    fightLayer_ = UIManager::getUI("frame_fishing_fight");
    createNodeOnFlag("flag_fight", fightLayer_);
    // Stays invisible until startFight fades it in. The random shift below, up to 25 across and 20
    // up or down, varies its place from session to session.
    fightLayer_->setOpacity(0);
    fightLayer_->setPosition(fightLayer_->getPosition() + engine::Vec2{static_cast<double>(randomInt(-25, 25)),
                                                                       static_cast<double>(randomInt(-20, 20))});
    fightLayer_->component("tension_bar")->setColor(tint(200));
    fightLayer_->createBarByTag("power", kNormal);
    const auto probup = UIManager::getUI("frame_fishing_probup");
    createNodeOnFlag("flag_probup", probup);
    FRAME_probup::createOnFlag(*probup, "flag_probup", getSrcText("钓鱼"), {kProbupType});
    expose("main", main_);
    expose("fight", fightLayer_);

    button_ = UIManager::getUI(type_ == TYPE::ROD ? "frame_fishing_button_1" : "frame_fishing_button_net");
    const auto action = main_->blockTouches("button_1");
    action->addChild(button_);
    expose("button", button_);
    if (type_ == TYPE::ROD) {
        button_->hide("pull");
        for (const char* ring : {"ring_target", "ring_shrink", "ring_light"}) button_->hide(ring);
        if (InfoGuide::getFreeRecord(kRodGuide) == 0) InfoGuide::triggerFree(kRodGuide);
    } else if (const auto net = InfoFishing::getCurrentFishnet()) {
        button_->createLabelOnFlag("flag_name", CsvParser::getCsvData("item", net->base_id).text("name"));
    }
    // Ended and Cancelled both count as letting go; if a cancelled touch were ignored, the fight
    // would go on pulling with no finger down.
    action->addTouch([this](engine::TouchPhase phase, engine::Vec2) {
        if (phase == engine::TouchPhase::Began) touchAction(true);
        if (phase == engine::TouchPhase::Ended || phase == engine::TouchPhase::Cancelled) touchAction(false);
    });
    main_->button("button_2", [this](engine::Vec2) { close(); });
    expose("button_1", action);
    expose("button_2", main_->component("button_2"));

    for (int n = 1; n <= kButtons; ++n) {
        for (const std::string& part : {"button_" + std::to_string(n), "shadow_" + std::to_string(n)}) {
            const auto node = main_->component(part);
            // Button 1 grows at once and button 2 after 0.1 seconds, as the roots are 0 and 1.
            // close() runs the same stagger backwards.
            node->setScale(0);
            node->runAction(engine::action::sequence({engine::action::delay(std::sqrt(n - 1.0) * kButtonStagger),
                                                      engine::action::scaleTo(kFade, 1, engine::Ease::OutBack)}));
        }
    }
    const auto [fishing, target] = InfoFishing::getFishingEvent();
    // The spot's own effect is hidden for the session; close() fades it back in only if the spot
    // is still available.
    if (const auto effect = target ? InfoFishing::getFishingEffect(target->index) : nullptr)
        effect->runAction(engine::action::fadeOut(kShoalFade));
    if (const auto hud = FRAME_dungeon::instance.lock()) hud->runAction(engine::action::fadeOut(kHudFade));
    walkLeft_ = kWalkSeconds;
    walkIn();
    addEnterFrame("fishing", [this](double seconds) { tick(seconds); });
}

// Serves a teardown that did not pass through close(). The HUD gets its full opacity at once, as
// this screen is going and nothing is left to wait for a fade.
void FRAME_fishing::onCleanup() {
    if (!isClosed_) {
        restoreView();
        if (const Ref<Player> player = Player::current.lock()) {
            player->lockTrain(false);
            player->setGoDirectionLocked(kHideKey, false);
        }
        if (const auto hud = FRAME_dungeon::instance.lock()) hud->setOpacity(255);
    }
    UI_base::onCleanup();
}

// ---- Time

void FRAME_fishing::walkIn() {
    const auto [fishing, target] = InfoFishing::getFishingEvent();
    const Ref<Player> player = Player::current.lock();
    const Ref<Map> map = Map::current.lock();
    // Without these there is nowhere to walk to, so the arrival is reported at once. placeTackle
    // looks the events up again and closes the screen if they are missing.
    if (!player || !map || !fishing || !target) {
        hasArrived_ = true;
        return;
    }
    const MapPoint spot = MapEventManager::getEventCenter(fishing);
    const MapPoint water = MapEventManager::getEventCenter(target);
    const double facing = std::atan2(water.y - spot.y, water.x - spot.x);
    // This lock and the train's lock outlive the walk. close() and onCleanup() release both, and
    // any new way out of the screen has to do the same.
    player->setGoDirectionLocked(kHideKey, true);
    player->lockTrain(true);
    // The second waiting place is linked from the first one, not from the fishing spot, so the
    // chain gives at most three places: one for the leader and two for followers.
    std::vector<MapEventRef> places{fishing};
    if (const MapEventRef first = MapEventManager::findLinkOne(fishing, "fishing_wait")) {
        places.push_back(first);
        if (const MapEventRef second = MapEventManager::findLinkOne(first, "fishing_wait")) places.push_back(second);
    }
    std::vector<Ref<Hero>> party{player};
    // The leader already stands first in the list and is skipped here, or one unit would be given
    // two places. Followers beyond the number of places get no order.
    for (const Ref<Hero>& follower : player->getTrainUnits()) {
        if (follower != player) party.push_back(follower);
    }
    const MapSwitch throughUnits(Map::NO_UNIT_BLOCK, true);
    for (std::size_t i = 0; i < std::min(places.size(), party.size()); ++i) {
        const bool isLeader = i == 0;
        // Only the leader's arrival sets hasArrived_, so a slow follower does not hold up the
        // session. The weak handle covers a unit that is gone before its path ends.
        const auto arrive = [weak = Weak<Hero>(party[i]), facing, isLeader,
                             self = safeFunc([this] { hasArrived_ = true; })] {
            const auto arrived = weak.lock();
            if (!arrived) return;
            arrived->setAngle(facing);
            isLeader ? self() : arrived->setAction("sit");
        };
        const MapPoint at = MapEventManager::getEventCenter(places[i]);
        if (party[i]->go(at.x, at.y)) {
            party[i]->setPathFinishedCallback(arrive);
        } else {
            // When go() starts no path there is no callback to wait for. Without this direct call
            // the leader would not report and the screen would stay in the Walking state.
            arrive();
        }
    }
}

void FRAME_fishing::tick(double seconds) {
    if (isClosed_) return;
    clock_ += seconds;
    if (state_ == State::Walking) {
        if (!hasArrived_) return;
        if ((walkLeft_ -= seconds) <= 0) placeTackle();
        return;
    }
    // The fight and the waits count fixed updates; the aim phase reads the wall clock.
    pending_ += seconds * kUpdatesPerSecond;
    // The fraction left over is carried to the next frame: 0.04 seconds make 2.4 updates, so two
    // run and 0.4 stays. The flag is tested on each turn because an update may close the screen.
    while (pending_ >= 1 && !isClosed_) {
        pending_ -= 1;
        update();
    }
}

// Runs once, as every path through it takes the state out of Walking. A rod goes straight to
// waiting for a bite, while a net has to fly first.
void FRAME_fishing::placeTackle() {
    const auto [fishing, target] = InfoFishing::getFishingEvent();
    if (!fishing || !target) return close();
    const MapPoint spot = MapEventManager::getEventCenter(fishing);
    const MapPoint water = MapEventManager::getEventCenter(target);
    const Row pond = CsvParser::findCsvData("fishing_pond", fishing->parsedInfo()["id"].text());
    if (const Ref<Map> map = Map::current.lock()) {
        // The scroll aims 96 units short of the water on both axes, while the field of view is
        // centred on the water itself.
        map->tweenScrollTo(water.x - kCameraShift, water.y - kCameraShift, {.frames = kCameraFrames});
        map->tweenFov(water.x, water.y, kCameraFrames);
    }
    if (type_ == TYPE::ROD) {
        Sound::playSound("fishing_rod_out");
        const Row rod = InfoFishing::getRod();
        facing_ = std::atan2(water.y - spot.y, water.x - spot.x);
        rod_ = place(rod ? rod.text("model") : std::string(), spot);
        if (const auto placed = rod_.lock()) {
            placed->setRotation(facing_ * 180 / std::numbers::pi);
            // Facing away, the rod stands behind the fisher.
            const bool behind = facing_ <= -std::numbers::pi / 4 || facing_ >= 3 * std::numbers::pi / 4;
            // The bounds are -45 and 135 degrees: facing -90 gives -10, facing 0 gives +10.
            placed->zorderOffset = behind ? -kRodDepth : kRodDepth;
            placed->draw();
        }
        line_ = make<engine::ShapeNode>();
        addChild(line_);
        float_ = place(pond ? pond.text("float_effect") : std::string(), water);
        state_ = State::Waiting;
        Value params = Value::object({{"fe", fishing->index}, {"te", target->index}, {"rod", rod ? rod.id() : 0}});
        sendAction(kRodPlaced, params);
        return;
    }
    const Ref<Player> player = Player::current.lock();
    const MapPoint from = player ? player->position() : spot;
    net_ = place(pond ? pond.text("net_effect") : std::string(), from);
    if (const auto net = net_.lock()) {
        net->setAction("open");
        // Its flight picks the frame.
        net->playPause();
        net->setScale(0);
    }
    // `step` is the share of the way made in one update: 240 units at 12 each give 0.05, so the
    // net lands after 20 updates. The lower bound of 1 avoids a division by zero when the thrower
    // stands on the target point.
    netFlight_ = Jump{
        .from = from, .to = water, .step = kNetSpeed / std::max(1.0, std::hypot(water.x - from.x, water.y - from.y))};
    state_ = State::Throwing;
    sendAction(kNetThrown, Value::object({{"fe", fishing->index}, {"te", target->index}}));
}

// Needs netFlight_ to be set; update() checks that before calling.
void FRAME_fishing::throwNet() {
    Jump& flight = *netFlight_;
    flight.q = std::min(1.0, flight.q + flight.step);
    const auto net = net_.lock();
    if (net) {
        net->x = flight.from.x + (flight.to.x - flight.from.x) * flight.q;
        net->y = flight.from.y + (flight.to.y - flight.from.y) * flight.q;
        // The factor 4 makes the arc peak at exactly kNetHeight halfway, since 0.5 * 0.5 is a
        // quarter, and it is zero at both ends. The size grows by the root, so a quarter of the
        // way already shows half the size.
        net->z = 4 * kNetHeight * flight.q * (1 - flight.q);
        net->setScale(std::sqrt(flight.q));
        // The net unfolds as it flies.
        const int last = net->getFrameCount("open");
        // With `last` at 9 the number runs from 1 at the start to 6 halfway; the minimum holds it
        // at 10 on landing, where it would otherwise reach 11.
        net->forceAction("open", std::min(last, static_cast<int>(std::floor((last + 1) * flight.q))) + 1);
        net->draw();
    }
    if (flight.q < 1) return;
    // `flight` refers into this optional and must not be touched after the reset.
    netFlight_.reset();
    if (net) {
        net->playResume();
        net->setAction("idle");
    }
    button_->component("ring_target")
        ->runAction(engine::action::scaleTo(kFade, 1 + kRingStart * (1 - kStrikeFrom / kAimSeconds) * 0.8));
    // touchAction ignores presses on the net until this is set, so it cannot be cast while still
    // in the air.
    isNetReady_ = true;
    state_ = State::Waiting;
}

void FRAME_fishing::update() {
    // An open hint freezes waits, fight and flights alike. The updates that fall due meanwhile are
    // used up, not saved, so nothing rushes to catch up afterwards.
    if (HintManager::opening()) return;
    if (netFlight_) return throwNet();
    if (state_ == State::Flying) {
        // The fish of a net come out one at a time.
        if (!waiting_.empty()) {
            // The first fish leaves at once. Each launch sets the count to 5, and five updates
            // bring it back to 0, so the next fish leaves on the sixth.
            if (comeOut_ <= 0) {
                launchFish(waiting_.front().fish_id, waiting_.front().weight);
                waiting_.erase(waiting_.begin());
                comeOut_ += kFishInterval;
            } else {
                comeOut_ -= 1;
            }
        }
        moveFlyingFish();
        // The callback is moved out of its member before it runs, because it calls restoreView,
        // which clears onLanded_. Fish that launchFish skipped are not in flying_ and cannot hold
        // this up.
        if (waiting_.empty() && flying_.empty() && onLanded_) std::exchange(onLanded_, {})();
        return;
    }
    if (type_ != TYPE::ROD) return;
    if (state_ == State::Waiting || state_ == State::Biting) biteCycle();
    if (fight_ && state_ == State::Fighting) {
        const FishingFight::Outcome outcome = fight_->step();
        // Drawn before the outcome is acted on, so that the bar and the percentage show the step
        // that decided the fight.
        showFight();
        if (outcome != FishingFight::Outcome::Fighting) return endFight(outcome == FishingFight::Outcome::Caught);
        if (fight_->moveFish()) playDash();
        if (const auto bobber = float_.lock()) bobber->draw(fight_->motion.x, fight_->motion.y, true);
    }
    drawLine();
}

// ---- Bites

void FRAME_fishing::biteCycle() {
    // From here on biteStart_ tells the two halves apart: with it set the aim phase runs, without
    // it the waits count down. A fake nibble puts the real bite off, so 60 updates left become 80.
    if (biteStart_) return aimStep();
    if (!biteWait_) biteWait_ = kBiteWait.draw();
    if (!fakeWait_) fakeWait_ = kFakeWait.draw();
    if (*biteWait_ < 0) return beginBite();
    *biteWait_ -= 1;
    if (*fakeWait_ < 0) {
        if (const auto bobber = float_.lock()) bobber->playOnce(randomInt(1, 2) == 1 ? "fake_1" : "fake_2", "idle");
        *biteWait_ += kFakeDelay;
        fakeWait_ = kFakeWait.draw();
    } else {
        *fakeWait_ -= 1;
    }
}

void FRAME_fishing::beginBite() {
    biteStart_ = clock_;
    windowOpen_ = false;
    state_ = State::Biting;
    const double ringScale = 1 + kRingStart * (1 - kStrikeFrom / kAimSeconds) * 0.8;
    for (const char* ring : {"ring_target", "ring_shrink"}) {
        button_->show(ring);
        button_->component(ring)->setOpacity(0);
        button_->component(ring)->runAction(engine::action::fadeIn(kFade));
    }
    // 1 + 1.8 * 0.385 * 0.8 is about 1.55. The shrinking ring reaches that size after 0.9 seconds,
    // a tenth of a second after presses begin to count.
    button_->component("ring_target")->setScale(ringScale);
    // Called at time zero so that the shrinking ring already has its full scale of 2.8 when it
    // starts to fade in.
    aimStep();
    Sound::playSound("fishing_float_water");
    if (const auto bobber = float_.lock()) bobber->playOnce("bite", "fight");
}

void FRAME_fishing::aimStep() {
    const double t = clock_ - *biteStart_;
    const double p = t / kAimSeconds;
    // Letting a bite pass is no failure: the rings fade, a new wait is drawn and the session goes
    // on. Clearing biteStart_ is what sends biteCycle back to its countdown.
    if (p > 1) {
        for (const char* ring : {"ring_target", "ring_shrink"})
            button_->component(ring)->runAction(engine::action::fadeOut(kFade));
        biteStart_.reset();
        windowOpen_ = false;
        biteWait_ = kBiteWait.draw();
        state_ = State::Waiting;
        if (const auto bobber = float_.lock()) bobber->setAction("idle");
        return;
    }
    button_->component("ring_shrink")->setScale(1 + kRingStart * (1 - p));
    if (t < kStrikeFrom) return button_->component("ring_target")->setOpacity(100);
    button_->component("ring_target")->setOpacity(255);
    // Stays set for the rest of this bite, so the flash below starts once. touchAction reads the
    // same flag, which means a press is judged by the last update.
    if (windowOpen_) return;
    windowOpen_ = true;
    const auto light = button_->component("ring_light");
    button_->show("ring_light");
    light->setScale(0);
    light->setOpacity(255);
    light->runAction(
        engine::action::sequence({engine::action::scaleTo(0.05, 1 + kRingStart * (1 - kStrikeFrom / kAimSeconds)),
                                  engine::action::delay(0.1), engine::action::fadeOut(0.15)}));
}

// ---- Touches

void FRAME_fishing::touchAction(bool isDown) {
    if (isClosed_) return;
    // Noted before any test of the state, because the reply to a strike asks whether the finger is
    // still down.
    isTouchDown_ = isDown;
    if (type_ == TYPE::NET) {
        if (isDown && isNetReady_) castNet();
        return;
    }
    if (state_ == State::Fighting && fight_) {
        button_->show("pull");
        button_->component("pull")->setColor(isDown ? kFleeing : kNormal);
        fight_->setPulling(isDown);
        return;
    }
    if (!isDown || !biteStart_) return;
    // Pressing too early during a bite ends the session. A press while no bite is on was already
    // dropped above and costs nothing.
    if (!windowOpen_) {
        Alert::open(getSrcText("还没上钩哦~"));
        Sound::playSound("fishing_fail");
        return close();
    }
    strike();
}

void FRAME_fishing::strike() {
    // The shoal and the opening hours are tested at the moment of the strike, since either may
    // have run out during the wait for a bite.
    const auto amount = InfoFishing::getFishAmount();
    if (!amount || !amount->isLeft) {
        Alert::open(getSrcText("鱼群已经离开了"));
        Sound::playSound("fishing_fail");
        return close();
    }
    if (!InfoFishing::checkOpenTime()) {
        Alert::open(getSrcText("不在开放时间段内"));
        Sound::playSound("fishing_fail");
        return close();
    }
    // A failed start leaves strikes blocked on this screen; button 2 leaves it.
    if (isStartSent_) return;
    isStartSent_ = true;
    // Leaving Biting stops biteCycle, so the aim phase cannot run out and put the state back to
    // Waiting while the reply is on its way.
    state_ = State::Starting;
    InfoFishing::fishingStart(safeFunc([this](const proto::fishingResult& reply) {
        startFight(static_cast<int>(*reply.fish_id));
        Sound::playSound(randomInt(1, 2) == 1 ? "fishing_rod_fish_1" : "fishing_rod_fish_2");
        // The strike's touch goes on pulling at once, unless it was let go while the reply was on its way.
        if (isTouchDown_) touchAction(true);
    }));
}

// ---- The fight

void FRAME_fishing::startFight(int fishID) {
    for (const char* ring : {"ring_target", "ring_shrink"})
        button_->component(ring)->runAction(engine::action::fadeOut(kFade));
    biteStart_.reset();
    const Row fish = CsvParser::getCsvData("fishing_fish", fishID);
    const Row rod = InfoFishing::getRod();
    // Read once, before the guide is triggered at the end, so the fight and the trigger work from
    // the same answer.
    const bool isGuided = InfoGuide::getFreeRecord(kFightGuide) == 0;
    const auto [fishing, target] = InfoFishing::getFishingEvent();
    const MapPoint water = target ? MapEventManager::getEventCenter(target) : MapPoint{};
    // Without a rod the ratio is 1. The fight is given the water's map position because update()
    // draws the float wherever its motion says.
    fight_ =
        std::make_unique<FishingFight>(fish, rod ? rod.number("fight_ratio") : 1, isGuided, draws(), water.x, water.y);
    MapEffect::quake();
    powerTint_ = tint(220);
    dash();
    fightLayer_->runAction(engine::action::fadeIn(kFade));
    // Has to be set before the reply handler calls touchAction(true), which passes a held finger
    // on to the fight only in this state.
    state_ = State::Fighting;
    button_->show("pull");
    button_->component("pull")->setColor(kNormal);
    button_->createLabelOnFlag("flag_label", getSrcText("拉杆"));
    showFight();
    if (isGuided) InfoGuide::triggerFree(kFightGuide);
}

void FRAME_fishing::dash() {
    fight_->dash();
    playDash();
}

void FRAME_fishing::playDash() {
    Sound::playSound(fight_->isManic ? "fishing_rod_in_mad" : "fishing_rod_in");
}

void FRAME_fishing::drawLine() {
    const auto rod = rod_.lock();
    const auto bobber = float_.lock();
    const Ref<Map> map = Map::current.lock();
    // The old line is wiped when an end is missing; otherwise it would hang in the air after the
    // rod or the float is removed.
    if (!line_ || !rod || !bobber || !map) {
        if (line_) line_->clear();
        return;
    }
    // The tip is the rod's upper end where its picture has it, turned as the rod is turned; the float's end is its top.
    const auto& frames = rod->getChildren();
    const auto picture = std::ranges::find_if(frames, [](const Ref<engine::Node>& frame) {
        return frame->isVisible() && frame->getContentSize().width > 0 && frame->getContentSize().height > 0;
    });
    if (picture == frames.end()) return line_->clear();
    const engine::Size size = (*picture)->getContentSize();
    // For a picture of 100 by 50 the tip is at (80, 46) within it, and toScreen carries that point
    // to the screen.
    const engine::Vec2 tip = (*picture)->toScreen({size.width * kRodTip.x, size.height * kRodTip.y});
    const engine::Vec2 end = map->mapToScreen(bobber->position());
    lineStart_ = tip;
    line_->clear();
    // One end comes from the rod's picture and the other from the map, so both are brought to
    // screen coordinates first and then into those of the line's node.
    line_->strokeSegment(line_->toLocal(tip), line_->toLocal(end), 1, kLine);
}

void FRAME_fishing::showFight() {
    const FishingFight& fight = *fight_;
    fightLayer_->setBarProgressByTag("power", fight.power / fight.powerMax);
    // The fleeing colour goes before the manic one, and a guided fight does not show it.
    const engine::Color aim = !fight.isGuided && fight.progress == 0 && fight.fleeReady ? kFleeing
                              : fight.isManic                                           ? kManic
                                                                                        : kNormal;
    // Each channel moves a fifth of the way in an update, under the bar's own tint.
    const auto ease = [](double now, std::uint8_t to) { return now + (to - now) / 5; };
    // From 146 towards 254 the first update gives 167.6. The fractions are kept without the tint,
    // which would darken the bar further on every update if it were stored too.
    barColor_ = {ease(barColor_[0], aim.r), ease(barColor_[1], aim.g), ease(barColor_[2], aim.b)};
    const auto shade = [](double channel, std::uint8_t by) {
        // A channel of 146 under a tint of 220 comes out as 125.
        return static_cast<std::uint8_t>(std::floor(channel * by / 255));
    };
    fightLayer_->setBarColorByTag("power", {shade(barColor_[0], powerTint_.r), shade(barColor_[1], powerTint_.g),
                                            shade(barColor_[2], powerTint_.b)});
    const auto tension = fightLayer_->component("tension_bar");
    const engine::Rect bar = fightLayer_->component("power")->getBoundingBox();
    // The tension zone is measured on the power bar's scale: a power of 20 out of 100 on a bar 200
    // wide is 40, so a picture 50 wide is scaled by 0.8.
    tension->setScaleX(fight.tensionPower / fight.powerMax * bar.width / tension->getContentSize().width);
    tension->setPositionX(bar.x + fight.tensionPos / fight.powerMax * bar.width);
    const double share = fight.total > 0 ? fight.progress / fight.total : 0;
    // Rounded down, so 99.9 percent still reads 99 and 100 appears only when the progress is
    // complete.
    fightLayer_->replaceLabelOnFlag("flag_percent", {static_cast<int>(std::floor(share * 100))});
    fightLayer_->drawCircleByTag("flag_circle", share, 2, kCircle);
}

void FRAME_fishing::endFight(bool isCaught) {
    // Set before the request goes out: update() then stops stepping the fight, and touches no
    // longer reach it while the reply is awaited.
    state_ = State::Finished;
    if (!isCaught) {
        InfoFishing::fishingOver(false, safeFunc([this](const proto::fishingResult&) {
                                     if (const auto rod = rod_.lock()) rod->playOnce("up");
                                     removeClip(rod_);
                                     removeClip(float_);
                                     Sound::playSound("fishing_fail");
                                     Alert::open(getSrcText("挣脱了~"));
                                     close();
                                 }));
        return;
    }
    InfoFishing::fishingOver(
        true, safeFunc([this](const proto::fishingResult& reply) {
            // Kept for close(), which reports the fish and its weight from here after the result
            // screen has gone.
            caught_ = reply;
            fightLayer_->clearDrawByTag("flag_circle");
            dimView(kRodSlowMotion);
            // A single fish goes through the same queue as a net's haul, so launching, moving and
            // landing are shared.
            waiting_ = {NetFish{.fish_id = static_cast<int>(*reply.fish_id), .weight = reply.weight}};
            runAction(engine::action::fadeOut(kFade));
            removeClip(rod_);
            removeClip(float_);
            fly([this] {
                restoreView();
                state_ = State::Result;
                // The captured reference keeps this screen alive until the result screen has
                // called back.
                FRAME_fishing_over::open(*caught_, [self = refOf(this)] { self->closeWithResult(); });
            });
        }));
}

// ---- The net

void FRAME_fishing::castNet() {
    // Cleared before the request, so that a second press cannot cast the same net again.
    isNetReady_ = false;
    state_ = State::Finished;
    InfoFishing::fishnet(safeFunc([this](const proto::fishingResult& reply) { onHaul(reply); }));
}

void FRAME_fishing::onHaul(const proto::fishingResult& reply) {
    button_->component("ring_target")->runAction(engine::action::scaleTo(kFade, 1));
    Value params =
        Value::object({{"fish_arr", arrayOf(*reply.fish_id_arr)}, {"weight_arr", arrayOf(*reply.weight_arr)}});
    sendAction(kNetFlying, params);
    removeClip(net_);
    // Used by both endings, at once for an empty haul and after the last landing otherwise.
    // Without a dimmed view, restoreView only clears away clips and queues.
    const auto result = [this, reply] {
        restoreView();
        state_ = State::Result;
        FRAME_fishnet_over::open(reply, [self = refOf(this)] { self->closeWithResult(); });
    };
    // A haul without fish has nothing to fly in.
    if (FRAME_fishnet_over::entriesOf(reply).empty()) return result();
    dimView(kNetSlowMotion);
    waiting_ = FRAME_fishnet_over::entriesOf(reply);
    // Taken now because waiting_ shrinks with each launch, while followFlight needs the full
    // number for its timing.
    netCount_ = waiting_.size();
    netElapsed_ = 0;
    comeOut_ = 0;
    runAction(engine::action::fadeOut(kFade));
    fly(result);
}

// ---- Flight and closing

void FRAME_fishing::launchFish(int fishID, std::int64_t weight) {
    const Row fish = CsvParser::findCsvData("fishing_fish", fishID);
    const auto [fishing, target] = InfoFishing::getFishingEvent();
    // A fish without a row or a positive base weight is left out of the flight, as its size below
    // is a division by that weight.
    if (!fish || !target || fish.number("base_weight") <= 0) return;
    const auto icon = make<Effect>();
    icon->loadPic(IconManager::getItemIcon(fish.integer("item_id")));
    icon->alwaysVisible = true;
    icon->fixedLight = 255;
    const MapPoint from = MapEventManager::getEventCenter(target);
    if (const Ref<Map> map = Map::current.lock()) icon->display(map, from.x, from.y, map->highLayer);
    // A fish of 300 with a base weight of 200 is shown at one and a half times the usual size of a
    // dropped item.
    icon->setScale(MiscConfig::drop_item_scale * static_cast<double>(weight) / fish.number("base_weight"));
    const Ref<Player> player = Player::current.lock();
    const MapPoint to = player ? player->position() : from;
    const double far = std::max(1.0, std::hypot(to.x - from.x, to.y - from.y));
    // The target is fixed at launch. Over 300 units the step is 1/30, so the fish lands after 30
    // updates.
    flying_.push_back({.clip = icon, .jump = Jump{.from = from, .to = to, .step = kFishSpeed / far}});
    Sound::playSound("fishing_succ");
}

void FRAME_fishing::moveFlyingFish() {
    for (FlyingFish& fish : flying_) {
        Jump& jump = fish.jump;
        jump.q = std::min(1.0, jump.q + jump.step);
        if (const auto clip = fish.clip.lock()) {
            clip->x = jump.from.x + (jump.to.x - jump.from.x) * jump.q;
            clip->y = jump.from.y + (jump.to.y - jump.from.y) * jump.q;
            clip->z = 4 * kFlightHeight * jump.q * (1 - jump.q);
            clip->draw();
        }
    }
    // Goes before the removal, because it reads the first flying fish and should still see it on
    // its landing update.
    followFlight();
    // A fish that has landed goes.
    std::erase_if(flying_, [](FlyingFish& fish) {
        if (fish.jump.q < 1) return false;
        removeClip(fish.clip);
        return true;
    });
}

void FRAME_fishing::followFlight() {
    const Ref<Map> map = Map::current.lock();
    // savedLight_ is set by dimView and emptied by restoreView, so the view is steered only
    // between the two.
    if (!map || !savedLight_) return;
    if (type_ == TYPE::ROD) {
        // The view follows the fish across and up and down.
        if (flying_.empty()) return;
        const auto clip = flying_.front().clip.lock();
        if (!clip) return;
        map->scrollTo(clip->x, clip->y);
        map->setPositionOffset(kSlowKey, 0, -clip->z * map->viewZoom);
        return;
    }
    // The view travels from the water to the fisher in an arc that peaks halfway.
    const Ref<Player> player = Player::current.lock();
    const MapEventRef target = InfoFishing::getFishingEvent().target;
    if (!player || !target) return;
    const MapPoint water = MapEventManager::getEventCenter(target);
    const MapPoint at = player->position();
    // Four fish and 300 units give 5 * 4 + 300 / 10 / 0.5 = 80 updates for the journey, so a
    // larger haul makes for a slower camera.
    const double frames = kFishInterval * static_cast<double>(netCount_) +
                          std::hypot(at.x - water.x, at.y - water.y) / kNetCameraSpeed / kNetSlowMotion;
    const double share = frames > 0 ? std::min(1.0, netElapsed_ / frames) : 1.0;
    netElapsed_ += 1;
    map->scrollTo(water.x + (at.x - water.x) * share, water.y + (at.y - water.y) * share);
    const double arc = 2 * share - 1;
    // `arc` runs from -1 to 1, so the lift is zero at both ends and the full kNetRise, times the
    // zoom, at a share of one half.
    map->setPositionOffset(kSlowKey, 0, -(1 - arc * arc) * kNetRise * map->viewZoom);
}

void FRAME_fishing::removeFlyingFish() {
    for (FlyingFish& fish : flying_) removeClip(fish.clip);
    flying_.clear();
    waiting_.clear();
}

void FRAME_fishing::dimView(double slowMotion) {
    const Ref<Map> map = Map::current.lock();
    // A second call must not get past this: it would save the dimmed light as the one to go back
    // to.
    if (!map || savedLight_) return;
    savedLight_ = map->getLightConfig();
    Unit::setFocusUnit({});
    map->setLightConfig({.min = kDimMin, .radius = kDimRadius});
    map->tweenViewZoom(2 * MiscConfig::fishing_zoom, kZoomFrames);
    if (const MapEventRef target = InfoFishing::getFishingEvent().target) {
        const MapPoint water = MapEventManager::getEventCenter(target);
        map->tweenFov(water.x, water.y, kZoomFrames);
    }
    MapEffect::bulletTime(kSlowKey, slowMotion);
}

// Fill waiting_ before calling; with nothing queued or in the air the next update runs the
// callback straight away.
void FRAME_fishing::fly(std::function<void()> onLanded) {
    state_ = State::Flying;
    onLanded_ = std::move(onLanded);
}

// Can be called repeatedly, and is: after a landing and again in close(). The map part runs only
// while a saved light exists, the rest finds empty handles and lists.
void FRAME_fishing::restoreView() {
    if (const Ref<Map> map = Map::current.lock(); map && savedLight_) {
        map->setLightConfig(*std::exchange(savedLight_, std::nullopt));
        map->tweenViewZoom(MiscConfig::fishing_zoom, kZoomBackFrames);
        MapEffect::removeBulletTime(kSlowKey);
        map->setPositionOffset(kSlowKey, 0, 0);
        if (const Ref<Player> player = Player::current.lock()) Unit::setFocusUnit(player, true);
    }
    removeFlyingFish();
    if (line_) line_->clear();
    removeClip(rod_);
    removeClip(float_);
    removeClip(net_);
    // Drops a callback that has not run yet, so closing during a flight does not open a result
    // afterwards.
    onLanded_ = {};
}

// Called back by the result screens of rod and net. The state is still Result here, which close()
// needs to see.
void FRAME_fishing::closeWithResult() {
    PopManager::closeBefore(refOf(this));
    close();
}

void FRAME_fishing::close() {
    if (isClosed_) return;
    // Set first, so that touches, ticks and a second close() stop at their own tests, and
    // onCleanup() later leaves the view alone.
    isClosed_ = true;
    // Has to be read before the state becomes Closed below.
    const bool hasCatch = caught_.has_value() && state_ == State::Result;
    // Closing mid-flight drops the fish and opens no result.
    restoreView();
    removeEnterFrame("fishing");
    state_ = State::Closed;
    if (const Ref<Player> player = Player::current.lock()) {
        player->lockTrain(false);
        // The direction stays locked until the followers have regrouped, and the callback holds
        // the player weakly in case it is gone by then.
        player->regroupTrain([weak = Weak<Player>(player)] {
            if (const auto regrouped = weak.lock()) regrouped->setGoDirectionLocked(kHideKey, false);
        });
    }
    const auto [fishing, target] = InfoFishing::getFishingEvent();
    if (const auto effect = target ? InfoFishing::getFishingEffect(target->index) : nullptr) {
        if (InfoFishing::isAvailable()) effect->runAction(engine::action::fadeIn(kShoalFade));
    }
    if (const auto hud = FRAME_dungeon::instance.lock()) hud->runAction(engine::action::fadeIn(kHudFade));
    const Ref<Map> map = Map::current.lock();
    if (const Ref<Player> player = Player::current.lock(); map && player) {
        const MapPoint at = player->position();
        map->tweenFov(at.x, at.y, kCameraBackFrames);
        map->tweenScrollTo(at.x, at.y, {.frames = kCameraBackFrames});
    }
    if (hasCatch) {
        sendAction(kCatch, Value::object({{"fish", *caught_->fish_id}, {"weight", *caught_->weight}}));
    } else {
        // A net does not fill caught_, so it ends here too; its fish were already sent in onHaul.
        sendAction(kNoCatch);
    }
    for (int n = 1; n <= kButtons; ++n) {
        // Button 2 shrinks at once and button 1 after 0.1 seconds, so button 1 is among the last
        // parts to finish, after about 0.3 seconds.
        const double wait = std::sqrt(static_cast<double>(kButtons - n)) * kButtonStagger;
        for (const std::string& part : {"button_" + std::to_string(n), "shadow_" + std::to_string(n)}) {
            std::vector<engine::Action> steps{engine::action::delay(wait),
                                              engine::action::scaleTo(kFade, 0, engine::Ease::InBack)};
            // The screen removes itself at the end of this one sequence, so the animation is not
            // cut off and closeSelf() is not called for every part.
            if (n == 1 && part.starts_with("button")) {
                steps.push_back(engine::action::call(safeFunc([this] { closeSelf(); })));
            }
            main_->component(part)->runAction(engine::action::sequence(std::move(steps)));
        }
    }
}
