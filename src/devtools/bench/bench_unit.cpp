#include "devtools/bench/bench_unit.h"

#include "base/json.h"
#include "base/md5.h"
#include "base/wire/record.h"
#include "engine/host.h"
#include "model/dungeon/dungeon_maps.h"
#include "model/user/login_flow.h"
#include "net/http.h"
#include "proto/gm.h"
#include "proto/hero.h"
#include "proto/login.h"
#include "proto/online.h"
#include "proto/tavern.h"
#include "rules/map_file.h"
#include "runtime/cell.h"
#include "runtime/config.h"
#include "runtime/csv_parser.h"
#include "runtime/localization.h"
#include "runtime/random.h"
#include "runtime/resources.h"
#include "runtime/sheets_kept.h"
#include "runtime/string_util.h"
#include "runtime/time.h"
#include "world/map/map.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdlib>
#include <set>

namespace {

constexpr int kHeroesReady = 3;
constexpr int kLayerDrawMost = 100;
constexpr int kLayersPerDraw = 4;
constexpr int kLevelsPerDraw = 3;
constexpr int kMaxRan = 99999;
constexpr const char* kAnchorTag = "anchor";
constexpr const char* kCampMap = "camp";

/// The developer setting of the load test's password; there is no built-in one.
constexpr const char* kPasswordKey = "bench_password";
constexpr const char* kPasswordVariable = "TORCHWAY_BENCH_PASSWORD";

struct CampTile {
    int x;
    int y;
};

/// The camp's open ground where the players walk, built once for the process.
const std::vector<CampTile>& campTiles() {
    static const std::vector<CampTile> tiles = [] {
        constexpr int kFirstColumn = 92;
        constexpr int kLastColumn = 96;
        constexpr int kFirstRow = 95;
        constexpr int kLastRow = 115;
        const std::set<std::pair<int, int>> blocked = {{92, 97}, {95, 102}};
        std::vector<CampTile> made;
        for (int x = kFirstColumn; x <= kLastColumn; ++x) {
            for (int y = kFirstRow; y <= kLastRow; ++y) {
                if (!blocked.contains({x, y})) made.push_back({x, y});
            }
        }
        return made;
    }();
    return tiles;
}

const std::vector<int>& abyssLayers() {
    const std::vector<int>& layers = CsvParser::kept([] {
        std::vector<int> found;
        for (const Row& row : CsvParser::getCsvRaw("abyss")) {
            const int layer = row.integer("layer");
            if (row.integer("entrance", 0) == 0 && std::ranges::find(found, layer) == found.end()) {
                found.push_back(layer);
            }
        }
        return found;
    });
    return layers;
}

std::int64_t beat() {
    return static_cast<std::int64_t>(std::floor(Time::lifeTime()));
}

template <class Reply>
bool isRefused(const Reply& reply) {
    return reply.err.has() && !reply.err->empty();
}

/// A login request as the servers check it: signed, with the build's mark.
proto::loginRequest accountLogin(const std::string& username, const std::string& digest) {
    proto::loginRequest fields{.type = InfoUser::AUTH_TYPE::DIRECT, .username = username, .password = digest};
    fields.mark = Resources::mark;
    fields.pack_s = CONFIG.signatureText();
    if (!CONFIG.appBuild.empty()) fields.appBuild = CONFIG.appBuild;
    fields.ran = Unseeded::nextInt(1, kMaxRan);
    fields.local_time = static_cast<std::int64_t>(std::floor(Time::time()));
    fields.magi = InfoUser::signatureOf(fields);
    return fields;
}

}

BenchUnit::BenchUnit(std::string code, int index, const BenchParams& params, BenchEventMap eventMap)
    : eventMap_(std::move(eventMap)), code_(std::move(code)), index_(index), params_(params) {
    if (!CONFIG.dafu) connection_.init(SERVER_HOST.value_or(""), SERVER_PORT.value_or(0));
}

BenchUnit::~BenchUnit() {
    *alive_ = false;
}

std::string BenchUnit::getName() const {
    return fmt::format("{}_{}", code_, index_);
}

std::string BenchUnit::getStat() const {
    const std::string_view stat = connection_.getStat();
    return stat == "no socket" ? "unknown" : std::string(stat);
}

bool BenchUnit::isHeroReady() const {
    return heroCount_ && *heroCount_ >= kHeroesReady;
}

int BenchUnit::getAbyssLayer() {
    const auto& layers = abyssLayers();
    if (layers.empty()) return 1;
    return layers[Unseeded::nextInt(0, static_cast<int>(layers.size()) - 1)];
}

BenchUnit::Counts BenchUnit::update() {
    const std::string_view stat = connection_.getStat();
    // A lost line takes the replies of its requests with it: a step that waited for one waits no more, so that a
    // player of the centre server can log in again.
    if (CONFIG.dafu && (stat == "closed" || stat == "failed")) isBusy_ = false;
    const bool isWaiting = retryAt_ && Time::time() < *retryAt_;
    if (!isBusy_ && !isWaiting) {
        const bool isConnected = stat == "connected";
        if (isConnected && !connection_.isLocked()) {
            if (!playerID_) {
                login();
            } else if (!guideID_ || *guideID_ == 0) {
                guideStep();
            } else if (!isHeroReady()) {
                heroStep();
            } else if (!topLayer_) {
                abyssLayerStep();
            } else {
                playEvents();
            }
        }
        if (!isConnected && CONFIG.dafu) login();
    }
    return std::exchange(counts_, {});
}

bool BenchUnit::isDue(std::string_view id) const {
    const auto found = dueAt_.find(id);
    return found == dueAt_.end() || found->second <= Time::time();
}

void BenchUnit::countEvent(const std::string& id, double lag) {
    counts_.counts[id] += 1;
    counts_.lags[id].push_back(lag);
}

std::string BenchUnit::password() {
    std::string given = CONFIG.record[kPasswordKey].text();
    if (given.empty()) {
        const char* variable = std::getenv(kPasswordVariable);
        if (variable != nullptr) given = variable;
    }
    return given;
}

bool BenchUnit::hasPassword() {
    return !password().empty();
}

// ---- Login

void BenchUnit::login() {
    if (isLoggingIn_) return;
    isLoggingIn_ = true;
    if (CONFIG.dafu) return loginCentre(std::string(proto::auth_login::kName));
    loginDirect();
}

void BenchUnit::loginDirect() {
    const std::string digest = Md5::hex(password());
    connection_.requestLogin(proto::auth_login{accountLogin(getName(), digest)},
                             [this, digest](const proto::auth_login::Reply& reply, double) {
                                 isLoggingIn_ = false;
                                 if (!isRefused(reply)) {
                                     playerID_ = reply.id;
                                     return;
                                 }
                                 connection_.requestLogin(
                                     proto::auth_register{accountLogin(getName(), digest)},
                                     [this](const proto::auth_register::Reply& registered, double) {
                                         isLoggingIn_ = false;
                                         if (!isRefused(registered)) playerID_ = registered.id;
                                     });
                             });
}

void BenchUnit::loginCentre(const std::string& cmd) {
    proto::loginRequest fields = accountLogin(getName(), Md5::hex(password()));
    fields.appsflyer_id = CONFIG.appsflyer_id;
    fields.client_os = CONFIG.os;
    fields.lang = Localization::getLang();
    fields.pack_tag = PACK_TAG;
    Value form = proto::toValue(fields);
    form.set("beat", beat());
    Http::request(InfoUser::centerUrl(cmd), form,
                  [this, alive = std::weak_ptr<bool>(alive_), cmd](const Value& answer) {
                      if (alive.lock() && *alive.lock()) onCentreAnswer(answer, cmd);
                  });
}

void BenchUnit::onCentreAnswer(const Value& answer, const std::string& cmd) {
    if (answer["err"].isSet()) {
        if (cmd == proto::auth_login::kName) return loginCentre(std::string(proto::auth_register::kName));
        // Refused at both: the login is tried again later, not given up for good.
        isLoggingIn_ = false;
        retryAt_ = Time::time() + kRetrySeconds;
        return;
    }
    const auto address = StringUtil::split(answer["gateAddr"].text(), ":");
    if (address.size() != 2 || !toNumber(address[1])) {
        isLoggingIn_ = false;
        retryAt_ = Time::time() + kRetrySeconds;
        return;
    }
    connection_.init(address[0], toInteger(*toNumber(address[1])));
    loginGate(answer["token"].text());
}

void BenchUnit::loginGate(const std::string& token) {
    proto::loginRequest fields{.type = InfoUser::AUTH_TYPE::GATE, .token = token};
    fields.sys_lang = CONFIG.lang_sys;
    fields.sys_country = CONFIG.country_sys;
    fields.ta_device_id = CONFIG.ta_device_id;
    fields.ta_distinct_id = CONFIG.ta_distinct_id;
    fields.appsflyer_id = CONFIG.appsflyer_id;
    fields.client_os = CONFIG.os;
    fields.lang = Localization::getLang();
    fields.pack_tag = PACK_TAG;
    connection_.requestLogin(proto::auth_login_gate{fields},
                             [this](const proto::auth_login_gate::Reply& reply, double) {
                                 isLoggingIn_ = false;
                                 if (!isRefused(reply)) {
                                     playerID_ = reply.id;
                                     return;
                                 }
                                 retryAt_ = Time::time() + kRetrySeconds;
                             });
}

// ---- Preparing the account

void BenchUnit::guideStep() {
    const std::optional<int> last = CsvParser::getMaxID("guide");
    if (!last) return;
    isBusy_ = true;
    connection_.request(proto::gm_guide{.id = *last}, [this, id = *last](const proto::gm_guide::Reply& reply, double) {
        isBusy_ = false;
        if (!isRefused(reply)) guideID_ = id;
    });
}

void BenchUnit::heroStep() {
    isBusy_ = true;
    if (!heroCount_) return queryHeroes();
    connection_.request(proto::tavern_query{}, [this](const proto::tavern_query::Reply& reply, double) {
        if (isRefused(reply)) {
            isBusy_ = false;
            return;
        }
        const auto& offers = *reply.list;
        for (std::size_t index = 0; index < offers.size(); ++index) {
            const proto::tavernOffer& offer = offers[index];
            if (offer.hired != 0 || offer.base_id == 0) continue;
            const proto::tavern_hire request{.index = static_cast<std::int64_t>(index + 1), .hash = *offer.hash};
            connection_.request(request, [this](const proto::tavern_hire::Reply& hired, double) {
                if (isRefused(hired)) {
                    isBusy_ = false;
                    return;
                }
                queryHeroes();
            });
            return;
        }
        connection_.request(proto::gm_refresh_tavern{},
                            [this](const proto::gm_refresh_tavern::Reply&, double) { isBusy_ = false; });
    });
}

void BenchUnit::queryHeroes() {
    connection_.request(proto::hero_query{}, [this](const proto::hero_query::Reply& reply, double) {
        isBusy_ = false;
        if (!isRefused(reply)) heroCount_ = static_cast<int>(reply.list->size());
    });
}

void BenchUnit::abyssLayerStep() {
    const int draw = Unseeded::nextInt(1, kLayerDrawMost);
    isBusy_ = true;
    const proto::gm_set_abyss request{.max_layer = kLayersPerDraw * draw, .max_level = kLevelsPerDraw * draw + 1};
    connection_.request(request, [this, draw](const proto::gm_set_abyss::Reply& reply, double) {
        isBusy_ = false;
        if (isRefused(reply)) {
            retryAt_ = Time::time() + kRetrySeconds;
            return;
        }
        topLayer_ = kLayersPerDraw * draw;
    });
}

// ---- The events

void BenchUnit::playEvents() {
    const auto isOn = [this](const char* id) { return eventMap_.contains(id) && isDue(id); };
    if (isOn("abyss_battle")) abyssBattle();
    if (isOn("tavern_refresh")) tavernRefresh();
    if (isOn("camp_move")) campMove();
}

void BenchUnit::abyssBattle() {
    if (!run_) return enterRun();
    if (anchors_.empty()) {
        run_.reset();
        return;
    }
    const int eventIndex = anchors_.front();
    anchors_.erase(anchors_.begin());
    const proto::gm_dungeon_monster request{.map_index = run_->mapIndex, .event_index = eventIndex};
    connection_.request(request, [this](const proto::gm_dungeon_monster::Reply& reply, double lag) {
        if (isRefused(reply)) return;
        countEvent("abyss_battle", lag);
        dueAt_["abyss_battle"] = Time::time() + eventMap_.at("abyss_battle").interval;
    });
}

void BenchUnit::enterRun() {
    connection_.request(proto::gm_dungeon_enter{.layer = getAbyssLayer()},
                        [this](const proto::gm_dungeon_enter::Reply& reply, double lag) {
                            if (isRefused(reply)) return;
                            countEvent("abyss_enter", lag);
                            buildRun(reply);
                        });
}

void BenchUnit::buildRun(const proto::dungeonRun& run) {
    OpenRun made;
    const std::vector<std::string> names = InfoDungeon::getDungeonMaps({.type = static_cast<int>(*run.type),
                                                                        .dungeonID = *run.dungeon_id,
                                                                        .questID = static_cast<int>(*run.quest_id),
                                                                        .abyssSeed = *run.abyss_seed});
    const std::vector<std::int64_t>& seeds = *run.map_seeds;
    const Value finished = Json::tryDecode(*run.events).value_or(Value::Array{});
    for (std::size_t map = 0; map < names.size() && map < seeds.size(); ++map) {
        const Ref<const MapFile> file = Map::getMapData(names[map], seeds[map]);
        std::vector<OpenEvent>& events = made.maps.emplace_back();
        const Value listed = finished.isArray() && map < finished.size() ? finished[map] : Value::object();
        for (std::size_t event = 0; event < file->eventData.size(); ++event) {
            const Value entry = listed[std::to_string(event + 1)];
            events.push_back({.tag = file->eventData[event].tag, .fin = static_cast<int>(entry["fin"].integer())});
        }
    }
    std::vector<int> open;
    if (!made.maps.empty()) {
        const auto& first = made.maps.front();
        for (std::size_t event = 0; event < first.size(); ++event) {
            if (first[event].fin == 0 && first[event].tag == kAnchorTag) open.push_back(static_cast<int>(event + 1));
        }
    }
    anchors_ = Random::randomOrder(open);
    run_ = std::move(made);
}

void BenchUnit::tavernRefresh() {
    connection_.request(proto::gm_refresh_tavern{}, [this](const proto::gm_refresh_tavern::Reply& reply, double lag) {
        if (isRefused(reply)) return;
        countEvent("tavern_refresh", lag);
        dueAt_["tavern_refresh"] = Time::time() + eventMap_.at("tavern_refresh").interval;
    });
}

void BenchUnit::campMove() {
    const auto& tiles = campTiles();
    const CampTile tile = tiles[Unseeded::nextInt(0, static_cast<int>(tiles.size()) - 1)];
    if (!isInCamp_) {
        const proto::camp_enter request{.map_name = kCampMap, .x = tile.x, .y = tile.y};
        connection_.request(request, [this](const proto::camp_enter::Reply& reply, double) {
            if (!isRefused(reply)) isInCamp_ = true;
        });
        return;
    }
    connection_.request(proto::camp_move{.x = tile.x, .y = tile.y},
                        [this](const proto::camp_move::Reply& reply, double lag) {
                            if (isRefused(reply)) return;
                            countEvent("camp_move", lag);
                            dueAt_["camp_move"] = Time::time() + eventMap_.at("camp_move").interval;
                        });
}
