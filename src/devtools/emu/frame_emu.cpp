/*
 * Runs staged battles one after another in three modes and records how the teams fare. A start or
 * an accepted resume fills the run's members and calls installLoop, whose step stages a battle
 * through startAbyss and writes the state file. The result comes back through onBattleEnd, which
 * books it and, after two short delays, lowers inBattle_ so that the next step may stage again.
 * The fixed and over-level modes share the team list, currentLevel_ and teamIndex_, which counts
 * from 1, so only one run can be on at a time.
 */
#include "devtools/emu/frame_emu.h"

#include "base/json.h"
#include "base/wire/record.h"
#include "engine/edit_box.h"
#include "engine/files.h"
#include "model/attr/copy_attr.h"
#include "proto/records/hero.h"
#include "proto/records/pet.h"
#include "runtime/cell.h"
#include "runtime/conf_parser.h"
#include "runtime/cookie.h"
#include "runtime/csv_parser.h"
#include "runtime/global.h"
#include "runtime/localization.h"
#include "runtime/log.h"
#include "runtime/random.h"
#include "ui/alert.h"
#include "ui/frame_tasks.h"
#include "ui/list_of.h"
#include "ui/pop_confirm.h"
#include "ui/pop_notice.h"
#include "world/battle/caster.h"
#include "world/battle/war_machine.h"
#include "world/map/map.h"
#include "world/map/map_event_manager.h"
#include "world/map/map_frame_manager.h"
#include "world/unit/hero_copy.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>

namespace {

constexpr int kMaxSeed = 65535;
constexpr int kFrontLine = 1;
/// Sheet heroes fight as 101, 102 and 103.
constexpr int kFirstSheetHeroID = 100;
// The side that the tested team fights on. It is part of the event tags, such as pos_1_2_3 and
// player_1, and of the pet's id 101, so the battle map has to carry the same number.
constexpr int kCamp = 1;
constexpr double kDieDelay = 0.1;
constexpr double kClearDelay = 0.2;
constexpr int kRatioMin = 1;
constexpr int kRatioMax = 100;
constexpr int kRatioDefault = 10;
constexpr int kCellHeight = 40;
constexpr int kCellGap = 5;
constexpr int kSelectedOpacity = 150;
constexpr int kHolderOpacity = 100;
constexpr int kMaskHidden = 100;
constexpr int kMaskShown = 255;
/// The control strip lies over the main part, and the mode panels over both.
constexpr int kControlDepth = UILayout::kLabelDepth + 100;
constexpr int kPanelDepth = UILayout::kLabelDepth + 200;
constexpr const char* kCenter = "battle-center";
constexpr const char* kAnchor = "anchor_emu";
constexpr const char* kSpeedKey = "emu_speed_ratio";
constexpr const char* kHideListKey = "emu_hide_list";
constexpr const char* kNoEffectKey = "emu_no_effect";

using EmuRuns::MyteamRow;
using EmuRuns::TeamEntry;

/// The named step that a running mode takes on every frame.
const char* loopName(FRAME_emu::Mode mode) {
    return mode == FRAME_emu::Mode::Fixed       ? "fixedLoop"
           : mode == FRAME_emu::Mode::Overlevel ? "overlevelLoop"
                                                : "myteamLoop";
}

/// The fields that a record takes from what was saved, with their defaults.
const Value& defaultsOf(std::string_view key) {
    // A field has to be listed here to be loaded at all, and bindFields offers edit boxes for
    // listed fields only. An unknown key makes at() throw.
    static const std::map<std::string_view, Value> defaults = {
        {FRAME_emu::kParamsKey, Value::object({{"equip_times", 1000}})},
        {FRAME_emu::kFixedKey, Value::object({{"equip_level", 1},
                                              {"init_hero", 1},
                                              {"monster_create_id", 100},
                                              {"monster_level", 80},
                                              {"mutate", 0},
                                              {"pass", 1},
                                              {"times", 1}})},
        {FRAME_emu::kOverlevelKey, Value::object({{"equip_level", 1},
                                                  {"init_abyss", 1},
                                                  {"init_hero", 1},
                                                  {"lvup_jump", 10},
                                                  {"pass", 80},
                                                  {"timeout", 10800},
                                                  {"times", 100}})},
        {FRAME_emu::kMyteamKey, Value::object({{"lvup_jump", 1},
                                               {"monster_create_id", 100},
                                               {"monster_level", 80},
                                               {"monster_level_max", 80},
                                               {"times", 1}})},
    };
    return defaults.at(key);
}

/// Only the fields that the defaults name are taken from the saved record.
Value loadParams(std::string_view key, const Value& saved) {
    // Starts from a copy of the defaults, so the result has every field whatever was saved. A
    // saved fixed record with times 5 and a text for pass gives times 5 and keeps pass at 1.
    Value params = defaultsOf(key);
    for (const auto& [name, value] : defaultsOf(key).members()) {
        if (saved.isObject() && saved[name].isNumber()) params.set(name, saved[name]);
    }
    return params;
}

void saveParams(std::string_view key, const Value& params) {
    Cookie::set(key, params, true);
}

std::string filePath(std::string_view name) {
    return engine::files::writableFolder() + std::string(name);
}

std::optional<Value> readState(std::string_view name, std::string_view third) {
    // A missing file, text that does not decode and a state without its params, data or list all
    // give nullopt, and offerResume then asks nothing. The loaders rely on this and walk the list
    // without testing it again.
    const std::optional<std::string> text = engine::files::read(filePath(name));
    std::optional<Value> state = text ? Json::tryDecode(*text) : std::nullopt;
    if (!state || !state->isObject() || !(*state)["params"].isObject() || !(*state)["data"].isObject() ||
        !(*state)[third].isArray())
        return std::nullopt;
    return state;
}

int drawSeed() {
    return Unseeded::nextInt(1, kMaxSeed);
}

int largestID(std::string_view sheet) {
    return CsvParser::getMaxID(sheet).value_or(1);
}

std::vector<TeamEntry> teamsOf(std::string_view sheet, int initHero) {
    std::vector<TeamEntry> teams;
    for (const Row& row : CsvParser::getCsvRaw(sheet)) teams.push_back({.id = row.id(), .teamLevel = initHero});
    return teams;
}

// Mirrored by wavesOf: a field added to one must be added to the other, or a resumed over-level
// run fights other waves than the saved ones. The time is written only when the wave has one, so
// that its absence survives the round trip instead of turning into 0.
Value wavesToValue(const Waves& waves) {
    Value list = Value::array();
    for (const monsterGroup& wave : waves) {
        Value monsters = Value::array();
        for (const auto& entry : wave.monsters) monsters.push(Value::object({{"id", entry.id}, {"num", entry.num}}));
        Value item = Value::object({{"monsters", std::move(monsters)}, {"seed", wave.seed}});
        if (wave.time) item.set("time", *wave.time);
        list.push(std::move(item));
    }
    return list;
}

Waves wavesOf(const Value& list) {
    Waves waves;
    if (!list.isArray()) return waves;
    for (const Value& item : list.items()) {
        monsterGroup wave{.seed = static_cast<int>(item["seed"].integer())};
        if (item["time"].isNumber()) wave.time = item["time"].number();
        if (item["monsters"].isArray()) {
            for (const Value& entry : item["monsters"].items())
                wave.monsters.push_back(
                    {static_cast<int>(entry["id"].integer()), static_cast<int>(entry["num"].integer())});
        }
        waves.push_back(std::move(wave));
    }
    return waves;
}

}

class LIST_emu_overlevel final : public ListOf<TeamEntry> {
public:
    explicit LIST_emu_overlevel(const engine::Rect& box)
        : ListOf(box, {.cell = "cell_emu_overlevel", .extent = kCellHeight + kCellGap, .noEmptyText = true}) {}

    // refreshLists copies teamIndex_ here before it hands over the items, so that the cells are
    // drawn with the mark on the current team.
    int currentIndex = 0;

private:
    void onCellInit(UILayout& ui, const Item& team, int index) override {
        ui.createLabelOnFlag("flag_id", std::to_string(team.id), {.noLocal = true});
        ui.createLabelOnFlag("flag_name", CsvParser::getCsvData("emu_hero_team", team.id).text("name"));
        std::string level = std::to_string(team.teamLevel);
        // The level passed follows the hero level in brackets: a team of hero level 12 that has
        // passed level 30 reads 12(30).
        if (team.passLevel) level += fmt::format("({})", *team.passLevel);
        ui.createLabelOnFlag("flag_level", level, {.noLocal = true});
        if (team.score) {
            ui.createLabelOnFlag("flag_score", std::to_string(*team.score), {.noLocal = true});
        } else {
            ui.removeLabelOnFlag("flag_score");
        }
        ui.createLabelOnFlag("flag_battle", fmt::format("{}/{}", team.winCount, team.battleCount), {.noLocal = true});
        ui.show("bg", index == currentIndex);
        if (index == currentIndex) ui.component("bg")->setOpacity(kSelectedOpacity);
    }
};

class LIST_emu_myteam final : public ListOf<MyteamRow> {
public:
    explicit LIST_emu_myteam(const engine::Rect& box)
        : ListOf(box, {.cell = "cell_emu_myteam", .extent = kCellHeight + kCellGap, .noEmptyText = true}) {}

private:
    void onCellInit(UILayout& ui, const Item& row, int) override {
        ui.createLabelOnFlag("flag_level", std::to_string(row.level), {.noLocal = true});
        ui.createLabelOnFlag("flag_battle", fmt::format("{}/{}", row.winCount, row.battleCount), {.noLocal = true});
        ui.createLabelOnFlag("flag_time", row.time, {.noLocal = true});
        ui.createLabelOnFlag("flag_hp", row.hp, {.noLocal = true});
        ui.createLabelOnFlag("flag_die", row.die, {.noLocal = true});
        ui.hide("bg");
    }
};

FRAME_emu::FRAME_emu(Ref<Map> map, bool myteam) : UI_base("frame_emu"), map_(std::move(map)), myteamMode_(myteam) {}

FRAME_emu::~FRAME_emu() = default;

// ---- The screen

void FRAME_emu::initUI() {
    // The edit boxes write into emuParams_ itself, so it is filled before bindFields binds it.
    // Emu::init gets its equip_times from the same record, and later edits reach the emulator
    // through Emu::setParams.
    emuParams_ = loadParams(kParamsKey, Cookie::get(kParamsKey));
    Emu::init({.equip_times = emuParams_["equip_times"].number()});
    bindFields(*this, kParamsKey, emuParams_, true);
    blockTouches("bg");
    button("bt_equip_clear", [](engine::Vec2) { Emu::clearEquipCache(); });
    button("bt_fixed", [this](engine::Vec2) { openPanel(Mode::Fixed); });
    button("bt_overlevel", [this](engine::Vec2) { openPanel(Mode::Overlevel); });

    initControl();
    initPanel(fixed_, "frame_emu_fixed", kFixedKey);
    initPanel(overlevel_, "frame_emu_overlevel", kOverlevelKey);
    initPanel(myteamPanel_, "frame_emu_myteam", kMyteamKey);
    bindGearLevel(fixed_);
    bindGearLevel(overlevel_);
    refreshHideList();
    expose("control", control_);
    expose("fixed", fixed_.ui);
    expose("overlevel", overlevel_.ui);
    expose("myteam", myteamPanel_.ui);
    if (myteamMode_) openPanel(Mode::Myteam);
}

void FRAME_emu::initControl() {
    control_ = make<UILayout>("frame_emu_control");
    addChild(control_, kControlDepth);
    const auto ratioBox =
        control_->createEditBoxOnComponent("eb_ratio", [](engine::EditEvent event, engine::EditBox& box) {
            // Only a finished edit counts. The number is floored and held between 1 and 100: 12.7
            // becomes 12, 0 becomes 1 and 5000 becomes 100. Text that is no number brings back the
            // saved ratio. The new ratio is applied at once, and startBattle reads it again from
            // the cookie for each battle.
            if (event != engine::EditEvent::Ended) return;
            const int previous = static_cast<int>(Cookie::get(kSpeedKey).integer(kRatioDefault));
            const std::optional<double> typed = toNumber(box.getText());
            // Held to its range before it becomes a whole number: a huge entry is the top ratio, not an overflow.
            const int ratio =
                typed ? static_cast<int>(std::clamp(std::floor(*typed), double{kRatioMin}, double{kRatioMax}))
                      : previous;
            Cookie::set(kSpeedKey, ratio, true);
            box.setText(std::to_string(ratio));
            MapFrameManager::setSuperTimeRatio(ratio);
        });
    ratioBox->setText(std::to_string(Cookie::get(kSpeedKey).integer(kRatioDefault)));
    control_->button("bt_hide_list", [this](engine::Vec2) {
        Cookie::set(kHideListKey, !Cookie::get(kHideListKey).boolean(), true);
        refreshHideList();
    });
    // Without a saved choice this is true. It overwrites the game-wide switch, which the scene
    // saved before it made this screen and restores when it exits.
    global.noEffect = Cookie::get(kNoEffectKey).boolean(true);
    control_->show("no_effect", global.noEffect);
    control_->button("bt_no_effect", [this](engine::Vec2) {
        global.noEffect = !global.noEffect;
        Cookie::set(kNoEffectKey, global.noEffect, true);
        control_->show("no_effect", global.noEffect);
    });
}

void FRAME_emu::refreshHideList() {
    const bool hidden = Cookie::get(kHideListKey).boolean();
    control_->show("hide_list", !hidden);
    control_->component("mask")->setOpacity(hidden ? kMaskHidden : kMaskShown);
    for (Panel* panel : {&fixed_, &overlevel_, &myteamPanel_}) {
        if (panel->ui) panel->ui->show("flag_list_bg", !hidden);
    }
}

void FRAME_emu::initPanel(Panel& panel, const std::string& layout, const std::string& key) {
    // The record is assigned before the fields are bound, because the edit handlers keep a
    // reference to panel.params. The panel must therefore stay where it is in memory, while a
    // loader may assign new params without binding anything again.
    panel = {.ui = make<UILayout>(layout), .key = key, .params = loadParams(key, Cookie::get(key))};
    addChild(panel.ui, kPanelDepth);
    panel.ui->setVisible(false);
    panel.ui->blockTouches("bg");
    bindFields(*panel.ui, key, panel.params, false);
    const Mode mode = key == kFixedKey ? Mode::Fixed : key == kOverlevelKey ? Mode::Overlevel : Mode::Myteam;
    panel.ui->button("bt_start", [this, mode](engine::Vec2) { toggle(mode); });
    if (mode == Mode::Myteam) {
        panel.ui->createListOnFlag<LIST_emu_myteam>("flag_list")->useHolder();
    } else {
        panel.ui->createListOnFlag<LIST_emu_overlevel>("flag_list")->useHolder();
    }
    if (const auto holder = panel.ui->component("holder")) holder->setOpacity(kHolderOpacity);
}

// Gives an edit box to each parameter with a matching component, so monster_level is edited in
// eb_monster_level. The handler holds params by reference and runs long after this method, so the
// record must outlive the box. With toEmu the edits are also passed on to Emu.
void FRAME_emu::bindFields(UILayout& ui, const std::string& key, Value& params, bool toEmu) {
    for (const auto& [name, value] : params.members()) {
        const std::string tag = "eb_" + name;
        if (!ui.hasComponent(tag)) continue;
        const auto box = ui.createEditBoxOnComponent(
            tag, [key, name, &params, toEmu](engine::EditEvent event, engine::EditBox& edited) {
                if (event != engine::EditEvent::Ended) return;
                // Text that is no number is stored as 0, and the box is set from the stored value
                // so that it shows what the run will use.
                params.set(name, toNumber(edited.getText()).value_or(0));
                edited.setText(params[name].text());
                saveParams(key, params);
                if (toEmu) Emu::setParams({.equip_times = params["equip_times"].number()});
            });
        box->setText(value.text());
    }
}

void FRAME_emu::bindGearLevel(Panel& panel) {
    for (const int level : {1, 2}) {
        panel.ui->button(fmt::format("bt_equip_level_{}", level), [this, &panel, level](engine::Vec2) {
            panel.params.set("equip_level", level);
            saveParams(panel.key, panel.params);
            showGearLevel(panel);
        });
    }
    showGearLevel(panel);
}

void FRAME_emu::showGearLevel(const Panel& panel) {
    const int level = param(panel, "equip_level");
    panel.ui->show("equip_level_1", level == 1);
    panel.ui->show("equip_level_2", level == 2);
}

FRAME_emu::Panel& FRAME_emu::panelOf(Mode mode) {
    return mode == Mode::Fixed ? fixed_ : mode == Mode::Overlevel ? overlevel_ : myteamPanel_;
}

int FRAME_emu::param(const Panel& panel, const char* name) const {
    return static_cast<int>(panel.params[name].integer());
}

void FRAME_emu::openPanel(Mode mode) {
    panelOf(mode).ui->setVisible(true);
    // During a run the panel just opens: loading a saved state would overwrite the members that
    // the run is using.
    if (!isRunning()) offerResume(mode);
}

void FRAME_emu::offerResume(Mode mode) {
    const char* file = mode == Mode::Fixed ? kFixedState : mode == Mode::Overlevel ? kOverlevelState : kMyteamState;
    const std::optional<Value> state = readState(file, mode == Mode::Myteam ? "result" : "teamData");
    if (!state) return;
    POP_notice::open(getSrcText("继续之前的测试？"),
                     {.confirmFunc = safeFunc([this, mode, state = *state] {
                          // A run may have been started since the question was put, and its
                          // members must not be overwritten.
                          if (isRunning()) return;
                          // The loader fills the run's members and the panel's params. The boxes
                          // are then set from those params, and installLoop comes last so that the
                          // first step finds everything in place.
                          const bool loaded = mode == Mode::Fixed       ? loadFixed(state)
                                              : mode == Mode::Overlevel ? loadOverlevel(state)
                                                                        : loadMyteam(state);
                          if (!loaded) return;
                          Panel& panel = panelOf(mode);
                          for (const auto& [name, value] : panel.params.members()) {
                              if (const auto box = panel.ui->getEditBoxByTag("eb_" + name)) box->setText(value.text());
                          }
                          saveParams(panel.key, panel.params);
                          if (mode != Mode::Myteam) showGearLevel(panel);
                          showLevel();
                          installLoop(mode);
                      })});
}

// ---- Start, stop and the step

void FRAME_emu::toggle(Mode mode) {
    if (isRunning()) return stop();
    start(mode);
}

void FRAME_emu::start(Mode mode) {
    if (mode == Mode::Fixed) return fixedStart();
    if (mode == Mode::Overlevel) return overlevelStart();
    myteamStart();
}

void FRAME_emu::installLoop(Mode mode) {
    running_ = mode;
    addEnterFrame(loopName(mode), [this, mode](double) {
        // While a battle is on, the step does nothing; onBattleEnd lowers inBattle_ once the stage
        // has been cleaned up. Otherwise a step stages one battle, passes over a level without
        // battles or ends the run.
        if (inBattle_ || running_ != mode) return;
        if (mode == Mode::Fixed) return fixedLoop();
        if (mode == Mode::Overlevel) return overlevelLoop();
        myteamLoop();
    });
    setStartLabel(mode);
    refreshLists();
}

void FRAME_emu::setStartLabel(Mode mode) {
    panelOf(mode).ui->component("bt_start")->addLabel(getSrcText(running_ == mode ? "停止" : "开始"));
}

void FRAME_emu::stop() {
    // At most one of these acts: each stop method goes through endRun, which sets running_ to
    // None, so the tests after it fail.
    if (running_ == Mode::Fixed) fixedStop();
    if (running_ == Mode::Overlevel) overlevelStop();
    if (running_ == Mode::Myteam) myteamStop();
}

void FRAME_emu::endRun(Mode mode) {
    // The label is set after running_ is cleared, because setStartLabel shows the stop text for as
    // long as running_ equals the mode.
    removeEnterFrame(loopName(mode));
    running_ = Mode::None;
    setStartLabel(mode);
    POP_confirm::open(getSrcText("模拟结束"));
}

/// A fixed or over-level panel closes only with its run.
void FRAME_emu::fixedStop() {
    endRun(Mode::Fixed);
    fixed_.ui->setVisible(false);
}

void FRAME_emu::overlevelStop() {
    endRun(Mode::Overlevel);
    overlevel_.ui->setVisible(false);
}

/// The own-team panel stays open after its run.
void FRAME_emu::myteamStop() {
    endRun(Mode::Myteam);
}

void FRAME_emu::showLevel() {
    // The own team keeps its level in myteam_, the other modes in currentLevel_. myteamMode_ is
    // tested too, because offerResume calls this before running_ is set.
    const std::string level =
        getSrcText("等级 ") +
        std::to_string(running_ == Mode::Myteam || myteamMode_ ? myteam_.currentLevel : currentLevel_);
    control_->createLabelOnFlag("flag_level", level, {.noLocal = true});
    if (overlevel_.ui) overlevel_.ui->createLabelOnFlag("flag_level", level, {.noLocal = true});
}

void FRAME_emu::refreshLists() {
    for (Panel* panel : {&fixed_, &overlevel_}) {
        if (!panel->ui) continue;
        const auto list = panel->ui->getMember("flag_list").as<LIST_emu_overlevel>();
        if (!list) continue;
        list->currentIndex = teamIndex_;
        list->setItems(teams_, true);
    }
    if (const auto list =
            myteamPanel_.ui ? myteamPanel_.ui->getMember("flag_list").as<LIST_emu_myteam>() : Ref<LIST_emu_myteam>())
        list->setItems(myteamRows_, true);
}

void FRAME_emu::onBattleEnd(bool isWin) {
    ++battlesEnded_;
    WarMachine::unlockMap();
    map_->battleOff();
    // The frames are taken and the result is booked before the clean-up: killAll makes the
    // survivors die, and myteamBook still has to read the hit points they kept.
    const double frames = WarMachine::preFrame();
    if (running_ == Mode::Fixed) fixedBook(isWin, frames);
    if (running_ == Mode::Overlevel) overlevelBook(isWin, frames);
    if (running_ == Mode::Myteam) myteamBook(isWin, frames);
    refreshLists();
    runAfter(kDieDelay, [this] {
        // What the battle made goes as the game's own ending lets it go, without the closing play around it.
        WarMachine::clean();
        killAll();
        // Until here the per-frame step holds back, so no battle is staged over the remains of
        // this one. The clean-up also runs when the result has just ended the run.
        runAfter(kClearDelay, [this] { inBattle_ = false; });
    });
}

namespace {

bool isStagedKind(std::string_view type) {
    return type == UnitType::kMonster || type == UnitType::kHero || type == UnitType::kHeroCopy ||
           type == UnitType::kPet || type == UnitType::kSummoned;
}

// Collected into a list of its own, since clearStage takes the units out of the very layers
// searched here and would otherwise change a child list while walking it.
std::vector<Ref<Unit>> stagedUnits(const Map& map) {
    std::vector<Ref<Unit>> units;
    for (const Ref<engine::Node>& layer : {map.lowLayer, map.baseLayer, map.highLayer}) {
        if (!layer) continue;
        for (const Ref<engine::Node>& child : layer->getChildren()) {
            if (const auto unit = child.as<Unit>(); unit && isStagedKind(unit->type)) units.push_back(unit);
        }
    }
    return units;
}

}

void FRAME_emu::killAll() {
    for (const Ref<Unit>& unit : stagedUnits(*map_)) {
        if (const auto fighter = unit.as<CombatUnit>(); fighter && !fighter->isDead()) fighter->die();
    }
}

// ---- Staging a battle

void FRAME_emu::clearStage() {
    for (const Ref<Unit>& unit : stagedUnits(*map_)) {
        // A unit is first taken off the map and then out of its layer. Whatever else the layers
        // hold goes with removeAllChildren below, including the contents of hudHighLayer, which
        // stagedUnits does not search.
        unit->removeFromMap();
        unit->removeFromParent();
    }
    staged_.clear();
    MapFrameManager::clear();
    for (const Ref<engine::Node>& layer : {map_->baseLayer, map_->lowLayer, map_->highLayer, map_->hudHighLayer}) {
        if (layer) layer->removeAllChildren();
    }
}

// Makes the pack for the battle's monsters and hands it to the event manager together with the
// waves. Without the anchor event the pack stays empty and no seed is drawn, so the heroes' seeds
// would then start from the generator's first number.
MonsterSetRef FRAME_emu::placeWave(int challengeLevel, Random& random, Waves waves, int monsterCreateID) {
    auto pack = make<monsterSetPack>();
    const MapEventRef anchor = MapEventManager::getEventByTagOne(kAnchor);
    if (!anchor) return pack;
    anchor->seed = random.getInt(1, kMaxSeed);
    Value info = anchor->parsedInfo();
    if (!info.isObject()) info = Value::object();
    if (!info.has("time")) info.set("time", 0);
    if (!info.has("power")) info.set("power", 0);
    pack->index = 1;
    pack->eventData = anchor;
    pack->setData = info;
    pack->custom_level = challengeLevel;
    MapEventManager::makeMonsterGroups(std::move(waves), pack, monsterCreateID);
    return pack;
}

namespace {

int lineOf(const proto::heroInfo& hero) {
    return CsvParser::getCsvData("hero", *hero.base_id).integer("class") == kFrontLine ? 1 : 2;
}

/// The slots that a line of so many heroes takes.
std::vector<int> slotsFor(int count) {
    // One hero stands in the middle, two at the ends and three on all slots. Larger counts get
    // three slots as well, and placeHeroes deals with the heroes left over.
    if (count == 1) return {2};
    if (count == 2) return {1, 3};
    return {1, 2, 3};
}

}

void FRAME_emu::placeHeroes(Emu::Team& team, Random& random) {
    // The lines are counted before anyone is placed, because a hero's slot depends on how many
    // share the line. With one front hero and two others, the front one takes pos_1_1_2 and the
    // others pos_1_2_1 and pos_1_2_3.
    int perLine[2] = {0, 0};
    for (const HeroRef& hero : team.copy->hero) ++perLine[lineOf(*hero) - 1];
    const std::vector<int> slots[2] = {slotsFor(perLine[0]), slotsFor(perLine[1])};
    std::size_t nextSlot[2] = {0, 0};
    for (std::size_t j = 1; j <= team.copy->hero.size(); ++j) {
        // Works on a copy, so that giving an id leaves the original record as it was. The copy
        // then takes the original's place in the team, and the staged hero is set up from it. A
        // hero that already has an id keeps it.
        auto record = make<proto::heroInfo>(*team.copy->hero[j - 1]);
        if (!record->id.has()) record->id = kFirstSheetHeroID + static_cast<int>(j);
        team.copy->hero[j - 1] = record;
        const auto hero = make<HeroCopy>();
        hero->camp = kCamp;
        // Each hero gets a generator of its own, seeded from the shared one, so the order of the
        // heroes decides who gets which seed.
        hero->random = make<Random>(random.getInt(1, kMaxSeed));
        hero->setInfo(record, team.copy);
        const int line = lineOf(*record);
        const std::vector<int>& lineSlots = slots[line - 1];
        // A fourth hero in a line finds nextSlot at 3, is held to the last index, 2, and shares
        // slot 3.
        const int slot = lineSlots.at(std::min(nextSlot[line - 1]++, lineSlots.size() - 1));
        const MapEventRef place = MapEventManager::getEventByTagOne(fmt::format("pos_{}_{}_{}", kCamp, line, slot));
        const Ref<Tile> tile = place ? MapEventManager::getEventCenterTile(place) : Ref<Tile>();
        const MapPoint point = tile ? map_->tileToMap(*tile) : map_->tileToMap(0, 0);
        hero->display(map_, point.x, point.y);
        hero->angle = std::numbers::pi;
        staged_.push_back(hero);
    }
}

// Does the whole set-up of one battle: clears the old stage, sets the level for attributes and
// events, places the monsters, builds and places the team and starts the fight. The returned team
// is the one that fights, and the callers take its score from it.
Emu::Team FRAME_emu::startAbyss(int challengeLevel, int heroLevel, int teamID, int gearLevel, int seed, Waves waves,
                                OnResult onResult, int monsterCreateID) {
    clearStage();
    // One generator serves the anchor's seed and then the heroes' seeds, in that order.
    Random random(seed);
    CopyAttr::setAttrLevel(challengeLevel);
    MapEventManager::setCustomLevel(challengeLevel);
    const MonsterSetRef pack = placeWave(challengeLevel, random, std::move(waves), monsterCreateID);
    // createMyTeam takes no account of teamID, heroLevel and gearLevel, which myteamLoop passes as
    // 0.
    Emu::Team team =
        myteamMode_ ? Emu::createMyTeam() : Emu::createHeroTeam(teamID, heroLevel, Emu::getEquipMap(gearLevel));
    placeHeroes(team, random);
    startBattle(seed, std::move(onResult), monsterCreateID, pack, team, team.petIndex.value_or(1));
    return team;
}

void FRAME_emu::startBattle(int seed, OnResult onResult, int monsterCreateID, const MonsterSetRef& pack,
                            const Emu::Team& team, int petIndex) {
    // Whole battle frames, as many as the ratio asks for in each displayed one.
    MapFrameManager::setMode(FrameLooper::MODE::STEP);
    MapFrameManager::setSuperTimeRatio(static_cast<double>(Cookie::get(kSpeedKey).integer(kRatioDefault)));
    // The limit comes from the over-level panel's record in all modes, as the other two records
    // have no timeout. With 0 no limit is set, and one left from an earlier battle is cleared.
    if (const int timeout = param(overlevel_, "timeout"); timeout != 0) {
        WarMachine::setLoseTimeout(timeout);
    } else {
        WarMachine::clearLoseTimeout();
    }
    onResult_ = std::move(onResult);
    // Shared by both callbacks, so that the first result counts and a second one is dropped.
    // Booked twice, it could be counted against the team that comes next.
    auto done = std::make_shared<bool>(false);
    BattleParams params{.seed = seed, .pack = pack, .monsterCreateID = monsterCreateID};
    // The result is all that a win leaves behind: not the game's own ending, whose closing play (slow motion, the
    // party regrouped, the camera brought back) would come in the middle of the next battle.
    params.onBattleWin = [this, done](const Callback<void()>&) {
        if (!std::exchange(*done, true) && onResult_) onResult_(true);
    };
    params.onBattleLose = [this, done] {
        if (!std::exchange(*done, true) && onResult_) onResult_(false);
    };

    PetRef pet;
    // petIndex counts from 1, and an index outside the list means no pet: with two pets, 0 and 3
    // both field none. The fighting pet is a copy, so its cleared name and its new id do not reach
    // the team's record.
    if (petIndex >= 1 && petIndex <= static_cast<int>(team.copy->pet.size())) {
        auto fighting = make<proto::petInfo>(*team.copy->pet[petIndex - 1]);
        fighting->name = "";
        fighting->id = kCamp * 100 + 1;
        pet = fighting;
    }
    TeamCopies copies;
    TeamCopies::Team& side = copies.camps[kCamp];
    for (const Ref<HeroCopy>& hero : staged_) side.heroes.push_back(hero->info);
    side.pets = team.copy->pet;
    side.petIndex = pet ? petIndex : 0;

    const MapEventRef center = MapEventManager::getEventByTagOne(kCenter);
    const Ref<Tile> centerTile = center ? MapEventManager::getEventCenterTile(center) : Ref<Tile>();
    inBattle_ = true;
    map_->prepareBattleEmu(centerTile, center, params, copies);
    const MapEventRef handler = MapEventManager::getEventByTagOne(fmt::format("player_{}", kCamp));
    const Ref<Tile> handlerTile = handler ? MapEventManager::getEventCenterTile(handler) : Ref<Tile>();
    // The pet is readied after the battle is prepared and needs both tiles. Its angle runs from
    // the handler to the centre: a handler at 2, 5 and a centre at 6, 5 give atan2(0, 4), which is
    // 0.
    if (pet && centerTile && handlerTile) {
        const double angle = std::atan2(static_cast<double>(centerTile->y - handlerTile->y),
                                        static_cast<double>(centerTile->x - handlerTile->x));
        WarMachine::preparePet(kCamp, centerTile, handlerTile, angle);
        WarMachine::addPetReady(kCamp, pet);
    }
}

bool FRAME_emu::nextTeam() {
    // With three teams, index 3 goes to 4, is past the end and wraps to 1; the false tells of the
    // wrap.
    ++teamIndex_;
    if (teamIndex_ <= static_cast<int>(teams_.size())) return true;
    teamIndex_ = 1;
    return false;
}

int FRAME_emu::gearLevelFor(const Panel& panel, const TeamEntry& team) const {
    // With setting 1, a team of hero level 20 at challenge level 80 wears gear of level 80; with
    // any other setting it wears gear of level 20.
    return param(panel, "equip_level") == 1 ? currentLevel_ : team.teamLevel;
}

void FRAME_emu::writeState(const char* file, Value data, Value extra, const char* extraKey) const {
    // The params are those of the running mode, so this has to be called while running_ is set.
    // The keys must be the ones that readState demands. A failed write is only logged, and the run
    // goes on.
    const Panel& panel = running_ == Mode::Fixed ? fixed_ : running_ == Mode::Overlevel ? overlevel_ : myteamPanel_;
    Value state = Value::object({{"params", panel.params}, {"data", std::move(data)}});
    state.set(extraKey, std::move(extra));
    if (!engine::files::write(filePath(file), Json::encode(state))) Log::warn("{} could not be written", file);
}

// ---- Fixed mode

void FRAME_emu::fixedStart() {
    // Both sheet ids are checked before any member is changed, so a refused start leaves the
    // former teams and results standing. A mutate of 0 stands for none and is not looked up.
    const int setID = param(fixed_, "monster_create_id");
    if (!CsvParser::findCsvData("monster_create", setID)) return Alert::open(getSrcText("monster_create不存在"));
    const int mutate = param(fixed_, "mutate");
    if (mutate != 0 && !CsvParser::findCsvData("abyss_mutate", mutate)) return Alert::open(getSrcText("mutate不存在"));
    teamIndex_ = 1;
    currentLevel_ = param(fixed_, "monster_level");
    monsterCreateID_ = setID;
    mutateID_ = mutate != 0 ? std::optional(mutate) : std::nullopt;
    battleSeeds_.clear();
    teams_ = teamsOf("emu_team_fixed", param(fixed_, "init_hero"));
    installLoop(Mode::Fixed);
}

void FRAME_emu::fixedLoop() {
    if (teams_.empty()) return fixedStop();
    // Passes over teams that have passed or dropped out, at most once round the list. With three
    // teams, three skips bring the index back to where it was, and a fourth proves that nobody is
    // left, which ends the run.
    for (std::size_t skipped = 0; teams_.at(teamIndex_ - 1).passLevel || teams_.at(teamIndex_ - 1).isLevelMax;) {
        if (++skipped > teams_.size()) return fixedStop();
        nextTeam();
    }
    TeamEntry& team = teams_.at(teamIndex_ - 1);
    // The seed belongs to the battle number, not to the team, so that all teams meet the same
    // waves at the same battle count. The first team to get there draws it, and fixedSave keeps it
    // for a resumed run.
    auto [found, isNew] = battleSeeds_.try_emplace(team.battleCount, 0);
    if (isNew) found->second = drawSeed();
    const int seed = found->second;
    Random random(seed);
    Row mutation;
    if (mutateID_) {
        const Row mutate = CsvParser::getCsvData("abyss_mutate", *mutateID_);
        // The chosen mutation only names a row of abyss_mutate_monster, and that row is what
        // getMonsterGroup is given. Without a mutation it gets the empty row.
        mutation = CsvParser::findCsvData("abyss_mutate_monster", mutate.integer("monster_id"));
    }
    Waves waves = MapEventManager::getMonsterGroup(
        monsterCreateID_, random,
        {.depth = 1, .custom_max_depth = 1, .custom_abyss_level = currentLevel_, .custom_mutate_csv = mutation});
    const Emu::Team fighting =
        startAbyss(currentLevel_, team.teamLevel, team.id, gearLevelFor(fixed_, team), seed, std::move(waves),
                   safeFunc([this](bool isWin) { onBattleEnd(isWin); }), monsterCreateID_);
    teams_.at(teamIndex_ - 1).score = CopyAttr::getScore(*fighting.copy);
    refreshLists();
    // Written when the battle is staged and its result is still open, so a resumed run fights this
    // battle again, with the same team and the same seed.
    fixedSave();
}

void FRAME_emu::fixedBook(bool isWin, double frames) {
    TeamEntry& team = teams_.at(teamIndex_ - 1);
    const EmuRuns::Rules rules{.times = param(fixed_, "times"),
                               .pass = param(fixed_, "pass"),
                               .topHeroLevel = largestID("hero_base_num"),
                               .challengeLevel = currentLevel_};
    // Only a pass or a drop-out moves on to the next team. After FightOn and Raised teamIndex_
    // stays, so the next step stages the same team again. The record is exported at each pass, so
    // it does not depend on the run reaching its end.
    switch (EmuRuns::book(team, isWin, frames, rules)) {
    case EmuRuns::Outcome::DroppedOut: nextTeam(); break;
    case EmuRuns::Outcome::Passed:
        nextTeam();
        exportFixed();
        break;
    default: break;
    }
}

void FRAME_emu::fixedSave() {
    // Member names are text, so the battle numbers are written as such, and loadFixed turns them
    // back into numbers.
    Value seeds = Value::object();
    for (const auto& [number, seed] : battleSeeds_) seeds.set(std::to_string(number), seed);
    Value data = Value::object({{"currentTeamIndex", teamIndex_},
                                {"monster_create_id", monsterCreateID_},
                                {"currentLevel", currentLevel_},
                                {"battleSeedMap", std::move(seeds)}});
    if (mutateID_) {
        data.set(
            "mutateCSV",
            Value::object({{"id", *mutateID_},
                           {"monster_id", CsvParser::getCsvData("abyss_mutate", *mutateID_).integer("monster_id")}}));
    }
    Value teams = Value::array();
    for (const TeamEntry& team : teams_) teams.push(team.toValue());
    writeState(kFixedState, std::move(data), std::move(teams), "teamData");
}

bool FRAME_emu::loadFixed(const Value& state) {
    fixed_.params = loadParams(kFixedKey, state["params"]);
    const Value& data = state["data"];
    teamIndex_ = static_cast<int>(data["currentTeamIndex"].integer(1));
    monsterCreateID_ = static_cast<int>(data["monster_create_id"].integer());
    currentLevel_ = static_cast<int>(data["currentLevel"].integer(1));
    mutateID_ = data["mutateCSV"].isObject() ? std::optional(static_cast<int>(data["mutateCSV"]["id"].integer()))
                                             : std::nullopt;
    battleSeeds_.clear();
    if (data["battleSeedMap"].isObject()) {
        for (const auto& [number, seed] : data["battleSeedMap"].members()) {
            if (const auto at = toNumber(number))
                battleSeeds_[static_cast<int>(*at)] = static_cast<int>(seed.integer());
        }
    }
    teams_.clear();
    for (const Value& team : state["teamData"].items()) teams_.push_back(TeamEntry::fromValue(team));
    // The step needs at least one team and an index within the list, as teams_.at would throw on
    // anything else. False keeps offerResume from installing the loop.
    if (teams_.empty()) return false;
    teamIndex_ = std::clamp(teamIndex_, 1, static_cast<int>(teams_.size()));
    return true;
}

void FRAME_emu::exportFixed() {
    const char* name = param(fixed_, "equip_level") == 1 ? "emu_fixed_record equip_by_abyss.csv"
                                                         : "emu_fixed_record equip_by_hero.csv";
    if (!engine::files::write(filePath(name), EmuRuns::fixedRecord(teams_, currentLevel_)))
        Log::warn("{} could not be written", name);
}

// ---- Over-level mode

void FRAME_emu::overlevelStart() {
    teamIndex_ = 1;
    currentLevel_ = param(overlevel_, "init_abyss");
    maxLevel_ = largestID("emu_pay_index");
    // No level is drawn up yet. With levelOver_ set, the first step calls overlevelBegin, which
    // draws the battles for init_abyss. The other two flags let the level go up by lvup_jump until
    // a team needs a higher hero level.
    levelOver_ = clearPass_ = isStartJump_ = true;
    teams_ = teamsOf("emu_team_overlevel", param(overlevel_, "init_hero"));
    installLoop(Mode::Overlevel);
}

void FRAME_emu::overlevelBegin() {
    levelOver_ = false;
    for (TeamEntry& team : teams_) team.resetCounts();
    // An empty team list also counts as all out, so a sheet without teams ends the run here,
    // before overlevelLoop asks for a team.
    const bool allOut = std::ranges::all_of(teams_, [](const TeamEntry& team) { return team.isLevelMax; });
    if (currentLevel_ > maxLevel_ || allOut) return overlevelStop();
    const int times = std::max(param(overlevel_, "times"), 1);
    // What is random about the level is settled here: its battles come from levelSeed_, and each
    // battle number gets one more seed for staging it. All teams share both, so they face the same
    // battles in the same order.
    levelSeed_ = drawSeed();
    levelBattles_ = Emu::createMonsterTeam(levelSeed_, currentLevel_, 0, times, times);
    // A level with fewer battles than asked for is fought with those it has.
    levelTimes_ = std::min(times, static_cast<int>(levelBattles_.size()));
    showLevel();
    refreshLists();
    levelSeeds_.clear();
    for (int n = 0; n < times; ++n) levelSeeds_.push_back(drawSeed());
    // With levelOver_ set again, the next step begins the following level. Otherwise overlevelLoop
    // would find no battle for the first team and stop the run.
    if (levelTimes_ == 0) {
        Log::warn("the abyss level {} has no battles, and is passed over", currentLevel_);
        ++currentLevel_;
        levelOver_ = true;
    }
}

void FRAME_emu::overlevelLoop() {
    if (levelOver_) {
        overlevelBegin();
        // overlevelBegin may have ended the run or passed over a level without battles; neither
        // leaves anything to stage on this frame.
        if (running_ != Mode::Overlevel || levelOver_) return;
    }
    // Skips teams that are out, giving up after one full round. This is also how the run ends when
    // the last team drops out, as overlevelBook then does not close the level.
    for (std::size_t skipped = 0; teams_.at(teamIndex_ - 1).isLevelMax;) {
        if (++skipped > teams_.size()) return overlevelStop();
        nextTeam();
    }
    TeamEntry& team = teams_.at(teamIndex_ - 1);
    // A team with 4 battles behind it fights the fifth, at index 4. A count beyond the battles or
    // seeds ends the run instead of reading past the lists.
    const std::size_t n = static_cast<std::size_t>(team.battleCount) + 1;
    if (n > levelBattles_.size() || n > levelSeeds_.size()) return overlevelStop();
    const Emu::Battle& battle = levelBattles_[n - 1];
    const Emu::Team fighting =
        startAbyss(currentLevel_, team.teamLevel, team.id, gearLevelFor(overlevel_, team), levelSeeds_[n - 1],
                   battle.groups, safeFunc([this](bool isWin) { onBattleEnd(isWin); }), battle.monsterCreateID);
    teams_.at(teamIndex_ - 1).score = CopyAttr::getScore(*fighting.copy);
    refreshLists();
    overlevelSave();
}

void FRAME_emu::overlevelBook(bool isWin, double frames) {
    TeamEntry& team = teams_.at(teamIndex_ - 1);
    const EmuRuns::Rules rules{.times = levelTimes_,
                               .pass = param(overlevel_, "pass"),
                               .topHeroLevel = largestID("hero_base_num"),
                               .challengeLevel = currentLevel_};
    const EmuRuns::Outcome outcome = EmuRuns::book(team, isWin, frames, rules);
    if (outcome == EmuRuns::Outcome::Raised) clearPass_ = false;
    if (outcome == EmuRuns::Outcome::Passed) exportOverlevel();
    if (outcome != EmuRuns::Outcome::Passed && outcome != EmuRuns::Outcome::DroppedOut) return;
    nextTeam();
    // The level is over once every team still in the run has passed it.
    const bool allPassed = std::ranges::all_of(
        teams_, [this](const TeamEntry& entry) { return entry.isLevelMax || entry.passLevel == currentLevel_; });
    const bool anyLeft = std::ranges::any_of(teams_, [](const TeamEntry& entry) { return !entry.isLevelMax; });
    if (allPassed && anyLeft) overlevelOnLevelOver();
}

void FRAME_emu::overlevelOnLevelOver() {
    // From level 1 with a jump of 10, levels cleared without a raised hero level lead to 11 and
    // 21. If a team is raised at 21, the next level is 22, and the run goes on one by one, since
    // isStartJump_ is not set again before a new start.
    if (isStartJump_ && clearPass_) {
        currentLevel_ += param(overlevel_, "lvup_jump");
    } else {
        isStartJump_ = false;
        ++currentLevel_;
    }
    teamIndex_ = 1;
    levelOver_ = clearPass_ = true;
    showLevel();
}

void FRAME_emu::overlevelSave() {
    // The level's battles and seeds are stored whole, so a resumed run fights on with them and
    // does not draw the level again.
    Value battles = Value::array();
    for (const Emu::Battle& battle : levelBattles_) {
        battles.push(
            Value::object({{"monsterCreateID", battle.monsterCreateID}, {"groups", wavesToValue(battle.groups)}}));
    }
    Value seeds = Value::array();
    for (const int seed : levelSeeds_) seeds.push(seed);
    Value data = Value::object({{"currentTeamIndex", teamIndex_},
                                {"currentLevel", currentLevel_},
                                {"maxLevel", maxLevel_},
                                {"levelOver", levelOver_},
                                {"clearPass", clearPass_},
                                {"isStartJump", isStartJump_},
                                {"seed", levelSeed_},
                                {"times", levelTimes_},
                                {"monsterGroupArr", std::move(battles)},
                                {"seedArr", std::move(seeds)}});
    Value teams = Value::array();
    for (const TeamEntry& team : teams_) teams.push(team.toValue());
    writeState(kOverlevelState, std::move(data), std::move(teams), "teamData");
}

bool FRAME_emu::loadOverlevel(const Value& state) {
    overlevel_.params = loadParams(kOverlevelKey, state["params"]);
    const Value& data = state["data"];
    teamIndex_ = static_cast<int>(data["currentTeamIndex"].integer(1));
    currentLevel_ = static_cast<int>(data["currentLevel"].integer(1));
    maxLevel_ = static_cast<int>(data["maxLevel"].integer(largestID("emu_pay_index")));
    levelOver_ = data["levelOver"].boolean();
    clearPass_ = data["clearPass"].boolean(true);
    isStartJump_ = data["isStartJump"].boolean(true);
    levelSeed_ = static_cast<int>(data["seed"].integer());
    levelBattles_.clear();
    if (data["monsterGroupArr"].isArray()) {
        for (const Value& battle : data["monsterGroupArr"].items())
            levelBattles_.push_back({static_cast<int>(battle["monsterCreateID"].integer()), wavesOf(battle["groups"])});
    }
    levelSeeds_.clear();
    if (data["seedArr"].isArray()) {
        for (const Value& seed : data["seedArr"].items()) levelSeeds_.push_back(static_cast<int>(seed.integer()));
    }
    // Needs the battles loaded above: a state without times falls back to the smaller of the times
    // parameter and the number of battles, so 100 asked for and 40 stored give 40.
    levelTimes_ = static_cast<int>(
        data["times"].integer(std::min<std::int64_t>(param(overlevel_, "times"), std::ssize(levelBattles_))));
    teams_.clear();
    for (const Value& team : state["teamData"].items()) teams_.push_back(TeamEntry::fromValue(team));
    if (teams_.empty()) return false;
    teamIndex_ = std::clamp(teamIndex_, 1, static_cast<int>(teams_.size()));
    return true;
}

void FRAME_emu::exportOverlevel() {
    const char* name = param(overlevel_, "equip_level") == 1 ? "emu_overlevel_record equip_by_abyss.csv"
                                                             : "emu_overlevel_record equip_by_hero.csv";
    const std::string text = EmuRuns::overlevelRecord(teams_);
    // Before the first pass there is nothing to write, and a record from an earlier run is left
    // alone.
    if (text.empty()) return;
    if (!engine::files::write(filePath(name), text)) Log::warn("{} could not be written", name);
}

// ---- Own-team mode

void FRAME_emu::myteamStart() {
    const int setID = param(myteamPanel_, "monster_create_id");
    if (!CsvParser::findCsvData("monster_create", setID)) return Alert::open(getSrcText("monster_create不存在"));
    myteam_ = {.monster_create_id = setID,
               .currentLevel = param(myteamPanel_, "monster_level"),
               .maxLevel = param(myteamPanel_, "monster_level_max"),
               .times = param(myteamPanel_, "times")};
    myteamRows_.clear();
    installLoop(Mode::Myteam);
    showLevel();
}

void FRAME_emu::myteamLoop() {
    // Each battle draws a seed of its own, which is not saved. Unlike the other modes, a resumed
    // run therefore goes on with new battles and the counts it had.
    const int seed = drawSeed();
    Random random(seed);
    Waves waves = MapEventManager::getMonsterGroup(
        myteam_.monster_create_id, random,
        {.depth = 1, .custom_max_depth = 1, .custom_abyss_level = myteam_.currentLevel});
    const Emu::Team team = startAbyss(myteam_.currentLevel, 0, 0, 0, seed, std::move(waves),
                                      safeFunc([this](bool isWin) { onBattleEnd(isWin); }), myteam_.monster_create_id);
    const std::int64_t score = CopyAttr::getScore(*team.copy);
    myteamPanel_.ui->createLabelOnFlag("flag_score", getSrcText("总战力（不含图鉴）：") + std::to_string(score),
                                       {.noLocal = true});
    std::vector<std::string> names;
    for (const HeroRef& hero : team.copy->hero) names.push_back(*hero->name);
    const int petIndex = team.petIndex.value_or(1);
    if (petIndex >= 1 && petIndex <= static_cast<int>(team.copy->pet.size()))
        names.push_back(CsvParser::getCsvData("pet", *team.copy->pet[petIndex - 1]->base_id).text("name"));
    const std::string joined = fmt::format("{}", fmt::join(names, " | "));
    myteamPanel_.ui->createLabelOnFlag("flag_team", joined, {.noLocal = true});
    // Kept for exportMyteam, which hands it to the record. It is set at each staging, so a resumed
    // run also has it before its first result.
    teamLine_ = getSrcText("队伍：") + joined + getSrcText(",总战力（不含图鉴）：") + std::to_string(score);
    refreshLists();
    myteamSave();
}

void FRAME_emu::myteamBook(bool isWin, double frames) {
    std::vector<EmuRuns::HeroLeft> heroes;
    for (const Ref<HeroCopy>& hero : staged_) heroes.push_back({.hp = hero->battleData.hp, .maxHp = hero->attrs["hp"]});
    const bool stops =
        EmuRuns::bookMyteam(myteam_, myteamRows_, isWin, frames, heroes, param(myteamPanel_, "lvup_jump"));
    // Export and level display come before the stop, so that the last result is in the record and
    // the level shown is the one that bookMyteam leaves.
    exportMyteam();
    showLevel();
    if (stops) myteamStop();
}

void FRAME_emu::myteamSave() {
    Value rows = Value::array();
    for (const MyteamRow& row : myteamRows_) rows.push(row.toValue());
    writeState(kMyteamState, myteam_.toValue(), std::move(rows), "result");
}

bool FRAME_emu::loadMyteam(const Value& state) {
    myteamPanel_.params = loadParams(kMyteamKey, state["params"]);
    myteam_ = EmuRuns::MyteamData::fromValue(state["data"]);
    myteamRows_.clear();
    for (const Value& row : state["result"].items()) myteamRows_.push_back(MyteamRow::fromValue(row));
    // Having no rows is no failure: a run broken off in its first battle has none yet.
    return true;
}

void FRAME_emu::exportMyteam() {
    if (!engine::files::write(filePath(kMyteamRecord), EmuRuns::myteamRecord(teamLine_, myteamRows_)))
        Log::warn("{} could not be written", kMyteamRecord);
}
