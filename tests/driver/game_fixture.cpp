#include "driver/game_fixture.h"
#include "model/dungeon/dungeon_lifecycle.h"
#include "model/dungeon/dungeon_maps.h"
#include "model/dungeon/dungeon_where.h"

#include "app/entry.h"
#include "app/my_app.h"
#include "base/json.h"
#include "base/zlib.h"
#include "engine/desktop_host.h"
#include "engine/director.h"
#include "model/record/info_record.h"
#include "model/user/login_flow.h"
#include "model/vars/info_vars.h"
#include "model/wild/info_wild.h"
#include "proto/abyss.h"
#include "proto/actv.h"
#include "proto/dungeon.h"
#include "proto/guide.h"
#include "proto/hero.h"
#include "proto/record.h"
#include "proto/vars.h"
#include "runtime/config.h"
#include "runtime/csv_parser.h"
#include "runtime/game_config.h"
#include "runtime/global.h"
#include "runtime/ports/hud.h"
#include "runtime/resources.h"
#include "runtime/string_util.h"
#include "standin/actv.h"
#include "standin/dungeon.h"
#include "standin/hero.h"
#include "standin/login.h"
#include "ui/transition.h"
#include "view/common/player_hold.h"
#include "view/dungeon/dungeon_scene.h"
#include "view/equip/owner_rows.h"
#include "view/hud/frame_dungeon.h"
#include "view/hud/steering.h"
#include "view/ring/nav_base.h"
#include "world/map/camp_utils.h"
#include "world/map/map.h"
#include "world/map/map_focus.h"
#include "world/map/map_framing.h"
#include "world/map/map_switch.h"
#include "world/map/map_utils.h"
#include "world/map/tile.h"
#include "world/story/drama_manager.h"
#include "world/unit/npc.h"
#include "world/unit/player.h"

#include <algorithm>

namespace {

/// The spot of the wild map, its first star, and the tutorial's step before the lesson of the wild map.
constexpr int kBoarWood = 1, kBoarWoodFirstStar = 101, kCardLesson = 10020;

/// Whether something visible in that tree, short of a layer over the whole view (which passes a touch on to the map),
/// would take a touch at that point of the screen.
bool takesTouchAt(const engine::Node& node, engine::Vec2 point) {
    if (!node.isVisible()) return false;
    const engine::Rect box = node.getScreenBox();
    const engine::Size view = engine::Director::viewSize();
    const bool isOverAll = box.contains({0, 0}) && box.contains({view.width - 1, view.height - 1});
    if (node.hasTouchHandler() && !isOverAll && node.hitTest(point)) return true;
    return std::ranges::any_of(node.getChildren(),
                               [&](const Ref<engine::Node>& child) { return takesTouchAt(*child, point); });
}

/// Every tile of the party's way to that tile, also through what it has not seen.
Path fullWayTo(const Ref<Tile>& goal) {
    const Ref<Player> player = Player::current.lock();
    const MapSwitch unseenToo(Map::walkOnVislble, false);
    const auto search = [&] {
        return Map::current->findPath(
            player->tile, goal,
            {.walkLevel = player->walkLevel, .size = player->size, .occupiedCheckUnit = player, .smoothLevel = 0});
    };
    if (Path way = search(); !way.empty()) return way;
    // Those who stand in the way step aside as the party comes.
    const MapSwitch throughUnits(Map::NO_UNIT_BLOCK, true);
    return search();
}

class EmptyScene : public engine::Scene {
    void onEnter() override { MyApp::onSceneEnter(*this); }
    void onExit() override { MyApp::onSceneExit(); }
};

/// A cell as a packaged sheet writes it, which holds neither the separator nor a line break.
std::string escapedCell(const std::string& text) {
    return StringUtil::replaceAll(StringUtil::replaceAll(text, ",", "&comma;"), "\n", "&linefeed;");
}

}

void GameFixture::SetUp() {
    ServerFixture::SetUp();
    config.set("lang", "cn");
    config.set("appVersion", "1.0");
    MyApp::registerScene("EmptyScene", [] { return make<EmptyScene>(); });
    engine::desktop_host::setOperation("Login", [this] {
        return Value::object({{"rs", "success"}, {"user_id", userId}, {"token", "token"}, {"channel_type", 1}});
    });
}

void GameFixture::TearDown() {
    // The scene's exit still needs the toolkit, which the base fixtures take down.
    engine::Director::replaceScene(make<engine::Scene>());
    engine::Director::step(0);
    ServerFixture::TearDown();
}

std::vector<std::string> GameFixture::whatRuns() const {
    using PlayerHold::Kind;
    std::vector<std::string> found = ServerFixture::whatRuns();
    const std::vector<PlayerHold::Hold> holds = PlayerHold::now();
    const auto isHeldBy = [&](std::initializer_list<Kind> kinds) {
        return std::ranges::any_of(holds, [&](const auto& hold) { return std::ranges::count(kinds, hold.kind) > 0; });
    };
    // A frozen script waits for a code of its own, such as a walk, or for the player: the journey waits for that.
    const bool scriptPlays = !DramaManager::isFrozen() && !isHeldBy({Kind::PopUp, Kind::Dialog, Kind::Hint});
    for (const PlayerHold::Hold& hold : holds) {
        const bool endsByItself = hold.kind == Kind::Banner || (hold.kind == Kind::Script && scriptPlays);
        if (endsByItself) found.push_back(fmt::format("the {} '{}'", PlayerHold::nameOf(hold.kind), hold.name));
    }
    if (MapFraming::isGliding()) found.emplace_back("the camera's glide");
    return found;
}

standin::Account& GameFixture::account() {
    return standin::channelAccount(server(), userId);
}

void GameFixture::setLanguage(const std::string& lang) {
    config.set("lang", lang);
    ServerFixture::setLanguage(lang);
    // The settings' change builds the scene again, and with it the leader's plate; a test keeps its scene, so the
    // plate is made again here, as it stands.
    if (const auto player = Player::current.lock(); player && player->titleLabel) player->refreshTitle();
}

void GameFixture::launch() {
    const bool isDirect = !config["dafu"].isSet() && !config["shijie"].isSet();
    if (!config.has("server_host")) config.set("server_host", "127.0.0.1");
    if (!config.has("server_port")) config.set("server_port", isDirect ? server().port() : server().web().port());
    applyConfig(config);
    // A client starts with no sheet read: what the test read before, in the language it had then, is dropped.
    CsvParser::clearCache();
    Resources::version = Resources::inpackVersion;
    appentry();
    const auto reached = reachesScene(MyApp::sceneName());
    if (!reached) fail("{}", reached.message());
}

testing::AssertionResult GameFixture::reachesScene(const std::string& name) {
    const bool isThere = waitUntil([&] { return MyApp::sceneName() == name && !Transition::exists(); });
    return testing::AssertionResult(isThere) << "the scene is " << MyApp::sceneName();
}

void GameFixture::logIn() {
    QUICK_TEST_SCENE = "EmptyScene";
    launch();
    load([this](const auto& done, const auto& failed) {
        InfoUser::loginQudao({.user_id = userId, .token = "token"}, {.onSuccess = done, .onFailure = failed});
    });
    global.loginLoadOver = true;
    global.loginFrameOver = true;
    // A first login also stores the language, and that request must not reach into the test.
    frames(2);
    forgetRequests();
}

void GameFixture::hireParty(int level) {
    hireParty(account(), level);
}

void GameFixture::hireParty(standin::Account& account, int level) {
    for (const int job : {100020, 100030, 100040}) {
        proto::heroInfo hero = standin::rollHero(account, 1);
        while (hero.base_id != job) hero = standin::rollHero(account, 1);
        hero.level = level;
        standin::addHero(account, hero);
    }
}

void GameFixture::prepareForCamp(standin::Account& account) {
    if (standin::teamOf(account).empty()) hireParty(account);
    // The rewards for the levels that a test has set would open over the camp.
    account.state<proto::abyssRewardInfo>().already_id = standin::playerLevel(account);
    // So would the newbie gift pages, each day: a test that wants them sets the record first, if only to "{}".
    Field<std::string>& ignored = account.state<proto::varsInfo>().ignore_record;
    if (ignored->empty()) {
        Value marks = Value::object();
        for (int slot = InfoVars::IGNORE::FIRST_1_1; slot <= InfoVars::IGNORE::FIRST_2_4; ++slot)
            marks.set(std::to_string(slot), account.now());
        ignored = Json::encode(marks);
    }
    quietSignIns(account);
}

void GameFixture::quietSignIns(standin::Account& account) {
    // So would the sign-ins: every day of the week's, the month's and each event's counts as claimed, and the month's
    // next turn never comes. A test that wants them sets their records first.
    constexpr std::int64_t kAllDays = 0x7f;
    constexpr std::int64_t kNever = 10LL * 365 * 86400;
    auto& week = account.state<proto::recordFestState>().list;
    if (week->empty()) {
        week = std::vector{proto::recordFestInfo{
            .type = InfoRecordFest::WEEK, .login_days = 1, .login_time = account.now(), .reward_record = kAllDays}};
    }
    auto& month = account.state<proto::recordMonthInfo>();
    if (!month.turn.has()) {
        month = {.turn = 1,
                 .reward_record = kAllDays,
                 .reward_time = account.now() + kNever,
                 .login_days = 1,
                 .login_time = account.now()};
    }
    auto& signIns = account.state<proto::actvRecordState>().list;
    if (signIns->empty()) {
        for (const std::int64_t id : standin::activitiesOfKind(account, GameConfig::ACTV_TYPE::record))
            signIns.edit().push_back({.actv_id = id, .sign_record = kAllDays, .reward_record = kAllDays});
    }
}

void GameFixture::standInCamp() {
    prepareForCamp(account());
    logIn();
    InfoDungeon::enterCamp();
    awaitParty();
}

void GameFixture::standInCampPastTheTutorial(int layer) {
    account().state<proto::guideInfo>().guide_id = CsvParser::getMaxID("guide").value_or(0);
    standin::reachLayer(account(), layer, layer);
    standInCamp();
}

void GameFixture::standInAbyss(int layer) {
    if (!DungeonScene::running()) standInCamp();
    InfoDungeon::enter(InfoDungeon::TYPE::ABYSS, {.layer = layer}, [] { DungeonScene::enterDungeon(); });
    awaitParty();
}

void GameFixture::enterBoarWood() {
    account().state<proto::guideInfo>().guide_id = kCardLesson;
    standInCamp();
    InfoWild::spotBattle(kBoarWood, kBoarWoodFirstStar, [](InfoWild::BattleKind, const InfoWild::BattleEntry& entry) {
        InfoDungeon::enterStage(std::get<proto::dungeonRun>(entry));
        DungeonScene::enterDungeon(DungeonScene::ENTER_TYPE::NEW);
    });
    awaitParty();
}

void GameFixture::walkUpTo(int npcID) {
    constexpr double kLongestWalk = 30;
    if (walksByTaps) return walkByTapsUpTo(npcID);
    CampUtils::goNpc(npcID);
    if (!waitUntil([] { return !Player::current->moving; }, kLongestWalk)) fail("the walk to {} did not end", npcID);
    settle();
}

void GameFixture::walkUpToDevice(int deviceID) {
    constexpr double kLongestWalk = 30;
    const Ref<Npc> device = Npc::getDevice(deviceID);
    if (!device || !device->tile) fail("no device {} on the map", deviceID);
    const MapPoint corner = Map::current->tileToMap(device->tile);
    Path path = MapUtils::getPathClose(corner.x, corner.y, device->size);
    if (path.empty()) fail("no way to device {}", deviceID);
    Player::current->goPath(std::move(path), true);
    if (!waitUntil([] { return !Player::current->moving; }, kLongestWalk)) fail("the walk did not end");
    settle();
}

void GameFixture::walkByTapsUpTo(int npcID) {
    const std::optional<CampUtils::Spot> spot = CampUtils::getNpcGo(npcID);
    if (!spot) fail("no character {} on this map", npcID);
    const Path way = MapUtils::getPathClose(spot->point.x, spot->point.y);
    if (way.empty()) fail("no way to character {}", npcID);
    const auto isThere = [&] {
        const auto ring = FRAME_dungeon::instance->npcUI.lock().as<NAV_base>();
        return !Player::current->moving && ring && ring->npc && ring->npc == Npc::getByEvent(spot->eventIndex);
    };
    walkByTapsTo(way.back(), isThere);
    if (isThere()) return settle();
    shot("walk_stuck");
    fail("the party is not at character {} but at {},{} on its way to {},{}", npcID, Player::current->tile->x,
         Player::current->tile->y, way.back()->x, way.back()->y);
}

void GameFixture::walkByTapsTo(const Ref<Tile>& goal, const std::function<bool()>& hasArrived,
                               const std::function<void()>& eachFrame) {
    constexpr int kMostTaps = 40;
    // Where a player taps the tile: at its middle, or else at a part of it that a building does not stand over (a tap
    // on a building's walls or roof walks up to the building, not to the ground behind it). The building itself, where
    // the way ends beside it.
    // Ground near the view's middle first, where a player taps most; or anywhere else the view shows it clear of the
    // HUD's panels, as below a party that the camera stands low in the view to show a building over it whole.
    bool anywhere = false;
    const auto isInView = [&](engine::Vec2 point) {
        constexpr double kRoom = 24;
        if (!anywhere) return point.x > 220 && point.x < 900 && point.y > 130 && point.y < 470;
        return isOpenGround(point, kRoom);
    };
    const auto tapPointOf = [&](const Ref<Tile>& tile) -> std::optional<engine::Vec2> {
        const engine::Vec2 middle = Map::current->mapToScreen(Map::current->tileToMap(tile));
        if (!isInView(middle) || (Map::walkOnVislble && !tile->getVisible()) || isCoveredOverTheMap(middle))
            return std::nullopt;
        for (const engine::Vec2 offset : {engine::Vec2{0, 0}, {0, -12}, {-24, 0}, {24, 0}}) {
            const engine::Vec2 point = middle + offset;
            const Ref<Npc> object = Npc::objectAt(point);
            const bool isOnABuilding = object && object->size > 1;
            const bool walksUpToIt = isOnABuilding && tile == goal && Player::isBeside(*tile, *object);
            if ((!isOnABuilding || walksUpToIt) && Map::current->mapToTile(Map::current->screenToMap(point)) == tile &&
                !isCoveredOverTheMap(point))
                return point;
        }
        return std::nullopt;
    };
    const auto isDone = [&] { return hasArrived() || Map::current->isBattle() || Map::current->isBattlePrepare(); };
    for (int tapCount = 0; tapCount < kMostTaps && !isDone(); ++tapCount) {
        // After a fight the party stands a moment before it answers the steering again.
        if (!waitUntil([] { return !Player::current->isGoDirectionLocked(); })) break;
        const Path way = fullWayTo(goal);
        const auto farthestInSight = [&] {
            return std::find_if(way.rbegin(), way.rend(),
                                [&](const Ref<Tile>& tile) { return tapPointOf(tile).has_value(); });
        };
        anywhere = false;
        auto farthest = farthestInSight();
        if (farthest == way.rend() || *farthest == Player::current->tile) {
            anywhere = true;
            farthest = farthestInSight();
        }
        if (farthest == way.rend() || *farthest == Player::current->tile) {
            shot("walk_no_tile_in_sight");
            fail("no tile of the way to {},{} is in sight: {} tiles from {},{}", goal->x, goal->y, way.size(),
                 Player::current->tile->x, Player::current->tile->y);
        }
        tap(*tapPointOf(*farthest));
        const bool hasStopped = waitUntil([&] {
            if (eachFrame) eachFrame();
            return !Player::current->moving;
        });
        if (!hasStopped) break;
        settle(); // a ring that opens on the way eases the view aside
    }
}

std::set<std::pair<int, int>> GameFixture::revealedTiles() {
    std::set<std::pair<int, int>> tiles;
    const Ref<Map> map = Map::current.lock();
    if (!map) return tiles;
    map->forEachTile([&](Tile& tile) {
        if (tile.getVisible()) tiles.emplace(tile.x, tile.y);
    });
    return tiles;
}

std::array<std::pair<int, int>, 8> GameFixture::waysAround(int tiles) {
    return {{{tiles, 0},
             {-tiles, 0},
             {0, tiles},
             {0, -tiles},
             {tiles, tiles},
             {-tiles, -tiles},
             {tiles, -tiles},
             {-tiles, tiles}}};
}

bool GameFixture::isOpenGround(engine::Vec2 point, double room) {
    const engine::Size view = engine::Director::viewSize();
    if (point.x < room || point.y < room || point.x > view.width - room || point.y > view.height - room) return false;
    return std::ranges::none_of(ports::hudArea(HudArea::Only::Drawn).drawn, [&](const engine::Rect& panel) {
        return point.x > panel.x - room && point.x < panel.right() + room && point.y > panel.y - room &&
               point.y < panel.top() + room;
    });
}

long GameFixture::refusedTapMarks() {
    long count = 0;
    for (const auto& layer : {Map::current->lowLayer, Map::current->highLayer}) {
        count += std::ranges::count_if(layer->getChildren(),
                                       [](const auto& mark) { return mark->getColor() == Steering::kRefused; });
    }
    return count;
}

bool GameFixture::isCoveredOverTheMap(engine::Vec2 point) const {
    return std::ranges::any_of(scene()->getChildren(), [&](const Ref<engine::Node>& layer) {
        return layer != Map::current.lock() && takesTouchAt(*layer, point);
    });
}

void GameFixture::awaitParty() {
    const Ref<DungeonScene> before = DungeonScene::running();
    const bool isThere = waitUntil([&] {
        const bool isNewMap = DungeonScene::running() && DungeonScene::running() != before && !Transition::exists();
        return isNewMap && Player::current && !Player::current->isGoDirectionLocked();
    });
    if (!isThere) fail("the party did not arrive; the scene is {}", MyApp::sceneName());
}

void GameFixture::reload() {
    load([](const auto& done, const auto& failed) { InfoUser::loadInitData(done, failed, {}); });
}

void GameFixture::load(const std::function<void(const Callback<void()>&, const Callback<void()>&)>& start) {
    const auto isLoaded = std::make_shared<std::optional<bool>>();
    start([isLoaded] { *isLoaded = true; }, [isLoaded] { *isLoaded = false; });
    if (waitUntil([&] { return isLoaded->has_value(); }) && **isLoaded) return;
    fail("the login did not get through; it sent: {}", fmt::join(requestNames(), ", "));
}

std::string GameFixture::rowOf(const std::string& list, const std::function<bool(const rewardInfo&)>& matches) {
    if (!find(list).as<ListOf<OwnerCell>>()) return rowWhere<rewardInfo>(list, matches);
    return rowWhere<OwnerCell>(
        list, [&](const OwnerCell& cell) { return cell.kind == OwnerCell::kEntry && matches(cell.entry); });
}

std::string GameFixture::rowOfRecord(const std::string& list, std::int64_t id) {
    return rowOf(list, [id](const rewardInfo& thing) { return thing.recordId() == id; });
}

std::string GameFixture::rowOfKind(const std::string& list, int baseID) {
    return rowOf(list, [baseID](const rewardInfo& thing) { return thing.baseId() == baseID; });
}

std::string GameFixture::rowOfHero(const std::string& list, HeroId id) {
    return rowWhere<HeroRef>(list, [id](const HeroRef& hero) { return hero->id == id; });
}

void GameFixture::patchSheet(const std::string& sheet, const std::string& id, const std::string& column,
                             const Cell& value) {
    std::vector<std::string> lines;
    for (const Row& row : CsvParser::loadFile(sheet)) {
        const Row patched = row.with(column, row.key() == id ? value : row[column]);
        if (lines.empty()) lines.push_back(StringUtil::join(patched.columns(), ","));
        std::vector<std::string> cells;
        for (const std::string& name : patched.columns()) cells.push_back(escapedCell(patched.text(name)));
        lines.push_back(StringUtil::join(cells, ","));
    }
    provideFile("res/data/" + sheet + ".csv", Zlib::compress(StringUtil::join(lines, "\n"), Zlib::Framing::Wrapped));
    CsvParser::clearCache();
}
