// A ring's coming and going, and its touches.
#include "view/ring/nav_base.h"

#include "engine/action.h"
#include "engine/audio.h"
#include "engine/clip_node.h"
#include "engine/director.h"
#include "model/dungeon/dungeon_where.h"
#include "model/task/info_task_quest.h"
#include "model/union/info_union.h"
#include "runtime/localization.h"
#include "runtime/looper.h"
#include "runtime/sound.h"
#include "ui/ui_manager.h"
#include "view/dungeon/dungeon_scene.h"
#include "view/hud/frame_main_bard.h"
#include "view/hud/map_hud.h"
#include "view/hud/pop_read.h"
#include "view/ring/rings.h"
#include "world/clip/drop_item.h"
#include "world/map/map.h"
#include "world/map/map_effect.h"
#include "world/map/map_framing.h"
#include "world/story/pop_focus.h"
#include "world/unit/hero.h"
#include "world/unit/npc.h"
#include "world/unit/player.h"
#include "world/unit/team_manager.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <ranges>
#include <utility>

namespace action = engine::action;
using engine::Ease;
using engine::TouchPhase;

namespace {

constexpr int kRingDepth = 110;
constexpr int kFaceDepth = 100;
constexpr int kPanelDepth = -100;
constexpr double kPanelOpacity = 100;
constexpr double kPanelMargin = 30;

constexpr double kPopSeconds = 0.2;
constexpr double kPopStagger = 0.1;
constexpr double kFadeSeconds = 0.1;
constexpr double kSoundFadeFrames = 30;

constexpr const char* kTapGroup = "button_click";
constexpr double kHoldSize = 13;
constexpr char kClearOnceShown[] = "clear_once_shown";
constexpr char kClearOnceStill[] = "clear_once_still";
constexpr char kStrollersOut[] = "strollers_out";

/// The one that is open, besides its inner rings.
Weak<NAV_base> registered;

/// Scales the button and its shadow, after the `ahead` buttons that go before it.
void pop(const NAV_base::Button& entry, int ahead, double scale, Ease curve, Callback<void()> onComplete = {}) {
    const auto popping =
        action::sequence({action::delay(std::sqrt(ahead) * kPopStagger), action::scaleTo(kPopSeconds, scale, curve)});
    if (entry.shadow) entry.shadow->runAction(popping);
    entry.button->runAction(action::sequence({popping, action::call(std::move(onComplete))}));
}

bool diamondHolds(const UIComponent& button, engine::Vec2 point, double scale) {
    const engine::Vec2 offset = point - button.getPosition();
    return std::abs(offset.x) + std::abs(offset.y) < button.width * scale / 2;
}

/// How far from the right edge the HUD's column and the corner map may reach, and the gap a ring keeps from them.
constexpr double kColumnBand = 240;
constexpr double kClearGap = 6;
/// Where the room between the rows along the top and the foot row is too short for a ring with that gap either side, as
/// for seven buttons at a view 640 high and 960 wide, it may stand closer, its diamonds' points touching no part.
constexpr double kTightGap = 0;
/// How far down from the top the buttons at the upper right reach; a ring under them drops clear rather than slide
/// left.
constexpr double kTopRows = 200;
/// How far up from the foot its strips reach: the feature buttons and the chat bar.
constexpr double kFootRows = 110;
/// Where no place leaves the HUD, the figures and the map's objects in sight clear with the gap, the ring is drawn
/// smaller, at these sizes in turn, before it stands any closer to them; its captions stay readable at the least.
constexpr std::array<double, 2> kSmallerRings{0.85, 0.7};

engine::Rect boxOf(const engine::Node& node, engine::Rect local) {
    const engine::Vec2 low = node.toScreen(local.origin());
    const engine::Vec2 high = node.toScreen({local.right(), local.top()});
    return {std::min(low.x, high.x), std::min(low.y, high.y), std::abs(high.x - low.x), std::abs(high.y - low.y)};
}

/// What of the HUD a ring keeps clear of. It may drop below the rows along the top and the parts at the upper right
/// (the row of offers, the activities' banner, the corner map), and it moves left of whatever else it meets: wherever
/// it ends, it lies over no part that the HUD shows, the foot row and the column included. Its bubbles slide left of
/// what of the rows and the column is shown, not of the rows' whole reach, or they would come to lie over the strips at
/// the upper left.
struct RingObstacles {
    std::vector<engine::Rect> top;
    std::vector<engine::Rect> all;
    /// All but the strips along the foot.
    std::vector<engine::Rect> aboveFoot;
    std::vector<engine::Rect> shown;
};

/// A panel of the ring's own that stands still on the screen, as the war hall's state panel, kept off as a part of the
/// HUD; as one above the foot strips too where it reaches above them.
void keepOffThePanel(RingObstacles& obstacles, const Ref<engine::Node>& panel) {
    if (!panel || !panel->getParent()) return;
    const engine::Rect box = panel->getScreenBox();
    obstacles.all.push_back(box);
    if (box.top() > kFootRows) obstacles.aboveFoot.push_back(box);
}

RingObstacles ringObstacles() {
    const HudArea area = MapHud::shownArea(HudArea::Only::Parts);
    const engine::Size view = engine::Director::viewSize();
    RingObstacles found{.top = area.topRows, .all = area.topRows, .aboveFoot = area.topRows};
    const auto inTopRows = [&](const engine::Rect& part) {
        return std::ranges::any_of(area.topRows, [&](const engine::Rect& row) {
            return part.x >= row.x && part.right() <= row.right() && part.y >= row.y && part.top() <= row.top();
        });
    };
    for (const engine::Rect& part : area.parts) {
        // As the banners waiting beyond the right edge to scroll in.
        if (part.x >= view.width || part.right() <= 0) continue;
        found.all.push_back(part);
        if (part.top() > kFootRows) found.aboveFoot.push_back(part);
        if (inTopRows(part)) {
            found.shown.push_back(part);
            continue;
        }
        if (part.x < view.width - kColumnBand) continue;
        if (part.top() >= view.height - kTopRows) found.top.push_back(part);
        found.shown.push_back(part);
    }
    // The chat strip along the foot, which a tap opens, is no part of the HUD's own, but a ring keeps off it as it
    // keeps off the foot row.
    if (const auto chat = FRAME_main_bard::main_bard.lock(); chat && chat->isShown()) {
        if (const Ref<UIComponent> strip = chat->component("bg"); strip && strip->isShown())
            found.all.push_back(strip->getScreenBox());
    }
    return found;
}

/// While a ring would stand over the party or its own unit, the map slides left under it, and back once it closes.
constexpr char kMapOffset[] = "ring_open";
/// Kept between the ring's leftmost button and the middle of a figure, which is about that wide on either side.
constexpr double kFigureClearance = 50;
/// A figure whose picture is not drawn goes no further left than beside the heroes' panel.
constexpr double kLeftmostFigure = 240;
/// How far the map may slide down as well, where the heroes' panel stops the party sliding left far enough.
constexpr double kMostDrop = 120;
constexpr double kSlideSeconds = 0.2;

/// What the current map's offset holds for the rings, where the slide that is changing it ends, and that slide.
engine::Vec2 mapShift;
engine::Vec2 slideTarget;
Weak<Map> shiftedMap;
int slideAction = 0;

void slideMapTo(engine::Vec2 target) {
    const Ref<Map> map = Map::current.lock();
    if (!map) return;
    if (shiftedMap.lock() != map) {
        shiftedMap = map;
        mapShift = {};
    } else if (slideAction) {
        map->stopAction(slideAction);
    }
    slideAction = 0;
    slideTarget = target;
    if (target == mapShift) return;
    const engine::Vec2 from = mapShift;
    const Weak<Map> weakMap = map;
    slideAction = map->runAction(action::progress(
        kSlideSeconds,
        [from, target, weakMap](double progress) {
            const Ref<Map> held = weakMap.lock();
            if (!held) return;
            mapShift = from + (target - from) * progress;
            held->setPositionOffset(kMapOffset, mapShift.x, mapShift.y);
        },
        Ease::OutSine));
}

engine::Vec2 currentShift() {
    const Ref<Map> map = Map::current.lock();
    return map && shiftedMap.lock() == map ? mapShift : engine::Vec2{};
}

bool isSliding() {
    const Ref<Map> map = Map::current.lock();
    return map && shiftedMap.lock() == map && mapShift != slideTarget;
}

}

double NAV_base::mapSlide() {
    return currentShift().x;
}

double NAV_base::mapDrop() {
    return -currentShift().y;
}

namespace {

/// Where a unit stands on the screen, without the rings' slide of the map.
engine::Vec2 unslid(const Unit& unit) {
    if (!unit.getParent()) return {};
    return unit.getParent()->toScreen(unit.getPosition()) - currentShift();
}

/// A figure as it stands without the rings' slide of the map: its feet and, for one of the party while it is drawn,
/// the box of its picture with the name plate over it.
struct Figure {
    engine::Vec2 feet;
    std::optional<engine::Rect> drawn;
};

Figure figureOf(const Unit& unit, const engine::Node* plate) {
    Figure found{.feet = unslid(unit)};
    if (!unit.bmp || !unit.isShown()) return found;
    engine::Rect box = unit.bmp->getScreenBox();
    if (box.width <= 0 || box.height <= 0) return found;
    if (plate && plate->isShown()) box.height = std::max(box.top(), plate->getScreenBox().top()) - box.y;
    const engine::Vec2 shift = currentShift();
    found.drawn = engine::Rect{box.x - shift.x, box.y - shift.y, box.width, box.height};
    return found;
}

/// The party and the unit that a ring belongs to, the characters who keep a post of their own nearby, as the
/// gatekeeper beside the gate, the pictures of the map's objects in sight (the ring's own among them) and of the
/// fallen heroes, which its buttons keep off where they can, and the parts of the HUD that the party keeps clear of.
struct Figures {
    std::vector<Figure> party;
    std::optional<Figure> unit;
    std::vector<engine::Vec2> posted;
    std::vector<engine::Rect> objects;
    /// What a fight left on the ground, a coin or a piece of meat, kept off as the objects are; a ring that points at
    /// its chest may stand closer to it, as its pictures are small.
    std::vector<engine::Rect> loot;
    /// The camp's small buildings, which a ring only rises above.
    std::vector<engine::Rect> buildings;
    std::vector<engine::Rect> hud;
    /// Whether the buttons keep off the pictures of the party, as a hero's raised arm or staff, or only off their feet.
    bool wholePictures = false;
    /// How far the map slides at least, left and down (each at most 0), further than the party asks, so that the map's
    /// objects and small buildings that the buttons would lie over pass from under them.
    engine::Vec2 shove;
};

bool overlaps(const engine::Rect& one, const engine::Rect& other) {
    return one.x < other.right() && other.x < one.right() && one.y < other.top() && other.y < one.top();
}

/// How far left (a slide below 0) the figure may go with the map slid down by `drop`: its picture no further than
/// beside the HUD's parts to its left at the height it then stands at, as the heroes' panel and the hints below it,
/// and inside the view.
double furthestLeft(const Figure& figure, const std::vector<engine::Rect>& hud, double drop) {
    if (!figure.drawn) return std::min(0.0, kLeftmostFigure - figure.feet.x);
    const engine::Rect box{figure.drawn->x, figure.drawn->y - drop, figure.drawn->width, figure.drawn->height};
    double least = kClearGap;
    for (const engine::Rect& part : hud) {
        if (part.center().x >= box.center().x || part.y >= box.top() || part.top() <= box.y) continue;
        least = std::max(least, part.right() + kClearGap);
    }
    return std::min(0.0, least - box.x);
}

/// A building of the camp narrower than about two buttons at the design's size, as the mirror, is a ring's to hide;
/// a wider one shows beside it whatever it covers.
constexpr double kHideableWidth = 240;

/// What the party finds on the ground of a run (a chest, a vein or a herb, a shrine, what a fight left behind), and a
/// building of the camp small enough for a ring to hide.
std::optional<engine::Rect> mapObjectOf(const Npc& object) {
    using enum Npc::TYPE;
    const Npc::TYPE type = object.npcType;
    const bool isBuilding = type == NPC && object.data.isSet("building");
    if (!isBuilding && type != GATHER && type != CHANCE && type != SHRINE && type != RELIC) return std::nullopt;
    if (!object.isVisible() || !object.getParent()) return std::nullopt;
    const std::optional<engine::Rect> drawn = object.figureOnScreen(0);
    if (!drawn || (isBuilding && drawn->width > kHideableWidth)) return std::nullopt;
    return drawn;
}

/// What the player sees of a run's object and taps, which its ring points at: its picture, or the rune that floats high
/// over a rune stone, well above the stone itself. By the stone's picture the stone's Take stood under it, the party
/// between them, 290 px below the rune.
std::optional<engine::Rect> pointedAtOf(const Npc& object) {
    if (object.runeItem && object.runeItem->isShown() && mapObjectOf(object)) {
        if (const std::optional<engine::Rect> rune = object.runeItem->pictureOnScreen()) return rune;
    }
    return mapObjectOf(object);
}

/// The picture of a piece of loot that lies on the ground of the current map, not yet picked up. The rune that floats
/// over a rune stone is the stone's.
std::optional<engine::Rect> lootOnTheGround(const ClipOnMap& clip) {
    const auto* item = dynamic_cast<const DropItem*>(&clip);
    if (!item || item->alreadyRemoved || item->getLocked || !item->getParent()) return std::nullopt;
    if (item->map.lock() != Map::current.lock()) return std::nullopt;
    if (std::ranges::any_of(Npc::all(), [&](const Ref<Npc>& npc) { return npc->runeItem.get() == item; }))
        return std::nullopt;
    return item->pictureOnScreen();
}

/// A character with no building and no round to walk stands where it stands.
bool keepsAPost(const Npc& character) {
    return character.npcType == Npc::TYPE::NPC && character.isVisible() && character.getParent() &&
           !character.data.isSet("building") && !character.data.isSet("patrol_step");
}

Figures figuresBeside(const Ref<Unit>& unit, engine::Vec2 shove = {}) {
    Figures found{.hud = MapHud::shownArea(HudArea::Only::Parts).parts, .shove = shove};
    for (const auto& hero : TeamManager::getTeam()) found.party.push_back(figureOf(*hero, hero->titleLabel.get()));
    // The unit may be a building as wide as much of the view: its feet count.
    if (unit) found.unit = Figure{.feet = unslid(*unit)};
    const engine::Vec2 shift = currentShift();
    for (const Ref<Npc>& character : Npc::all()) {
        if (character != unit && keepsAPost(*character)) found.posted.push_back(unslid(*character));
        // A building of its own is kept in sight by its feet, as the party is.
        if (character == unit && character->data.isSet("building")) continue;
        if (const std::optional<engine::Rect> drawn = mapObjectOf(*character)) {
            const engine::Rect unslidBox{drawn->x - shift.x, drawn->y - shift.y, drawn->width, drawn->height};
            (character->data.isSet("building") ? found.buildings : found.objects).push_back(unslidBox);
        }
    }
    // What a fight left on the ground, a coin or a piece of meat beside the chest, lies there until it is picked up.
    for (const Ref<ClipOnMap>& clip : ClipOnMap::getUnitList({"dropItem"})) {
        if (const std::optional<engine::Rect> drawn = lootOnTheGround(*clip))
            found.loot.push_back({drawn->x - shift.x, drawn->y - shift.y, drawn->width, drawn->height});
    }
    // A hero fallen in a fight lies where it fell, out of the party's train, until the player drags a feather onto it.
    for (const Ref<ClipOnMap>& clip : ClipOnMap::getUnitList({"hero"})) {
        const Ref<Hero> hero = clip.as<Hero>();
        if (!hero || !hero->battleData.die || !hero->bmp || !hero->isShown() || !hero->getParent()) continue;
        const engine::Rect body = hero->bmp->getScreenBox();
        if (body.width > 0 && body.height > 0)
            found.objects.push_back({body.x - shift.x, body.y - shift.y, body.width, body.height});
    }
    return found;
}

/// Whether every one of the party whose picture is drawn stands inside the view and clear of the HUD once the map has
/// slid by `slide`.
bool partyClearOfHud(const Figures& figures, engine::Vec2 slide) {
    const engine::Size view = engine::Director::viewSize();
    return std::ranges::all_of(figures.party, [&](const Figure& figure) {
        if (!figure.drawn) return true;
        const engine::Rect box{figure.drawn->x + slide.x, figure.drawn->y + slide.y, figure.drawn->width,
                               figure.drawn->height};
        return box.y >= 0 && box.top() <= view.height &&
               std::ranges::none_of(figures.hud, [&](const engine::Rect& part) { return overlaps(box, part); });
    });
}

/// How far the map slides so that the figures stand left of buttons reaching from `left` to `right`, without taking
/// any one of the party or the unit under the HUD on the left, as the heroes' panel, or out of the view. Where the
/// panel stops the party short, the map also slides down, as little as takes the party below what stops it, while
/// that leaves the party clear of the whole HUD. A unit beyond the ring's right side is in sight as it is, and a
/// posted character only counts where the buttons, whose tops reach up to `top`, would stand over it: one whose feet
/// stand above them, as a keeper under the row of offers, is not under them.
engine::Vec2 partySlide(const Figures& figures, double left, double right, double top,
                        std::optional<double> atDrop = {}) {
    std::vector<const Figure*> kept;
    for (const Figure& figure : figures.party) kept.push_back(&figure);
    if (figures.unit && figures.unit->feet.x < right) kept.push_back(&*figures.unit);
    if (kept.empty()) return {};
    double rightmost = -std::numeric_limits<double>::infinity();
    for (const Figure* figure : kept) rightmost = std::max(rightmost, figure->feet.x);
    for (const engine::Vec2 figure : figures.posted) {
        if (figure.x > left - kFigureClearance && figure.x < right && figure.y < top)
            rightmost = std::max(rightmost, figure.x);
    }
    const double wanted = std::min(0.0, left - kFigureClearance - rightmost);
    const auto slideAt = [&](double drop) {
        double furthest = -std::numeric_limits<double>::infinity();
        for (const Figure* figure : kept) furthest = std::max(furthest, furthestLeft(*figure, figures.hud, drop));
        return std::max(wanted, furthest);
    };
    if (atDrop) return {slideAt(*atDrop), -*atDrop};
    const double flat = slideAt(0);
    if (flat <= wanted) return {flat, 0};
    // Each drop takes one of the party's pictures just below a part that stands beside it.
    std::vector<double> drops;
    for (const Figure& figure : figures.party) {
        if (!figure.drawn) continue;
        for (const engine::Rect& part : figures.hud) {
            const double drop = figure.drawn->top() - part.y + kClearGap;
            if (drop > 0 && drop <= kMostDrop && part.top() > figure.drawn->y) drops.push_back(drop);
        }
    }
    std::ranges::sort(drops);
    for (const double drop : drops) {
        const double slide = slideAt(drop);
        if (slide <= wanted && partyClearOfHud(figures, {slide, -drop})) return {slide, -drop};
    }
    return {flat, 0};
}

/// How far the map slides under buttons reaching from `left` to `right` and up to `top`: as the party asks, and at
/// least as far as `Figures::shove`.
engine::Vec2 slideFor(const Figures& figures, double left, double right, double top) {
    const engine::Vec2 asked = partySlide(figures, left, right, top);
    const engine::Vec2 dropped =
        figures.shove.y < asked.y ? partySlide(figures, left, right, top, -figures.shove.y) : asked;
    return {std::min(dropped.x, figures.shove.x), dropped.y};
}

double topmostOf(const std::vector<engine::Rect>& boxes) {
    double top = -std::numeric_limits<double>::infinity();
    for (const engine::Rect& box : boxes) top = std::max(top, box.top());
    return top;
}

/// Whether the diamond that fills `button` reaches into `box`.
bool diamondMeets(const engine::Rect& button, const engine::Rect& box) {
    if (button.width <= 0 || button.height <= 0) return false;
    const engine::Vec2 centre = button.center();
    const double nearestX = std::clamp(centre.x, box.x, box.right());
    const double nearestY = std::clamp(centre.y, box.y, box.top());
    return std::abs(nearestX - centre.x) / (button.width / 2) + std::abs(nearestY - centre.y) / (button.height / 2) < 1;
}

/// How far the diamond that fills `button` stands from `box`, across the gap between its nearest edge and the box: 0
/// where it reaches into it. The button is drawn and touched as that diamond, so the corners of its box lie off what it
/// points at.
double diamondApart(const engine::Rect& button, const engine::Rect& box) {
    if (button.width <= 0 || button.height <= 0 || diamondMeets(button, box)) return 0;
    const engine::Vec2 centre = button.center();
    const std::array<engine::Vec2, 4> points{engine::Vec2{button.x, centre.y}, engine::Vec2{centre.x, button.top()},
                                             engine::Vec2{button.right(), centre.y}, engine::Vec2{centre.x, button.y}};
    const std::array<engine::Vec2, 4> corners{engine::Vec2{box.x, box.y}, engine::Vec2{box.right(), box.y},
                                              engine::Vec2{box.right(), box.top()}, engine::Vec2{box.x, box.top()}};
    const auto toSegment = [](engine::Vec2 at, engine::Vec2 from, engine::Vec2 to) {
        const engine::Vec2 along = to - from;
        const double length = along.x * along.x + along.y * along.y;
        const engine::Vec2 off = at - from;
        const double share = length > 0 ? std::clamp((off.x * along.x + off.y * along.y) / length, 0.0, 1.0) : 0;
        return std::hypot(at.x - (from.x + along.x * share), at.y - (from.y + along.y * share));
    };
    const auto toBox = [&](engine::Vec2 at) {
        return std::hypot(std::max({0.0, box.x - at.x, at.x - box.right()}),
                          std::max({0.0, box.y - at.y, at.y - box.top()}));
    };
    // Two shapes that do not meet are nearest at a corner of one against a side of the other.
    double nearest = std::numeric_limits<double>::infinity();
    for (std::size_t side = 0; side < points.size(); ++side) {
        nearest = std::min(nearest, toBox(points[side]));
        for (const engine::Vec2 corner : corners)
            nearest = std::min(nearest, toSegment(corner, points[side], points[(side + 1) % points.size()]));
    }
    return nearest;
}

double nearestDiamondApart(const std::vector<engine::Rect>& buttons, const engine::Rect& box) {
    double nearest = std::numeric_limits<double>::infinity();
    for (const engine::Rect& button : buttons) nearest = std::min(nearest, diamondApart(button, box));
    return nearest;
}

double leftmostOf(const std::vector<engine::Rect>& boxes) {
    double left = std::numeric_limits<double>::infinity();
    for (const engine::Rect& box : boxes) left = std::min(left, box.x);
    return left;
}

double rightmostOf(const std::vector<engine::Rect>& boxes) {
    double right = -std::numeric_limits<double>::infinity();
    for (const engine::Rect& box : boxes) right = std::max(right, box.right());
    return right;
}

/// The map objects that buttons at these places would lie over once the map has slid under them.
std::vector<engine::Rect> objectsUnder(const std::vector<engine::Rect>& buttons, const Figures& figures,
                                       bool buildingsToo = false) {
    double right = -std::numeric_limits<double>::infinity();
    for (const engine::Rect& button : buttons) right = std::max(right, button.right());
    const engine::Vec2 slide = slideFor(figures, leftmostOf(buttons), right, topmostOf(buttons));
    std::vector<engine::Rect> under;
    std::vector<engine::Rect> all = figures.objects;
    all.insert(all.end(), figures.loot.begin(), figures.loot.end());
    if (buildingsToo) all.insert(all.end(), figures.buildings.begin(), figures.buildings.end());
    for (const engine::Rect& object : all) {
        const engine::Rect slid{object.x + slide.x, object.y + slide.y, object.width, object.height};
        if (std::ranges::any_of(buttons, [&](const engine::Rect& button) { return diamondMeets(button, slid); }))
            under.push_back(slid);
    }
    return under;
}

/// Whether a button at these places would still stand over a figure once the map has slid under it.
bool hidesAFigure(const std::vector<engine::Rect>& buttons, const Figures& figures) {
    double left = std::numeric_limits<double>::infinity();
    double right = -left;
    for (const engine::Rect& button : buttons) {
        left = std::min(left, button.x);
        right = std::max(right, button.right());
    }
    const engine::Vec2 slide = slideFor(figures, left, right, topmostOf(buttons));
    for (const Figure& figure : figures.party) {
        if (!figures.wholePictures || !figure.drawn) continue;
        const engine::Rect slid{figure.drawn->x + slide.x, figure.drawn->y + slide.y, figure.drawn->width,
                                figure.drawn->height};
        if (std::ranges::any_of(buttons, [&](const engine::Rect& button) { return diamondMeets(button, slid); }))
            return true;
    }
    std::vector<engine::Vec2> all;
    for (const Figure& figure : figures.party) all.push_back(figure.feet);
    if (figures.unit) all.push_back(figures.unit->feet);
    return std::ranges::any_of(all, [&](engine::Vec2 figure) {
        const engine::Vec2 slid = figure + slide;
        return std::ranges::any_of(buttons, [&](const engine::Rect& button) { return button.contains(slid); });
    });
}

/// How far the diamond that fills `button` must move left so that `gap` stays between it and `part`; 0 when it is
/// clear already. The buttons are drawn and touched as diamonds, so their corners may reach beside a part that their
/// boxes would cover.
double diamondShiftLeft(const engine::Rect& button, const engine::Rect& part, double gap) {
    const double halfWidth = button.width / 2 + gap;
    const double halfHeight = button.height / 2 + gap;
    if (halfWidth <= 0 || halfHeight <= 0) return 0;
    const engine::Vec2 centre = button.center();
    const double nearestY = std::clamp(centre.y, part.y, part.top());
    const double rise = std::abs(nearestY - centre.y) / halfHeight;
    if (rise >= 1) return 0;
    // At the height nearest the part the diamond reaches this far either side of its centre.
    const double reach = halfWidth * (1 - rise);
    if (centre.x - reach >= part.right()) return 0;
    return std::max(0.0, centre.x + reach - part.x);
}

/// How far the diamond that fills `button` must move down so that `gap` stays between it and `part` above it.
double diamondShiftDown(const engine::Rect& button, const engine::Rect& part, double gap) {
    const double halfWidth = button.width / 2 + gap;
    const double halfHeight = button.height / 2 + gap;
    if (halfWidth <= 0 || halfHeight <= 0) return 0;
    const engine::Vec2 centre = button.center();
    const double nearestX = std::clamp(centre.x, part.x, part.right());
    const double aside = std::abs(nearestX - centre.x) / halfWidth;
    if (aside >= 1) return 0;
    return std::max(0.0, centre.y + halfHeight * (1 - aside) - part.y);
}

/// How far the diamonds that fill `buttons` must move left to keep `gap` from every part.
double shiftLeftOf(const std::vector<engine::Rect>& buttons, const std::vector<engine::Rect>& parts, double gap) {
    double shift = 0;
    for (const engine::Rect& button : buttons) {
        for (const engine::Rect& part : parts) shift = std::max(shift, diamondShiftLeft(button, part, gap));
    }
    return shift;
}

std::vector<engine::Rect> moved(std::vector<engine::Rect> boxes, double slide, double drop) {
    for (engine::Rect& box : boxes) {
        box.x -= slide;
        box.y -= drop;
    }
    return boxes;
}

/// How far the buttons must drop to pass `gap` under each part along the top that stands over them: one choice for
/// each part, besides not dropping at all.
std::vector<double> dropsUnder(const std::vector<engine::Rect>& buttons, const std::vector<engine::Rect>& top,
                               double gap) {
    std::vector<double> drops{0};
    for (const engine::Rect& part : top) {
        double drop = 0;
        for (const engine::Rect& button : buttons) {
            if (button.x < part.right() && part.x < button.right())
                drop = std::max(drop, diamondShiftDown(button, part, gap));
        }
        if (drop > 0) drops.push_back(drop);
    }
    std::ranges::sort(drops);
    drops.erase(std::ranges::unique(drops).begin(), drops.end());
    return drops;
}

/// A place for the ring: how far left and down of its own it stands.
struct RingPlace {
    double slide = 0;
    double drop = 0;
    bool isClear = false;
    /// How far the map slides under it at least, as `Figures::shove`.
    engine::Vec2 shove;
};

/// Dropped by `drop` and slid left by `from`, the ring moves on left past each part that it comes within `gap` of until
/// it meets none, or until going on would take a button out of the view: then it has no clear place there.
RingPlace slideClear(const std::vector<engine::Rect>& buttons, const std::vector<engine::Rect>& parts, double drop,
                     double gap, double from = 0) {
    double leftmost = std::numeric_limits<double>::infinity();
    double lowest = leftmost;
    for (const engine::Rect& button : buttons) {
        leftmost = std::min(leftmost, button.x);
        lowest = std::min(lowest, button.y);
    }
    RingPlace place{.slide = from, .drop = drop};
    if (lowest - drop < kClearGap || leftmost - from < kClearGap) return place;
    // Each step clears at least one more part, so there are no more steps than parts.
    for (std::size_t step = 0; step <= parts.size(); ++step) {
        const double shift = shiftLeftOf(moved(buttons, place.slide, drop), parts, gap);
        if (shift <= 0) {
            place.isClear = true;
            return place;
        }
        place.slide += shift;
        if (leftmost - place.slide < kClearGap) return place;
    }
    return place;
}

/// Up, above the map's objects that the ring's own place would cover, where the view has room above them: a place
/// whose drop is below 0.
std::optional<RingPlace> riseAbove(const std::vector<engine::Rect>& buttons, const std::vector<engine::Rect>& parts,
                                   const Figures& figures, double gap) {
    const std::vector<engine::Rect> under = objectsUnder(buttons, figures, true);
    if (under.empty()) return std::nullopt;
    double lowest = std::numeric_limits<double>::infinity();
    double highest = -lowest;
    for (const engine::Rect& button : buttons) {
        lowest = std::min(lowest, button.y);
        highest = std::max(highest, button.top());
    }
    double objectsTop = -std::numeric_limits<double>::infinity();
    for (const engine::Rect& object : under) objectsTop = std::max(objectsTop, object.top());
    const double rise = objectsTop + gap - lowest;
    if (rise <= 0 || highest + rise > engine::Director::viewSize().height - kClearGap) return std::nullopt;
    // Straight up only: a ring that must also slide left past the HUD would have the map slide under it.
    const RingPlace place = slideClear(buttons, parts, -rise, gap);
    const std::vector<engine::Rect> placed = moved(buttons, place.slide, place.drop);
    if (!place.isClear || place.slide > 0 || !objectsUnder(placed, figures, true).empty() ||
        hidesAFigure(placed, figures))
        return std::nullopt;
    return place;
}

/// How far `part`, under the diamond that fills `button`, must go down so that `gap` stays between them; 0 when it is
/// clear already.
double diamondPassBelow(const engine::Rect& button, const engine::Rect& part, double gap) {
    const double halfWidth = button.width / 2 + gap;
    const double halfHeight = button.height / 2 + gap;
    if (halfWidth <= 0 || halfHeight <= 0) return 0;
    const engine::Vec2 centre = button.center();
    const double nearestX = std::clamp(centre.x, part.x, part.right());
    const double aside = std::abs(nearestX - centre.x) / halfWidth;
    if (aside >= 1) return 0;
    return std::max(0.0, part.top() - (centre.y - halfHeight * (1 - aside)));
}

/// How far `part`, under the diamond that fills `button`, must go left so that `gap` stays between them.
double diamondPassLeft(const engine::Rect& button, const engine::Rect& part, double gap) {
    const double halfWidth = button.width / 2 + gap;
    const double halfHeight = button.height / 2 + gap;
    if (halfWidth <= 0 || halfHeight <= 0) return 0;
    const engine::Vec2 centre = button.center();
    const double nearestY = std::clamp(centre.y, part.y, part.top());
    const double rise = std::abs(nearestY - centre.y) / halfHeight;
    if (rise >= 1) return 0;
    return std::max(0.0, part.right() - (centre.x - halfWidth * (1 - rise)));
}

/// A few objects at most come under a ring as it moves on past them, or as the map slides under it.
constexpr int kMostObjectsPassed = 4;

/// Where buttons at these places lie over the map's objects in sight or the camp's small buildings, the least slide of
/// the map under them, straight down or straight left beyond what the party asks, that takes all of those from under
/// them with a gap: nothing where each way takes the map further down than it may go, one of the party or of those
/// objects under the HUD or out of the view, or leaves a figure under a button.
std::optional<engine::Vec2> shoveUnder(const std::vector<engine::Rect>& buttons, const Figures& figures) {
    const double left = leftmostOf(buttons);
    const double right = rightmostOf(buttons);
    const double top = topmostOf(buttons);
    const engine::Vec2 asked = slideFor(figures, left, right, top);
    const std::vector<engine::Rect> covered = objectsUnder(buttons, figures, true);
    const engine::Size view = engine::Director::viewSize();
    std::optional<engine::Vec2> best;
    double shortest = std::numeric_limits<double>::infinity();
    for (const bool down : {true, false}) {
        Figures shoved = figures;
        bool clear = false;
        for (int step = 0; step <= kMostObjectsPassed && !clear; ++step) {
            const std::vector<engine::Rect> under = objectsUnder(buttons, shoved, true);
            clear = under.empty();
            double further = 0;
            for (const engine::Rect& object : under) {
                for (const engine::Rect& button : buttons) {
                    if (!diamondMeets(button, object)) continue;
                    further = std::max(further, down ? diamondPassBelow(button, object, kClearGap)
                                                     : diamondPassLeft(button, object, kClearGap));
                }
            }
            const engine::Vec2 now = slideFor(shoved, left, right, top);
            (down ? shoved.shove.y : shoved.shove.x) = (down ? now.y : now.x) - further;
        }
        const engine::Vec2 slide = slideFor(shoved, left, right, top);
        const engine::Vec2 by = slide - asked;
        const bool objectsInSight = std::ranges::all_of(covered, [&](const engine::Rect& object) {
            const engine::Rect box{object.x + by.x, object.y + by.y, object.width, object.height};
            return box.x >= 0 && box.y >= 0 && box.right() <= view.width && box.top() <= view.height &&
                   std::ranges::none_of(figures.hud, [&](const engine::Rect& part) { return overlaps(box, part); });
        });
        if (!clear || -slide.y > kMostDrop || !objectsInSight || !partyClearOfHud(shoved, slide) ||
            hidesAFigure(buttons, shoved))
            continue;
        if (std::abs(by.x) + std::abs(by.y) < shortest) {
            shortest = std::abs(by.x) + std::abs(by.y);
            best = shoved.shove;
        }
    }
    return best;
}

/// Whether the buttons at that place would lie over a map object in sight or a small building of the camp.
bool coversAnObject(const std::vector<engine::Rect>& buttons, const RingPlace& place, const Figures& figures) {
    return !objectsUnder(moved(buttons, place.slide, place.drop), figures, true).empty();
}

/// Of the places `gap` clear of `parts` that hide no figure, the nearest to the ring's own, if there is any. With
/// `objectsToo` a place may not lie over a map object in sight either: where one lies under the buttons, the ring goes
/// on left of it, a few objects at most. Where that leaves only a place over a small building of the camp with no room
/// above it, the map slides under the place until what it covers has passed from under it, where it can: in a run the
/// camera alone moves the map.
std::optional<RingPlace> bestPlace(const std::vector<engine::Rect>& buttons, const std::vector<engine::Rect>& top,
                                   const std::vector<engine::Rect>& parts, const Figures& figures, double gap,
                                   bool objectsToo) {
    std::optional<RingPlace> best;
    for (const double drop : dropsUnder(buttons, top, gap)) {
        RingPlace place = slideClear(buttons, parts, drop, gap);
        for (int passed = 0; place.isClear && objectsToo && passed <= kMostObjectsPassed; ++passed) {
            const std::vector<engine::Rect> placed = moved(buttons, place.slide, place.drop);
            const std::vector<engine::Rect> under = objectsUnder(placed, figures);
            if (under.empty()) break;
            if (passed == kMostObjectsPassed) {
                place.isClear = false;
                break;
            }
            // Far enough left that no button's box reaches the objects' leftmost side.
            double right = -std::numeric_limits<double>::infinity();
            for (const engine::Rect& button : placed) right = std::max(right, button.right());
            place = slideClear(buttons, parts, drop, gap, place.slide + right - leftmostOf(under) + gap);
        }
        if (!place.isClear || hidesAFigure(moved(buttons, place.slide, place.drop), figures)) continue;
        if (!best || place.slide + place.drop < best->slide + best->drop) best = place;
    }
    if (objectsToo) {
        // A building under the place found gives way to a place above it; otherwise the nearer place wins.
        const bool coversABuilding = best && coversAnObject(buttons, *best, figures);
        const std::optional<RingPlace> above = riseAbove(buttons, parts, figures, gap);
        if (above && (!best || coversABuilding || above->slide - above->drop < best->slide + best->drop)) {
            best = above;
        } else if (coversABuilding) {
            if (const std::optional<engine::Vec2> shove = shoveUnder(moved(buttons, best->slide, best->drop), figures))
                best->shove = *shove;
        }
    }
    return best;
}

/// How much further left than `place` the ring of one of a run's objects may stand, toward what it acts on: the place
/// nearest to it, a step at a time on the way, that leaves the HUD `gap` clear, lies over no map object in sight (it
/// may pass over one on the way), keeps off the party's whole pictures and asks the map to slide no further than the
/// place did. It goes no further than beside the object's picture.
double slideTowardItsObject(const std::vector<engine::Rect>& buttons, const RingPlace& place,
                            const std::vector<engine::Rect>& parts, Figures figures, const engine::Rect& object,
                            double gap) {
    constexpr double kStep = 8;
    // The view may still ease on a little after the ring has taken its place, carrying the map with it: the ring keeps
    // that much further off the pictures beside it than where it has to stand.
    constexpr double kDrift = 30;
    figures.wholePictures = true;
    const auto grow = [](engine::Rect& box) {
        box = {box.x - kDrift, box.y - kDrift, box.width + 2 * kDrift, box.height + 2 * kDrift};
    };
    std::ranges::for_each(figures.objects, grow);
    for (Figure& figure : figures.party) {
        if (figure.drawn) grow(*figure.drawn);
    }
    const std::vector<engine::Rect> placed = moved(buttons, place.slide, place.drop);
    const engine::Vec2 asked = slideFor(figures, leftmostOf(placed), rightmostOf(placed), topmostOf(placed));
    const double furthest = leftmostOf(placed) - (object.right() + asked.x) - gap - kDrift;
    double slide = place.slide;
    for (double extra = kStep; extra <= furthest; extra += kStep) {
        const std::vector<engine::Rect> at = moved(buttons, place.slide + extra, place.drop);
        if (leftmostOf(at) < kClearGap || shiftLeftOf(at, parts, gap) > 0 ||
            slideFor(figures, leftmostOf(at), rightmostOf(at), topmostOf(at)) != asked ||
            !objectsUnder(at, figures).empty() || hidesAFigure(at, figures))
            continue;
        slide = place.slide + extra;
    }
    return slide;
}

/// A box on the screen as it stands without the rings' slide of the map.
engine::Rect unslidOf(const engine::Rect& box) {
    const engine::Vec2 shift = currentShift();
    return {box.x - shift.x, box.y - shift.y, box.width, box.height};
}

/// The pictures of the other buildings in sight, without the rings' slide of the map, however wide.
std::vector<engine::Rect> buildingsBut(const Npc& own) {
    std::vector<engine::Rect> found;
    for (const Ref<Npc>& other : Npc::all()) {
        if (other.get() == &own || !other->data.isSet("building") || !other->isVisible() || !other->getParent())
            continue;
        if (const std::optional<engine::Rect> drawn = other->figureOnScreen(0)) found.push_back(unslidOf(*drawn));
    }
    return found;
}

/// How far apart two boxes stand, across the gap between their nearest sides and corners: 0 where they meet.
double apart(const engine::Rect& one, const engine::Rect& other) {
    const double across = std::max({0.0, one.x - other.right(), other.x - one.right()});
    const double upDown = std::max({0.0, one.y - other.top(), other.y - one.top()});
    return std::hypot(across, upDown);
}

double nearestApart(const std::vector<engine::Rect>& buttons, const engine::Rect& box) {
    double nearest = std::numeric_limits<double>::infinity();
    for (const engine::Rect& button : buttons) nearest = std::min(nearest, apart(button, box));
    return nearest;
}

/// A ring's nearest button may stand this far from what it acts on and still be beside it: a figure's width.
constexpr double kBesideIt = 100;
/// The ring of a chest, a vein or a shrine of a run stands with its nearest diamond this near it where it may, across
/// the gap between them: it points at what it acts on. One a figure's width off by its box stood 90 to 190 px from a
/// chest to the eye, the diamond's point and the chest's empty corners between them.
constexpr double kPointsAtItsObject = 16;

/// The margin that the view may still ease on by after a ring has taken its place, carrying the map with it.
constexpr double kDrift = 30;

engine::Rect grownBy(const engine::Rect& box, double margin) {
    return {box.x - margin, box.y - margin, box.width + 2 * margin, box.height + 2 * margin};
}

/// A place for the ring's buttons, how near it leaves them to what they act on, and how far it is from their own.
struct NearPlace {
    double apart;
    double moved;
    RingPlace place;
};

/// The steps from `from` to `to`, and those of `edges` between them, in order.
std::vector<double> stepsWith(double from, double to, double step, std::vector<double> edges) {
    for (double at = from; at <= to; at += step) edges.push_back(at);
    std::erase_if(edges, [&](double at) { return at < from || at > to; });
    std::ranges::sort(edges);
    const auto [first, last] = std::ranges::unique(edges);
    edges.erase(first, last);
    return edges;
}

/// The places of the ring at `place`, its box moved in steps over the view, that bring its nearest button within a
/// figure's width of `target`: the nearest first, by the buttons' boxes or, `byDiamond`, by the diamonds that fill
/// them, and of those at the same distance the one the least moved. Besides the steps it tries the box just beside
/// each of `edges`, on each of its sides: the room between the party and a strip of the HUD may be narrower than a
/// step, and the nearest place clear lies there.
std::vector<NearPlace> placesNear(const std::vector<engine::Rect>& buttons, const RingPlace& place,
                                  const engine::Rect& target, bool byDiamond, const std::vector<engine::Rect>& edges) {
    constexpr double kStep = 8;
    constexpr double kBesideAnEdge = 0.5;
    // Beyond this the place would be no nearer than a figure's width and the drift.
    constexpr double kReach = kBesideIt + kDrift;
    const std::vector<engine::Rect> placed = moved(buttons, place.slide, place.drop);
    double lowest = std::numeric_limits<double>::infinity();
    double highest = -lowest;
    for (const engine::Rect& box : placed) {
        lowest = std::min(lowest, box.y);
        highest = std::max(highest, box.top());
    }
    const double left = leftmostOf(placed);
    const double width = rightmostOf(placed) - left;
    const double height = highest - lowest;
    std::vector<double> besideX;
    std::vector<double> besideY;
    for (const engine::Rect& edge : edges) {
        besideX.insert(besideX.end(), {edge.x - width - kBesideAnEdge, edge.right() + kBesideAnEdge});
        besideY.insert(besideY.end(), {edge.y - height - kBesideAnEdge, edge.top() + kBesideAnEdge});
    }
    const engine::Size view = engine::Director::viewSize();
    std::vector<NearPlace> found;
    for (const double x : stepsWith(target.x - width - kReach, target.right() + kReach, kStep, besideX)) {
        if (x < kClearGap || x + width > view.width - kClearGap) continue;
        for (const double y : stepsWith(target.y - height - kReach, target.top() + kReach, kStep, besideY)) {
            if (y < kClearGap || y + height > view.height - kClearGap) continue;
            const RingPlace at{.slide = place.slide + left - x, .drop = place.drop + lowest - y};
            const std::vector<engine::Rect> there = moved(buttons, at.slide, at.drop);
            if (nearestApart(there, target) > kBesideIt) continue;
            const double near = byDiamond ? nearestDiamondApart(there, target) : nearestApart(there, target);
            found.push_back({near, std::hypot(at.slide - place.slide, at.drop - place.drop), at});
        }
    }
    std::ranges::stable_sort(found, [](const NearPlace& one, const NearPlace& other) {
        return one.apart != other.apart ? one.apart < other.apart : one.moved < other.moved;
    });
    return found;
}

/// Of the boxes of a ring's buttons followed by their bubbles: all are diamonds.
constexpr std::size_t kAllDiamonds = std::numeric_limits<std::size_t>::max();

/// Whether the first `diamonds` of `boxes`, the diamonds of the buttons, and the rest, the bubbles beside them by their
/// boxes, keep `gap` from every one of `parts`. A bubble is drawn as its box: met as the diamond that fills it, its
/// corners lay over the goal's chip where the build cost was placed.
bool keepsClearOf(const std::vector<engine::Rect>& boxes, const std::vector<engine::Rect>& parts, double gap,
                  std::size_t diamonds) {
    const std::size_t split = std::min(diamonds, boxes.size());
    const std::vector<engine::Rect> buttons(boxes.begin(), boxes.begin() + static_cast<std::ptrdiff_t>(split));
    if (shiftLeftOf(buttons, parts, gap) > 0) return false;
    return std::none_of(boxes.begin() + static_cast<std::ptrdiff_t>(split), boxes.end(), [&](const engine::Rect& box) {
        return std::ranges::any_of(parts, [&](const engine::Rect& part) { return overlaps(grownBy(box, gap), part); });
    });
}

/// What a ring beside its object keeps off, with the map held at the slide `asked`: the party and what stands beside it
/// keep their places on the screen, and the ring keeps off them wherever it stands, left of them too.
struct KeptOff {
    std::vector<engine::Rect> pictures;
    std::vector<engine::Vec2> feet;
    engine::Vec2 asked;

    /// The first `diamonds` of `buttons` are diamonds; the rest, the bubbles beside them, are met by their boxes.
    bool isMetBy(const std::vector<engine::Rect>& buttons, std::size_t diamonds = kAllDiamonds) const {
        const auto meets = [&](const engine::Rect& box) {
            const engine::Rect slid{box.x + asked.x, box.y + asked.y, box.width, box.height};
            return std::ranges::any_of(std::views::iota(std::size_t{0}, buttons.size()), [&](std::size_t index) {
                return index < diamonds ? diamondMeets(buttons[index], slid) : overlaps(buttons[index], slid);
            });
        };
        const auto stands = [&](engine::Vec2 point) {
            return std::ranges::any_of(buttons,
                                       [&](const engine::Rect& button) { return button.contains(point + asked); });
        };
        return std::ranges::any_of(pictures, meets) || std::ranges::any_of(feet, stands);
    }
};

/// A place beside a ring's object, and the slide of the map that the ring holds there, whatever side of the party it
/// stands on.
struct Beside {
    RingPlace place;
    engine::Vec2 mapSlide;
    /// How far each shown button moves on from there on its own, on the screen, towards the object it is for.
    std::vector<engine::Vec2> ownSteps;
};

/// The least gap between the diamonds that fill two boxes of one size, across their facing edges.
double diamondsGap(const engine::Rect& one, const engine::Rect& other) {
    const engine::Vec2 from = one.center();
    const engine::Vec2 to = other.center();
    const double across = std::abs(to.x - from.x) / (one.width / 2) + std::abs(to.y - from.y) / (one.height / 2);
    return (across - 2) * std::min(one.width, one.height) / 2 / std::sqrt(2.0);
}

/// How far the furthest of the buttons at `at` stands from the object it is for (`owns`, without the map's slide
/// `asked`), by their diamonds.
double furthestFromOwn(const std::vector<engine::Rect>& at, const std::vector<std::optional<engine::Rect>>& owns,
                       engine::Vec2 asked) {
    double furthest = 0;
    for (std::size_t index = 0; index < at.size() && index < owns.size(); ++index) {
        if (!owns[index]) continue;
        const engine::Rect own{owns[index]->x + asked.x, owns[index]->y + asked.y, owns[index]->width,
                               owns[index]->height};
        furthest = std::max(furthest, diamondApart(at[index], own));
    }
    return furthest;
}

/// What a ring beside `object` keeps off, the map held at the slide `asked`: the party, the posted characters and the
/// unit by their feet, the party's pictures, the map's other objects and `avoided` with the drift, the loot and the
/// object itself with the drift or, for a ring that points at it, with `gap` alone. The objects that stand within
/// `object`, where it holds several that stand together, count as the object.
KeptOff keptBeside(const Figures& figures, const engine::Rect& object, const std::vector<engine::Rect>& avoided,
                   double gap, bool pointsAt, engine::Vec2 asked) {
    KeptOff kept{.feet = figures.posted, .asked = asked};
    const auto isWithin = [&](const engine::Rect& box) {
        return box.x >= object.x && box.y >= object.y && box.right() <= object.right() && box.top() <= object.top();
    };
    for (const engine::Rect& box : figures.objects) {
        if (!pointsAt || !isWithin(box)) kept.pictures.push_back(grownBy(box, kDrift));
    }
    for (const engine::Rect& box : figures.loot) kept.pictures.push_back(grownBy(box, pointsAt ? gap : kDrift));
    for (const engine::Rect& box : avoided) kept.pictures.push_back(grownBy(box, kDrift));
    kept.pictures.push_back(grownBy(object, pointsAt ? gap : kDrift));
    for (const Figure& figure : figures.party) {
        if (figure.drawn) kept.pictures.push_back(grownBy(*figure.drawn, kDrift));
        kept.feet.push_back(figure.feet);
    }
    if (figures.unit) kept.feet.push_back(figures.unit->feet);
    return kept;
}

/// Whether more than one of a ring's buttons is for an object of its own.
bool eachHasItsOwn(const std::vector<std::optional<engine::Rect>>& owns) {
    return std::ranges::count_if(owns, [](const auto& own) { return own.has_value(); }) > 1;
}

/// The middle of a box, as a box of no size.
engine::Rect middleOf(const engine::Rect& box) {
    return {box.center().x, box.center().y, 0, 0};
}

/// Whether two buttons' diamonds come nearer than the gap of the rings' lattice: neighbours across stand 132 px apart
/// between their middles for diamonds 122 px wide.
bool crowds(const engine::Rect& box, const engine::Rect& other) {
    const double latticeGap = (132.0 - 122.0) / std::sqrt(2.0) * box.width / 122;
    return diamondsGap(box, other) < latticeGap;
}

/// A clear place of a button by its own object, how near the object its diamond stands there, and that with how far
/// the button moves to it.
struct OwnSpot {
    engine::Rect box;
    double apart;
    double weight;
};

/// The clear places of button `index` of `buttons` about its object (`targets`, on the screen): whole in the view,
/// the HUD's `parts` kept `gap` clear, off what `kept` keeps off and off the buttons that keep the ring's place (those
/// for no object, and bubbles), its middle and its diamond nearer its own object than any other of `targets` is; the
/// nearest first and, of places as near, the least moved.
std::vector<OwnSpot> spotsByOwn(const std::vector<engine::Rect>& buttons,
                                const std::vector<std::optional<engine::Rect>>& targets, std::size_t index,
                                const std::vector<engine::Rect>& parts, const KeptOff& kept, double gap) {
    constexpr double kStep = 8;
    // Of two places, the one moved less goes where they stand this near alike.
    constexpr double kMovedWeight = 1e-3;
    // Within a figure's width and the drift of its object, across and up and down.
    constexpr double kReach = kBesideIt + kDrift;
    const engine::Size view = engine::Director::viewSize();
    const engine::Rect own = *targets[index];
    const engine::Rect from = buttons[index];
    const auto others = std::views::iota(std::size_t{0}, targets.size());
    std::vector<OwnSpot> spots;
    for (double x = own.x - from.width - kReach; x <= own.right() + kReach; x += kStep) {
        for (double y = own.y - from.height - kReach; y <= own.top() + kReach; y += kStep) {
            const engine::Rect box{x, y, from.width, from.height};
            if (box.x < kClearGap || box.y < kClearGap || box.right() > view.width - kClearGap ||
                box.top() > view.height - kClearGap)
                continue;
            const bool crowdsAFixedOne =
                std::ranges::any_of(std::views::iota(std::size_t{0}, buttons.size()), [&](std::size_t other) {
                    return (other >= targets.size() || !targets[other]) && crowds(box, buttons[other]);
                });
            if (crowdsAFixedOne || kept.isMetBy({box}) || shiftLeftOf({box}, parts, gap) > 0) continue;
            const double ownApart = apart(middleOf(box), own);
            const double apartThere = diamondApart(box, own);
            const bool readsAsAnothers = std::ranges::any_of(others, [&](std::size_t other) {
                return other != index && targets[other] &&
                       (apart(middleOf(box), *targets[other]) <= ownApart ||
                        diamondApart(box, *targets[other]) < apartThere);
            });
            if (!readsAsAnothers)
                spots.push_back({box, apartThere, apartThere + kMovedWeight * std::hypot(x - from.x, y - from.y)});
        }
    }
    std::ranges::sort(spots, {}, &OwnSpot::weight);
    return spots;
}

/// Where `buttons` stand once each has taken one of its `spots` by its object (`targets`, on the screen), one after
/// another in each order, each the nearest left to it: its diamond off those placed before by the gap of the rings'
/// lattice, and its middle nearer its own object, and further from each other's, than theirs. The order that leaves
/// fewest without a place goes, then the one that leaves the furthest of them nearest. One with no place left keeps the
/// ring's, and those after it keep off it.
std::vector<engine::Rect> inTheBestOrder(const std::vector<engine::Rect>& buttons,
                                         const std::vector<std::optional<engine::Rect>>& targets,
                                         const std::vector<std::vector<OwnSpot>>& spots) {
    // What one button's middle keeps from another's object beyond its own button's.
    constexpr double kNearer = 1;
    std::vector<std::size_t> order;
    for (std::size_t index = 0; index < targets.size(); ++index) {
        if (targets[index]) order.push_back(index);
    }
    const auto eachNearerItsOwn = [&](const engine::Rect& one, std::size_t oneIndex, const engine::Rect& other,
                                      std::size_t otherIndex) {
        const engine::Rect& oneOwn = *targets[oneIndex];
        const engine::Rect& otherOwn = *targets[otherIndex];
        return apart(middleOf(other), oneOwn) >= apart(middleOf(one), oneOwn) + kNearer &&
               apart(middleOf(one), otherOwn) >= apart(middleOf(other), otherOwn) + kNearer;
    };
    struct Outcome {
        std::vector<engine::Rect> at;
        std::size_t unplaced = 0;
        double furthest = 0;
        double sum = 0;
    };
    const auto isBetter = [](const Outcome& one, const Outcome& other) {
        if (one.unplaced != other.unplaced) return one.unplaced < other.unplaced;
        if (std::abs(one.furthest - other.furthest) > kNearer) return one.furthest < other.furthest;
        return one.sum < other.sum - kNearer;
    };
    std::optional<Outcome> best;
    do {
        Outcome outcome{.at = buttons};
        std::vector<std::size_t> placed;
        for (const std::size_t index : order) {
            const auto found = std::ranges::find_if(spots[index], [&](const OwnSpot& spot) {
                return std::ranges::none_of(placed, [&](std::size_t other) {
                    return crowds(spot.box, outcome.at[other]) ||
                           !eachNearerItsOwn(spot.box, index, outcome.at[other], other);
                });
            });
            placed.push_back(index);
            if (found == spots[index].end()) {
                ++outcome.unplaced;
                continue;
            }
            outcome.at[index] = found->box;
            outcome.furthest = std::max(outcome.furthest, found->apart);
            outcome.sum += found->apart;
        }
        if (!best || isBetter(outcome, *best)) best = std::move(outcome);
    } while (std::ranges::next_permutation(order).found);
    return best ? best->at : buttons;
}

/// How far each of `buttons` moves on its own, on the screen, to stand nearest the object it is for (`owns`, without
/// the map's slide `asked`), each at a clear place about its own object (`spotsByOwn`), however far the ring's own
/// place left it, off what a ring beside its own object keeps off (the party, the other objects with the drift, its
/// own with `gap`, and `avoided`), and off the others as `inTheBestOrder` places them. Where the party stood on the
/// warding stone, the ring's places, matched only by their directions, left its button 150 px off, past the party's
/// heads, and the chest's Open nearer the stone.
std::vector<engine::Vec2> stepsToOwn(const std::vector<engine::Rect>& buttons,
                                     const std::vector<std::optional<engine::Rect>>& owns, engine::Vec2 asked,
                                     const std::vector<engine::Rect>& parts, const Figures& figures,
                                     const std::vector<engine::Rect>& avoided, double gap) {
    const std::size_t count = std::min(buttons.size(), owns.size());
    std::vector<std::optional<engine::Rect>> targets(count);
    for (std::size_t index = 0; index < count; ++index) {
        if (owns[index])
            targets[index] = {owns[index]->x + asked.x, owns[index]->y + asked.y, owns[index]->width,
                              owns[index]->height};
    }
    std::vector<std::vector<OwnSpot>> spots(count);
    for (std::size_t index = 0; index < count; ++index) {
        if (targets[index])
            spots[index] = spotsByOwn(buttons, targets, index, parts,
                                      keptBeside(figures, *owns[index], avoided, gap, true, asked), gap);
    }
    const std::vector<engine::Rect> at = inTheBestOrder(buttons, targets, spots);
    std::vector<engine::Vec2> steps(buttons.size());
    for (std::size_t index = 0; index < count; ++index)
        steps[index] = {at[index].x - buttons[index].x, at[index].y - buttons[index].y};
    return steps;
}

/// How far the buttons at `at` stand from `object`, the map held at the slide `asked`: by their boxes, or by their
/// diamonds for a ring that points at its object, and where each button is for an object of its own (`owns`), by the
/// furthest of them from its own.
double besideApart(const std::vector<engine::Rect>& at, const engine::Rect& object, bool pointsAt,
                   const std::vector<std::optional<engine::Rect>>& owns, engine::Vec2 asked) {
    const engine::Rect target{object.x + asked.x, object.y + asked.y, object.width, object.height};
    const bool eachOwn = std::ranges::count_if(owns, [](const auto& own) { return own.has_value(); }) > 1;
    if (!eachOwn || !pointsAt) return pointsAt ? nearestDiamondApart(at, target) : nearestApart(at, target);
    return furthestFromOwn(at, owns, asked);
}

/// Whether the button at `at` nearest `object` stands with its middle as near another of the map's `objects` in sight,
/// the map held at the slide `asked`: a Take there, between a chest and a shrine's stone, reads as the stone's. The
/// objects that stand within `object` count as the object.
bool readsAsAnothers(const std::vector<engine::Rect>& at, const engine::Rect& object,
                     const std::vector<engine::Rect>& objects, engine::Vec2 asked) {
    const auto slid = [&](const engine::Rect& box) {
        return engine::Rect{box.x + asked.x, box.y + asked.y, box.width, box.height};
    };
    const engine::Rect target = slid(object);
    const auto nearest =
        std::ranges::min_element(at, {}, [&](const engine::Rect& button) { return diamondApart(button, target); });
    if (nearest == at.end()) return false;
    const engine::Rect middle{nearest->center().x, nearest->center().y, 0, 0};
    const double ownApart = apart(middle, target);
    return std::ranges::any_of(objects, [&](const engine::Rect& box) {
        const bool isWithin =
            box.x >= object.x && box.y >= object.y && box.right() <= object.right() && box.top() <= object.top();
        return !isWithin && apart(middle, slid(box)) <= ownApart;
    });
}

/// The nearest place beside `object` that keeps the HUD `gap` clear and keeps off what a ring beside it keeps off, the
/// map held at the slide `asked`, as `nearestBeside` looks for it; nothing where none is, or where a ring that points
/// at its object stands no nearer there than `placedApart`, as it does at its own place.
std::optional<Beside> clearBesideAt(const std::vector<engine::Rect>& buttons, const RingPlace& place,
                                    const std::vector<engine::Rect>& parts, const Figures& figures,
                                    const engine::Rect& object, const std::vector<engine::Rect>& avoided, double gap,
                                    std::optional<double> pointsAt,
                                    const std::vector<std::optional<engine::Rect>>& owns, engine::Vec2 asked,
                                    double placedApart, std::size_t diamonds) {
    const engine::Rect target{object.x + asked.x, object.y + asked.y, object.width, object.height};
    const bool eachOwn = std::ranges::count_if(owns, [](const auto& own) { return own.has_value(); }) > 1;
    const KeptOff kept = keptBeside(figures, object, avoided, gap, pointsAt.has_value(), asked);
    // A ring that points at a run's object looks for the nearest place beside the pictures that it keeps off as well.
    const bool besideEdgesToo = pointsAt && !InfoDungeon::isCampHome();
    std::vector<engine::Rect> edges;
    for (const engine::Rect& box : besideEdgesToo ? kept.pictures : std::vector<engine::Rect>{})
        edges.push_back({box.x + asked.x, box.y + asked.y, box.width, box.height});
    std::vector<NearPlace> candidates = placesNear(buttons, place, target, pointsAt.has_value(), edges);
    if (eachOwn && pointsAt) {
        for (NearPlace& candidate : candidates)
            candidate.apart =
                besideApart(moved(buttons, candidate.place.slide, candidate.place.drop), object, true, owns, asked);
        std::ranges::stable_sort(candidates, [](const NearPlace& one, const NearPlace& other) {
            return one.apart != other.apart ? one.apart < other.apart : one.moved < other.moved;
        });
    }
    for (const NearPlace& candidate : candidates) {
        const std::vector<engine::Rect> at = moved(buttons, candidate.place.slide, candidate.place.drop);
        if (!keepsClearOf(at, parts, gap, diamonds) || kept.isMetBy(at, diamonds)) continue;
        if (pointsAt && !eachOwn && readsAsAnothers(at, object, figures.objects, asked)) continue;
        // A ring that points at its object from its own place stays there, where no place nearer keeps all clear.
        if (pointsAt && candidate.apart >= placedApart && !eachOwn) return std::nullopt;
        Beside found{.place = {.slide = candidate.place.slide,
                               .drop = candidate.place.drop,
                               .isClear = true,
                               .shove = place.shove},
                     .mapSlide = asked};
        if (eachOwn && pointsAt) found.ownSteps = stepsToOwn(at, owns, asked, parts, figures, avoided, gap);
        return found;
    }
    // Where each button is for an object of its own, each still looks for a place by its own from the ring's place.
    if (eachOwn && pointsAt)
        return Beside{
            .place = place,
            .mapSlide = asked,
            .ownSteps = stepsToOwn(moved(buttons, place.slide, place.drop), owns, asked, parts, figures, avoided, gap)};
    return std::nullopt;
}

/// Where the ring at `place` stands further than a figure's width from `object` (as when another object beside it on
/// the ring's row leaves it under both), or over one of `avoided`, the place nearest the object in any direction,
/// above it, below it or on its other side: one that keeps the HUD `gap` clear, stands whole in the view, lies over no
/// other object in sight nor over `object` itself, the party's whole pictures or the feet of those the ring keeps off,
/// with the margin the view may still ease on by, the map slid as `place` asked. `avoided` are pictures it keeps off
/// besides, as the buildings of the guild's base, and so are `strangers`, from which it moves to a place beside the
/// object however near its own stands. With `pointsAt`, for what a ring acts on in a run, the ring stands
/// with its nearest diamond that near the object, or as near as it may: it keeps only `gap` off the object itself,
/// since it is placed again once the view is at rest. In the camp a place beside the object with the map where it
/// stands goes first: the slide that `place` asks takes the party from under the ring there, and would move the map
/// for nothing where the ring stands elsewhere, clear of the party as it stands.
std::optional<Beside>
nearestBeside(const std::vector<engine::Rect>& buttons, const RingPlace& place, const std::vector<engine::Rect>& parts,
              const Figures& figures, const engine::Rect& object, const std::vector<engine::Rect>& avoided, double gap,
              std::optional<double> pointsAt = {}, const std::vector<std::optional<engine::Rect>>& owns = {},
              const std::vector<engine::Rect>& strangers = {}, std::size_t diamonds = kAllDiamonds) {
    const std::vector<engine::Rect> placed = moved(buttons, place.slide, place.drop);
    if (placed.empty()) return std::nullopt;
    const engine::Vec2 asked = slideFor(figures, leftmostOf(placed), rightmostOf(placed), topmostOf(placed));
    const KeptOff others{.pictures = avoided, .asked = asked};
    const bool overStrangers = KeptOff{.pictures = strangers, .asked = asked}.isMetBy(placed, diamonds);
    // A bubble over the object hides what the ring is for, however near that brings the ring: the Veterans' hall's
    // cost lay over its site at its place across the party.
    const std::vector<engine::Rect> bubbles(
        placed.begin() + static_cast<std::ptrdiff_t>(std::min(diamonds, placed.size())), placed.end());
    const bool bubbleOverIt = KeptOff{.pictures = {object}, .asked = asked}.isMetBy(bubbles, 0);
    // Where each button is for an object of its own, the ring stands as near as the furthest of them lets it.
    const double placedApart = besideApart(placed, object, pointsAt.has_value(), owns, asked);
    // Buttons each for an object of their own look for their places by them however near the ring stands: near as a
    // whole, one of them may stand over another's object.
    const bool eachOwn = pointsAt && eachHasItsOwn(owns);
    if (placedApart <= pointsAt.value_or(kBesideIt) && !others.isMetBy(placed, diamonds) && !overStrangers &&
        !bubbleOverIt && !eachOwn)
        return std::nullopt;
    std::vector<engine::Rect> keptOff = avoided;
    keptOff.insert(keptOff.end(), strangers.begin(), strangers.end());
    // One over a stranger, or with a bubble over the object, takes a place clear of them beside the object, if
    // further from it than its own.
    const double toBeat = overStrangers || bubbleOverIt ? std::numeric_limits<double>::infinity() : placedApart;
    const auto clearAt = [&](engine::Vec2 slide) {
        return clearBesideAt(buttons, place, parts, figures, object, keptOff, gap, pointsAt, owns, slide, toBeat,
                             diamonds);
    };
    if (InfoDungeon::isCamp() && asked != engine::Vec2{}) {
        if (std::optional<Beside> unmoved = clearAt({})) return unmoved;
    }
    return clearAt(asked);
}

/// A building of the camp, as the gate or the notice board, or a character who keeps none, as the gatekeeper or a child
/// who strolls: its figure. A site where a building is still to be built is seen by the painted part of its picture,
/// the fenced ground: its figure is as tall as the building to come, and reached over the ground behind the site, where
/// the site's Build and its cost found no room beside it, or where the next site's lay.
std::optional<engine::Rect> characterOf(const Npc& character) {
    if (character.npcType != Npc::TYPE::NPC || !character.isVisible() || !character.getParent()) return std::nullopt;
    if (character.data.isSet("building0") && character.size > 1 && character.bmp) {
        const engine::Rect painted = character.bmp->getPaintedScreenBox();
        if (painted.width > 0 && painted.height > 0) return painted;
    }
    return character.figureOnScreen(0);
}

/// The figures of the camp's other characters and buildings in sight, without the rings' slide of the map: the
/// gatekeeper stands beside the gate, and the farm's field beside the farm, and a ring that stands by one keeps off the
/// others, which the player may tap next.
std::vector<engine::Rect> campFiguresBut(const Npc& own) {
    std::vector<engine::Rect> found;
    for (const Ref<Npc>& other : Npc::all()) {
        if (other.get() == &own) continue;
        if (const std::optional<engine::Rect> drawn = characterOf(*other)) found.push_back(unslidOf(*drawn));
    }
    return found;
}

/// The pictures of the other players' heroes on the map, without the rings' slide of the map.
std::vector<engine::Rect> strangersInSight() {
    std::vector<engine::Rect> found;
    for (const Ref<ClipOnMap>& clip : ClipOnMap::getUnitList({UnitType::kOnlinePlayer})) {
        const auto* const hero = dynamic_cast<const Hero*>(clip.get());
        if (!hero || !hero->getParent()) continue;
        if (const std::optional<engine::Rect> drawn = figureOf(*hero, nullptr).drawn) found.push_back(*drawn);
    }
    return found;
}

/// Where the ring of `unit` stands by it: a run's chest, vein or shrine, a building or a character of the camp, off the
/// camp's other buildings and characters, or on the guild's base, whose buildings stand close together, a building,
/// beside its own and off the others. Nothing where the unit is none of those or the place found stands by it already.
std::optional<Beside> besideItsUnit(const Ref<Unit>& unit, const std::vector<engine::Rect>& buttons, RingPlace& best,
                                    const std::vector<engine::Rect>& parts, const Figures& figures,
                                    const std::vector<std::optional<engine::Rect>>& owns, std::size_t diamonds) {
    const auto object = unit.as<Npc>();
    if (!object) return std::nullopt;
    const bool onTheBase = InfoUnion::inMap() && object->data.isSet("building");
    const std::optional<engine::Rect> drawn = onTheBase               ? object->figureOnScreen(0)
                                              : InfoDungeon::isCamp() ? characterOf(*object)
                                                                      : pointedAtOf(*object);
    if (!drawn) return std::nullopt;
    // The ring of objects that stand together, as two shrines and a chest of which one is used, stands by them all:
    // each of its buttons is for one of them.
    engine::Rect together = *drawn;
    for (const Weak<Npc>& member : onTheBase ? std::vector<Weak<Npc>>{} : object->eventsetArr) {
        const Ref<Npc> other = member.lock();
        const std::optional<engine::Rect> box = other && other != object ? mapObjectOf(*other) : std::nullopt;
        if (!box) continue;
        const double left = std::min(together.x, box->x);
        const double bottom = std::min(together.y, box->y);
        together = {left, bottom, std::max(together.right(), box->right()) - left,
                    std::max(together.top(), box->top()) - bottom};
    }
    const engine::Rect unslidBox = unslidOf(together);
    // Along its row first, as near as it may come.
    if (!onTheBase) best.slide = slideTowardItsObject(buttons, best, parts, figures, unslidBox, kClearGap);
    const std::vector<engine::Rect> others = onTheBase               ? buildingsBut(*object)
                                             : InfoDungeon::isCamp() ? campFiguresBut(*object)
                                                                     : std::vector<engine::Rect>{};
    const std::optional<double> pointsAt = onTheBase ? std::nullopt : std::optional(kPointsAtItsObject);
    // In the camp it keeps off the other players' heroes too where a place beside its unit does, and stands over them
    // where none does: the rings took no account of them, and stood over another player's party with room to spare.
    if (const std::vector<engine::Rect> strangers =
            InfoDungeon::isCamp() ? strangersInSight() : std::vector<engine::Rect>{};
        !strangers.empty()) {
        if (std::optional<Beside> clear = nearestBeside(buttons, best, parts, figures, unslidBox, others, kClearGap,
                                                        pointsAt, owns, strangers, diamonds))
            return clear;
    }
    return nearestBeside(buttons, best, parts, figures, unslidBox, others, kClearGap, pointsAt, owns, {}, diamonds);
}

/// Whether a ring of these options may stand beside its unit: any but an inner one away from the camp, and in the camp
/// only a task's ring that is its character's only one.
bool standsBesideItsUnit(const NAV_base::Options& options) {
    return InfoDungeon::isCamp() ? options.standsAlone || !options.isInner : !options.isInner;
}

/// Whether the view moves over the map: the party walks, which the view follows, or the camera glides to where it
/// stands the party, or holds on the way while a lesson's words show.
bool isViewMoving() {
    const Ref<Player> party = Player::current.lock();
    return (party && party->moving) || MapFraming::isGliding() || MapFraming::isHeldForWords();
}

double distanceOf(engine::Vec2 step) {
    return std::hypot(step.x, step.y);
}

/// Whether the view holds still on its way while a lesson's words show: neither the party nor the camera moves it.
bool isOnlyHeldForWords() {
    const Ref<Player> party = Player::current.lock();
    return MapFraming::isHeldForWords() && !(party && party->moving) && !MapFraming::isGliding();
}

/// Where two points of the current map far apart stand on the screen, without the rings' slide of the map: they move
/// as the view pans or zooms.
std::optional<std::pair<engine::Vec2, engine::Vec2>> mapOnScreen() {
    constexpr double kApart = 1000;
    const Ref<Map> map = Map::current.lock();
    if (!map) return std::nullopt;
    const engine::Vec2 shift = currentShift();
    return std::pair{map->mapToScreen(0, 0) - shift, map->mapToScreen(kApart, kApart) - shift};
}

/// Whether the map stands elsewhere on the screen than it did: the view zooms back from a fight a few frames after the
/// party and the camera have come to rest, and carries the map under a ring placed before.
bool hasMapMoved(const std::optional<std::pair<engine::Vec2, engine::Vec2>>& before,
                 const std::optional<std::pair<engine::Vec2, engine::Vec2>>& now) {
    constexpr double kStill = 0.5;
    if (!before || !now) return before.has_value() != now.has_value();
    return distanceOf(now->first - before->first) >= kStill || distanceOf(now->second - before->second) >= kStill;
}

/// Whether the box is cut by the view's edge or lies under a part of the HUD.
bool isCutOnScreen(const engine::Rect& box, const std::vector<engine::Rect>& hud) {
    const engine::Size view = engine::Director::viewSize();
    if (box.x < 0 || box.y < 0 || box.right() > view.width || box.top() > view.height) return true;
    return std::ranges::any_of(hud, [&](const engine::Rect& part) { return overlaps(box, part); });
}

/// Whether the map's slide that a ring holds leaves the picture of its own unit or of one of the party cut by the
/// view's edge or under the HUD, where without the slide it would stand clear. The party walks on beside a ring that
/// stays open, the view follows it, and the slide chosen where the ring opened comes to take the gate's arch under the
/// goal and the counters.
bool slideCutsWhatItKeeps(const Ref<Unit>& unit) {
    const engine::Vec2 shift = currentShift();
    if (shift == engine::Vec2{}) return false;
    const std::vector<engine::Rect> hud = MapHud::shownArea().parts;
    std::vector<engine::Rect> pictures;
    const auto add = [&](const Unit& figure) {
        if (figure.getParent() && figure.isShown()) {
            if (const std::optional<engine::Rect> box = figure.figureOnScreen(0)) pictures.push_back(*box);
        }
    };
    if (unit) add(*unit);
    for (const Ref<Hero>& hero : TeamManager::getTeam()) add(*hero);
    return std::ranges::any_of(pictures, [&](const engine::Rect& box) {
        return isCutOnScreen(box, hud) && !isCutOnScreen(unslidOf(box), hud);
    });
}

/// Whether one of the buttons where they stand lies over the picture of one of the party or the name plate over it.
/// A ring in the camp keeps the place it opened at while the party walks on beside it, and the party that comes to
/// stand under it, as the archer under the keeper's task, is hidden by it.
bool liesOverTheParty(const std::vector<engine::Rect>& buttons) {
    const engine::Vec2 shift = currentShift();
    return std::ranges::any_of(TeamManager::getTeam(), [&](const Ref<Hero>& hero) {
        if (!hero->getParent()) return false;
        const std::optional<engine::Rect> drawn = figureOf(*hero, hero->titleLabel.get()).drawn;
        if (!drawn) return false;
        const engine::Rect box{drawn->x + shift.x, drawn->y + shift.y, drawn->width, drawn->height};
        return std::ranges::any_of(buttons, [&](const engine::Rect& button) { return diamondMeets(button, box); });
    });
}

double quakeOf(double progress) {
    return 9 * std::pow(progress, 0.8) + 1;
}

}

NAV_base::NAV_base(Ref<Unit> unit, std::string uiName, Options options)
    : UI_base(std::move(uiName), BIG_TYPE::POP), npc(std::move(unit)), options_(options) {}

NAV_base::~NAV_base() = default;

void NAV_base::setUp() {
    MapHud::current->addChild(refOf(this), kRingDepth);
    UI_base::setUp();
    if (options_.isInner) return;
    if (registered) registered->removeFromParent();
    registered = weakOf(this);
}

void NAV_base::init() {
    for (int index = 1; const auto place = getComponentByTag<UIComponent>(fmt::format("button_{}", index)); ++index) {
        addButton(index, place);
    }
    if (options_.isInner && !options_.standsAlone) return;
    if (!options_.isInner) {
        attachQuest();
        keepClearOfHud();
        showSidePanel();
    } else {
        keepClearOfHud();
    }
    keepPartyInSight();
    runAction(action::sequence({action::delay(0), action::call([this] { stayClearOfHud(); })}));
    addEnterFrame(kStrollersOut, [this](double) { sendStrollersOut(); });
    // A ring opens as the party comes near, and the view follows the party on to where it stands, or the camera glides
    // on for a while after it has stopped, which carries the map under the buttons: a ring placed while the view moved
    // is placed again once it stands still, where the map has moved since or the ring lies over an object. A lesson's
    // words hold the view on the way, and the ring waits for the glide that goes on once they close. A ring whose
    // button a lesson's spotlight stands on, as the first shrine's, is placed again too, and the spotlight follows the
    // button. Away from the camp and the home the ring stands by its object, and the camera may look again while it is
    // open, as at a chest that a fight left: it is placed again each time the view comes to rest with its object moved.
    // There the map moving under the ring, as the view zooms back from a fight, counts as the view moving too, and a
    // view held by a lesson's words counts as at rest once the map stands still under them: the ring stands by its
    // object while the player reads them, and takes its place again once the view has glided on.
    // In the camp and the home a ring keeps its place after that, but where the party walks on beside it and the view
    // that follows it comes to rest with its unit moved on the screen, as along the storehouse's side, with the map's
    // slide that the ring holds cutting its unit or the party, as the gate's arch under the counters, or with its
    // buttons over one of the party, it takes its place again.
    placedOver_ = npc && npc->getParent() ? std::optional(unslid(*npc)) : std::nullopt;
    const bool followsTheView = !InfoDungeon::isCampHome();
    addEnterFrame(kClearOnceStill, [this, followsTheView, wasMoving = isViewMoving(), isFirstRest = isViewMoving(),
                                    mapWas = mapOnScreen()](double) mutable {
        const auto mapIs = mapOnScreen();
        const bool mapMoves = followsTheView && hasMapMoved(mapWas, mapIs);
        mapWas = mapIs;
        const bool isHeldStill = followsTheView && !mapMoves && isOnlyHeldForWords();
        if ((isViewMoving() && !isHeldStill) || mapMoves) {
            wasMoving = true;
            return;
        }
        if (!std::exchange(wasMoving, false)) return;
        const bool placesAgainOnceStill = followsTheView || std::exchange(isFirstRest, false);
        if (closed_ || !isHudShown()) return;
        const bool hasMoved = placedOver_ && npc->getParent() && distanceOf(unslid(*npc) - *placedOver_) >= 1;
        if (!placesAgainOnceStill) {
            if (hasMoved || slideCutsWhatItKeeps(npc) || liesOverTheParty(buttonBoxes())) stayClearOfHud();
            return;
        }
        if (hasMoved || coversAnObject(buttonBoxes(), {}, figuresBeside(npc, shove_))) stayClearOfHud();
    });
    // A ring built while a screen stands over the HUD, as the traveller's is under the journeys' board once a boat has
    // sailed, finds nothing to keep clear of: it moves clear once, when the HUD first shows. One built in sight of the
    // HUD stays where it stood, so that a screen opened from it and closed gives back the map as it found it.
    if (!isHudShown()) placeAgain();
}

/// On the next frame in which the HUD shows: at once where it shows, or once the screen over it has gone.
void NAV_base::placeAgain() {
    if (closed_ || buttons_.empty()) return;
    addEnterFrame(kClearOnceShown, [this](double) {
        if (!isHudShown()) return;
        removeEnterFrame(kClearOnceShown);
        stayClearOfHud();
    });
}

bool NAV_base::isHudShown() {
    const auto hud = MapHud::current.lock();
    return hud && hud->isShown();
}

/// Again, once the buttons have their places or the HUD has come back.
void NAV_base::stayClearOfHud() {
    const double before = clearShift_;
    keepClearOfHud();
    if (clearShift_ != before && sidePanel_) showSidePanel();
    keepPartyInSight();
}

void NAV_base::onExit() {
    UI_base::onExit();
    if (registered.lock() == this) registered.reset();
}

void NAV_base::onCleanup() {
    for (const auto& inner : std::exchange(additionalUI_, {})) inner->close(true);
    letGo();
    for (Button& entry : buttons_) {
        entry.onTap = {};
        entry.onTouch = {};
    }
    UI_base::onCleanup();
}

NAV_base::Button* NAV_base::find(int index) {
    return index >= 1 && index <= countButtons() ? &buttons_[index - 1] : nullptr;
}

std::string NAV_base::getButtonUI(int buttonIndex) const {
    return fmt::format("{}_button_{}", ui_title, options_.oneFace ? 1 : buttonIndex);
}

void NAV_base::addButton(int index, const Ref<UIComponent>& place) {
    // Only a place and a hit area: the face shows the button.
    place->removeLabel();
    place->setPictures(UIManager::getEmptyTexture());
    place->setCascade(true);
    place->toTouchable();
    place->addTap([this](engine::Vec2 point) { onButtonTap(point); });
    place->addTouch([this](TouchPhase event, engine::Vec2 point) {
        if (closed_) return;
        onTapGroupTouch(event, point);
        onButtonTouch(event, point);
    });
    POP_focus::setOnFocusTap(place, [self = weakOf(this), index] {
        if (self) self->onTap(index);
    });

    const auto ui = UIManager::getUI(getButtonUI(index));
    const engine::Size size = place->getContentSize();
    ui->setAnchor({0.5, 0.5});
    ui->setPosition(size.width / 2, size.height / 2);
    place->addChild(ui, kFaceDepth);
    expose(fmt::format("face[{}]", index), ui);
    resizeButtonLabel(*ui);

    const auto shadow = getComponentByTag<UIComponent>(fmt::format("shadow_{}", index));
    place->setScale(0);
    if (shadow) shadow->setScale(0);
    buttons_.push_back({.button = place, .ui = ui, .shadow = shadow});
    pop(buttons_.back(), index - 1, 1, Ease::OutBack);
}

void NAV_base::attachQuest() {
    const auto character = npc.as<Npc>();
    if (!character || character->npcType != Npc::TYPE::NPC) return;
    if (const auto quest = InfoTaskQuest::getDataForNPC(character->data.id()))
        addUI(Rings::NAV_task(character, *quest));
}

std::vector<engine::Rect> NAV_base::buttonBoxes() const {
    std::vector<engine::Rect> boxes;
    for (const Button& entry : buttons_) {
        if (!entry.button->isVisible()) continue;
        const engine::Size layout = entry.button->getContentSize();
        const engine::Size size{layout.width * size_, layout.height * size_};
        const engine::Vec2 centre = entry.button->getPosition();
        boxes.push_back(boxOf(*this, {centre.x - size.width / 2, centre.y - size.height / 2, size.width, size.height}));
    }
    for (const auto& inner : additionalUI_) std::ranges::copy(inner->buttonBoxes(), std::back_inserter(boxes));
    return boxes;
}

std::vector<std::optional<engine::Rect>> NAV_base::ownBoxes() const {
    std::vector<std::optional<engine::Rect>> owns;
    if (owners_.empty()) return owns;
    for (std::size_t index = 0; index < buttons_.size(); ++index) {
        if (!buttons_[index].button->isVisible()) continue;
        const Ref<Unit> owner = index < owners_.size() ? owners_[index].lock() : nullptr;
        const auto object = owner.as<Npc>();
        const std::optional<engine::Rect> drawn = object ? mapObjectOf(*object) : std::nullopt;
        owns.push_back(drawn ? std::optional(unslidOf(*drawn)) : std::nullopt);
    }
    return owns;
}

namespace {

/// Which of `places` each button takes (the i-th its own at first) so that each two buttons lie the way the units they
/// are for lie (`figures`, where drawn): of every way of giving them out, the one whose directions agree best, and of
/// those that agree as well as their own, their own.
std::vector<int> orderLikeTheirUnits(const std::vector<engine::Vec2>& places,
                                     const std::vector<std::optional<engine::Vec2>>& figures) {
    const int count = static_cast<int>(std::min(places.size(), figures.size()));
    const auto along = [](engine::Vec2 step) {
        const double length = std::hypot(step.x, step.y);
        return length > 0 ? engine::Vec2{step.x / length, step.y / length} : engine::Vec2{};
    };
    const auto agreement = [&](const std::vector<int>& given) {
        double sum = 0;
        for (int one = 0; one < count; ++one) {
            for (int other = one + 1; other < count; ++other) {
                if (!figures[one] || !figures[other]) continue;
                const engine::Vec2 units = along(*figures[other] - *figures[one]);
                const engine::Vec2 buttons = along(places[given[other]] - places[given[one]]);
                sum += units.x * buttons.x + units.y * buttons.y;
            }
        }
        return sum;
    };
    std::vector<int> given(count);
    for (int index = 0; index < count; ++index) given[index] = index;
    std::vector<int> best = given;
    constexpr double kBetter = 1e-6;
    double bestAgreement = agreement(given);
    while (std::ranges::next_permutation(given).found) {
        const double now = agreement(given);
        if (now > bestAgreement + kBetter) {
            bestAgreement = now;
            best = given;
        }
    }
    return best;
}

}

void NAV_base::matchPlacesTo(const std::vector<Ref<Unit>>& owners) {
    // A stack holds a few units: every way of giving them the ring's places is weighed.
    constexpr int kMostWeighed = 6;
    const int count = countButtons();
    if (count < 2 || count > kMostWeighed) return;
    owners_.assign(owners.begin(), owners.end());
    std::vector<std::optional<engine::Vec2>> figures(count);
    int matched = 0;
    for (int index = 0; index < count && index < std::ssize(owners); ++index) {
        const Ref<Unit>& owner = owners[index];
        if (!buttons_[index].button->isVisible() || !owner || !owner->getParent()) continue;
        if (const std::optional<engine::Rect> drawn = owner->figureOnScreen(0)) {
            figures[index] = drawn->center();
            ++matched;
        }
    }
    if (matched < 2) return;
    // The places on the screen: x to the right, y down, as the units' pictures.
    std::vector<engine::Vec2> places;
    for (const Button& entry : buttons_) {
        const engine::Vec2 at = entry.button->getPosition();
        const engine::Rect box = boxOf(*this, {at.x, at.y, 0, 0});
        places.push_back({box.x, box.y});
    }
    const std::vector<int> best = orderLikeTheirUnits(places, figures);
    struct Place {
        engine::Vec2 at;
        double x;
        double y;
    };
    const auto placeOf = [](const Ref<UIComponent>& node) {
        return node ? std::optional(Place{node->getPosition(), node->x, node->y}) : std::nullopt;
    };
    std::vector<std::pair<std::optional<Place>, std::optional<Place>>> before;
    for (const Button& entry : buttons_) before.emplace_back(placeOf(entry.button), placeOf(entry.shadow));
    for (int index = 0; index < count; ++index) {
        const Button& entry = buttons_[index];
        const auto& [button, shadow] = before[best[index]];
        for (const auto& [node, place] : {std::pair{entry.button, button}, std::pair{entry.shadow, shadow}}) {
            if (!node || !place) continue;
            node->setPosition(place->at.x, place->at.y);
            node->x = place->x;
            node->y = place->y;
        }
    }
    if (!std::ranges::is_sorted(best) && isHudShown()) stayClearOfHud();
}

void NAV_base::shiftButtons(double dx, double dy) {
    for (const Button& entry : buttons_) {
        for (const auto& node : {entry.button, entry.shadow}) {
            if (!node) continue;
            node->setPosition(node->getPosition().x + dx, node->getPosition().y + dy);
            node->x += dx;
            node->y += dy;
        }
    }
    for (const auto& inner : additionalUI_) inner->shiftButtons(dx, dy);
}

/// Each button keeps its place towards the middle of the ring's buttons in proportion; `popToSize` shows the change.
void NAV_base::resize(double size) {
    if (size == size_ || buttons_.empty()) return;
    double left = std::numeric_limits<double>::infinity();
    double bottom = left;
    double right = -left;
    double top = -left;
    for (const Button& entry : buttons_) {
        const engine::Vec2 centre = entry.button->getPosition();
        const engine::Size layout = entry.button->getContentSize();
        const engine::Vec2 half{layout.width * size_ / 2, layout.height * size_ / 2};
        left = std::min(left, centre.x - half.x);
        right = std::max(right, centre.x + half.x);
        bottom = std::min(bottom, centre.y - half.y);
        top = std::max(top, centre.y + half.y);
    }
    resizeAbout({(left + right) / 2, (bottom + top) / 2}, size);
}

void NAV_base::resizeAbout(engine::Vec2 middle, double size) {
    const double ratio = size / size_;
    for (const Button& entry : buttons_) {
        const engine::Vec2 to = middle + (entry.button->getPosition() - middle) * ratio;
        const engine::Vec2 by = to - entry.button->getPosition();
        for (const auto& node : {entry.button, entry.shadow}) {
            if (!node) continue;
            node->setPosition(node->getPosition() + by);
            node->x += by.x;
            node->y += by.y;
        }
    }
    size_ = size;
    for (const auto& inner : additionalUI_) inner->resizeAbout(middle, size);
}

void NAV_base::popToSize() {
    for (int index = 0; const Button& entry : buttons_) {
        if (!entry.enabled) continue;
        for (const auto& node : {entry.button, entry.shadow}) {
            if (!node) continue;
            node->stopAllActions();
            // One that is shown later shows at the ring's size.
            if (!entry.button->isVisible()) node->setScale(size_);
        }
        if (entry.button->isVisible()) pop(entry, index++, size_, Ease::OutBack);
    }
    for (const auto& inner : additionalUI_) inner->popToSize();
}

namespace {

/// The largest of the ring's sizes at which a place leaves the whole HUD and the figures clear with the gap, the
/// party's whole pictures before their feet only; `boxesAt` gives the buttons' boxes at a size, which goes to `size`.
std::optional<RingPlace> clearPlace(const std::function<std::vector<engine::Rect>(double)>& boxesAt,
                                    const RingObstacles& obstacles, Figures& kept, double& size) {
    for (const bool wholePictures : {true, false}) {
        kept.wholePictures = wholePictures;
        for (const double tried : {1.0, kSmallerRings[0], kSmallerRings[1]}) {
            std::optional<RingPlace> place =
                bestPlace(boxesAt(tried), obstacles.top, obstacles.all, kept, kClearGap, true);
            if (!place) continue;
            size = tried;
            return place;
        }
    }
    return std::nullopt;
}

/// The shown buttons' boxes at a size of the ring, which goes to that size, and their bubbles'.
using BoxesAtSize = std::function<std::pair<std::vector<engine::Rect>, std::vector<engine::Rect>>(double)>;

std::vector<engine::Rect> withBubbles(std::pair<std::vector<engine::Rect>, std::vector<engine::Rect>> boxes) {
    boxes.first.insert(boxes.first.end(), boxes.second.begin(), boxes.second.end());
    return std::move(boxes.first);
}

/// Whether buttons at `at`, the map slid as they ask, stand within a figure's width of the camp character's figure.
bool standsByItsCharacter(const Npc& character, const std::vector<engine::Rect>& at, const Figures& figures) {
    const std::optional<engine::Rect> drawn = characterOf(character);
    if (!drawn || at.empty()) return true;
    const engine::Vec2 asked = slideFor(figures, leftmostOf(at), rightmostOf(at), topmostOf(at));
    const engine::Rect box = unslidOf(*drawn);
    return nearestApart(at, {box.x + asked.x, box.y + asked.y, box.width, box.height}) <= kBesideIt;
}

/// Where the ring stands beside its unit, as `besideItsUnit` finds it from `first`, its place at its size `size`, the
/// bubbles going with their buttons, as the build's cost over its Build: they keep off the party too. In the camp,
/// where the ring stands there neither by its character nor at a clear place beside it, it takes the largest of its
/// smaller sizes with a clear place beside it, looked for from the nearest clear place to its own at that size, and
/// that size goes to `size`: the mage tower's ring of four buttons found no room as tall as itself beside the tower
/// where the heroes' panel and the houses below stand near, and stood across the party from the tower. It takes none
/// at which a caption would stand smaller than its least size drawn a size smaller (`captions`, as
/// `captionsOverLeast` gives it): a caption at its least still reads there, one below it not, and the ring reads at
/// its own place. The menagerie's "Swap levels", fitted below its least on two lines, stood 12 px high beside it.
std::optional<Beside> besideAtSomeSize(const Ref<Unit>& unit, const BoxesAtSize& boxesAt, RingPlace& first,
                                       const RingObstacles& obstacles, Figures& kept,
                                       const std::vector<std::optional<engine::Rect>>& owns, double captions,
                                       double& size) {
    auto atSize = boxesAt(size);
    const std::size_t diamonds = atSize.first.size();
    const std::vector<engine::Rect> own = withBubbles(std::move(atSize));
    if (std::optional<Beside> beside = besideItsUnit(unit, own, first, obstacles.all, kept, owns, diamonds))
        return beside;
    const auto character = unit.as<Npc>();
    // A bubble that meets the HUD where its ring stands goes to a place beside its button that the ring's place was not
    // looked for with, as over its own site: a ring with one there is not yet by its character.
    const std::vector<engine::Rect> placed = moved(own, first.slide, first.drop);
    if (!character || !InfoDungeon::isCamp() ||
        (standsByItsCharacter(*character, placed, kept) && keepsClearOf(placed, obstacles.all, kClearGap, diamonds)))
        return std::nullopt;
    for (const double smaller : kSmallerRings) {
        if (smaller >= size || smaller * captions < kSmallerRings.front()) continue;
        auto [buttons, bubbles] = boxesAt(smaller);
        std::optional<RingPlace> place = bestPlace(buttons, obstacles.top, obstacles.all, kept, kClearGap, true);
        if (!place) continue;
        const std::size_t shownButtons = buttons.size();
        std::optional<Beside> beside = besideItsUnit(unit, withBubbles({std::move(buttons), std::move(bubbles)}),
                                                     *place, obstacles.all, kept, owns, shownButtons);
        if (!beside) continue;
        size = smaller;
        return beside;
    }
    return std::nullopt;
}

} // namespace

/// The ring stands wherever its layout puts it, moved as far as it must to leave the HUD free to see and to touch: down
/// under the parts at the upper right, left of the others, or both, by the shortest way that leaves every part clear
/// and stands over no figure once the map has slid. Where the window is too small for that, it stands closer, with no
/// gap between its points and the parts; where even that fails, it may reach over the foot row, and failing that it
/// does not move. Only the shown buttons count; rings hide theirs once they are built,
/// so this runs again on the next frame.
void NAV_base::keepClearOfHud() {
    if (!MapHud::current) return;
    standInTheLayout();
    std::vector<engine::Vec2> ownSteps;
    const double sizeBefore = size_;
    resize(1);
    RingObstacles obstacles = ringObstacles();
    keepOffThePanel(obstacles, ownPanel_.lock());
    const double scale = getScreenBox().width / std::max(1.0, getContentSize().width);
    const double factor = scale > 0 ? scale : 1;
    const std::vector<engine::Rect> boxes = buttonBoxes();
    Figures kept = figuresBeside(npc);
    // A smaller ring that leaves everything clear with the gap goes before one that comes closer; and one that leaves
    // the party's whole pictures clear before one that keeps off their feet only.
    double size = 1;
    std::optional<RingPlace> best = clearPlace(
        [this](double tried) {
            resize(tried);
            std::vector<engine::Rect> atThatSize = buttonBoxes();
            resize(1);
            return atThatSize;
        },
        obstacles, kept, size);
    const bool bestIsClear = best.has_value();
    kept.wholePictures = false;
    // Where no place leaves both the whole HUD and the figures clear, even with the buttons' points touching the parts,
    // the foot row is what it may reach over. At each of those steps the map's objects in sight are left clear where
    // that can be done.
    for (const auto& [parts, gap] : {std::pair{&obstacles.all, kClearGap}, std::pair{&obstacles.all, kTightGap},
                                     std::pair{&obstacles.aboveFoot, kClearGap}}) {
        for (const bool objectsToo : {true, false}) {
            if (!best) best = bestPlace(boxes, obstacles.top, *parts, kept, gap, objectsToo);
        }
    }
    // The ring of a chest, a vein or a shrine of a run stands as near to it as it may, where the layout's place leaves
    // it across the view; so do a building's on the guild's base, and in the camp the task's ring of a character who
    // has no other, as the gatekeeper or a child who strolls, which stood across the view from its figure.
    // Buttons each for an object of their own look for places by them even where the ring has no clear place.
    const std::vector<std::optional<engine::Rect>> owns = ownBoxes();
    if ((bestIsClear || eachHasItsOwn(owns)) && best && standsBesideItsUnit(options_)) {
        const BoxesAtSize boxesAt = [this](double tried) { return boxesAtSize(tried); };
        if (const std::optional<Beside> beside =
                besideAtSomeSize(npc, boxesAt, *best, obstacles, kept, owns, captionsOverLeast(), size)) {
            best = beside->place;
            besideSlide_ = beside->mapSlide;
            ownSteps = beside->ownSteps;
        }
    }
    resize(size);
    if (size_ != sizeBefore) popToSize();
    shove_ = best ? best->shove : engine::Vec2{};
    if (npc && npc->getParent()) placedOver_ = unslid(*npc);
    if (best) {
        shiftButtons(-best->slide / factor, -best->drop / factor);
        clearShift_ = best->slide / factor;
        clearDrop_ = best->drop / factor;
    }
    standOnOwnSteps(ownSteps, factor);
    keepBubblesClear(obstacles.shown, scale);
}

std::pair<std::vector<engine::Rect>, std::vector<engine::Rect>> NAV_base::boxesAtSize(double size) {
    resize(size);
    return {buttonBoxes(), bubbleBoxes()};
}

void NAV_base::moveButton(std::size_t index, engine::Vec2 step) {
    for (const auto& node : {buttons_[index].button, buttons_[index].shadow}) {
        if (!node) continue;
        node->setPosition(node->getPosition().x + step.x, node->getPosition().y + step.y);
        node->x += step.x;
        node->y += step.y;
    }
}

void NAV_base::standInTheLayout() {
    shiftButtons(std::exchange(clearShift_, 0), std::exchange(clearDrop_, 0));
    for (const auto& [index, step] : std::exchange(ownSteps_, {})) moveButton(index, -step);
    besideSlide_.reset();
    // Each bubble above its button, where the ring's place is looked for with it: the place that a bubble took beside
    // its button at the ring's last place need not be clear at the next.
    for (const Button& entry : buttons_) {
        if (!entry.info) continue;
        const engine::Size button = entry.button->getContentSize();
        entry.info->setPosition(button.width - entry.info->width, button.height);
    }
}

void NAV_base::standOnOwnSteps(const std::vector<engine::Vec2>& steps, double factor) {
    for (std::size_t shown = 0, index = 0; index < buttons_.size(); ++index) {
        if (!buttons_[index].button->isVisible()) continue;
        const engine::Vec2 step = shown < steps.size() ? steps[shown] / factor : engine::Vec2{};
        ++shown;
        if (step == engine::Vec2{}) continue;
        moveButton(index, step);
        ownSteps_.emplace_back(index, step);
    }
}

void NAV_base::keepOff(const Ref<engine::Node>& panel) {
    ownPanel_ = panel;
    if (closed_ || buttons_.empty()) return;
    if (isHudShown()) {
        stayClearOfHud();
    } else {
        placeAgain();
    }
}

/// A bubble stands beside its button: above it, flush with its right side, where it lies whole in the view and over no
/// part of the HUD nor any other button of the ring; else at the first such place left of it, under it, above it flush
/// with its left side, or right of it. The party is not in the way: the map slides it clear of the bubble afterwards.
/// Where no place is clear it stands above the button and slides left until the column is clear, but no further than
/// the view's left edge.
void NAV_base::keepBubblesClear(const std::vector<engine::Rect>& column, double scale) {
    const std::vector<engine::Rect> parts = MapHud::shownArea(HudArea::Only::Parts).parts;
    const engine::Size view = engine::Director::viewSize();
    const double toLocal = 1 / (scale > 0 ? scale : 1) / size_;
    const std::vector<engine::Rect> buttons = buttonBoxes();
    const auto inView = [&](const engine::Rect& box) {
        return box.x >= 0 && box.right() <= view.width && box.y >= 0 && box.top() <= view.height;
    };
    const auto meetsAny = [](const engine::Rect& box, const std::vector<engine::Rect>& others) {
        return std::ranges::any_of(others, [&](const engine::Rect& other) { return overlaps(box, other); });
    };
    for (const Button& entry : buttons_) {
        if (!entry.info || !entry.button->isVisible()) continue;
        const engine::Size button = entry.button->getContentSize();
        const double width = entry.info->width;
        const double height = entry.info->component("bg")->height;
        const double gap = kClearGap * toLocal;
        // The button may still be popping out, so its box is worked out from its place rather than drawn.
        const engine::Vec2 corner =
            entry.button->getPosition() - engine::Vec2{button.width / 2, button.height / 2} * size_;
        const auto boxAt = [&](engine::Vec2 at) {
            return boxOf(*this, {corner.x + at.x * size_, corner.y + at.y * size_, width * size_, height * size_});
        };
        const engine::Vec2 home{button.width - width, button.height};
        const double middle = (button.height - height) / 2;
        const std::array<engine::Vec2, 5> places{
            home, engine::Vec2{-width - gap, middle}, engine::Vec2{button.width - width, -height - gap},
            engine::Vec2{0, button.height}, engine::Vec2{button.width + gap, middle}};
        const engine::Rect own = boxAt({0, 0});
        const auto clear = [&](engine::Vec2 at) {
            const engine::Rect box = boxAt(at);
            if (!inView(box) || meetsAny(box, parts) || meetsAny(box, column)) return false;
            return std::ranges::none_of(buttons, [&](const engine::Rect& other) {
                const bool isOwn = std::abs(other.x - own.x) < 1 && std::abs(other.y - own.y) < 1;
                return !isOwn && overlaps(box, other);
            });
        };
        if (const auto found = std::ranges::find_if(places, clear); found != places.end()) {
            entry.info->setPosition(*found);
            continue;
        }
        const engine::Rect box = boxAt(home);
        // Sliding clear of one part may bring the bubble over the next one to its left, as along the row of offers.
        double shift = 0;
        for (bool moved = true; moved;) {
            moved = false;
            const engine::Rect slid{box.x - shift, box.y, box.width, box.height};
            for (const engine::Rect& part : column) {
                if (!overlaps(slid, part)) continue;
                shift = std::max(shift, box.right() - part.x + kClearGap);
                moved = true;
            }
        }
        shift = std::min(shift, std::max(0.0, box.x));
        entry.info->setPosition(home.x - shift * toLocal, home.y);
    }
}

std::vector<engine::Rect> NAV_base::bubbleBoxes() const {
    std::vector<engine::Rect> boxes;
    for (const Button& entry : buttons_) {
        if (!entry.info || !entry.button->isVisible()) continue;
        // The button may still be popping out, so the box is worked out from its place rather than drawn.
        const engine::Size button = entry.button->getContentSize();
        const engine::Vec2 corner =
            entry.button->getPosition() - engine::Vec2{button.width / 2, button.height / 2} * size_;
        const engine::Vec2 at = corner + entry.info->getPosition() * size_;
        boxes.push_back(
            boxOf(*this, {at.x, at.y, entry.info->width * size_, entry.info->component("bg")->height * size_}));
    }
    return boxes;
}

/// The ring's shown buttons and their bubbles keep left of them the party and the unit that the ring belongs to, where
/// they would cover them: the map slides left as far as that takes. Beside a bubble, which stands above the buttons
/// where the party's name plate does, the party keeps the plate's half width further off.
void NAV_base::keepPartyInSight() {
    if (besideSlide_) return slideMapTo(*besideSlide_);
    double left = std::numeric_limits<double>::infinity();
    double right = -left;
    double top = -left;
    for (const engine::Rect& box : buttonBoxes()) {
        left = std::min(left, box.x);
        right = std::max(right, box.right());
        top = std::max(top, box.top());
    }
    if (std::isinf(left)) return;
    const std::vector<Ref<Hero>> team = TeamManager::getTeam();
    const Ref<engine::Node> plate = team.empty() ? nullptr : team.front()->titleLabel;
    const double plateReach = plate ? std::max(0.0, plate->getScreenBox().width / 2 - kFigureClearance) : 0;
    for (const engine::Rect& box : bubbleBoxes()) {
        left = std::min(left, box.x - plateReach);
        top = std::max(top, box.top());
    }
    slideMapTo(slideFor(figuresBeside(npc, shove_), left, right, top));
}

/// A character who strolls and stands under the buttons or their bubbles once the map has slid under them walks out
/// at once, rather than wait there for its next stroll, and its strolls keep out from under them. One with no way out
/// is not sent again from the same tile.
void NAV_base::sendStrollersOut() {
    if (closed_ || isSliding() || !isHudShown()) return;
    std::vector<engine::Rect> boxes = buttonBoxes();
    std::ranges::copy(bubbleBoxes(), std::back_inserter(boxes));
    for (const Ref<Npc>& character : Npc::all()) {
        if (!character->patrolData || !character->data.isSet("patrol_step") || character->moving ||
            !character->isVisible() || !character->getParent() || !character->tile)
            continue;
        const auto stuck =
            std::ranges::find_if(strollersStuck_, [&](const auto& entry) { return entry.first.lock() == character; });
        if (stuck != strollersStuck_.end() && stuck->second == character->tile.get()) continue;
        if (character->stepOutFrom(boxes)) continue;
        const std::optional<engine::Rect> figure = character->figureOnScreen(0);
        if (!figure || std::ranges::none_of(boxes, [&](const engine::Rect& box) { return overlaps(box, *figure); }))
            continue;
        if (stuck != strollersStuck_.end()) {
            stuck->second = character->tile.get();
        } else {
            strollersStuck_.emplace_back(character, character->tile.get());
        }
    }
}

/// Infinite without any button.
double NAV_base::leftEdge() const {
    double edge = std::numeric_limits<double>::infinity();
    for (const Button& entry : buttons_) edge = std::min(edge, entry.button->x);
    for (const auto& inner : additionalUI_) edge = std::min(edge, inner->leftEdge());
    return edge;
}

void NAV_base::showSidePanel() {
    const double edge = leftEdge();
    if (std::isinf(edge) || getBigScale() != 1) return;
    if (sidePanel_) sidePanel_->removeFromParent();
    sidePanel_ = UIManager::getUI("nav__mask");
    sidePanel_->component("bg")->setOpacity(kPanelOpacity);
    sidePanel_->setPosition(engine::Director::viewSize().width, 0);
    sidePanel_->setOpacity(0);
    // A ring moved clear of the HUD still has its panel reach the right edge.
    const double reach = engine::Director::viewSize().width - (edge - kPanelMargin);
    const double width = sidePanel_->getContentSize().width;
    if (width > 0 && reach > width) sidePanel_->setScaleX(reach / width);
    addChild(sidePanel_, kPanelDepth);
    expose("side_panel", sidePanel_);
    sidePanel_->runAction(action::together({action::moveTo(kPopSeconds, {edge - kPanelMargin, 0}, Ease::OutSine),
                                            action::fadeIn(kPopSeconds, Ease::OutSine)}));
}

void NAV_base::hideSidePanel() {
    const auto panel = std::exchange(sidePanel_, {});
    if (!panel) return;
    panel->stopAllActions();
    panel->runAction(action::together(
        {action::moveTo(kFadeSeconds, {engine::Director::viewSize().width, 0}), action::fadeOut(kFadeSeconds)}));
}

// ---- Closing

void NAV_base::close(bool immediately) {
    for (const auto& inner : additionalUI_) inner->close(immediately);
    if (closed_) return;
    letGo();
    hideSidePanel();
    if (!immediately && !buttons_.empty()) return popOut();
    runAction(action::sequence({action::fadeOut(kFadeSeconds, Ease::OutSine), action::removeSelf()}));
}

/// The release of a hold will not be heard any more, so the hold ends here.
void NAV_base::letGo() {
    // A ring that another has replaced leaves the map to that one.
    const auto open = registered.lock();
    const bool slidesTheMap = !options_.isInner || options_.standsAlone;
    if (!closed_ && slidesTheMap && (!open || open.get() == this)) slideMapTo({});
    closed_ = true;
    stopRead();
    std::exchange(onClose, {})();
}

void NAV_base::popOut() {
    const int count = countButtons();
    pop(buttons_.front(), count - 1, 0, Ease::InBack, [this] { removeFromParent(); });
    for (int index = 2; index <= count; ++index) pop(*find(index), count - index, 0, Ease::InBack);
}

void NAV_base::dismissButton(int index) {
    Button* const entry = find(index);
    if (!entry || !std::exchange(entry->enabled, false)) return;
    pop(*entry, 0, 0, Ease::InBack, [this, index] { setButtonVisible(index, false); });
}

// ---- Touches

void NAV_base::setAction(int index, Action action) {
    if (Button* const entry = find(index)) entry->onTap = std::move(action);
}

void NAV_base::openTouch(int index, Hold hold) {
    Button* const entry = find(index);
    if (!entry) return;
    entry->onTouch = std::move(hold);
    // A tap does nothing on such a button, so its face says that it wants a hold.
    if (entry->ui->getFlagByTag("flag_hold")) {
        entry->ui->createLabelOnFlag("flag_hold", getSrcText("按住#hold"),
                                     {.size = kHoldSize, .color = engine::kWhite, .outline = 2, .noLocal = true});
    }
}

int NAV_base::buttonAt(engine::Vec2 point, bool evenHidden) const {
    const engine::Vec2 local = toLocal(point);
    const auto found = std::ranges::find_if(buttons_, [&](const Button& entry) {
        return entry.enabled && (evenHidden || entry.button->isVisible()) && diamondHolds(*entry.button, local, size_);
    });
    return found == buttons_.end() ? 0 : static_cast<int>(found - buttons_.begin()) + 1;
}

void NAV_base::onButtonTap(engine::Vec2 point) {
    onTap(buttonAt(point));
}

void NAV_base::onTap(int index) {
    const Button* const entry = find(index);
    if (!entry || closed_) return;
    DungeonScene::stopChat();
    if (index == buildingLvupIndex_) openBuildingLvup();
    Action(entry->onTap)();
}

void NAV_base::onTapGroupTouch(TouchPhase event, engine::Vec2 point) {
    if (event == TouchPhase::Began) pressed_ = buttonAt(point, true);
    const Button* const entry = find(pressed_);
    if (!entry) return;
    UIManager::callTapCallbackTouch(kTapGroup, entry->button, event);
    // The press shrinks the button from the layout's size and gives it that size back: a ring drawn smaller keeps its
    // own, where the button let go of stood larger than the others.
    if (event != TouchPhase::Moved) entry->button->setScale(entry->button->getScale() * size_);
    if (event == TouchPhase::Ended) UIManager::callTapCallback(kTapGroup, entry->button);
}

void NAV_base::onButtonTouch(TouchPhase event, engine::Vec2 point) {
    if (event == TouchPhase::Began) held_ = buttonAt(point);
    if (const Button* const entry = find(held_)) Hold(entry->onTouch)(event);
}

// ---- Hold to read

void NAV_base::onRead(TouchPhase event, const Ref<Npc>& object, const Read& read) {
    if (event == TouchPhase::Began) startRead(object, read);
    if (event == TouchPhase::Ended) stopRead();
}

/// The party with their name plates, the object held, the ring's buttons and bubbles and the HUD: what a hold's bar
/// leaves in sight.
std::vector<engine::Rect> NAV_base::whatTheBarLeavesInSight(const Npc& object) const {
    std::vector<engine::Rect> boxes = MapHud::shownArea(HudArea::Only::Parts).parts;
    for (const auto& hero : TeamManager::getTeam()) {
        if (const std::optional<engine::Rect> figure = hero->figureOnScreen(0)) boxes.push_back(*figure);
        if (hero->titleLabel && hero->titleLabel->isShown()) boxes.push_back(hero->titleLabel->getScreenBox());
    }
    if (const std::optional<engine::Rect> figure = object.figureOnScreen(0)) boxes.push_back(*figure);
    std::ranges::copy(buttonBoxes(), std::back_inserter(boxes));
    std::ranges::copy(bubbleBoxes(), std::back_inserter(boxes));
    return boxes;
}

void NAV_base::startRead(const Ref<Npc>& object, const Read& read) {
    // A read under way goes on as it was.
    if (object->gathering) return;
    stopRead();
    reading_ = object;
    POP_read::open(read.msg);
    POP_read::keepClearOf(whatTheBarLeavesInSight(*object));
    if (!read.soundRead.empty()) {
        const auto keep = [this](const Ref<engine::audio::Source>& source) { readSound_ = source; };
        Sound::playSound(read.soundRead, {.onLoadSource = safeFunc(keep)});
    }
    const auto onComplete = [read] {
        POP_read::close();
        if (!read.soundComplete.empty()) Sound::playSound(read.soundComplete);
        read.onReadComplete();
    };
    object->startRead(object->data.number("read_time"), onComplete, [](double progress) {
        POP_read::setPercent(progress);
        MapEffect::quake({.range = quakeOf(progress), .jitter = std::numbers::pi});
    });
}

void NAV_base::stopRead() {
    const auto object = std::exchange(reading_, {}).lock();
    const auto sound = std::exchange(readSound_, {});
    if (!object) return;
    POP_read::close();
    if (!object->stopRead() || !sound) return;
    Looper::tween(
        kSoundFadeFrames, 1, 0, "linear", [sound] { sound->stop(); },
        [sound](const TweenValues& volume) { sound->setVolume(volume); });
}
