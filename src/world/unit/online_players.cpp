// The other players on a shared map: their units appear, walk, show emojis and new looks, and leave as the server says.
#include "world/unit/online_players.h"

#include "base/json.h"
#include "engine/director.h"
#include "engine/drawn_box.h"
#include "model/dungeon/dungeon_where.h"
#include "model/guide/info_guide.h"
#include "model/home/info_home.h"
#include "model/online/online_camp.h"
#include "model/union/info_union.h"
#include "net/connection.h"
#include "runtime/cookie.h"
#include "runtime/csv_parser.h"
#include "runtime/misc_config.h"
#include "runtime/notify.h"
#include "runtime/ports/hud.h"
#include "runtime/ports/map_scene.h"
#include "ui/clear_place.h"
#include "world/map/map.h"
#include "world/map/map_switch.h"
#include "world/unit/online_monsters.h"
#include "world/unit/online_player.h"
#include "world/unit/player.h"
#include "world/unit/team_manager.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>

namespace OnlineCamp {
namespace {

/// The gap between a name plate and the emoji over it.
constexpr double kEmojiOverPlate = 4;
/// The room between a strip of the HUD and a plate brought down below it: the strips' frames reach a little past their
/// boxes.
constexpr double kBelowStrip = 4;
/// How far a name plate keeps inside the view's sides.
constexpr double kPlateInside = 4;

/// By user id, the leader of each player shown.
std::map<std::int64_t, Ref<OnlinePlayer>> shown;

/// How far a leader's name plate stands above its own place, so as to clear the plates in front of it; by user id.
struct Lift {
    Weak<engine::Node> plate; ///< the plate that was lifted: a plate made anew stands in its own place
    double by = 0;            ///< in the unit's own units
    double across = 0;        ///< to the right, in the plate's own units
};
std::map<std::int64_t, Lift> lifts;

/// The node on the map whose update stacks the plates; see `stackOnEveryFrame`.
Weak<engine::Node> stacker;

/// The figures whose plates are kept with the players', and how far each is lifted.
struct KeptPlate {
    Weak<OnlinePlayer> figure;
    Lift lift;
};
std::vector<KeptPlate> keptPlates;

/// Moves the plate, its medals and its guild flag to `by` above their own place and `across` to the right of it.
void liftPlate(OnlinePlayer& leader, Lift& lift, double by, double across = 0) {
    if (lift.plate.lock() != leader.titleLabel) lift = {leader.titleLabel, 0, 0};
    const engine::Vec2 change{across - lift.across, by - lift.by};
    if (change.x == 0 && change.y == 0) return;
    for (const Ref<engine::Node>& part : {leader.titleLabel, leader.titleMedals, leader.titleUnion}) {
        if (part) part->setPosition(part->getPosition() + change);
    }
    lift.by = by;
    lift.across = across;
}

/// Lifts the plate, and slides it across, so that with its flag and medals it stands where `box` is on the screen.
void movePlateTo(OnlinePlayer& leader, Lift& lift, const engine::Rect& box) {
    const engine::Rect now = leader.plateOnScreen().value_or(box);
    const Ref<engine::Node> holder = leader.titleLabel->getParent();
    if (!holder) return;
    const engine::Vec2 foot = holder->toScreen({});
    const double upPerUnit = holder->toScreen({0, 1}).y - foot.y;
    const double acrossPerUnit = holder->toScreen({1, 0}).x - foot.x;
    if (upPerUnit <= 0 || acrossPerUnit == 0) return;
    liftPlate(leader, lift, lift.by + (box.y - now.y) / upPerUnit, lift.across + (box.x - now.x) / acrossPerUnit);
}

bool meets(const engine::Rect& one, const engine::Rect& other) {
    const engine::Rect common = one.intersection(other);
    return common.width > 0 && common.height > 0;
}

/// Where a box that still meets a strip stands clear of it: slid across, the shortest way that leaves it inside the
/// view and clear of the strips, the buttons along the bottom and the plates in front, where a strip above and the
/// buttons below leave no room between them. Absent where no such place lies beside the strips that it meets.
std::optional<engine::Rect> slidClearOf(const engine::Rect& box, const HudArea& hud,
                                        const std::vector<engine::Rect>& inFront) {
    const double viewWidth = engine::Director::viewSize().width;
    const auto isClear = [&](const engine::Rect& placed) {
        if (placed.x < kPlateInside || placed.right() > viewWidth - kPlateInside) return false;
        for (const auto* parts : {&hud.strips, &hud.bottomRow, &inFront}) {
            if (std::ranges::any_of(*parts, [&](const engine::Rect& part) { return meets(placed, part); }))
                return false;
        }
        return true;
    };
    std::optional<engine::Rect> nearest;
    for (const engine::Rect& strip : hud.strips) {
        if (!meets(box, strip)) continue;
        for (const double x : {strip.x - box.width, strip.right()}) {
            const engine::Rect placed{x, box.y, box.width, box.height};
            if (isClear(placed) && (!nearest || std::abs(x - box.x) < std::abs(nearest->x - box.x))) nearest = placed;
        }
    }
    return nearest;
}

/// Where the plate, with its flag and medals, starts from: over its player's head, or, past the view's top edge over a
/// player who stands at the top, just inside the view, from where the strips that it meets lower it; and inside the
/// view's sides. A player wholly past an edge keeps its plate with it, out of sight.
engine::Rect boxInView(const OnlinePlayer& leader) {
    engine::Rect box = *leader.plateOnScreen();
    const engine::Size view = engine::Director::viewSize();
    const engine::Vec2 foot = leader.toScreen({});
    if (foot.y < view.height && box.top() > view.height) box.y = view.height - box.height;
    // The name of a player who stands in sight near a side of the view slides in, whole.
    if (foot.x >= 0 && foot.x <= view.width) {
        if (box.x < kPlateInside) box.x = kPlateInside;
        if (box.right() > view.width - kPlateInside) box.x = view.width - kPlateInside - box.width;
    }
    return box;
}

/// Over how many points across and up a figure is asked where the HUD leaves it in sight.
constexpr int kFigureColumns = 8;
constexpr int kFigureRows = 12;
/// A figure of which less than this share is in sight beside its plate stands under the HUD: its plate goes under with
/// it.
constexpr double kLeastInSight = 0.25;
/// How far above the figure's part in sight a plate that the HUD moved may stand, beyond its own gap over the head.
constexpr double kOverFigure = 8;

bool inside(const engine::Rect& box, engine::Vec2 point) {
    return point.x >= box.x && point.x <= box.right() && point.y >= box.y && point.y <= box.top();
}

/// Whether the plate at `box` stands over its figure, and that figure is in sight: not wholly under what the HUD draws
/// over the map, and, where the HUD moved the plate from `own` to keep its name clear, still over or on a part of the
/// figure that is in sight. A plate brought down below a strip, or raised above the buttons, from over a figure that
/// the strip or the buttons hide, stood in the grass with no one under it.
bool standsOverItsFigure(const OnlinePlayer& leader, const engine::Rect& own, const engine::Rect& box,
                         const std::vector<engine::Rect>& covers) {
    // The middle half of the picture's width: its sides are mostly bare.
    const engine::Rect drawn = engine::drawnBox(leader);
    const engine::Rect figure{drawn.x + drawn.width / 4, drawn.y, drawn.width / 2, drawn.height};
    // Nor does it hang at the figure's feet.
    if (figure.width <= 0 || figure.height <= 0 || box.center().y < figure.y) return false;
    const engine::Size view = engine::Director::viewSize();
    const engine::Rect sight{0, 0, view.width, view.height};
    const double reach = std::max(0.0, own.y - figure.top()) + kOverFigure;
    const bool moved = box.x != own.x || box.y != own.y;
    int inSight = 0;
    bool underPlate = !moved;
    for (int column = 0; column < kFigureColumns; ++column) {
        for (int row = 0; row < kFigureRows; ++row) {
            const engine::Vec2 point{figure.x + figure.width * (column + 0.5) / kFigureColumns,
                                     figure.y + figure.height * (row + 0.5) / kFigureRows};
            if (!inside(sight, point)) continue;
            if (std::ranges::any_of(covers, [&](const engine::Rect& part) { return inside(part, point); })) continue;
            if (point.x >= box.x && point.x <= box.right() && point.y >= box.y - reach && point.y <= box.top())
                underPlate = true;
            // What the plate itself lies on is not seen either.
            if (!inside(box, point)) ++inSight;
        }
    }
    return underPlate && inSight >= kLeastInSight * kFigureColumns * kFigureRows;
}

/// Shows or hides the plate with its flag and medals.
void showPlate(OnlinePlayer& leader, bool shown) {
    for (const Ref<engine::Node>& part : {leader.titleLabel, leader.titleMedals, leader.titleUnion}) {
        if (part && part->isVisible() != shown) part->setVisible(shown);
    }
}

/// Plates that would overlap on the screen stand one above the other, as a list of names does: the plate of the
/// player nearer the viewer keeps its place, and each one further back rises just clear of those in front of it. A
/// plate that would lie past the view's top or under a strip of the HUD comes down below it, where its name can be
/// read.
void stackPlates() {
    struct Plate {
        OnlinePlayer* leader;
        Lift* lift;
        engine::Rect box;
    };
    std::vector<Plate> plates;
    const auto take = [&plates](OnlinePlayer& figure, Lift& lift) {
        if (!figure.titleLabel || !figure.isVisible()) return;
        showPlate(figure, true);
        liftPlate(figure, lift, 0);
        plates.push_back({&figure, &lift, boxInView(figure)});
    };
    for (const auto& [userId, leader] : shown) take(*leader, lifts[userId]);
    std::erase_if(keptPlates, [](const KeptPlate& kept) { return !kept.figure.lock(); });
    for (KeptPlate& kept : keptPlates) take(*kept.figure.lock(), kept.lift);
    if (plates.empty()) return;
    std::ranges::stable_sort(plates, {}, [](const Plate& plate) { return plate.box.y; });
    // The player's own plate keeps its place, as those in front do.
    std::vector<engine::Rect> inFront;
    const Ref<Player> player = Player::current.lock();
    if (const auto own = player ? player->plateOnScreen() : std::nullopt) inFront.push_back(*own);
    // The buttons of an open ring, drawn over the map as the strips are, are kept clear of as the strips are.
    HudArea hud = ports::hudArea();
    std::ranges::copy(ports::openRingBoxes(), std::back_inserter(hud.strips));
    // All that the HUD draws over a figure under it, that hides it.
    std::vector<engine::Rect> covers = hud.drawn;
    for (const auto* more : {&hud.strips, &hud.bottomRow}) std::ranges::copy(*more, std::back_inserter(covers));
    for (Plate& plate : plates) {
        // Clear of those in front and below the strips, then above the buttons along the bottom, where its name and
        // their counts would run together; where too little room is left between them and a strip, the plate slides
        // across beside the strip, or else goes under it, which hides it, rather than over the buttons' words.
        using ClearPlace::broughtDownClearOf, ClearPlace::raisedClearOf;
        const engine::Rect own = raisedClearOf(plate.box, inFront);
        plate.box = raisedClearOf(broughtDownClearOf(own, hud.strips, inFront, kBelowStrip), hud.bottomRow);
        if (const auto slid = slidClearOf(plate.box, hud, inFront)) plate.box = *slid;
        movePlateTo(*plate.leader, *plate.lift, plate.box);
        // The plate goes under the HUD with a figure that it hides, and does not stand clear of it over no one.
        if (!standsOverItsFigure(*plate.leader, own, plate.box, covers)) {
            showPlate(*plate.leader, false);
            continue;
        }
        inFront.push_back(plate.box);
    }
}

/// Stacks the plates once a frame, where that frame draws them. The units walk, and the view follows the party, on the
/// map's clock, which the map's own update runs; a node added to the map after it is updated after it. Stacked on the
/// clock, a plate was placed where its walker stood before the frame's step, and a walker's step, or the view's,
/// carried it back under a strip until the next frame.
void stackOnEveryFrame(Map& map) {
    const Ref<engine::Node> running = stacker.lock();
    if (running && running->getParent() == map.highLayer) return;
    if (running) running->removeFromParent();
    if (!map.highLayer) return;
    const auto node = map.highLayer->add<engine::Node>();
    node->setUpdate([](double) { stackPlates(); });
    stacker = node;
}

/// Every unit of the player's team goes, leader first.
void removeUnits(const Ref<OnlinePlayer>& leader) {
    for (const auto& unit : leader->getTrainUnits()) {
        unit->clear();
        unit->removeFromParent();
    }
}

void removePlayer(std::int64_t userId) {
    const auto found = shown.find(userId);
    if (found == shown.end()) return;
    const Ref<OnlinePlayer> leader = found->second;
    shown.erase(found);
    lifts.erase(userId);
    removeUnits(leader);
    notify::dispatch(kPlayerChange);
}

TitleUnion titleUnion(const proto::campUnion& guild) {
    const auto& icon = *guild.union_icon;
    return {.union_id = *guild.union_id,
            .union_icon = {.icon1 = *icon.icon1, .icon2 = *icon.icon2, .icon3 = *icon.icon3, .icon4 = *icon.icon4}};
}

Ref<OnlinePlayer> makeUnit(const proto::heroInfo& hero, const Ref<const proto::campPlayer>& record, const Ref<Map>& map,
                           MapPoint at) {
    const auto unit = make<OnlinePlayer>();
    unit->setInfo(make<proto::heroInfo>(hero));
    unit->onlineData = record;
    unit->display(map, at.x, at.y);
    return unit;
}

void showPlayer(const Ref<const proto::campPlayer>& record) {
    const Ref<Map> map = Map::current.lock();
    if (!map || !record->appear.has()) return;
    const std::vector<proto::heroInfo> team = decodeAppear(*record->appear);
    const MapPoint at = map->tileToMap(static_cast<double>(*record->x), static_cast<double>(*record->y));
    if (team.empty() || !map->mapToTile(at)) return;
    Ref<OnlinePlayer> leader;
    for (const proto::heroInfo& hero : team) {
        const Ref<OnlinePlayer> unit = makeUnit(hero, record, map, at);
        if (!leader) {
            leader = unit;
        } else {
            leader->addToTrain(unit);
        }
    }
    // The team appears in one place until it walks: the leader, who wears the plate, is the one seen there.
    TeamManager::showLeaderInFront(*leader);
    showTitle(*leader);
    shown[*record->user_id] = leader;
    stackOnEveryFrame(*map);
    notify::dispatch(kPlayerChange);
}

void onEnter(const proto::camp_enter_push& push) {
    storeRecord(push);
    const std::int64_t userId = *push.user_info->user_id;
    removePlayer(userId);
    showPlayer(getRecord(userId));
}

void onExit(const proto::camp_exit_push& push) {
    removePlayer(*push.user_id);
}

void onMove(const proto::camp_move_push& push) {
    const Ref<OnlinePlayer> leader = getLeader(*push.user_id);
    if (!leader || !leader->map) return;
    const MapPoint to = leader->map->tileToMap(static_cast<double>(*push.x), static_cast<double>(*push.y));
    const MapSwitch anywhere(Map::walkOnVislble, false);
    leader->go(to.x, to.y);
}

void onEmoji(const proto::camp_emoji_push& push) {
    if (const Ref<OnlinePlayer> leader = getLeader(*push.user_id)) showEmoji(*leader, static_cast<int>(*push.id));
}

void onAppear(const proto::camp_appear_push& push) {
    const Ref<OnlinePlayer> leader = getLeader(*push.user_id);
    if (!leader) return;
    const Ref<OnlinePlayer> unit = leader->findInTrain(*push.hero_id);
    const std::optional<proto::heroInfo> look = decodeLook(*push.appear);
    if (unit && look) unit->setInfo(make<proto::heroInfo>(*look));
}

void onMedals(const proto::camp_medals_push& push) {
    const Ref<OnlinePlayer> leader = getLeader(*push.user_id);
    if (!leader) return;
    setMedals(*push.user_id, *push.medals);
    leader->onlineData = getRecord(*push.user_id);
    showTitle(*leader);
}

void onAction(const proto::camp_action_push& push) {
    const Ref<OnlinePlayer> leader = getLeader(*push.user_id);
    if (!leader) return;
    const std::optional<Value> params = push.params.has() ? Json::tryDecode(*push.params) : Value::object();
    // Parameters that are not an object are the server's slip: the action is dropped.
    if (!params || !params->isObject()) return;
    leader->doAction(static_cast<int>(*push.id), *params);
}

struct Entry {
    std::string mapName;
    int type = TYPE::DEFAULT;
};

Entry chooseEntry() {
    Entry entry{ports::currentMap(), TYPE::DEFAULT};
    if (InfoDungeon::isHome()) entry = {InfoHome::getOnlineMapName(), TYPE::HOME};
    // The guild's base is asked last, and wins.
    if (InfoUnion::inMap()) entry = {InfoUnion::getOnlineMapName(), TYPE::UNION};
    return entry;
}

}

void initPlayers() {
    Connection::listen<proto::camp_enter_push>(onEnter);
    Connection::listen<proto::camp_exit_push>(onExit);
    Connection::listen<proto::camp_move_push>(onMove);
    Connection::listen<proto::camp_emoji_push>(onEmoji);
    Connection::listen<proto::camp_appear_push>(onAppear);
    Connection::listen<proto::camp_medals_push>(onMedals);
    Connection::listen<proto::camp_action_push>(onAction);
    initStagePushes();
}

void clearUnitsOnScene() {
    shown.clear();
    lifts.clear();
    keptPlates.clear();
}

void tryEnter(OnSuccess onSuccess, OnError onFailure) {
    const Ref<Player> player = Player::current.lock();
    if (!player || !player->tile) return;
    clearAll();
    if (Cookie::get("isOnlineCamp").integer(1) != 1 || !InfoGuide::isFin()) return;
    const Entry entry = chooseEntry();
    enter(entry.mapName, entry.type, player->tile->x, player->tile->y, std::move(onSuccess), std::move(onFailure));
}

void clearAll() {
    for (const auto& [userId, leader] : std::exchange(shown, {})) removeUnits(leader);
    notify::dispatch(kPlayerChange);
}

std::vector<Ref<const proto::campPlayer>> getOnlinePlayers() {
    std::vector<Ref<const proto::campPlayer>> players;
    for (const auto& [userId, leader] : shown) {
        if (leader->onlineData) players.push_back(leader->onlineData);
    }
    std::ranges::stable_sort(players, std::ranges::greater{}, [](const auto& record) { return *record->abyss_level; });
    return players;
}

Ref<OnlinePlayer> getLeader(std::int64_t userId) {
    const auto found = shown.find(userId);
    return found == shown.end() ? Ref<OnlinePlayer>() : found->second;
}

const std::map<std::int64_t, Ref<OnlinePlayer>>& shownPlayers() {
    return shown;
}

std::vector<engine::Rect> plateBoxes() {
    std::vector<engine::Rect> boxes;
    for (const auto& [userId, leader] : shown) {
        if (leader->titleLabel && leader->isVisible() && leader->titleLabel->isShown())
            boxes.push_back(*leader->plateOnScreen());
    }
    for (const KeptPlate& kept : keptPlates) {
        const Ref<OnlinePlayer> figure = kept.figure.lock();
        if (figure && figure->titleLabel && figure->isVisible() && figure->titleLabel->isShown())
            boxes.push_back(*figure->plateOnScreen());
    }
    return boxes;
}

void keepPlate(const Ref<OnlinePlayer>& figure) {
    const Ref<Map> map = figure->map.lock();
    if (!map) return;
    keptPlates.push_back({figure, {}});
    stackOnEveryFrame(*map);
}

void setLeader(std::int64_t userId, const Ref<OnlinePlayer>& leader) {
    if (leader) {
        shown[userId] = leader;
    } else {
        shown.erase(userId);
    }
}

void showTitle(OnlinePlayer& unit) {
    if (!unit.onlineData) return;
    const proto::campPlayer& record = *unit.onlineData;
    std::vector<int> medals;
    for (const std::int64_t medal : *record.medals) medals.push_back(static_cast<int>(medal));
    unit.setTitle(*record.user_info->nickname, *record.user_info->nicklang, static_cast<int>(*record.abyss_level),
                  Hero::kTitleGap, medals, titleUnion(*record.union_info));
}

void showEmoji(Hero& unit, int emojiID) {
    const Row row = CsvParser::findCsvData("emoji", emojiID);
    if (!row) return;
    const std::string model = row.text("model");
    unit.removeLastingEffect(model, true);
    if (!unit.preEmojiModel.empty()) unit.removeLastingEffect(unit.preEmojiModel, true);
    unit.preEmojiModel = model;
    if (const auto effect = unit.addLastingEffect(model, MiscConfig::EMOJI_TIME)) {
        effect->setScale(MiscConfig::EMOJI_SCALE);
        // Over the name plate, which tells whose it is.
        const double overPlate = unit.titleTop() + kEmojiOverPlate - unit.height;
        unit.last_effects[model].rise = std::max(0.0, overPlate);
    }
}

}
