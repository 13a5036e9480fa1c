/*
 * Lets a developer choose an attacker, a target, a skill and a buff, then cast the skill or toggle
 * the buff on the units in the map. Choices are stored in cookies and restored when the panel is
 * set up. The panel does not create units: a change of attacker or target calls onRefresh_ after a
 * short delay, and the owner hands the units in through setUnits(). cast() and switchBuff() work
 * on those and do nothing while either main unit is absent.
 */
#include "devtools/panels/pop_skill_test.h"

#include "engine/edit_box.h"
#include "runtime/cell.h"
#include "runtime/cookie.h"
#include "runtime/csv_parser.h"
#include "runtime/looper.h"
#include "ui/alert.h"
#include "ui/layer_config.h"
#include "ui/pop_sheet_select.h"
#include "world/battle/damage_rule.h"
#include "world/map/map.h"
#include "world/unit/buff.h"
#include "world/unit/combat_unit.h"

#include <fmt/format.h>

#include <map>

namespace {

constexpr const char* kSkillTestOffset = "POP_skill_test";
constexpr double kSkillTestShift = -150;
constexpr std::size_t kHistoryMax = 20;
constexpr double kRefreshFrames = 5;
constexpr const char* kSkillHistory = "POP_skill_test_skill_history";
constexpr const char* kBuffHistory = "POP_skill_test_buff_history";

Weak<POP_skill_test> openSkillTest;

/// The test buff that each unit carries, by the unit.
std::map<const CombatUnit*, Weak<Buff>> testBuffObj;

void shiftSkillTestMap(double offsetX) {
    if (Map::current) Map::current->setPositionOffset(kSkillTestOffset, offsetX, 0);
}

std::vector<Value> rowsOf(const std::string& sheet) {
    std::vector<Value> rows;
    for (const Row& row : CsvParser::getCsvList(sheet))
        rows.push_back(Value::object({{"id", row.text("id")}, {"name", row.text("name")}}));
    return rows;
}

}

void POP_skill_test::open(const Ref<MapEvent>&, Callback<void()> onRefresh) {
    // An earlier panel is removed first. close() also sets the map's offset to 0, so it must run
    // before the new shift.
    close();
    const auto panel = make<POP_skill_test>(std::move(onRefresh));
    openSkillTest = panel;
    shiftSkillTestMap(kSkillTestShift);
    LayerConfig::addToScene(panel, LayerConfig::notice);
}

void POP_skill_test::close() {
    if (const auto panel = openSkillTest.lock()) panel->removeFromParent();
    openSkillTest = {};
    shiftSkillTestMap(0);
}

bool POP_skill_test::isOpening() {
    return static_cast<bool>(openSkillTest.lock());
}

void POP_skill_test::setUnits(const ports::SkillTestUnits& units) {
    // Units that arrive while no panel is open are dropped.
    if (const auto panel = openSkillTest.lock()) panel->units_ = units;
}

void POP_skill_test::clearUnits() {
    setUnits({});
}

POP_skill_test::POP_skill_test(Callback<void()> onRefresh)
    : UI_base("pop_skill_test", BIG_TYPE::FULL), onRefresh_(std::move(onRefresh)) {}

// The list runs from oldest to newest without duplicates. Pushing 7 onto 3, 7, 9 gives 3, 9, 7,
// and a 21st id pushes out the first.
void POP_skill_test::pushHistory(const std::string& key, int id) {
    Value::Array history = Cookie::get(key).items();
    if (const auto found = std::ranges::find(history, Value(id)); found != history.end()) history.erase(found);
    history.emplace_back(id);
    if (history.size() > kHistoryMax) history.erase(history.begin());
    Cookie::set(key, history, true);
}

void POP_skill_test::initUI() {
    blockTouches("bg");
    field("eb_attacker", "POP_skill_test_attacker", true);
    field("eb_target", "POP_skill_test_target", true);
    field("eb_skill", "POP_skill_test_skill", false);
    field("eb_buff", "POP_skill_test_buff", false);
    button("pb_attacker_hero", [this] { pickUnit("eb_attacker", "POP_skill_test_attacker", "hero_templete"); });
    button("pb_attacker_monster", [this] { pickUnit("eb_attacker", "POP_skill_test_attacker", "monster"); });
    button("pb_target_hero", [this] { pickUnit("eb_target", "POP_skill_test_target", "hero_templete"); });
    button("pb_target_monster", [this] { pickUnit("eb_target", "POP_skill_test_target", "monster"); });
    button("pb_skill", [this] { pickRow("eb_skill", "POP_skill_test_skill", "skill", kSkillHistory, false); });
    button("pb_skill_history", [this] { pickRow("eb_skill", "POP_skill_test_skill", "skill", kSkillHistory, true); });
    button("pb_buff", [this] { pickRow("eb_buff", "POP_skill_test_buff", "buff", kBuffHistory, false); });
    button("pb_buff_history", [this] { pickRow("eb_buff", "POP_skill_test_buff", "buff", kBuffHistory, true); });
    button("pb_attack", [this] { cast(); });
    button("pb_buff_1", [this] { switchBuff(0); });
    button("pb_buff_2", [this] { switchBuff(1); });
    // Both marks start hidden; switchBuff() shows one while its buff is on.
    hide("enable_buff_1");
    hide("enable_buff_2");
}

void POP_skill_test::field(const std::string& tag, const std::string& key, bool changesUnits) {
    const auto box =
        createEditBoxOnComponent(tag, [this, key, changesUnits](engine::EditEvent, engine::EditBox& edited) {
            // The text is stored at every edit event, so a half-typed value is kept too.
            Cookie::set(key, edited.getText(), true);
            if (changesUnits) refreshUnitsLater();
        });
    box->setText(Cookie::get(key).text());
}

void POP_skill_test::setText(const std::string& fieldTag, const std::string& key, const std::string& text) {
    Cookie::set(key, text, true);
    getEditBoxByTag(fieldTag)->setText(text);
}

void POP_skill_test::pickUnit(const std::string& fieldTag, const std::string& key, const std::string& sheet) {
    // The prefix records which sheet the id belongs to, as both kinds share one box: picking 12
    // gives "monster:12" from the monster sheet and "hero:12" from the other.
    const std::string prefix = sheet == "monster" ? "monster:" : "hero:";
    POP_sheet_select::open(sheet, rowsOf(sheet), safeFunc([=, this](const Value& picked) {
                               setText(fieldTag, key, prefix + picked["id"].text());
                               refreshUnitsLater();
                           }));
}

void POP_skill_test::pickRow(const std::string& fieldTag, const std::string& key, const std::string& sheet,
                             const std::string& historyKey, bool fromHistory) {
    std::vector<Value> rows;
    if (fromHistory) {
        const Value::Array history = Cookie::get(historyKey).items();
        // Read backwards to list the latest pick first. Ids that the sheet no longer has are
        // skipped.
        for (auto id = history.rbegin(); id != history.rend(); ++id) {
            const Row row = CsvParser::findCsvData(sheet, id->integer());
            if (row) rows.push_back(Value::object({{"id", row.text("id")}, {"name", row.text("name")}}));
        }
    } else {
        rows = rowsOf(sheet);
    }
    POP_sheet_select::open(fromHistory ? "" : sheet, rows, safeFunc([=, this](const Value& picked) {
                               const int id = toInteger(toNumber(picked["id"].text()).value_or(0));
                               // A pick from the history is pushed again as well, which moves it
                               // to the newest place.
                               pushHistory(historyKey, id);
                               setText(fieldTag, key, picked["id"].text());
                           }));
}

void POP_skill_test::refreshUnitsLater() {
    // Every call schedules its own refresh and cancels none before it. The callback may be empty,
    // hence the test.
    Looper::setTimeout(safeFunc([this] {
                           if (onRefresh_) onRefresh_();
                       }),
                       kRefreshFrames);
}

void POP_skill_test::cast() {
    const auto& [attacker, target, others] = units_;
    if (!attacker || !target) return;
    // Refilling and turning come before the skill is looked up, so they happen even when the id is
    // unknown. The attacker is refilled only if it is also among the others.
    target->refill();
    for (const auto& other : others) other->refill();
    target->faceTo(*attacker);
    attacker->faceTo(*target);
    const auto skillID = toNumber(getEditBoxByTag("eb_skill")->getText());
    if (!skillID || !CsvParser::findCsvData("skill", *skillID)) return;
    // The skill is added to the attacker first, and the pack this returns is what gets cast;
    // without a pack there is no cast.
    if (const auto pack = attacker->addSkill(toInteger(*skillID))) attacker->castManualSkill(pack, target);
}

void POP_skill_test::switchBuff(int which) {
    // 0 puts the buff on the attacker and 1 on the target; the tags count from 1, so which = 1
    // drives "enable_buff_2".
    const Ref<CombatUnit> holder = which == 0 ? units_.attacker : units_.target;
    const Ref<CombatUnit> other = which == 0 ? units_.target : units_.attacker;
    if (!holder || !other) return;
    const std::string tag = fmt::format("enable_buff_{}", which + 1);
    if (buffOn_[which]) {
        // Switching off uses the buff remembered at switching on, so the id box may have changed
        // since. If the buff has already ended there is nothing to remove, but the entry and the
        // mark are still cleared.
        if (const auto buff = testBuffObj[holder.get()].lock()) holder->_removeBuff(BUFF_TYPE::TEST, buff);
        testBuffObj.erase(holder.get());
        buffOn_[which] = false;
        return hide(tag);
    }
    const std::string entered = getEditBoxByTag("eb_buff")->getText();
    const auto id = toNumber(entered);
    // Text that is no number and an id missing from the sheet both end as an empty row, and so in
    // the same alert.
    const Row row = id ? CsvParser::findCsvData("buff", *id) : Row();
    if (!row) return Alert::open("no buff id:" + entered);
    // A helpful buff is cast by its holder, any other by the opposite unit. With which = 1 and
    // is_helpful at 0, the target carries it and the attacker's attributes feed the pack.
    const Ref<CombatUnit> caster = row.integer("is_helpful") == 1 ? holder : other;
    const auto pack = DamageRule::generateDotPack(caster, caster->attrs, row);
    testBuffObj[holder.get()] =
        holder->_addBuff(BUFF_TYPE::TEST, toInteger(*id), {.attackPack = pack, .casterID = caster->id});
    buffOn_[which] = true;
    show(tag);
}
