#include "world/map/map_framing.h"

#include "engine/director.h"
#include "engine/sprite_frame.h"
#include "model/building/building_tag.h"
#include "model/dungeon/dungeon_maps.h"
#include "model/dungeon/dungeon_where.h"
#include "model/fishing/info_fishing.h"
#include "rules/room_plan.h"
#include "world/clip/clip_on_map.h"
#include "world/clip/drop_item.h"
#include "world/clip/unit_effect.h"
#include "world/map/map.h"
#include "world/map/map_event_manager.h"
#include "world/map/map_framing_internal.h"
#include "world/map/map_top.h"
#include "world/map/monster_set.h"
#include "world/map/tile.h"
#include "world/unit/hero.h"
#include "world/unit/monster.h"
#include "world/unit/npc.h"
#include "world/unit/player.h"
#include "world/unit/team_manager.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <set>
#include <string_view>
#include <unordered_map>
#include <utility>

// What the player must see, and how much each thing counts against the others.
namespace MapFraming {

using namespace internal;

namespace {

/// The kinds of event that put on a floor something to walk up to, or a way on.
constexpr std::array<std::string_view, 17> kPlaceKinds = {
    "monster", "gather",   "shrine", "chance", "npc",       "eventset", "mooncard_chest", "hero-get", "pet",
    "door",    "teleport", "exit",   "leave",  "leave_tag", "go_map",   "go_next",        "plug"};
/// Of them, those that stay once they have been used.
constexpr std::array<std::string_view, 8> kWaysOn = {"door",      "teleport", "exit",    "leave",
                                                     "leave_tag", "go_map",   "go_next", "plug"};

/// The events of that kind that the party has yet to use, or that stay once used (its ways on).
std::vector<MapEventRef> stillToUse(std::string_view kind) {
    const bool stays = std::ranges::find(kWaysOn, kind) != kWaysOn.end();
    std::vector<MapEventRef> events;
    for (const MapEventRef& event : MapEventManager::getEventByTagArray(kind)) {
        if (!event->actived) continue;
        if (!stays) {
            const auto state = InfoDungeon::getEventInfo(event->index);
            if (state && state->fin == 1) continue;
        }
        events.push_back(event);
    }
    return events;
}

}

bool internal::isFadedAway(const ClipOnMap& unit) {
    return unit.bmp && unit.bmp->getDisplayedColor().a <= 0;
}

std::optional<engine::Rect> internal::figureOf(const Map& map, const ClipOnMap& unit) {
    if (isFadedAway(unit)) return std::nullopt;
    const std::optional<engine::Rect> box = unit.drawnOnScreen();
    if (!box) return std::nullopt;
    return engine::Rect(box->origin() - map.mapToScreen(unit.position()), box->size());
}

namespace {

/// The standing members of the pack of that event, as they are drawn.
std::vector<Place::Figure> packOf(const Map& map, const MapEvent& event) {
    std::vector<Place::Figure> figures;
    for (const Ref<Monster>& monster : Monster::getAllMonster()) {
        const bool isOfThePack = monster->eventPack && monster->eventPack->eventData.get() == &event;
        if (!isOfThePack || monster->isDead() || monster->map.lock().get() != &map) continue;
        if (const auto drawn = figureOf(map, *monster)) figures.push_back({monster->position(), *drawn});
    }
    return figures;
}

/// The box, around its foot, that a figure that floats up and down and is drawn in `drawn` is drawn in at the middle
/// of its bob, as the rune over a rune stone: its bob starts at a height of its own, and weighed as it happened to be
/// drawn as the camera looked, the view of the same court stood the stone under the rune at the foot of the quick bar
/// or not by that moment, and at another moment left the rune to dip under the mana bar as it bobbed.
engine::Rect atTheMiddleOfItsBob(ClipOnMap& figure, const engine::Rect& drawn) {
    const std::optional<double> middle = figure.getEffectGen()->floatMiddle();
    if (!middle || !figure.bmp) return drawn;
    // A unit of height is a pixel of the figure's own picture, as it is scaled onto the screen.
    const engine::Vec2 perHeight = figure.bmp->toScreen({0, 1}) - figure.bmp->toScreen({0, 0});
    return {drawn.origin() + perHeight * (*middle - figure.z), drawn.size()};
}

/// The characters that the event stands on the map, a shrine, a mine or a chest, as they are drawn, and the rune that
/// floats over a rune stone, at the middle of its bob.
std::vector<Place::Figure> charactersOf(const Map& map, const MapEvent& event) {
    std::vector<Place::Figure> figures;
    for (const Ref<Npc>& npc : Npc::all()) {
        if (npc->eventData.get() != &event || npc->map.lock().get() != &map) continue;
        if (const auto drawn = figureOf(map, *npc)) figures.push_back({npc->position(), *drawn});
        const auto rune = npc->runeItem ? figureOf(map, *npc->runeItem) : std::nullopt;
        if (rune) figures.push_back({npc->runeItem->position(), atTheMiddleOfItsBob(*npc->runeItem, *rune)});
    }
    return figures;
}

/// The pads that the event lays on its tiles, as a way down's circle, as they are drawn, each around its tile's middle.
std::vector<Place::Figure> padsOf(const Map& map, const MapEvent& event) {
    std::vector<Place::Figure> figures;
    for (int x = event.x; x < event.x + event.w; ++x) {
        for (int y = event.y; y < event.y + event.h; ++y) {
            const Tile* tile = map.tileAt(x, y);
            const auto drawn = tile ? MapEventManager::tileAssetBox(*tile) : std::nullopt;
            if (!drawn || drawn->width <= 0 || drawn->height <= 0) continue;
            const MapPoint middle = map.tileToMap(x, y);
            figures.push_back({middle, engine::Rect(drawn->origin() - map.mapToScreen(middle), drawn->size())});
        }
    }
    return figures;
}

/// As a fight ends, a map object to tap counts this near the party, in tiles: beside the fight's ground, as far as its
/// loot is thrown. A shrine or a mine on the far side of the room is no reason to push the party into a corner of the
/// view: the camera looks again as the party walks up to it. A way's pad, as the stairs that an area's boss leaves
/// open, is the way on, and counts wherever the view shows a part of it.
constexpr int kBesideTheFightTiles = 4;

/// What a player taps on the map beside a party at `party` that a view with the party in its middle shows a part of,
/// each to show by the whole of its picture: a shrine, a mine, a herb, a chest, a character or an event's set not yet
/// used, a door, which the party walks up to and reads, shut or open, and the pad of a way on, as a way down or out,
/// the stairs that an area's boss leaves open or a pad that leads over water. With `withinTiles`, only the objects that
/// stand that near the party's tile, and the pads.
std::vector<Watched> toTapInView(const Map& map, MapPoint party, long weight, std::optional<int> withinTiles = {}) {
    const engine::Size view = engine::Director::viewSize();
    const engine::Rect around(0, 0, view.width, view.height);
    const Ref<Tile> partyTile = map.mapToTile(party);
    const auto isNearEnough = [&](MapPoint foot) {
        if (!withinTiles || !partyTile) return true;
        const Ref<Tile> at = map.mapToTile(foot);
        return at && std::max(std::abs(at->x - partyTile->x), std::abs(at->y - partyTile->y)) <= *withinTiles;
    };
    std::vector<Watched> things;
    for (const std::string_view kind : kPlaceKinds) {
        if (kind == "monster" || kind == "plug") continue;
        for (const MapEventRef& event : stillToUse(kind)) {
            std::vector<Place::Figure> figures = charactersOf(map, *event);
            std::erase_if(figures, [&](const Place::Figure& figure) { return !isNearEnough(figure.foot); });
            std::ranges::move(padsOf(map, *event), std::back_inserter(figures));
            for (const Place::Figure& figure : figures) {
                const engine::Vec2 foot = view.center() + map.mapToScreen(figure.foot) - map.mapToScreen(party);
                const engine::Rect shown = around.intersection({foot + figure.drawn.origin(), figure.drawn.size()});
                if (shown.width > 0 && shown.height > 0) things.push_back({{figure.foot}, weight, true, figure.drawn});
            }
        }
    }
    return things;
}

}

std::vector<Place> internal::placesOfTheFloor(const Map& map) {
    std::vector<Place> places;
    for (const std::string_view kind : kPlaceKinds) {
        for (const MapEventRef& event : stillToUse(kind)) {
            std::vector<Place::Figure> figures = kind == "monster" ? packOf(map, *event) : charactersOf(map, *event);
            if (kind != "monster" && kind != "plug")
                std::ranges::move(padsOf(map, *event), std::back_inserter(figures));
            places.push_back(
                {static_cast<const TileRect&>(*event), kind == "plug", std::move(figures), kind == "monster"});
        }
    }
    return places;
}

namespace {

bool isInView(const Map& map, MapPoint point) {
    const engine::Size view = engine::Director::viewSize();
    return engine::Rect(0, 0, view.width, view.height).contains(map.mapToScreen(point));
}

/// How many pieces of loot a fallen hero counts for: more than a fight leaves on the ground. The player raises the
/// fallen by dragging a feather onto them, and the party fights without them until then; loot is only picked up.
constexpr long kFallenOverLoot = 100;

/// The actions that every figure plays on the map outside a fight. A monster may play an idle action of its own now
/// and then, as the stone giant does, whose pictures reach further.
constexpr std::array<std::string_view, 2> kActionsOnTheMap = {"idle", "walk"};

/// The box that holds both.
engine::Rect joined(const engine::Rect& first, const engine::Rect& second) {
    const double left = std::min(first.x, second.x);
    const double low = std::min(first.y, second.y);
    return {left, low, std::max(first.right(), second.right()) - left, std::max(first.top(), second.top()) - low};
}

/// The box, from the foot point and y down, that holds every picture of the model's actions on the map, and of its
/// own idle action where it has one, in every facing and mirrored too. It is kept by the model's name and that action,
/// and holds no model: a model cache that is cleared lets go of its models and their pictures.
engine::Rect largestPictureOf(const std::string& name, const Model& model, std::string_view ownAction) {
    static std::unordered_map<std::string, engine::Rect> known;
    const std::string key = name + "/" + std::string(ownAction);
    if (const auto found = known.find(key); found != known.end()) return found->second;
    std::optional<engine::Rect> largest;
    const auto join = [&](const engine::Rect& box) { largest = largest ? joined(*largest, box) : box; };
    std::vector<std::string_view> actions(kActionsOnTheMap.begin(), kActionsOnTheMap.end());
    if (!ownAction.empty()) actions.push_back(ownAction);
    for (const std::string_view action : actions) {
        const Model::Sheets* sheets = model.sheets(action);
        if (!sheets) continue;
        for (const auto& facing : *sheets) {
            for (const Model::Frame& frame : facing) {
                if (!frame.picture) continue;
                join(frame.box);
                join({-frame.box.right(), frame.box.y, frame.box.width, frame.box.height});
            }
        }
    }
    return known.emplace(key, largest.value_or(engine::Rect{})).first->second;
}

/// Whether the figure shows a picture of its model's sheets upright, whose box from the foot point tells how the
/// model's pixels come onto the screen.
bool showsAnUprightPicture(const ClipOnMap& figure) {
    const std::optional<engine::Rect> shown = figure.shownBox();
    return figure.model && figure.bmp && shown && shown->width > 0 && shown->height > 0 &&
           figure.bmp->getRotation() == 0;
}

/// Where a box of the model's pixels, from the foot point and y down, is drawn, as the picture that the figure shows
/// is drawn in `drawn`: in the same place around the foot, or the screen, as `drawn` is.
engine::Rect drawnAs(const engine::Rect& drawn, const ClipOnMap& figure, const engine::Rect& box) {
    const engine::Rect shown = *figure.shownBox();
    const bool isMirrored = figure.bmp->getScaleX() < 0;
    const double across = drawn.width / shown.width;
    const double up = drawn.height / shown.height;
    const double foot = isMirrored ? drawn.x + across * shown.right() : drawn.x - across * shown.x;
    const double ground = drawn.y + up * shown.top();
    const double left = isMirrored ? foot - across * box.right() : foot + across * box.x;
    return {left, ground - up * box.top(), across * box.width, up * box.height};
}

/// The box around its foot, in the view's pixels, that the largest picture that the figure shows on the map would be
/// drawn in where it stands now. None for a figure of another kind, or one that is turned.
std::optional<engine::Rect> largestDrawn(const engine::Rect& drawn, const ClipOnMap& figure,
                                         std::string_view ownAction) {
    if (!showsAnUprightPicture(figure)) return std::nullopt;
    const engine::Rect largest = largestPictureOf(figure.modelName, *figure.model, ownAction);
    if (largest.width <= 0 || largest.height <= 0) return std::nullopt;
    return drawnAs(drawn, figure, largest);
}

/// The part of the frame's picture that has pixels, from the foot point and y down: a sheet trims away the
/// transparent border of a picture.
std::optional<engine::Rect> paintedOf(const Model::Frame& frame) {
    if (!frame.picture || frame.picture->size.width <= 0 || frame.picture->size.height <= 0) return std::nullopt;
    const engine::Rect kept = frame.picture->trimmedBox();
    if (kept.width <= 0 || kept.height <= 0) return std::nullopt;
    const double across = frame.box.width / frame.picture->size.width;
    const double up = frame.box.height / frame.picture->size.height;
    return engine::Rect(frame.box.x + across * kept.x, frame.box.top() - up * kept.top(), across * kept.width,
                        up * kept.height);
}

/// The box on the screen that holds the part that has pixels of every picture of the action that the figure plays, in
/// its facing, where it stands now: an altar whose orb floats up and down is drawn taller at one picture than at the
/// next, and the camera, which held whichever it happened to see, keeps them all clear. None for a figure that shows
/// no upright picture of its model.
std::optional<engine::Rect> paintedAtMost(const ClipOnMap& figure) {
    if (!showsAnUprightPicture(figure)) return std::nullopt;
    const Facing facing = figure.getDirection();
    std::optional<engine::Rect> largest;
    for (int index = 1; index <= figure.getTotalFrame(facing); ++index) {
        const ClipFrame each = figure.transFrame(figure.action, facing, index);
        const Model::Sheets* sheets = figure.model->sheets(each.action);
        if (!sheets || sheets->empty()) continue;
        const std::vector<Model::Frame>& frames = (*sheets)[std::min<std::size_t>(facing.d, sheets->size() - 1)];
        if (each.frame < 1 || each.frame > static_cast<int>(frames.size())) continue;
        if (const auto painted = paintedOf(frames[each.frame - 1]))
            largest = largest ? joined(*largest, *painted) : *painted;
    }
    const engine::Rect drawn = figure.bmp->getScreenBox();
    if (!largest || drawn.width <= 0 || drawn.height <= 0) return std::nullopt;
    return drawnAs(drawn, figure, *largest);
}

/// The box that the figure, a monster or a hero, may be drawn in around its foot, over the pictures of its loops and
/// the ways it may face: a figure that idles or walks is drawn a fifth wider or taller from one picture to the next,
/// and turned the other way as it turns, and the camera, which leaves a few pixels around a figure, keeps the largest
/// clear, or the next picture would reach under a panel. It is the largest picture of the figure's model on the map,
/// its own idle action's too, known before any of them shows; or of a figure of another kind the largest that it has
/// been drawn in so far.
std::optional<engine::Rect> drawnAtMost(const Map& map, const ClipOnMap& figure, std::string_view ownAction = {}) {
    static Weak<const Map> boxesOf;
    static std::unordered_map<int, engine::Rect> boxes;
    if (boxesOf.lock().get() != &map) {
        boxes.clear();
        boxesOf = weakOf(&map);
    }
    const std::optional<engine::Rect> drawn = figureOf(map, figure);
    if (!drawn) return drawn;
    const engine::Rect now = largestDrawn(*drawn, figure, ownAction).value_or(*drawn);
    const auto [seen, isNew] = boxes.try_emplace(figure.id, now);
    if (!isNew) seen->second = joined(seen->second, now);
    return seen->second;
}

/// The idle action of its own that the monster plays now and then on the map, if any.
std::string_view ownIdleActionOf(const Monster& monster) {
    return monster.freeAction ? std::string_view(monster.freeAction->action) : std::string_view{};
}

/// A monster near on a run's map of one piece, where a party that stands looks again only once what it weighs has
/// moved a quarter of a tile: as it walks, by the box that its figure is drawn in from where it stands now on along
/// its leg until that look, and a frame's step further, as the camera looks before the monster's step of the frame. A
/// view that shows that clear keeps it clear until the camera looks again; a new leg that turns moves where it heads
/// for by a tile, and so the camera looks again as it sets off. The stone giant, kept clear where it stood, paced
/// under the quick bar and the buttons beside the corner map between two looks.
/// On a floor of rooms, where a party that stands looks again at every step of a monster near it, it counts where it
/// stands.
Watched alongItsWay(const Map& map, const Monster& monster, const std::optional<engine::Rect>& drawn, bool isOfRooms) {
    if (isOfRooms || !monster.moving || !monster.moveData || monster.jumpData || !drawn)
        return {{monster.position()}, kFightWeight, true, drawn};
    const Unit::MoveData& leg = *monster.moveData;
    const double left = std::max(0.0, leg.maxStep - leg.step) * monster.speed;
    const double ahead = std::min(left, kMovedTiles * map.ptPerTile + 2 * monster.speed);
    const MapPoint until =
        monster.position() + MapPoint{std::cos(monster.moveAngle), std::sin(monster.moveAngle)} * ahead;
    const engine::Vec2 onward = map.mapToScreen(until) - map.mapToScreen(monster.position());
    return {{monster.position()}, kFightWeight, true, joined(*drawn, {drawn->origin() + onward, drawn->size()})};
}

/// How far the figure's walk takes it at its step of the frame: none for one that stands, hops or jumps.
MapPoint stepOfTheFrame(const Unit& figure) {
    if (!figure.moving || !figure.moveData || figure.jumpData || figure.speed <= 0) return {};
    const Unit::MoveData& leg = *figure.moveData;
    const double frames = std::min(leg.step + 1, leg.maxStep) - leg.step;
    return MapPoint{std::cos(figure.moveAngle), std::sin(figure.moveAngle)} * (figure.speed * frames);
}

/// A monster near the party at `at`, as the camera weighs it. The camera looks before the figures take their step of
/// the frame, and the view follows the party's: the monster is drawn where its own step takes it from where the
/// party's takes the view. Judged where it stood, a boss that the party walked past, kept a few pixels clear of the
/// corner map, was drawn under it. Where it will stand from the party a moment later is kept from under the panels as
/// well: once it is on the tile that it heads for, as a boss that paces its room; and once a walking party is on the
/// tile that it heads for, since the view follows the party and a monster that it walks past moves across the view.
/// The view that leaves it under no panel there keeps it clear on the way, and need not glide after it. A monster that
/// stands is where it will be, so what the camera weighs does not change as one sets off or stops.
std::array<Watched, 3> asItMoves(const Map& map, const Monster& monster, const Player& party, MapPoint at,
                                 bool isOfRooms) {
    const std::optional<engine::Rect> drawn = drawnAtMost(map, monster, ownIdleActionOf(monster));
    const bool isOnItsWay = monster.moving && !monster.path.empty() && monster.tile;
    const MapPoint next =
        isOnItsWay ? monster.position() + (map.tileToMap(*monster.path.front()) - map.tileToMap(*monster.tile))
                   : monster.position();
    const MapPoint onward = party.moving && !party.path.empty() ? at - map.tileToMap(*party.path.front()) : MapPoint{};
    Watched near = alongItsWay(map, monster, drawn, isOfRooms);
    near.points = {monster.position() + stepOfTheFrame(monster) - stepOfTheFrame(party)};
    return {std::move(near), Watched{{next}, kFightWeight, false, drawn},
            Watched{{monster.position() + onward}, kFightWeight, false, drawn}};
}

/// Whether the item is the rune that floats over a rune stone: the stone's, weighed with it as a map object, and no
/// loot. Weighed as loot, it came before all else on a map of one piece, and the view went where its float happened
/// to leave it clear of the panels, with the gate of naraka's court under the quick bar.
bool isAStonesRune(const ClipOnMap& item) {
    return std::ranges::any_of(Npc::all(), [&](const Ref<Npc>& npc) { return npc->runeItem.get() == &item; });
}

/// Whether the character is what a beaten pack left on the map, and has appeared.
bool isLeftByAPack(const Map& map, const Npc& npc) {
    return npc.npcType == Npc::TYPE::RELIC && !npc.isHidden() && npc.map.lock().get() == &map;
}

/// What the fights of the map left: the loot on the ground, the fallen, and what a beaten pack leaves once it has
/// appeared, a chest, a drop of life or a portal. Each is watched by the whole box that it is drawn in, or by where it
/// lies while it is not drawn: a piece of loot weighs `lootWeight`, a fallen hero `kFallenOverLoot` times as much, or
/// either as what lies around where `isLeftBehind` says that the party has walked away from it, and what a pack left,
/// which the player taps as a shrine or a chest of the floor, `tappedWeight`. A hero who fell in a fight that the
/// party walked on from held the view, and the party walked to the view's foot with the way on under the quick bar;
/// the map of the floor shows the room where the fallen lie. What has faded away, as the seeds that the
/// camp's farm strews over its plots, shows nothing and is nothing to show.
std::vector<Watched> leftByTheFight(const Map& map, long lootWeight, long tappedWeight,
                                    const std::function<bool(MapPoint)>& isLeftBehind = {}) {
    std::vector<Watched> left;
    const auto add = [&](const ClipOnMap& clip, long weight) {
        if (isFadedAway(clip)) return;
        Watched& thing = left.emplace_back(Watched{{clip.position()}, weight});
        thing.drawn = figureOf(map, clip);
    };
    for (const auto& clip : ClipOnMap::getUnitList({"dropItem"})) {
        // Loot that the party has picked up is taken off the map, and flies to its counter on the HUD.
        if (clip->map.lock().get() != &map || clip->alreadyRemoved || isAStonesRune(*clip)) continue;
        add(*clip, isLeftBehind && isLeftBehind(clip->position()) ? kAroundWeight : lootWeight);
    }
    for (const Ref<Npc>& npc : Npc::all()) {
        if (isLeftByAPack(map, *npc)) add(*npc, tappedWeight);
    }
    for (const auto& clip : ClipOnMap::getUnitList({"hero"})) {
        const auto hero = clip.as<Hero>();
        if (!hero || hero->map.lock().get() != &map || !hero->battleData.die) continue;
        add(*hero, isLeftBehind && isLeftBehind(hero->position()) ? kAroundWeight : lootWeight * kFallenOverLoot);
    }
    return left;
}

/// How much each hero of a party that stands beside the camp's gate counts: more than the characters in sight together
/// and less than a building beside it, so that, as they are, a lean brings it out from under the HUD only where that
/// shows the rest as well. Where the counters take two rows along the top, five tiles before the gate no view shows
/// the arch and the heroes whole, and the arch comes first.
constexpr long kStandingBesideTheGateWeight = kAheadWeight - 1;

/// The heroes of the party drawn whole. Each hero of a walking party, as a monster near counts: the view follows the
/// leader's feet, and the others trail behind, maybe toward a panel. On a floor of rooms, where a party that stands is
/// let further aside and up or down, its leader as well as its feet, as much as a place of the room that it walked
/// into: the view may lean so far that its head would go under a panel; and its followers, which stand behind it, as
/// much as a monster near: the view that leaned to show a place of the room left one under the heroes' panel.
/// A walking hero is weighed by the largest picture that its model draws on the map, a standing party as it is drawn.
/// On a floor of rooms each hero keeps its room from the view's edges and the panels where a lean can keep it so, as
/// the party walks and where it stands: the followers trail behind the leader, and a view that ran ahead of a party
/// walking toward the lower right left them beside the heroes' plates and the gear buttons; and a party that stopped
/// with a pack in sight at the foot of the view was leaned until its followers stood against the view's top, where a
/// lean a little less far showed the pack whole as well. The followers of a party that stands keep theirs after what
/// it walks up to is kept from under the panels. Before a pack in sight, each hero weighs as much as
/// the party: drawn whole before the pack. In the camp, beside the gate, where a party that stands may stand as far
/// off the middle as shows the whole arch, each hero drawn counts too, as a character in sight does: two arrows before
/// the gate the last of them stood under the chat strip at the view's foot.
std::vector<Watched> thePartyDrawn(const Map& map, const Player& party, MapPoint at, bool isOfRooms,
                                   bool isBeforeAPack) {
    const double room = isOfRooms ? engine::Director::viewSize().height * kLeadersRoomShare : 0;
    std::vector<Watched> drawn;
    const bool isByTheWayDown = !isOfRooms && InfoDungeon::isCamp() && isBesideTheWayDown(map, party);
    if (!party.moving && !isByTheWayDown) {
        if (!isOfRooms) return drawn;
        const long leaders = isBeforeAPack ? kPartyWeight : kAheadWeight;
        const long followers = isBeforeAPack ? kPartyWeight : kFightWeight;
        if (const auto leader = figureOf(map, party)) drawn.push_back({{at}, leaders, true, leader, room});
        for (const Ref<Hero>& hero : TeamManager::getTeam()) {
            if (hero.get() == &party || hero->map.lock().get() != &map || hero->battleData.die) continue;
            if (const auto figure = figureOf(map, *hero))
                drawn.push_back(
                    {{hero->position()}, followers, true, figure, room, Watched::RoomOf::AStandingFollower});
        }
        return drawn;
    }
    for (const Ref<Hero>& hero : TeamManager::getTeam()) {
        if (hero->map.lock().get() != &map || hero->battleData.die) continue;
        if (const auto figure = party.moving ? drawnAtMost(map, *hero) : figureOf(map, *hero))
            drawn.push_back(
                {{hero->position()}, party.moving ? kFightWeight : kStandingBesideTheGateWeight, true, figure, room});
    }
    return drawn;
}

/// The heroes of a party that has ended a fight, each drawn whole, as much as the party: the leader as well as its
/// feet, since the view may lean so far that its head would go under a panel, and each hero that stands behind it where
/// the fight's end gathers them. The view that weighed the leader alone left the last of a party that came in from the
/// upper left under the heads' plates. A fallen hero is what the fight left.
std::vector<Watched> theHeroesAfterAFight(const Map& map, MapPoint at) {
    std::vector<Watched> drawn;
    const Ref<Player> leader = Player::current.lock();
    if (!leader || leader->map.lock().get() != &map) return drawn;
    if (const auto figure = figureOf(map, *leader)) drawn.push_back({{at}, kPartyWeight, true, figure});
    for (const Ref<Hero>& hero : TeamManager::getTeam()) {
        if (hero.get() == leader.get() || hero->map.lock().get() != &map || hero->battleData.die) continue;
        if (const auto figure = figureOf(map, *hero)) drawn.push_back({{hero->position()}, kPartyWeight, true, figure});
    }
    return drawn;
}

/// A building this near the party, in tiles, is one that it stands beside: about a building's breadth and the way
/// round it.
constexpr int kBesideTiles = 3;

/// The abyss's gate, the way down at the end of the camp's way, stands beside a party this many tiles from it; and
/// further off than another building stands beside the party, it counts for more than one beside it, which the party
/// walks past on its way to the gate. Five tiles before the gate the arch was cut by the view's top, and the mirror
/// beside the way kept its place.
constexpr int kBesideTheWayDownTiles = 6;
constexpr long kWayDownAheadWeight = 2 * kAheadWeight;

/// How many tiles lie between the nearest of the tiles that the two cover, across or along the map.
int tilesApart(const Tile& one, int oneSize, const Tile& other, int otherSize) {
    const auto apart = [](int from, int fromSize, int to, int toSize) {
        return std::max(0, std::max(from - (to + toSize - 1), to - (from + fromSize - 1)));
    };
    return std::max(apart(one.x, oneSize, other.x, otherSize), apart(one.y, oneSize, other.y, otherSize));
}

/// How many tiles lie between the tile and the abyss's gate, the way down at the end of the camp's way; none where
/// the map holds no gate.
std::optional<int> tilesToTheWayDown(const Map& map, const Tile* tile) {
    if (!tile) return std::nullopt;
    for (const Ref<Npc>& npc : Npc::all()) {
        if (npc->map.lock().get() == &map && npc->tile && npc->data.isSet("building") &&
            npc->data.integer("building") == InfoBuilding::TAG::ABYSS)
            return tilesApart(*tile, 1, *npc->tile, std::max(1, npc->size));
    }
    return std::nullopt;
}

/// Whether the character keeps a post, as the gate's keeper, rather than strolling about the camp.
bool keepsAPost(const Npc& character) {
    return !character.data.isSet("patrol_step");
}

/// In the camp, the buildings that the party stands beside, each drawn whole, as a thing that a player taps in view
/// on a run's map: the view, which follows the party, would leave one under the rows along the top on a narrow view,
/// as the bonfire beside the way in. Beside one that the party has come to, whose ring opens, a building or a character
/// at its post, so are those that stand beside that one, by the nearest of the tiles of both: the player looks at what
/// stands around it. The sigils' altar four tiles from a party at the artifacts' altar lay under the Red Moon, the
/// artifacts' urn four tiles from a party at the sigils' altar under the emote button, and the gate's arch beside its
/// keeper, whose task the party had come to, was cut by the view's top. A building stands beside the party by the
/// nearest of its tiles too: three tiles in front of the gate, four from its first tile, the arch was cut under the
/// counters. Each is drawn whole in any picture of its loop, as an altar whose orb floats up and down.
std::vector<Watched> buildingsBeside(const Map& map, const Player& party) {
    const Tile& at = *party.tile;
    std::vector<const Npc*> cameTo;
    for (const Ref<Unit>& near : party.nearNpcStack) {
        const auto one = near.as<Npc>();
        if (!one || !one->tile || one->map.lock().get() != &map) continue;
        if (one->data.isSet("building") || keepsAPost(*one)) cameTo.push_back(one.get());
    }
    const auto isBesideOneCameTo = [&](const Npc& npc) {
        return std::ranges::any_of(cameTo, [&](const Npc* one) {
            return tilesApart(*one->tile, std::max(1, one->size), *npc.tile, std::max(1, npc.size)) <= kBesideTiles;
        });
    };
    // Each as it was drawn when the party stopped beside it, while it stands there and the view keeps its zoom: the
    // forge's smoke, which rises and falls, had the view look again at every frame and pull to and fro. A box held from
    // another zoom is of another size: as the camp's view zoomed out on a party that came back to the gate, the gate
    // held as drawn at the first frame's zoom was too tall for the view, and the view stood the party at its foot.
    static Weak<const Map> heldOn;
    static double heldAtZoom = 0;
    static std::unordered_map<int, engine::Rect> held;
    if (party.moving || heldOn.lock().get() != &map || heldAtZoom != map.viewZoom) {
        held.clear();
        heldOn = weakOf(&map);
        heldAtZoom = map.viewZoom;
    }
    std::vector<Watched> beside;
    for (const Ref<Npc>& npc : Npc::all()) {
        if (npc->map.lock().get() != &map || !npc->tile || !npc->data.isSet("building")) continue;
        const bool isWayDown = npc->data.integer("building") == InfoBuilding::TAG::ABYSS;
        const int apart = tilesApart(at, 1, *npc->tile, std::max(1, npc->size));
        const bool isNear = apart <= (isWayDown ? kBesideTheWayDownTiles : kBesideTiles);
        if (!isNear && !isBesideOneCameTo(*npc)) continue;
        std::optional<engine::Rect> whole = isFadedAway(*npc) ? std::nullopt : npc->buildingOnScreen();
        if (!whole) continue;
        if (const std::optional<engine::Rect> painted = paintedAtMost(*npc)) whole = joined(*whole, *painted);
        const engine::Rect drawn(whole->origin() - map.mapToScreen(npc->position()), whole->size());
        const long weight = isWayDown && apart > kBesideTiles ? kWayDownAheadWeight : kAheadWeight;
        beside.push_back({{npc->position()}, weight, true, held.try_emplace(npc->id, drawn).first->second});
    }
    return beside;
}

/// The box that a character is drawn in with the marks of its tasks over it, around its foot, in the view's pixels.
std::optional<engine::Rect> withItsMarks(const Map& map, const Npc& character) {
    const std::optional<engine::Rect> drawn = figureOf(map, character);
    const std::optional<engine::Rect> marked = character.figureWithMarks(0);
    if (!drawn || !marked) return drawn;
    const engine::Rect around = engine::Rect(marked->origin() - map.mapToScreen(character.position()), marked->size());
    const double left = std::min(drawn->x, around.x), bottom = std::min(drawn->y, around.y);
    return engine::Rect{left, bottom, std::max(drawn->right(), around.right()) - left,
                        std::max(drawn->top(), around.top()) - bottom};
}

/// In the camp, the characters that the player taps for a task, as the gate's keeper, beside the party or, as it walks,
/// beside where its walk ends, each drawn whole with its marks, as a building beside it: the view, which follows the
/// party, left the keeper's head under the buttons along the top on a narrow view, and, as the party walked up the road
/// to him, left him and his "!" under the events' banner or the War button until it stood beside him. Those with
/// nothing to give, as the camp's cat, count for nothing.
std::vector<Watched> charactersBeside(const Map& map, const Player& party) {
    const auto isBeside = [&](const Tile& from, const Tile& stands) {
        return tilesApart(from, 1, stands, 1) <= kBesideTiles;
    };
    const Tile* walksTo = party.moving && !party.path.empty() ? party.path.back().get() : nullptr;
    std::vector<Watched> beside;
    for (const Ref<Npc>& npc : Npc::all()) {
        if (npc->map.lock().get() != &map || npc->npcType != Npc::TYPE::NPC || npc->data.isSet("building") ||
            !npc->isInteractive())
            continue;
        const Ref<Tile> stands = npc->tile ? npc->tile : map.mapToTile(npc->position());
        if (!stands || (!isBeside(*party.tile, *stands) && !(walksTo && isBeside(*walksTo, *stands)))) continue;
        if (const auto drawn = withItsMarks(map, *npc))
            beside.push_back({{npc->position()}, kAheadWeight, true, drawn});
    }
    return beside;
}

/// How much a character who strolls counts while it speaks: more than all the keepers at their posts in sight together,
/// of whom the camp holds six, and less than a building beside the party. It finishes its line before it walks out
/// from under the HUD, and the view that cleared a keeper at his post left it under the goal's chip meanwhile.
constexpr long kSpeakingWeight = 10;

/// In the camp, the characters that the view shows a part of, away from the party, each drawn whole with its marks:
/// those at their posts, as the bard beside the fire, weighing as little as what lies around, so that a lean that shows
/// as much else brings one out from under a panel, or out of the view; and one that strolls while it speaks, for more.
/// At a login the bard and the pedlar stood under the events' banner and the offers. One that strolls and says
/// nothing walks out from under the HUD itself, and those beside the party are watched already. One whose feet stand
/// past the view's edge is one that the view goes by: a lean that brought the top of a keeper's head at the view's
/// foot into sight stood the party beside the altar near the view's top, and the altar under the offers. A party that
/// walks up to the gate, framed as one that stands, weighs them too: the view that leaned to show the arch left its
/// keeper, four tiles from the party, on the emote button at the view's foot.
std::vector<Watched> charactersInSight(const Map& map, const Player& party) {
    const engine::Rect view({}, engine::Director::viewSize());
    std::vector<Watched> inSight;
    for (const Ref<Npc>& npc : Npc::all()) {
        if (npc->map.lock().get() != &map || npc->npcType != Npc::TYPE::NPC || npc->one || !npc->tile ||
            std::max(1, npc->size) > 1 || tilesApart(*party.tile, 1, *npc->tile, 1) <= kBesideTiles)
            continue;
        const bool isAtAPost = npc->data.isSet("building") || keepsAPost(*npc);
        if (!isAtAPost && !npc->isSaying()) continue;
        const std::optional<engine::Rect> marked = npc->figureWithMarks(0);
        const engine::Rect shown = marked ? marked->intersection(view) : engine::Rect{};
        if (shown.width <= 0 || shown.height <= 0 || !view.contains(map.mapToScreen(npc->position()))) continue;
        if (const auto drawn = withItsMarks(map, *npc))
            inSight.push_back({{npc->position()}, isAtAPost ? kAroundWeight : kSpeakingWeight, true, drawn});
    }
    return inSight;
}

/// At a fishing spot, the shoal on the water that the player drags a bait or the net onto, by the largest box that its
/// ripples are drawn in: the view, which follows the party, left it under the buttons down the view's right-hand side
/// on a narrow view while the words over the view told the player to drop the bait on it.
std::optional<Watched> theShoal(const Map& map) {
    if (!InfoFishing::inPond()) return std::nullopt;
    const MapEventRef target = InfoFishing::getFishingEvent().target;
    const auto shoal = target ? InfoFishing::getFishingEffect(target->index).as<ClipOnMap>() : nullptr;
    if (!shoal || shoal->map.lock().get() != &map) return std::nullopt;
    const std::optional<engine::Rect> drawn = drawnAtMost(map, *shoal);
    if (!drawn) return std::nullopt;
    return Watched{{shoal->position()}, kFightWeight, true, drawn};
}

/// Where the figure is drawn on the screen in a view with the party at `at` in its middle.
engine::Rect drawnWithThePartyAt(const Map& map, MapPoint at, const Place::Figure& figure) {
    const engine::Vec2 apart = map.mapToScreen(figure.foot) - map.mapToScreen(at);
    return {engine::Director::viewSize().center() + apart + figure.drawn.origin(), figure.drawn.size()};
}

/// Whether the monster is of a pack in sight of a party that stands, which is what the party walks up
/// to however far off: a view with the party in its middle shows a part of it. The lead room is there for the player
/// to see what comes. Beyond the monsters near, one of the pack that the party had walked down the Boar Wood's path
/// toward stood behind the quick bar's potion slot at 960 wide, weighed as a place of the room after the party's room.
/// With `leeway`, a view that many pixels further aside and up or down shows a part of it: a lean may bring it in.
bool isAPackInSight(const Map& map, const Player& party, MapPoint at, const Monster& monster,
                    engine::Vec2 leeway = {}) {
    if (party.moving || !monster.eventPack) return false;
    const std::optional<engine::Rect> drawn = figureOf(map, monster);
    if (!drawn) return false;
    const engine::Size view = engine::Director::viewSize();
    const engine::Rect shown = engine::Rect(-leeway.x, -leeway.y, view.width + 2 * leeway.x, view.height + 2 * leeway.y)
                                   .intersection(drawnWithThePartyAt(map, at, {monster.position(), *drawn}));
    return shown.width > 0 && shown.height > 0;
}

/// Whether the party stands beside a map object that it has come to, whose ring opens: the view leans toward no pack
/// in sight then. It slid toward a pack of the next room from a party by an ore, and the ring's button moved from
/// under the player's tap.
bool hasComeToAnObject(const Map& map, const Player& party) {
    return std::ranges::any_of(party.nearNpcStack, [&](const Ref<Unit>& near) {
        const auto npc = near.as<Npc>();
        return npc && npc->map.lock().get() == &map;
    });
}

/// Whether the party stands in a doorway, and has not stepped into the room: at 960 wide no view shows the giant whole
/// from his, and a lean toward him pressed the party under the heroes' plates. One that walks through it is on its way
/// in, and the view leans as it comes.
bool standsInADoorwayOfARoom(const Player& party) {
    return !party.moving && party.tile &&
           std::ranges::any_of(MapEventManager::getEventByTagArray("plug"), [&](const MapEventRef& doorway) {
               return doorway->contains(party.tile->x, party.tile->y);
           });
}

/// What a party that stands on a floor of rooms taps in the rooms that it walks up to (its own, and those that its lane
/// looks into) that a view with the party in its middle shows a part of, each drawn whole with a pack's room: a
/// shrine, a mine, a chest, the way down's seal, and what a beaten pack left. The party stands before it as before a
/// pack in sight, keeping its margin before it and the rest of its room after. Weighed as a place of the room after the
/// party's room, a room's chest lay under the mana bar at 960 wide with only its lid in sight, a shrine's stone under
/// it, and the seal under the quick bar; at 1136 wide, the shrines of three rooms under the mana bar, and a chest whose
/// middle lay just past the edge of that view under the heroes' plates, where the lean brought it. It is kept from
/// under the panels and not leaned for as a monster near is: a herb in the party's room, which no lean showed with the
/// pack ahead, drew the view as far after it as the party's margin let it, against the counters.
/// What lies on the far side of the party from its way on is marked so: it is kept in sight only as far as the way on
/// stays in reach of a tap (`aimWhileStanding`).
std::vector<Watched> objectsInSight(const Map& map, const RoomPlan& rooms, const Player& party, MapPoint at,
                                    const std::vector<Place>& places) {
    std::vector<Watched> inSight;
    if (party.moving || !party.tile) return inSight;
    const std::vector<int> ahead = roomsAhead(rooms, *party.tile, {}, places);
    const auto isAhead = [&](int x, int y) {
        const std::optional<int> room = rooms.roomAt(x, y);
        return room && std::ranges::find(ahead, *room) != ahead.end();
    };
    const std::optional<MapPoint> onward = onwardOf(map, rooms, *party.tile, places);
    const auto isBehind = [&](MapPoint foot) {
        if (!onward) return false;
        const engine::Vec2 way = map.mapToScreen(*onward) - map.mapToScreen(at);
        const engine::Vec2 apart = map.mapToScreen(foot) - map.mapToScreen(at);
        return way.x * apart.x + way.y * apart.y < 0;
    };
    const double room = engine::Director::viewSize().height * kPacksRoomShare;
    const engine::Rect view({}, engine::Director::viewSize());
    const auto add = [&](const Place::Figure& figure) {
        const engine::Rect shown = view.intersection(drawnWithThePartyAt(map, at, figure));
        if (shown.width <= 0 || shown.height <= 0) return;
        Watched thing{{figure.foot}, kAheadWeight, true, figure.drawn, room, Watched::RoomOf::APack};
        thing.isBehindTheWayOn = isBehind(figure.foot);
        inSight.push_back(std::move(thing));
    };
    for (const Place& place : places) {
        if (!place.isDoorway && !place.isAPack && isAhead(place.area.x, place.area.y))
            std::ranges::for_each(place.figures, add);
    }
    for (const Ref<Npc>& npc : Npc::all()) {
        if (!isLeftByAPack(map, *npc) || !npc->tile || !isAhead(npc->tile->x, npc->tile->y)) continue;
        if (const auto drawn = figureOf(map, *npc)) add({npc->position(), *drawn});
    }
    return inSight;
}

/// The pack that the monster is of; none for one of no pack.
const MapEvent* packOf(const Monster& monster) {
    return monster.eventPack && monster.eventPack->eventData ? monster.eventPack->eventData.get() : nullptr;
}

/// The packs with a monster within a fight's reach of the party, and those with one in sight of it (`isAPackInSight`,
/// with the leeway given). A pack counts by all of its monsters once one of them does: a lean toward one brings the
/// rest of its pack in too.
struct PacksAbout {
    std::set<const MapEvent*> near;
    std::set<const MapEvent*> inSight;
};
PacksAbout packsAbout(const Map& map, const Player& party, MapPoint at, engine::Vec2 leeway) {
    PacksAbout packs;
    for (const Ref<Monster>& monster : Monster::getAllMonster()) {
        const MapEvent* pack = packOf(*monster);
        if (!pack || monster->isDead() || monster->map.lock().get() != &map) continue;
        if (party.getRange(monster->position()) < kNearTiles * map.ptPerTile) packs.near.insert(pack);
        if (isAPackInSight(map, party, at, *monster, leeway)) packs.inSight.insert(pack);
    }
    return packs;
}

/// The monsters near a party that walks or stands, each as it moves, but those of a room that a party in a dead end
/// has left behind (`ahead`, the rooms it walks up to). On a floor of rooms a monster of the party's own room is near
/// however far off it stands in the room, but for a party that stands in its doorway: the stone giant, who paces up
/// to nine tiles from the doorway of his room, was weighed as a place of the room as the party stepped in, after the
/// leader's room, and stood past the view's edge. Where the party stands, so is a monster of a pack
/// that a view with the party in its middle shows a part of, and it keeps a pack's room, unless `withPacksFurther` is
/// false. By a map object that the party has come to, where the view leans toward no pack, a monster of another room's
/// pack that a lean may bring into the view, however near, is only kept from under the panels: a boar of the next
/// room's pack seven tiles off held the view, with its frog half behind the Setup button. Elsewhere, a pack of another
/// room within a fight's reach of a party that stands off the doorways is one in sight too (`isBeside`): the view
/// leans toward it only where that brings each of its monsters clear, and keeps it whole or out of the view else.
/// After a shrine's blessing, with one frog of the next room's pack seven tiles off and two beyond eight, the view
/// showed that one and left the two half behind the Setup button.
std::vector<Watched> monstersNear(const Map& map, const Player& party, MapPoint at, const RoomPlan* rooms,
                                  const std::optional<std::vector<int>>& ahead, bool withPacksFurther) {
    std::vector<Watched> watched;
    const auto isOfARoomLeft = [&](const Monster& monster) {
        const MapEvent* pack = packOf(monster);
        const std::optional<int> room = ahead && pack ? rooms->roomAt(pack->x, pack->y) : std::nullopt;
        return room && std::ranges::find(*ahead, *room) == ahead->end();
    };
    const auto isOfThePartysRoom = [&](const Monster& monster) {
        const MapEvent* pack = packOf(monster);
        return !party.tile || !pack || rooms->roomAt(pack->x, pack->y) == rooms->roomAt(party.tile->x, party.tile->y);
    };
    const bool standsInADoorway = standsInADoorwayOfARoom(party);
    // Where such a pack is further off than the monsters near, each of these weighs more than all of it: a lean that
    // showed the further pack whole pushed a monster near out of the view.
    std::vector<std::size_t> nearOnes;
    bool isAPackFurther = false;
    const bool byAnObject = hasComeToAnObject(map, party);
    const PacksAbout packs =
        packsAbout(map, party, at, byAnObject ? mostShift(Choice::NoneUnderStandingBeforeAPack) : engine::Vec2{});
    for (const Ref<Monster>& monster : Monster::getAllMonster()) {
        if (monster->isDead() || monster->map.lock().get() != &map || isOfARoomLeft(*monster)) continue;
        const double range = party.getRange(monster->position());
        const bool isInThePartysRoom =
            rooms && party.tile && monster->eventPack && !standsInADoorway && isOfThePartysRoom(*monster);
        const bool isOfAnotherRoom = rooms && monster->eventPack && !isOfThePartysRoom(*monster);
        const bool isBeside = !byAnObject && !party.moving && !standsInADoorway && isOfAnotherRoom &&
                              packs.near.contains(packOf(*monster));
        const bool isNear =
            !(byAnObject && isOfAnotherRoom) && !isBeside && (range < kNearTiles * map.ptPerTile || isInThePartysRoom);
        const bool isInSight =
            !isNear && rooms &&
            (isBeside || ((withPacksFurther || byAnObject) && packs.inSight.contains(packOf(*monster))));
        const bool isFurther = isInSight && withPacksFurther && !byAnObject;
        if (!isNear && !isInSight) continue;
        isAPackFurther = isAPackFurther || isFurther;
        // Beyond a fight's reach of a party that walks a floor of rooms, a monster of another room is what the room
        // ahead holds, no fight yet: kept clear of the quick bar as one near, the pack of the next room, seven tiles
        // off beyond the doorway, had the view run ahead and press the party into the corner by the heroes' plates.
        // One of the party's own room, as the boss who paces it, is still what it fights.
        const bool isFarAhead =
            rooms && party.moving && range > kBesideTheFightTiles * map.ptPerTile && !isOfThePartysRoom(*monster);
        for (Watched& each : asItMoves(map, *monster, party, at, rooms != nullptr)) {
            if (isFarAhead) each.weight = kAheadWeight;
            // A pack in sight that the view does not lean toward is kept from under the panels, whole or out of the
            // view: by a shrine with its ring open, the next room's frog stood half behind the Setup button.
            if (isInSight && !isFurther) each.isToShow = false;
            if (rooms && each.isToShow) {
                each.room = engine::Director::viewSize().height * kPacksRoomShare;
                each.roomOf = Watched::RoomOf::APack;
            }
            if (isNear && each.isToShow) nearOnes.push_back(watched.size());
            each.isOfAPackFurther = isInSight;
            each.isOfAPackBeside = isBeside;
            watched.push_back(std::move(each));
        }
    }
    if (isAPackFurther) {
        for (const std::size_t near : nearOnes) watched[near].weight = kNearBeforeAPackWeight;
    }
    return watched;
}

}

bool internal::isFarBeforeTheWayDown(const Map& map, const Player& party) {
    const std::optional<int> apart = tilesToTheWayDown(map, party.tile.get());
    return apart && *apart > kBesideTiles + 1 && *apart <= kBesideTheWayDownTiles;
}

bool internal::isBesideTheWayDown(const Map& map, const Player& party) {
    const std::optional<int> apart = tilesToTheWayDown(map, party.tile.get());
    return apart && *apart <= kBesideTheWayDownTiles;
}

bool internal::walksUpToTheWayDown(const Map& map, const Player& party) {
    if (!party.moving || party.path.empty() || !isBesideTheWayDown(map, party)) return false;
    return tilesToTheWayDown(map, party.path.back().get()) <= tilesToTheWayDown(map, party.tile.get());
}

std::size_t internal::leftByPacks(const Map& map) {
    return static_cast<std::size_t>(
        std::ranges::count_if(Npc::all(), [&](const Ref<Npc>& npc) { return isLeftByAPack(map, *npc); }));
}

std::vector<Watched> internal::whatToSee(const Map& map, MapPoint at, Moment moment, const Player* walker,
                                         bool withPacksFurther) {
    const bool hasFought = moment == Moment::FightEnded || !walker;
    std::vector<Watched> watched{{{at}, kPartyWeight}};
    const RoomPlan* rooms = map.top && map.top->rooms ? map.top->rooms.get() : nullptr;
    // The rooms that a party in a room of one doorway walks up to: it came in by that doorway.
    std::optional<std::vector<int>> ahead;
    std::vector<Place> places;
    if (!hasFought && rooms && walker->tile) {
        const Player& party = *walker;
        places = placesOfTheFloor(map);
        watched = lookingOut(map, *rooms, *party.tile, party.path, places);
        watched.front().points = {at};
        const std::optional<int> standsIn = rooms->roomAt(party.tile->x, party.tile->y);
        if (standsIn && isDeadEnd(*rooms, *standsIn, places))
            ahead = roomsAhead(*rooms, *party.tile, party.path, places);
    } else if (hasFought || InfoDungeon::inDungeon()) {
        const std::optional<int> beside = hasFought ? std::optional(kBesideTheFightTiles) : std::nullopt;
        std::ranges::move(toTapInView(map, at, hasFought ? 1 : kAheadWeight, beside), std::back_inserter(watched));
    } else if (InfoDungeon::isCamp() && walker->tile) {
        std::ranges::move(buildingsBeside(map, *walker), std::back_inserter(watched));
        std::ranges::move(charactersBeside(map, *walker), std::back_inserter(watched));
        if (!walker->moving || walksUpToTheWayDown(map, *walker))
            std::ranges::move(charactersInSight(map, *walker), std::back_inserter(watched));
    }
    // Outside a fight on a floor of rooms, loot that lies further than a fight throws it from the party and from where
    // its way ends is loot that it walks away from, and only lies around: nine coins behind a party that walked on
    // from the forge's crossing held the view, and the way into the next room stayed under the quick bar.
    const auto isLeftBehind = [&](MapPoint lies) {
        const Ref<Tile> tile = map.mapToTile(lies);
        if (!rooms || !tile || !walker || !walker->tile) return false;
        const auto isNear = [&](const Tile& from) {
            return std::max(std::abs(tile->x - from.x), std::abs(tile->y - from.y)) <= kBesideTheFightTiles;
        };
        return !isNear(*walker->tile) && (walker->path.empty() || !isNear(*walker->path.back()));
    };
    const long lootWeight = hasFought ? 1 : kFightWeight;
    for (Watched& left : leftByTheFight(map, lootWeight, hasFought ? 1 : kAheadWeight,
                                        hasFought ? std::function<bool(MapPoint)>{} : isLeftBehind)) {
        if (hasFought || isInView(map, left.points.front())) watched.push_back(std::move(left));
    }
    if (hasFought) {
        std::ranges::move(theHeroesAfterAFight(map, at), std::back_inserter(watched));
        return watched;
    }
    const Player& party = *walker;
    if (std::optional<Watched> shoal = theShoal(map)) watched.push_back(std::move(*shoal));
    std::vector<Watched> near = monstersNear(map, party, at, rooms, ahead, withPacksFurther);
    if (rooms) std::ranges::move(objectsInSight(map, *rooms, party, at, places), std::back_inserter(near));
    const bool isBeforeIt = rooms && !party.moving && isBeforeAPack(near);
    std::ranges::move(near, std::back_inserter(watched));
    std::ranges::move(thePartyDrawn(map, party, at, rooms != nullptr, isBeforeIt), std::back_inserter(watched));
    return watched;
}

}
