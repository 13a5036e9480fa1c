#include "model/building/info_building.h"
#include "model/dungeon/info_dungeon.h"
#include "runtime/csv_parser.h"
#include "runtime/global.h"
#include "runtime/misc_config.h"
#include "runtime/notify.h"
#include "runtime/string_util.h"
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
#include <numbers>

namespace GuideManager {
namespace {

constexpr double kAimScale = 1.5;
constexpr double kMarkScale = 2;
constexpr double kExitOpacity = 150;
constexpr double kFadeFrames = 30;
/// Of the angle that is left, in each frame.
constexpr double kTurnShare = 0.2;

/// The column "point_type" of "guide". With any other, "point_value" is a character.
enum PointType : int { kAbyss = 1, kTile = 3, kTileWithoutRings = 4, kBuilding = 5 };

/// `angle` is on the tile grid.
void pointAlong(Effect& arrow, double angle) {
    arrow.setRotateByPosition(false, {std::cos(angle), std::sin(angle), 0});
}

double angleBetween(const Tile& from, TilePos to) {
    return std::atan2(to.y - from.y, to.x - from.x);
}

/// The arrow at the player's feet, and the marks along the way.
class GuidePath final : public engine::Node {
public:
    GuidePath(TilePos target, Callback<void()> onArrive, const MoveOptions& options)
        : target_(target), onArrive_(std::move(onArrive)), options_(options) {}

    void start() {
        notify::safeRegister(this, "player_retile", [this] { follow(); });
        if (InfoDungeon::isCamp() && !options_.noRemove) {
            notify::safeRegister(this, DramaManager::kFreeze, [this](bool isFrozen) {
                if (!isFrozen) remove();
            });
        }
        if (Player::current && !global.noEffect) showArrow();
        follow();
    }

    void remove() {
        if (isCleanedUp()) return;
        MapFrameManager::clearLoop(this);
        if (const Ref<Effect> arrow = arrow_.lock()) fade(arrow, 0, [arrow] { arrow->removeFromParent(); });
        keepMarks({});
        removeFromParent();
    }

private:
    static Ref<Effect> place(const char* model, MapPoint at) {
        const auto effect = make<Effect>();
        effect->load(model);
        effect->alwaysVisible = true;
        effect->display(Map::current.lock(), at.x, at.y, Map::current->lowLayer);
        return effect;
    }

    void fade(const Ref<Effect>& arrow, double opacity, Callback<void()> onComplete = {}) {
        MapFrameManager::stopTween(fading_);
        fading_ = MapFrameManager::tween(kFadeFrames, arrow->opacity, opacity, "", std::move(onComplete),
                                         [arrow](const TweenValues& now) { arrow->setOpacity(now); });
    }

    void showArrow() {
        const Ref<Effect> arrow = place(MiscConfig::guide_move_aura_effect, Player::current->position());
        arrow_ = arrow;
        arrow->setOpacity(0);
        fade(arrow, 255);
        MapFrameManager::startLoop(this, &GuidePath::turnArrow);
    }

    void turnArrow() {
        const Ref<Player> player = Player::current.lock();
        if (!player || !player->tile || !arrow_) return;
        const double aim = angleBetween(*player->tile, target_);
        angle_ = angle_ ? *angle_ + std::remainder(aim - *angle_, 2 * std::numbers::pi) * kTurnShare : aim;
        pointAlong(*arrow_.lock(), *angle_);
        arrow_->draw(player->x, player->y, true);
    }

    void follow() {
        const Ref<Tile> here = Player::current ? Player::current->tile : nullptr;
        if (!here) return;
        if (!global.noEffect) refreshMarks(here);
        if (!options_.area.value_or(TileRect{target_.x, target_.y, 1, 1}).contains(here->x, here->y)) return;
        if (!options_.noRemove) remove();
        onArrive_();
    }

    Path wayFrom(const Ref<Tile>& here) const {
        const MapSwitch throughUnits(Map::NO_UNIT_BLOCK, true);
        const MapSwitch beyondSight(Map::walkOnVislble, false);
        const Ref<Tile> end = Map::current->getTile(target_.x, target_.y);
        return end ? Map::current->findPath(here, end, {.smoothLevel = 0}) : Path();
    }

    /// On the target, and on every second tile before it.
    void refreshMarks(const Ref<Tile>& here) {
        const Path way = wayFrom(here);
        std::map<std::string, Weak<Effect>> marks;
        Ref<Tile> ahead;
        for (auto index = std::ssize(way) - 1; index > 0; index -= 2) {
            const Ref<Tile>& tile = way[index];
            marks[tile->tag] = marks_.contains(tile->tag) ? marks_[tile->tag] : Weak<Effect>(makeMark(*tile, ahead));
            ahead = tile;
        }
        keepMarks(std::move(marks));
    }

    Ref<Effect> makeMark(const Tile& tile, const Ref<Tile>& ahead) const {
        const Ref<Effect> mark =
            place(ahead ? MiscConfig::guide_move_arrow : MiscConfig::guide_move_aim, Map::current->tileToMap(tile));
        mark->setScale(ahead ? kMarkScale : kAimScale);
        mark->setOpacity(options_.opacity);
        if (ahead) pointAlong(*mark, angleBetween(tile, {ahead->x, ahead->y}));
        return mark;
    }

    void keepMarks(std::map<std::string, Weak<Effect>> kept) {
        for (const auto& [tag, mark] : marks_) {
            if (mark && !kept.contains(tag)) mark->removeFromParent();
        }
        marks_ = std::move(kept);
    }

    TilePos target_;
    Callback<void()> onArrive_;
    MoveOptions options_;
    Weak<Effect> arrow_;
    std::optional<double> angle_;
    TweenId fading_;
    std::map<std::string, Weak<Effect>> marks_;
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

TilePos nearestOf(const TileRect& area, const Tile& player) {
    return {std::clamp(player.x, area.x, area.x + std::max(area.w, 1) - 1),
            std::clamp(player.y, area.y, area.y + std::max(area.h, 1) - 1)};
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

std::optional<TilePos> farthestFromEntrance(const std::vector<TilePos>& tiles) {
    const MapEventRef enter = MapEventManager::getEventByTagOne("enter");
    if (tiles.empty() || !enter) return std::nullopt;
    return std::ranges::max(tiles, {}, [&](TilePos tile) { return distance(tile, {enter->x, enter->y}); });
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
    // A building is reached from any tile around it.
    const int size = CsvParser::getCsvData("npc", *character).integer("size", 1);
    const Path way = MapUtils::getPathClose(spot->point.x, spot->point.y, size);
    if (way.empty()) return std::nullopt;
    const Ref<Tile> corner = Map::current->mapToTile(spot->point);
    return leadTo({way.back()->x, way.back()->y}, {corner->x - 1, corner->y - 1, size + 2, size + 2});
}

void tryGuideRantile() {
    if (!Map::current || Map::current->mapType != Map::TYPE::FIXTILE || !Player::current) return;
    const Survey survey = surveyFrom(Player::current->tile);
    removeGuideMove();
    const std::optional<TilePos> target = survey.exit ? survey.exit : farthestFromEntrance(survey.teleports);
    if (survey.isDone && target) guideMove(target->x, target->y, {}, {.opacity = kExitOpacity});
}

}
