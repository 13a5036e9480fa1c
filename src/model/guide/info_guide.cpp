/*
 * Follows the player through a chain of tutorial steps and a set of free guides, both listed in
 * sheets. A query loads the progress record and later pushes are merged into it; finishing a step
 * is a request. A push that changes the step id sets off the work at a step's end: analytics,
 * closing windows, the hint and a delayed announcement. Free guides have a bit each in the record
 * and can be started by the player coming near. The locks and goal texts are worked out afresh
 * from the current step and the run.
 */
#include "model/guide/info_guide.h"

#include "base/callback.h"
#include "base/ref.h"
#include "engine/geometry.h"
#include "engine/node.h"
#include "model/building/info_building.h"
#include "model/dungeon/dungeon_maps.h"
#include "model/dungeon/dungeon_where.h"
#include "model/dungeon/info_dungeon.h"
#include "model/hero/info_hero.h"
#include "model/pet/info_pet.h"
#include "net/connection.h"
#include "proto/guide.h"
#include "runtime/config.h"
#include "runtime/csv_parser.h"
#include "runtime/host_bridge.h"
#include "runtime/looper.h"
#include "runtime/manager_info.h"
#include "runtime/misc_config.h"
#include "runtime/notify.h"
#include "runtime/ports/screens.h"
#include "runtime/ports/story.h"
#include "runtime/sheet_util.h"
#include "runtime/ta_helper.h"
#include "ui/pop_manager.h"

#include <map>
#include <utility>

namespace InfoGuide {
namespace {

/// The column "fin_type" of "guide".
enum FinType : int { kWithScript = 1, kReachLayer = 4 };
/// The column "fin_on_drama" of "guide_free".
enum FreeFinish : int { kAtScriptEnd = 1, kAtScriptStart = 2 };

constexpr int kFreePerField = 20;
constexpr int kAnnounceDelay = 5;
constexpr int kFirstExitLayer = 7;
constexpr int kHeroTransferStep = 8010;
constexpr int kLeastItemQuality = 2;
constexpr int kFinalReportedStep = 11010;

// The analytics milestones.
const std::map<int, int> kStepMilestones{{1010, 10600}, {1030, 10700},  {4010, 13000},  {4020, 13100}, {4030, 13500},
                                         {5010, 13600}, {5020, 13700},  {5030, 13800},  {7010, 14500}, {7030, 14600},
                                         {8010, 14700}, {10010, 15200}, {10020, 15300}, {11010, 15500}};
const std::map<int, int> kFreeMilestones{{4, 11800},  {13, 14100}, {16, 14300}, {17, 14000},
                                         {19, 14900}, {27, 15000}, {28, 15100}, {37, 14200}};

// Null until the first query is answered. Until then the functions answer as if nothing were left
// to guide: isFin and isAfter are true, free guides count as done, and pushes are ignored.
Ref<proto::guideInfo> record;
/// The last step whose script was started.
Row scriptedStep;
/// Of a step that ended away from the camp, to be said there.
std::optional<std::string> closingWords;

void announceSoon(const std::vector<std::string>& fields) {
    // The id is known only once startLoop returns, yet the callback needs it to stop itself, so
    // both share this cell.
    const auto loop = make<LoopId>();
    *loop = Looper::startLoop(&record, [=, framesLeft = kAnnounceDelay]() mutable {
        // Starting from 5, the first five calls only count down; the sixth finds 0 and announces.
        if (framesLeft-- > 0) return;
        Looper::stopLoop(*loop);
        ManagerInfo::dataChange(InfoGuide::kMainTopic, fields);
        if (isFin()) notify::dispatch(InfoGuide::kMainGuideFin);
    });
}

void onStepFinished(int id, const std::vector<std::string>& fields) {
    if (kStepMilestones.contains(id)) TaHelper::taGuideDetail(kStepMilestones.at(id), id == kFinalReportedStep);
    if (CONFIG.is_ta) TaHelper::taTrack("guide_complete", Value::object({{"guide_step", id}}));
    if (const Row step = CsvParser::findCsvData("guide", id)) {
        // Closing comes before the hint, or closeAll could take the new hint away with the rest.
        if (step.integer("fin_clear") == 1) PopManager::closeAll();
        // A step that ends as the party leaves a run says its closing words in the camp, once what greets the party
        // there has closed: said at once, they stood over the run's report and went with the run.
        if (step.isSet("fin_hint") && InfoDungeon::isCamp()) ports::openHint(step.text("fin_hint"));
        if (step.isSet("fin_hint") && !InfoDungeon::isCamp()) closingWords = step.text("fin_hint");
    }
    announceSoon(fields);
    if (isFin()) HostBridge::call("AfCompleteTutorial");
    HostBridge::call("AfEvent", Value::object({{"eventName", "tutorial_completion"}}));
}

void drama(const Row& step) {
    if (!step.isSet("drama")) return;
    const auto announce = [] { notify::dispatch(InfoGuide::kDramaOver); };
    // A step that ends with its script sends the finish request first, and kDramaOver follows when
    // the server accepts; for other types it follows the script directly.
    const auto onEnd = [=] { step.integer("fin_type") == kWithScript ? finish(step.id(), announce) : announce(); };
    if (ports::startScript(step.text("drama"), onEnd)) scriptedStep = step;
}

void dramaFree(int id, const Callback<void()>& onComplete) {
    const Row row = CsvParser::findCsvData("guide_free", id);
    if (!row || !row.isSet("drama")) return;
    const int finishAt = row.integer("fin_on_drama");
    const bool hasStarted = ports::startScript(row.text("drama"), [=] {
        if (finishAt == kAtScriptEnd) finishFree(id);
        onComplete();
    });
    if (hasStarted && finishAt == kAtScriptStart) finishFree(id);
}

Callback<void()> watchFor(int id, const ports::Sight& sight, engine::Node& owner, const FreeGuide& options) {
    // Shared by the copies of check, the one the movement watcher holds and the one returned, so
    // that the guide fires once between them.
    const auto hasFired = std::make_shared<bool>(false);
    const auto check = [=] {
        if (*hasFired) return;
        const std::optional<double> distance = ports::distanceTo(sight);
        if (!distance || *distance > options.distance.value_or(MiscConfig::npc_guide_distance)) return;
        *hasFired = true;
        ports::presetUnit(sight);
        triggerFree(id, options.force);
        options.onTrigger();
    };
    ports::onPlayerMoves(owner, check);
    // The player may already stand within range and not move, so the first look is taken at once.
    check();
    return check;
}

int currentLayer() {
    const Row row = InfoDungeon::getDungeonCSV().run;
    return row ? row.integer("layer") : 0;
}

/// From the first step, at or after the current one, that names the building.
std::optional<int> levelCapOf(int tag) {
    const Row current = getCurrent();
    std::optional<int> cap;
    for (const Row& step : CsvParser::getCsvRaw("guide")) {
        // Order is by line in the sheet, not by id. Without a current step the search starts at
        // the top.
        if (current && step.line() < current.line()) continue;
        for (const Row& limit : SheetUtil::getColumnList(step, {"building_", "building_level_"}, {"tag", "level"})) {
            if (limit.integer("tag") == tag) cap = limit.integer("level");
        }
        if (cap) break;
    }
    return cap;
}

}

void init() {
    Connection::listen<proto::guide_sync>(sync);
}

void query(OnSuccess onSuccess, OnError onFailure) {
    const auto load = [=](const auto& reply) {
        onQuery(reply);
        onSuccess();
    };
    Connection::request(proto::guide_query{}, load, onFailure);
}

void onQuery(const proto::guideInfo& loaded) {
    record = make<proto::guideInfo>(loaded);
    closingWords.reset();
}

std::optional<std::string> takeClosingWords() {
    return std::exchange(closingWords, std::nullopt);
}

void sync(const proto::guide_sync& push) {
    if (!record) return;
    // Read before the merge, which changes the record in place. If one push moves the id from 1010
    // to 1030, onStepFinished runs once, for 1030.
    const int before = getID();
    const auto merged = proto::merge(*record, push);
    const std::vector<std::string> fields(merged.begin(), merged.end());
    if (getID() != before) onStepFinished(getID(), fields);
    ManagerInfo::dataChange(InfoGuide::kTopic, fields);
}

int getID() {
    return record ? static_cast<int>(*record->guide_id) : 0;
}

void setID(int id) {
    record->guide_id = id;
}

Row getCurrent() {
    // The record holds the last finished step, so the current one is the row whose "pre" names it;
    // at the outset that is "pre" 0.
    return record ? CsvParser::getFilteredData("guide", {{"pre", getID()}}) : Row();
}

bool isFin() {
    return !record || getID() >= CsvParser::getMaxID("guide").value_or(0);
}

bool isAfter(int id) {
    return !record || id <= getID();
}

std::vector<Row> getList() {
    std::vector<Row> steps = CsvParser::getCsvList("guide");
    std::erase_if(steps, [](const Row& step) { return !step.isSet("text_detail"); });
    return steps;
}

bool trigger(int id) {
    const Row step = getCurrent();
    if (!step || step.id() != id) return false;
    drama(step);
    return true;
}

std::optional<int> getStepUnderWay() {
    if (!scriptedStep) return std::nullopt;
    const std::string script = scriptedStep.text("drama");
    // The script's name is the part before a colon: "intro:2" is compared as "intro", and a text
    // without a colon is compared whole. scriptedStep is not cleared when its script ends, so this
    // comparison tells whether it still plays.
    if (script.substr(0, script.find(':')) != ports::playingScript()) return std::nullopt;
    return scriptedStep.id();
}

void finish(int id, Callback<void()> onSuccess, Callback<void()> onFailure) {
    Connection::request(proto::guide_finish{.guide_id = id}, [=] { onSuccess(); }, [=] { onFailure(); });
}

void skipStep(int id) {
    finish(id);
    // Moves the id at once. A push that later brings the same id is then no change to sync, so
    // onStepFinished is passed over for this step. Needs a loaded record.
    setID(id);
}

FreeBit freeBitOf(int id) {
    if (id < 1) fail("there is no free guide {}", id);
    // Ids and fields both count from 1, with 20 bits to a field. Id 20 gives field 1 and mask 1 <<
    // 19, id 21 gives field 2 and mask 1, and id 37 gives field 2 and mask 1 << 16.
    return {.field = (id - 1) / kFreePerField + 1, .mask = 1 << (id - 1) % kFreePerField};
}

// The result is the bit itself, not 0 or 1: id 3 yields 4 once done. Compare it with 0.
int getFreeRecord(int id) {
    if (!record) return 1;
    const auto [field, mask] = freeBitOf(id);
    return static_cast<int>(*record->free.get(field) & mask);
}

bool triggerFree(int id, bool force, Callback<void()> onComplete) {
    if (!force && getFreeRecord(id) != 0) return false;
    dramaFree(id, onComplete);
    return true;
}

void finishFree(int id, OnSuccess onSuccess, OnError onFailure) {
    if (kFreeMilestones.contains(id)) TaHelper::taGuideDetail(kFreeMilestones.at(id));
    if (getFreeRecord(id) == 0) Connection::request(proto::guide_free_finish{.guide_id = id}, onSuccess, onFailure);
}

Callback<void()> guideFree(int id, const Ref<engine::Node>& object, const FreeGuide& options) {
    // The returned check lets the caller look again when the object moves, for the watcher acts on
    // the player's moves.
    return watchFor(id, {.object = object}, *object, options);
}

void guideFree(int id, engine::Vec2 point, const Ref<engine::Node>& owner, const FreeGuide& options) {
    watchFor(id, {.point = point}, *owner, options);
}

bool isAbyssNextLocked() {
    const Row step = isFin() ? Row() : getCurrent();
    // With "fin_value" 5, layer 4 leaves the way on open, while layer 5 and beyond shut it.
    return step && step.integer("fin_type") == kReachLayer && currentLayer() >= step.integer("fin_value");
}

bool isAbyssExitLocked() {
    // On the layer that the step asks for, its words send the party home and the way down is shut: home stays open.
    if (isFin() || isAbyssNextLocked()) return false;
    // Layers below 7 are locked, 7 is locked until it is safe, and 8 onwards are open.
    return currentLayer() < kFirstExitLayer || (currentLayer() == kFirstExitLayer && !InfoDungeon::isLayerSafe());
}

std::string goalText(const Row& step) {
    if (!InfoDungeon::inDungeon()) return step.text("text_camp");
    if (step.integer("fin_type") != kReachLayer) return step.text("text_dungeon");
    if (InfoDungeon::getType() != InfoDungeon::TYPE::ABYSS) return "";
    // Compared with the abyss's maximum layer, not the one the party is on, so the cleared text
    // can show on a shallower layer.
    const bool isReached = step.integer("fin_value") <= InfoDungeon::getAbyssMaxLayer();
    return step.text(isReached ? "text_dungeon_clear" : "text_dungeon");
}

bool isGoalPastTheGate(const Row& step) {
    return step && step.integer("fin_type") == kReachLayer;
}

bool isAbyssExitGuide() {
    // Without a run row the layer is 0, so this returns before the row is read below.
    if (InfoDungeon::getType() != InfoDungeon::TYPE::ABYSS || currentLayer() < kFirstExitLayer) return false;
    return InfoDungeon::getDungeonCSV().run.integer("entrance") == 0 && InfoDungeon::isLayerSafe();
}

bool guideHeroUseItemLock(const proto::heroInfo& hero) {
    return !isFin() && !isAfter(kHeroTransferStep) && InfoHero::getQuality(hero) < kLeastItemQuality;
}

bool buildingLvupLock(int tag) {
    if (isFin()) return false;
    const InfoBuilding::Level level = InfoBuilding::getBuildingLevel(tag);
    const std::optional<int> cap = levelCapOf(tag);
    // A cap of 3 locks at level 3 but not at 2. A building that no remaining step names is not
    // locked.
    return level && cap && *cap <= level.effective;
}

int getGuidePetState() {
    return record ? static_cast<int>(*record->pet_state) : PetState::kUnfound;
}

std::optional<double> getGuidePetTime() {
    if (getGuidePetState() != PetState::kHatching) return std::nullopt;
    return static_cast<double>(*record->pet_time);
}

void getGuidePet(OnSuccess onSuccess, OnError onFailure) {
    const auto hatched = [=](const auto& reply) {
        ports::openNewPetPopUp(InfoPet::getPet(reply.id));
        onSuccess();
    };
    Connection::request(proto::guide_pet_get{}, hatched, onFailure);
}

}
