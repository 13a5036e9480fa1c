/*
 * Plays a boat departure on the current map as a chain of timed stages, each of which schedules
 * the next: fade to black, place the units, glide to the pier, board, sail off, fade again,
 * restore. The board, the view, the light and the touches are changed on the way and given back at
 * the end. The heroes and their seats lie in two lists that share one index. Clearing may come at
 * any stage and may be repeated.
 */
#include "view/travel/travel_departure.h"

#include "base/value.h"
#include "engine/action.h"
#include "engine/director.h"
#include "model/hero/info_hero.h"
#include "model/story/lines_manager.h"
#include "runtime/csv_parser.h"
#include "runtime/sound.h"
#include "ui/pop_lock.h"
#include "ui/pop_mask.h"
#include "ui/ui_base.h"
#include "world/clip/clip_on_map.h"
#include "world/clip/effect.h"
#include "world/map/map.h"
#include "world/map/map_event_manager.h"
#include "world/unit/hero.h"
#include "world/unit/npc.h"
#include "world/unit/player.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>

namespace action = engine::action;

namespace {

// Turns frame counts into the seconds that actions take: 120 glide frames last 2 seconds, 150
// leave frames 2.5. Mask fades and zooms are given their frame counts as they are.
constexpr double kFrame = 1.0 / 60;
constexpr double kFadeFrames = 30;
constexpr double kSlideSeconds = 0.2;
constexpr double kSoundDelay = 0.1;
constexpr double kLightMin = 0.4;
constexpr double kLightRadius = 1.5;
constexpr double kSeatSpacing = 64;
constexpr double kGlideFrames = 120;
constexpr double kZoomOut = 1.2;
constexpr double kZoomBack = 1.5;
constexpr double kBoardingDelay = 1;
constexpr double kHopGap = 0.2;
constexpr double kHopSpeed = 10;
constexpr double kHopHeight = 30;
constexpr double kBoatStepsAboard = 0.5;
constexpr double kLeaveAfter = 2;
constexpr double kLeaveFrames = 150;
constexpr double kDarkAt = 0.7;
constexpr double kOffsetBackFrames = 15;
constexpr double kZoomBackFrames = 20;
constexpr double kMusicDelay = 0.5;
constexpr double kFocusAim = -128;
constexpr const char* kBoatOffset = "FRAME_travel.playBoat";

/// The piers of each camp map that has had a departure, by its name: a festival camp or a new chapter has its own.
std::map<std::string, TravelPier> piers;

// Adds to `facing` and `count` instead of setting them, so that one mean can span several events.
// The end column and row are exclusive: x 4 with w 2 covers columns 4 and 5.
std::vector<MapPoint> tilesOf(const Map& map, const MapEventRef& event, MapPoint toward, double& facing, int& count) {
    std::vector<MapPoint> points;
    for (int column = event->x; column < event->x + event->w; ++column) {
        for (int row = event->y; row < event->y + event->h; ++row) {
            const MapPoint point = map.tileToMap(column, row);
            facing += std::atan2(toward.y - point.y, toward.x - point.x);
            ++count;
            points.push_back(point);
        }
    }
    const auto distance = [toward](MapPoint p) { return std::hypot(p.x - toward.x, p.y - toward.y); };
    // Nearest to `toward` first, so the first heroes get the closest tiles. Tiles equally far away
    // keep their column order.
    std::ranges::stable_sort(points, [&](MapPoint a, MapPoint b) { return distance(a) < distance(b); });
    return points;
}

// Does not check that the tag exists; callers look for the event first.
MapPoint centerOf(const char* tag) {
    return MapEventManager::getEventCenter(MapEventManager::getEventByTagOne(tag));
}

// With x from 100 to 300, a `t` of 0.25 gives 150.
MapPoint lerp(MapPoint from, MapPoint to, double t) {
    return {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t};
}

}

std::optional<TravelPier> TravelDeparture::pierOfMap() {
    const Ref<Map> map = Map::current.lock();
    if (!map) return std::nullopt;
    if (const auto found = piers.find(map->mapName); found != piers.end()) return found->second;
    // All five events are needed. "travel_npc" is not among them: without it the boat leaves with
    // nobody to see it off. A map that fails here is not stored, so the next call looks again.
    for (const char* tag :
         {"travel_boat_start", "travel_boat_stop", "travel_boat_leave", "travel_start", "travel_stop"}) {
        if (!MapEventManager::getEventByTagOne(tag)) return std::nullopt;
    }
    const MapPoint stop = centerOf("travel_boat_stop");
    const MapPoint start = centerOf("travel_boat_start");
    TravelPier pier;
    double facing = 0;
    int count = 0;
    // The sums run on through both calls, so the heroes' facing is the mean angle towards the
    // boat's stop over the start and the stop tiles together.
    pier.starts = tilesOf(*map, MapEventManager::getEventByTagOne("travel_start"), stop, facing, count);
    pier.stops = tilesOf(*map, MapEventManager::getEventByTagOne("travel_stop"), stop, facing, count);
    // Events without tiles leave the count at 0, which must not become a divisor.
    pier.heroFacing = count > 0 ? facing / count : 0;
    // Taken from the way in only; the boat keeps this angle when it sails on to the leave point.
    pier.boatHeading = std::atan2(stop.y - start.y, stop.x - start.x);
    return piers[map->mapName] = pier;
}

TravelDeparture::TravelDeparture(UI_base& board) : board_(board) {}

// A board closed in the middle of the scene must not leave units on the map or the touches locked.
TravelDeparture::~TravelDeparture() {
    clear();
}

// Every condition is checked before anything changes, so a refused call has nothing to undo.
void TravelDeparture::play(int destination, const std::vector<HeroId>& heroes, const Ref<ClipOnMap>& npc) {
    const std::optional<TravelPier> pier = pierOfMap();
    if (!pier || !Map::current || !npc) return;
    npc_ = npc;
    pier_ = *pier;
    // Marks the lock and the other board changes as taken; `clear` gives them back only while this
    // is set.
    playing_ = true;
    POP_lock::open();
    // The units placed on the pier change what is near the player; a menu ring built then would measure the
    // character where the view follows the boat and slide the map far aside. The ring is built again at the end.
    if (const auto player = Player::current.lock()) player->setNpcNavDisabled(true);
    const auto mask = board_.component("mask");
    // Kept for `restore`, which slides the board back to this x.
    boardX_ = board_.getPosition().x;
    board_.runAction(
        action::moveTo(kSlideSeconds, {boardX_ + mask->width, board_.getPosition().y}, engine::Ease::OutSine));
    // The units are placed only under the full mask, so they are not seen appearing. The ids are
    // copied because the callback runs after this call has returned.
    POP_mask::open(kFadeFrames, 255, {.onComplete = [this, destination, heroes] { atBlack(destination, heroes); }});
}

void TravelDeparture::atBlack(int destination, const std::vector<HeroId>& heroes) {
    const Ref<Map> map = Map::current.lock();
    // Without a map there is nothing to play, but the mask and the lock are already up and must be
    // taken back.
    if (!map) return restore();
    board_.noCloseByKey = true;
    board_.runAfter(kSoundDelay, [] {
        Sound::playSound("anim_travel");
        Sound::stopMusic();
    });
    // Must come before the light is read: it gives back a light still saved from an earlier run,
    // which would otherwise be saved again in its dimmed form.
    removeUnits();
    savedLight_ = map->getLightConfig();
    map->setLightConfig({kLightMin, kLightRadius});

    start_ = centerOf("travel_boat_start");
    stop_ = centerOf("travel_boat_stop");
    leave_ = centerOf("travel_boat_leave");
    const double n = static_cast<double>(heroes.size());
    for (std::size_t i = 0; i < heroes.size(); ++i) {
        const HeroRef record = InfoHero::getHero(heroes[i]);
        // A hero without a record or a start tile is left out of the scene. Hero and seat are
        // added together below, so their indices stay in step.
        if (!record || i >= pier_.starts.size()) continue;
        const auto hero = make<Hero>();
        hero->setInfo(record);
        hero->isBlock = false;
        hero->display(map, pier_.starts[i].x, pier_.starts[i].y);
        hero->setAngle(pier_.heroFacing);
        heroes_.push_back(hero);
        // Three heroes get -64, 0 and 64 along the boat's axis. The angle is turned by half a
        // circle, so the negative first distance points forward: at heading 0 the first seat is at
        // x +64, in the bow.
        const double d = (static_cast<double>(i + 1) - (n + 1) / 2) * kSeatSpacing;
        const double a = std::numbers::pi + pier_.boatHeading;
        seats_.push_back({d * std::cos(a), d * std::sin(a)});
    }

    // The character appears only with both a line for this destination and a "travel_npc" event.
    const Row line = LinesManager::getTravelNpc(destination);
    if (line && MapEventManager::getEventByTagOne("travel_npc")) {
        farewell_ = make<Npc>();
        farewell_->setID(line.integer("npc_id"), {}, true);
        const MapPoint at = centerOf("travel_npc");
        farewell_->display(map, at.x, at.y);
        farewell_->setAngle(pier_.heroFacing);
    }
    boat_ = make<Effect>();
    boat_->load(CsvParser::getCsvData("travel", destination).text("boat_model"));
    boat_->setForceLight(255);
    boat_->display(map, start_.x, start_.y);
    boat_->setAction("qianjin");
    boat_->setAngle(pier_.boatHeading);
    // Starts while the screen is still black; the fade below uncovers a boat already under way.
    glide();

    farewellText_ = line ? line.text("text") : "";
    // With the bg at x 400 and a view 1280 wide this is 200 - 640 = -440, and the map is shifted
    // by 440. The shift is kept under its own key, by which `restore` takes it away.
    boardOffset_ = board_.component("bg")->x / 2 - engine::Director::viewSize().width / 2;
    map->setPositionOffset(kBoatOffset, -boardOffset_, 0);
    map->tweenViewZoom(kZoomOut, kFadeFrames);
    POP_mask::open(kFadeFrames, 0);
}

// View and field of vision follow the boat on every step. The heroes set out only when it has
// arrived.
void TravelDeparture::glide() {
    const Ref<Map> map = Map::current.lock();
    boat_->runAction(action::sequence({action::progress(
                                           kGlideFrames * kFrame,
                                           [this, map](double t) {
                                               const MapPoint at = lerp(start_, stop_, t);
                                               boat_->draw(at.x, at.y, true);
                                               map->scrollTo(at.x, at.y);
                                               map->setFov(at.x, at.y);
                                           },
                                           engine::Ease::InOutQuad),
                                       action::call([this] {
                                           // With fewer stop tiles than heroes, the rest stay
                                           // where they are and still hop aboard from there.
                                           for (std::size_t i = 0; i < heroes_.size() && i < pier_.stops.size(); ++i) {
                                               heroes_[i]->go(pier_.stops[i].x, pier_.stops[i].y);
                                           }
                                           // A fixed wait, not tied to the end of the walk.
                                           board_.runAfter(kBoardingDelay, [this] { board(); });
                                       })}));
}

// Everything is timed from this call: three heroes hop at 0, 0.2 and 0.4 seconds, the boat answers
// at 0.5, and it leaves at 2 whether or not the hops have ended.
void TravelDeparture::board() {
    for (std::size_t i = 0; i < heroes_.size(); ++i) {
        board_.runAfter(static_cast<double>(i) * kHopGap, [this, i] {
            const MapPoint seat{stop_.x + seats_[i].x, stop_.y + seats_[i].y};
            heroes_[i]->jump(seat, kHopSpeed, kHopHeight, [this, i] { heroes_[i]->setAngle(pier_.boatHeading); });
        });
    }
    board_.runAfter(kBoatStepsAboard, [this] {
        // The boat may have been cleared away during the delay.
        if (boat_) boat_->setAction("shangchuan", 1, [this](auto&&...) { boat_->setAction("idle"); });
    });
    if (farewell_) farewell_->say(farewellText_);
    board_.runAfter(kLeaveAfter, [this] { leave(); });
}

void TravelDeparture::leave() {
    const Ref<Map> map = Map::current.lock();
    boat_->setAction("qianjin");
    // The step function runs many times but may open the mask only once. It cannot change its own
    // captured copies, hence the shared flag.
    auto darkened = std::make_shared<bool>(false);
    boat_->runAction(action::progress(
        kLeaveFrames * kFrame,
        [this, map, darkened](double t) {
            const MapPoint at = lerp(stop_, leave_, t);
            boat_->draw(at.x, at.y, true);
            // The heroes are units of their own and would stay at the pier if they were not drawn
            // again with each step.
            placeHeroesOnBoat(at);
            map->scrollTo(at.x, at.y);
            // Darkens once the boat has covered seven tenths of its way, so it is still moving as
            // the screen goes black.
            if (t > kDarkAt && !*darkened) {
                *darkened = true;
                POP_mask::open(kFadeFrames, 255, {.onComplete = [this] { restore(); }});
            }
        },
        engine::Ease::InQuad));
}

// Needs a seat for each hero, as `atBlack` adds them.
void TravelDeparture::placeHeroesOnBoat(MapPoint boat) {
    for (std::size_t i = 0; i < heroes_.size(); ++i) {
        heroes_[i]->draw(boat.x + seats_[i].x, boat.y + seats_[i].y, true);
    }
}

void TravelDeparture::restore() {
    const Ref<Map> map = Map::current.lock();
    // First, while the mask still covers the map, so that units and light change unseen.
    clear();
    if (map) {
        // The shift runs for a quarter of a second, and a weak hold does not keep a map alive that
        // is left meanwhile. A shift of 440 is 220 halfway and 0 at the end.
        const Weak<Map> weakMap = map;
        board_.runAction(action::progress(kOffsetBackFrames * kFrame, [weakMap, from = -boardOffset_](double t) {
            if (const auto shifted = weakMap.lock()) shifted->setPositionOffset(kBoatOffset, from * (1 - t), 0);
        }));
        if (const auto npc = npc_.lock()) {
            const MapPoint focus = npc->getCenter() + MapPoint{kFocusAim, kFocusAim};
            map->scrollTo(focus.x, focus.y, true);
        }
        map->tweenViewZoom(kZoomBack, kZoomBackFrames, {}, true);
    }
    board_.runAction(action::moveTo(kSlideSeconds, {boardX_, board_.getPosition().y}, engine::Ease::OutSine));
    POP_mask::open(kFadeFrames, 0);
    board_.runAfter(kMusicDelay, [] { Sound::musicOn(); });
}

void TravelDeparture::clear() {
    removeUnits();
    // Units go in any case, but the lock is closed only once for each time it was opened.
    if (!playing_) return;
    playing_ = false;
    board_.noCloseByKey = false;
    POP_lock::close();
    if (const auto player = Player::current.lock()) player->setNpcNavDisabled(false);
}

void TravelDeparture::removeUnits() {
    // The list is emptied before the units are removed, so a second call finds nothing to remove.
    for (const auto& hero : std::exchange(heroes_, {})) hero->removeFromMap();
    seats_.clear();
    if (farewell_) std::exchange(farewell_, {})->removeFromMap();
    if (boat_) std::exchange(boat_, {})->removeFromMap();
    const Ref<Map> map = Map::current.lock();
    if (map && savedLight_) map->setLightConfig(*std::exchange(savedLight_, {}));
    // The boat carried the field of vision along; it returns to the player.
    if (const auto player = Player::current.lock(); map && player) map->setFov(player->x, player->y, true, true);
}
