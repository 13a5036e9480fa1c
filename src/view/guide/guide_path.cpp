#include "model/building/info_building.h"
#include "model/dungeon/dungeon_maps.h"
#include "model/dungeon/dungeon_where.h"
#include "runtime/csv_parser.h"
#include "runtime/global.h"
#include "runtime/misc_config.h"
#include "runtime/notify.h"
#include "runtime/string_util.h"
#include "view/hud/map_hud.h"
#include "world/clip/drop_item.h"
#include "world/clip/effect.h"
#include "world/map/camp_utils.h"
#include "world/map/map.h"
#include "world/map/map_event_manager.h"
#include "world/map/map_focus.h"
#include "world/map/map_frame_manager.h"
#include "world/map/map_utils.h"
#include "world/story/drama_manager.h"
#include "world/story/guide_manager.h"
#include "world/unit/npc.h"
#include "world/unit/player.h"

#include <algorithm>
#include <cmath>

namespace GuideManager {
namespace {

constexpr double kAimScale = 1.5;
constexpr double kMarkScale = 2;
constexpr double kExitOpacity = 150;
/// The marks lie on what else is on the ground around them.
constexpr double kMarkDepth = 100;
constexpr double kFadeFrames = 30;
/// How far around its middle a mark on the ground reaches on the screen.
constexpr double kMarkReach = 24;
constexpr double kOpaque = 255;
/// Of the angle that is left, in each frame.
constexpr double kTurnShare = 0.2;
/// From a direction on the tile grid to the turn of a picture that lies on the ground and points to the right. The
/// arrow under the player points downwards, a quarter turn further.
constexpr double kMarkTurn = 45;
constexpr double kArrowTurn = -45;

/// The column "point_type" of "guide". With any other, "point_value" is a character.
enum PointType : int { kAbyss = 1, kTile = 3, kTileWithoutRings = 4, kBuilding = 5 };

/// On the tile grid, in radians.
double angleBetween(const Tile& from, TilePos to) {
    return std::atan2(to.y - from.y, to.x - from.x);
}

/// The arrow at the player's feet, and the marks along the way.
class GuidePath final : public engine::Node {
public:
    GuidePath(TilePos target, Callback<void()> onArrive, const MoveOptions& options)
        : target_(target), onArrive_(std::move(onArrive)), options_(options) {}

    void start() {
        notify::safeRegister(this, Player::kRetile, [this] { follow(); });
        if (InfoDungeon::isCamp() && !options_.noRemove) {
            notify::safeRegister(this, DramaManager::kFreeze, [this](bool isFrozen) {
                if (!isFrozen) remove();
            });
        }
        if (Player::current && *MiscConfig::guide_move_aura_effect) showArrow();
        follow();
        MapFrameManager::startLoop(this, &GuidePath::keepMarksOutOfHud);
    }

    std::vector<engine::Rect> markBoxes() const {
        std::vector<engine::Rect> boxes;
        for (const auto& [tag, weak] : pictures_) {
            const Ref<Effect> picture = weak.lock();
            if (picture && picture->bmp && picture->isVisible() && marks_.contains(tag))
                boxes.push_back(picture->bmp->getPaintedScreenBox());
        }
        return boxes;
    }

    void remove() {
        if (isCleanedUp()) return;
        MapFrameManager::clearLoop(this);
        hideArrow();
        keepMarks({});
        removeFromParent();
    }

private:
    void showArrow() {
        // On the ground, as the marks are.
        const Ref<Effect> arrow =
            Player::current->addAura(MiscConfig::guide_move_aura_effect, kMarkDepth, {}, Map::current->lowLayer);
        if (!arrow) return;
        arrow_ = arrow;
        bearer_ = Player::current;
        fade(arrow, 0, kOpaque);
        MapFrameManager::startLoop(this, &GuidePath::turnArrow);
    }

    /// A new path may have put its own arrow in the place of this one meanwhile.
    void hideArrow() {
        const Ref<Effect> arrow = arrow_.lock();
        if (!arrow) return;
        fade(arrow, arrow->bmp->getOpacity(), 0, [arrow, bearer = bearer_] {
            if (const auto player = bearer.lock(); player && !arrow->isCleanedUp())
                player->removeAura(MiscConfig::guide_move_aura_effect);
        });
    }

    /// On the map's clock, as the map's own clips are.
    void fade(const Ref<Effect>& arrow, double from, double to, Callback<void()> onComplete = {}) {
        MapFrameManager::stopTween(fading_);
        arrow->setOpacity(from);
        fading_ =
            MapFrameManager::tween(kFadeFrames, from, to, "", std::move(onComplete), [arrow](const TweenValues& now) {
                if (!arrow->isCleanedUp()) arrow->setOpacity(now);
            });
    }

    /// It starts out along the way to the target, and then follows the player's turns a fifth at a time.
    void turnArrow() {
        const Ref<Player> player = Player::current.lock();
        const Ref<Effect> arrow = arrow_.lock();
        if (!player || !player->tile || !arrow) return;
        const std::optional<double> aim = aimFrom(*player->tile);
        if (!aim) return;
        angle_ = angle_ ? *angle_ + (*aim - *angle_) * kTurnShare : *aim;
        arrow->setRotation(engine::toDegrees(*angle_) + kArrowTurn);
    }

    /// Toward the target; in the area that counts as there, toward the area's middle, where what was sought stands
    /// (the target is then only one of the tiles beside it). Absent on that middle itself, where the arrow keeps its
    /// turn.
    std::optional<double> aimFrom(const Tile& here) const {
        const TileRect area = options_.area.value_or(TileRect{target_.x, target_.y, 1, 1});
        if (!area.contains(here.x, here.y)) return angleBetween(here, target_);
        const double dx = area.x + (area.w - 1) / 2.0 - here.x;
        const double dy = area.y + (area.h - 1) / 2.0 - here.y;
        if (dx == 0 && dy == 0) return std::nullopt;
        return std::atan2(dy, dx);
    }

    /// A mark that lies under the HUD's strips is not shown, so that the way does not seem to run beneath them; nor one
    /// under the party's name plate, whose words would be crossed by it.
    void keepMarksOutOfHud() {
        std::vector<engine::Rect> strips = MapHud::shownArea(HudArea::Only::Strips).strips;
        if (const Ref<Player> player = Player::current.lock(); player && player->titleLabel && player->isVisible())
            strips.push_back(player->titleLabel->getScreenBox());
        for (const auto& [tag, mark] : marks_) {
            const Ref<Unit> unit = mark.lock();
            const Ref<Effect> picture = unit ? pictures_[tag].lock() : nullptr;
            if (!picture) continue;
            const engine::Vec2 middle = Map::current->mapToScreen(unit->position());
            const bool isUnder = std::ranges::any_of(strips, [&](const engine::Rect& strip) {
                return middle.x > strip.x - kMarkReach && middle.x < strip.right() + kMarkReach &&
                       middle.y > strip.y - kMarkReach && middle.y < strip.top() + kMarkReach;
            });
            picture->setVisible(!isUnder);
        }
    }

    void follow() {
        const Ref<Tile> here = Player::current ? Player::current->tile : nullptr;
        if (!here) return;
        refreshMarks(here);
        if (!options_.area.value_or(TileRect{target_.x, target_.y, 1, 1}).contains(here->x, here->y)) return;
        // What it calls may lead on with a new path, which takes this one away.
        const Callback<void()> onArrive = onArrive_;
        onArrive();
        if (!options_.noRemove) remove();
    }

    /// Round the tiles that a thing kept on its ground, as the camp's fire, is drawn over, where a way round them
    /// leads there: the marks lie under all that stands on the map, and those on such a tile were hidden by it. The
    /// characters, who stroll, block no way; and where the end itself is hidden, or no way leads round, the way goes
    /// over such tiles as over any other.
    Path wayFrom(const Ref<Tile>& here) const {
        const MapSwitch beyondSight(Map::walkOnVislble, false);
        const Ref<Tile> end = Map::current->getTile(target_.x, target_.y);
        if (!end) return {};
        const std::vector<Prop> props = propsInSight();
        if (!props.empty() && !isUnderAProp(*end, props)) {
            const auto isInSight = [&](const Tile& tile, const TileUnits&) { return !isUnderAProp(tile, props); };
            Path round = Map::current->findPath(here, end, {.occupiedCheckUnit = isInSight, .smoothLevel = 0});
            if (!round.empty()) return round;
        }
        const MapSwitch throughUnits(Map::NO_UNIT_BLOCK, true);
        return Map::current->findPath(here, end, {.smoothLevel = 0});
    }

    /// What hides the ground behind it: its picture on the screen, and its tile.
    struct Prop {
        engine::Rect picture;
        TilePos ground;
    };

    /// Those of the camp's things that are kept on a tile of their own, as the fire or a bench, drawn one way: no
    /// character, which moves on, nor a building, whose ways end before its front.
    static std::vector<Prop> propsInSight() {
        std::vector<Prop> props;
        for (const Ref<Npc>& npc : Npc::all()) {
            if (npc->npcType != Npc::TYPE::NPC || !npc->data.isSet("building") || npc->size > 1 || !npc->one ||
                !npc->tile || !npc->bmp || npc->map.lock() != Map::current.lock() || npc->isHidden() || !npc->isShown())
                continue;
            props.push_back({npc->bmp->getPaintedScreenBox(), {npc->tile->x, npc->tile->y}});
        }
        return props;
    }

    /// On a prop's tile, or where its picture is drawn over the tile's middle.
    static bool isUnderAProp(const Tile& tile, const std::vector<Prop>& props) {
        const engine::Vec2 middle = Map::current->mapToScreen(Map::current->tileToMap(tile));
        return std::ranges::any_of(props, [&](const Prop& prop) {
            return (tile.x == prop.ground.x && tile.y == prop.ground.y) || prop.picture.contains(middle);
        });
    }

    /// On the target, and on every second tile before it; never on the player's own.
    void refreshMarks(const Ref<Tile>& here) {
        const Path way = wayFrom(here);
        std::map<std::string, Weak<Unit>> marks;
        std::map<std::string, Weak<Effect>> pictures;
        Ref<Tile> ahead;
        for (auto index = std::ssize(way) - 1; index > 0; index -= 2) {
            const Ref<Tile>& tile = way[index];
            const auto known = marks_.find(tile->tag);
            if (known != marks_.end() && known->second) {
                marks[tile->tag] = known->second;
                pictures[tile->tag] = pictures_[tile->tag];
            } else if (const auto made = makeMark(*tile, ahead)) {
                marks[tile->tag] = made->unit;
                pictures[tile->tag] = made->picture;
            }
            ahead = tile;
        }
        keepMarks(std::move(marks));
        pictures_ = std::move(pictures);
    }

    struct Mark {
        Ref<Unit> unit;
        Ref<Effect> picture;
    };

    /// Absent while effects are switched off.
    std::optional<Mark> makeMark(const Tile& tile, const Ref<Tile>& ahead) const {
        if (global.noEffect) return {};
        const auto mark = make<Unit>();
        mark->isBlock = false;
        mark->alwaysVisible = true;
        mark->zorderOffset = kMarkDepth;
        const MapPoint at = Map::current->tileToMap(tile);
        mark->display(Map::current.lock(), at.x, at.y);
        mark->setVisible(false);
        const auto model = ahead ? MiscConfig::guide_move_arrow : MiscConfig::guide_move_aim;
        const Ref<Effect> picture =
            mark->addAura(model, kMarkDepth, ahead ? kMarkScale : kAimScale, Map::current->lowLayer);
        picture->syncFrame = true;
        picture->setOpacity(options_.opacity);
        if (ahead) picture->setRotation(engine::toDegrees(angleBetween(tile, {ahead->x, ahead->y})) + kMarkTurn);
        return Mark{mark, picture};
    }

    void keepMarks(std::map<std::string, Weak<Unit>> kept) {
        for (const auto& [tag, mark] : marks_) {
            if (mark && !kept.contains(tag)) mark->removeFromParent();
        }
        marks_ = std::move(kept);
    }

    TilePos target_;
    Callback<void()> onArrive_;
    MoveOptions options_;
    Weak<Effect> arrow_;
    Weak<Player> bearer_;
    TweenId fading_;
    std::optional<double> angle_;
    std::map<std::string, Weak<Unit>> marks_;
    /// What each mark shows, by the same tags.
    std::map<std::string, Weak<Effect>> pictures_;
};

Weak<GuidePath> path;

std::optional<int> characterOf(const Row& step) {
    const int type = step.integer("point_type");
    if (type == kAbyss || type == kBuilding) {
        const int tag = type == kAbyss ? InfoBuilding::TAG::ABYSS : step.integer("point_value");
        if (const auto keeper = CampUtils::findBuldingNpc(tag)) return keeper->id;
        if (type == kBuilding) return std::nullopt;
    }
    return step.integerIf("point_value");
}

int distance(TilePos a, TilePos b) {
    return std::abs(a.x - b.x) + std::abs(a.y - b.y);
}

/// What can be reached on foot.
struct Survey {
    bool isDone = true;
    std::optional<TilePos> exit;
    std::vector<TilePos> teleports;
};

/// Of the tiles of the area that are on the map, the nearest to the player; the corner when none is.
TilePos nearestOf(const TileRect& area, const Tile& player) {
    std::optional<TilePos> nearest;
    double least = 0;
    for (int column = area.x; column < area.x + area.w; ++column) {
        for (int row = area.y; row < area.y + area.h; ++row) {
            if (!Map::current->getTile(column, row)) continue;
            const double distance = std::hypot(column - player.x, row - player.y);
            if (nearest && distance >= least) continue;
            nearest = TilePos{column, row};
            least = distance;
        }
    }
    return nearest.value_or(TilePos{area.x, area.y});
}

bool hasLoot(const Tile& tile) {
    const auto isRelic = [](const auto& entry) {
        const auto npc = entry.second.template as<Npc>();
        return npc && npc->npcType == Npc::TYPE::RELIC && !npc->isHidden();
    };
    const auto isDrop = [](const auto& entry) { return static_cast<bool>(entry.second.template as<DropItem>()); };
    return std::ranges::any_of(tile.unitMap, isRelic) || std::ranges::any_of(tile.otherMap, isDrop);
}

Survey surveyFrom(const Ref<Tile>& player) {
    Survey survey;
    MapUtils::spreadFind(*Map::current.lock(), player, [&](const Tile& tile) {
        for (const MapEventRef& event : MapEventManager::getEventsByTile(tile.x, tile.y)) {
            if (event->tag == "monster" || event->tag == "shrine" || event->tag == "gather") {
                if (InfoDungeon::getEventInfo(event->index)->fin == 0) survey.isDone = false;
            } else if (event->tag == "teleport") {
                survey.teleports.push_back({tile.x, tile.y});
            } else if (event->tag == "go_next" && !survey.exit) {
                survey.exit = nearestOf({tile.x, tile.y, event->w, event->h}, *player);
            }
        }
        if (hasLoot(tile)) survey.isDone = false;
        return false;
    });
    return survey;
}

/// In the order they were found when the map has no entrance.
std::optional<TilePos> farthestFromEntrance(const std::vector<TilePos>& tiles) {
    if (tiles.empty()) return std::nullopt;
    const MapEventRef enter = MapEventManager::getEventByTagOne("enter");
    if (!enter) return tiles.front();
    return std::ranges::max(tiles, {}, [&](TilePos tile) { return distance(tile, {enter->x, enter->y}); });
}

/// To the nearest tile around a building whose way's last arrow, two steps before its end, lies around it too, where
/// the building's ring opens, and not beside another's ring; else to the nearest of the row before its front; else to
/// any tile beside it. The way's last arrow lay two steps straight out from the front, and the newcomer who tapped it,
/// taking the ring on the end for the building's own, stopped there with no ring open. And the building's keepers
/// stand by its sides, one drawn over the tiles behind him: the way's last marks lay hidden behind him.
Path wayToTheFront(const Tile& corner, int size, int character) {
    const TileRect beside{corner.x - 1, corner.y - 1, size + 2, size + 2};
    // Where another's ring would open in its place.
    const auto isByAnother = [&](const Tile& tile) {
        for (int column = tile.x - 1; column <= tile.x + 1; ++column) {
            for (int row = tile.y - 1; row <= tile.y + 1; ++row) {
                const Ref<Tile> near = Map::current->getTile(column, row);
                if (!near) continue;
                for (const auto& unit : near->getUnitArr()) {
                    const auto npc = unit.as<Npc>();
                    if (npc && npc->data.id() != character && npc->isInteractive()) return true;
                }
            }
        }
        return false;
    };
    const auto endsBeside = [&](const Path& way) {
        constexpr auto kFromTheLastArrow = 3;
        const auto from = std::max<std::ptrdiff_t>(0, std::ssize(way) - kFromTheLastArrow);
        const Tile& lastArrow = *way[from];
        return beside.contains(lastArrow.x, lastArrow.y) &&
               std::none_of(way.begin() + from, way.end(), [&](const Ref<Tile>& tile) { return isByAnother(*tile); });
    };
    Path nearest;
    bool isNearestBeside = false;
    for (int row = beside.y + beside.h - 1; row >= beside.y; --row) {
        for (int column = beside.x; column < beside.x + beside.w; ++column) {
            const bool isFront = row == corner.y + size && column >= corner.x && column < corner.x + size;
            const bool isRim = !TileRect{corner.x, corner.y, size, size}.contains(column, row);
            const Ref<Tile> end = Map::current->getTile(column, row);
            if (!end || !isRim) continue;
            const MapPoint at = Map::current->tileToMap(*end);
            Path way = MapUtils::getPathTo(at.x, at.y);
            if (way.empty() || way.back() != end) continue;
            const bool isBeside = endsBeside(way);
            if (!isFront && !isBeside) continue;
            if (nearest.empty() || (isBeside && !isNearestBeside) ||
                (isBeside == isNearestBeside && way.size() < nearest.size())) {
                nearest = std::move(way);
                isNearestBeside = isBeside;
            }
        }
    }
    if (!nearest.empty()) return nearest;
    const MapPoint at = Map::current->tileToMap(corner);
    return MapUtils::getPathClose(at.x, at.y, size);
}

}

void guideMove(int tileX, int tileY, Callback<void()> onArrive, const MoveOptions& options) {
    removeGuideMove();
    const auto shown = Map::current->add<GuidePath>(TilePos{tileX, tileY}, std::move(onArrive), options);
    path = shown;
    shown->start();
}

void removeGuideMove() {
    if (const auto shown = path.lock()) shown->remove();
}

std::vector<engine::Rect> markBoxes() {
    const auto shown = path.lock();
    return shown && !shown->isCleanedUp() ? shown->markBoxes() : std::vector<engine::Rect>{};
}

bool isGuideMove() {
    return path && !path->isCleanedUp();
}

std::optional<TileRect> goPointNpc(const Row& step, Callback<void()> onArrive) {
    const auto leadTo = [&](TilePos target, TileRect area) {
        guideMove(target.x, target.y, onArrive, {.area = area, .noRemove = true});
        return area;
    };
    const int type = step.integer("point_type");
    if (type == kTile || type == kTileWithoutRings) {
        const auto fields = StringUtil::split(step.text("point_value"), ",");
        const TilePos tile{Cell(fields.at(0)).integer(), Cell(fields.at(1)).integer()};
        return leadTo(tile, {tile.x, tile.y, 1, 1});
    }
    const std::optional<int> character = characterOf(step);
    const auto spot = character && Player::current ? CampUtils::getNpcGo(*character) : std::nullopt;
    if (!spot) return std::nullopt;
    // A building is reached from any tile around it. Around its spot alone, its front may be left out; and while it is
    // off the screen it blocks nothing, so the way must be told to end beside the whole of it.
    const Row row = CsvParser::findCsvData("npc", *character);
    const int size = row ? std::max(1, row.integer("size", 1)) : 1;
    const Ref<Tile> stand = Map::current->mapToTile(spot->point);
    const Path way = wayToTheFront(*stand, size, *character);
    if (way.empty()) return std::nullopt;
    return leadTo({way.back()->x, way.back()->y}, {stand->x - 1, stand->y - 1, size + 2, size + 2});
}

void tryGuideRantile() {
    if (!Map::current || Map::current->mapType != Map::TYPE::FIXTILE || !Player::current) return;
    const Survey survey = surveyFrom(Player::current->tile);
    removeGuideMove();
    const std::optional<TilePos> target = survey.exit ? survey.exit : farthestFromEntrance(survey.teleports);
    if (survey.isDone && target) guideMove(target->x, target->y, {}, {.opacity = kExitOpacity});
}

}
