/*
 * Fights guild battles from values typed into two developer panels, either as a timed series with
 * statistics in the log or as one battle shown in GwarScene. A shared base ties the edit boxes to
 * cookies, so typed text returns when a panel is opened again. A run parses the team and buff
 * texts, multiplies the test units into armies and hands these to GwarCore or to a scene record.
 * In real mode the guild panel builds its battle from two recorded sides instead. One id counter
 * passes through both army builders in turn, so ids stay unique within a battle.
 */
#include "devtools/gwar/pop_gwar_test.h"
#include "ui/pop_sheet_select.h"

#include "engine/edit_box.h"
#include "model/hero/info_hero.h"
#include "model/union/info_union.h"
#include "model/union/info_union_war.h"
#include "model/union/info_union_war_army.h"
#include "proto/hero.h"
#include "proto/union.h"
#include "rules/gwar_core.h"
#include "runtime/cookie.h"
#include "runtime/csv_parser.h"
#include "runtime/localization.h"
#include "runtime/random.h"
#include "runtime/string_util.h"
#include "runtime/time.h"
#include "ui/alert.h"
#include "ui/pop_manager.h"
#include "ui/text_area.h"
#include "view/gwar/gwar_scene.h"

#include <cctype>
#include <chrono>
#include <cmath>
#include <fmt/format.h>

namespace {

// testUnits returns exactly this many entries, null ones included, which is what lets copiesOf
// index the units by position without a size check of its own.
constexpr int kPositions = 3;
constexpr int kLeastSeed = 1;
constexpr int kMostSeed = 65535;
// Serves two purposes: it turns a ratio into a percentage, and in truncated it sets the two
// decimals that are kept.
constexpr double kPercent = 100;
/// A test record has no server hash.
constexpr const char* kPlaceholderHash = "test";
/// The round that a recorded battle is shown as.
constexpr int kRealRound = 5;

// Cuts to two decimals towards zero and does not round: 66.666 becomes 6666.6, then 6666, then
// 66.66. A win rate just below 100 is therefore not shown as 100.
double truncated(double value) {
    return std::trunc(value * kPercent) / kPercent;
}

// Prints the shortest decimal that reads back as the same double, so a value cut to two decimals
// shows no long tail of digits.
std::string number(double value) {
    return fmt::format("{}", value);
}

// Counts from an arbitrary start, so a single reading means nothing and callers subtract two of
// them. The steady clock keeps a series' duration right even if the system time is changed while
// it runs.
double wallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

using HeroList = std::vector<std::shared_ptr<const proto::gwarHeroInfo>>;

/// The copies of the team positions that the team text asks for, in position order.
HeroList copiesOf(const std::vector<int>& team, const HeroList& units) {
    // With a team of {2, 0, 1} the army is the first unit twice, then the third once. Entries past
    // the third are ignored, and a zero or negative count adds nothing. The copies are the same
    // shared pointer, so whoever needs to write to a hero must clone it first, as recordArmy does.
    HeroList army;
    for (int position = 0; position < kPositions && position < static_cast<int>(team.size()); ++position) {
        const auto& unit = units[static_cast<std::size_t>(position)];
        // A position without a hero is null in the units and is passed over, whatever count was
        // asked for it.
        if (!unit) continue;
        for (int copy = 0; copy < team[static_cast<std::size_t>(position)]; ++copy) army.push_back(unit);
    }
    return army;
}

/// The series' entries of an army: the job, the camp, the attributes on the war scale and a running id.
TeamArr seriesArmy(const HeroList& army, int camp, int& nextID) {
    // The counter is the caller's, by reference: if the first army has three heroes it takes ids 1
    // to 3, and the second army then starts at 4.
    TeamArr units;
    for (const auto& hero : army) units.push_back(InfoUnion::warUnit(hero, camp, nextID++));
    return units;
}

/// The heroes of a test scene's record: deep copies, numbered across both armies.
HeroList recordArmy(const HeroList& army, int& nextID) {
    HeroList heroes;
    // Positions start again at 1 for each army, while the ids go on from where the other army
    // stopped.
    int position = 1;
    for (const auto& hero : army) {
        // The clone is needed because copiesOf repeats one pointer for several copies; writing ids
        // to the shared hero would leave them all with the last id.
        auto copy = std::make_shared<proto::gwarHeroInfo>(*hero);
        copy->flag = 1;
        copy->position = position++;
        copy->id = nextID;
        copy->hero_id = nextID;
        ++nextID;
        heroes.push_back(copy);
    }
    return heroes;
}

std::shared_ptr<const proto::unionWarUnion> testGuild(int id) {
    auto guild = std::make_shared<proto::unionWarUnion>();
    guild->union_id = id;
    guild->union_name = fmt::format("team{}", id);
    return guild;
}

}

// ---- Statistics and texts

void GwarTestPanel::Statistics::addWin(int camp, int round, double loss) {
    // Indexing creates the camp's entry on its first win, so a camp that never wins has no entry
    // at all and summary has to look it up with find.
    Camp& entry = camps[camp];
    // The first win sets both extremes outright. Taking the minimum against the initial 0 would
    // hold the least value at 0 for good. After wins in 4 and 7 rounds the entry has a sum of 11,
    // a least of 4 and a most of 7.
    const bool first = entry.wins++ == 0;
    entry.rounds += round;
    entry.losses += loss;
    entry.leastRounds = first ? round : std::min(entry.leastRounds, static_cast<double>(round));
    entry.mostRounds = first ? round : std::max(entry.mostRounds, static_cast<double>(round));
    entry.leastLoss = first ? loss : std::min(entry.leastLoss, loss);
    entry.mostLoss = first ? loss : std::max(entry.mostLoss, loss);
}

void GwarTestPanel::Statistics::addScore(double value) {
    // Scores have a battle counter of their own, since a score is added whichever camp wins, while
    // the camps count their wins separately.
    const bool first = battles++ == 0;
    score += value;
    leastScore = first ? value : std::min(leastScore, value);
    mostScore = first ? value : std::max(mostScore, value);
}

std::vector<int> GwarTestPanel::parseTeam(const std::string& text) {
    std::vector<int> team;
    for (const std::string& entry : StringUtil::split(text, ",")) {
        // A part that does not read as a number adds no entry, and a fraction loses its decimals:
        // "2, 1.5" gives {2, 1}. A text without any number gives an empty team, which the series
        // runs refuse.
        if (const auto value = Cell::parse(StringUtil::trim(entry)).numberIf())
            team.push_back(static_cast<int>(*value));
    }
    return team;
}

GwarTestPanel::Buffs GwarTestPanel::parseBuffs(const std::string& text) {
    Buffs buffs;
    for (const std::string& raw : StringUtil::split(text, ",")) {
        const std::string entry = StringUtil::trim(raw);
        // Empty parts are passed over, so an empty field means no buffs and a trailing comma does
        // no harm.
        if (entry.empty()) continue;
        const Row row = CsvParser::findCsvData("union_battle_buff", entry);
        if (!row) {
            // Parsing stops at the first name without a row, and the ids found before it stay in
            // the result. Callers therefore have to ask refuseUnknown before they use the ids.
            buffs.unknown = entry;
            return buffs;
        }
        buffs.ids.push_back(row.id());
    }
    return buffs;
}

std::vector<std::string> GwarTestPanel::summary(const Statistics& stats, int count, double seconds, bool withScore) {
    // This line is written even when no battle was fought; the camps below then have no entries,
    // so nothing is divided by a count of zero.
    std::vector<std::string> lines{fmt::format("测试场次:{} 用时:{}秒", count, number(truncated(seconds)))};
    for (const int camp : {1, 2}) {
        const auto found = stats.camps.find(camp);
        // Averages are taken over a camp's wins, so a camp without wins has to be left out here
        // before any division.
        if (found == stats.camps.end() || found->second.wins == 0) continue;
        const Statistics::Camp& entry = found->second;
        // Held as a double so that the divisions below keep their fractions. With 3 wins in 4
        // battles, 10 rounds and summed losses of 1.5, the lines show a 75% win rate, 50% average
        // losses and 3.33 average rounds.
        const double wins = entry.wins;
        if (withScore) {
            // The score covers the whole series and is divided by the battle count, not by this
            // camp's wins, so the line carries the same numbers under either camp.
            lines.push_back(fmt::format("     得分 平均:{} 最大:{} 最小:{}", number(std::floor(stats.score / count)),
                                        number(stats.mostScore), number(stats.leastScore)));
        } else {
            lines.push_back(fmt::format("队伍:{} 胜率:{}%", camp, number(truncated(wins / count * kPercent))));
            lines.push_back(fmt::format(
                "     战损比 平均:{}% 最大:{}% 最小:{}%", number(truncated(entry.losses / wins * kPercent)),
                number(truncated(entry.mostLoss * kPercent)), number(truncated(entry.leastLoss * kPercent))));
        }
        lines.push_back(fmt::format("     回合数 平均:{} 最大:{} 最小:{}", number(truncated(entry.rounds / wins)),
                                    number(entry.mostRounds), number(entry.leastRounds)));
    }
    return lines;
}

// ---- The shared panel

GwarTestPanel::GwarTestPanel(std::string layout, std::string cookiePrefix, std::vector<std::string> fields)
    : UI_base(std::move(layout), BIG_TYPE::POP), cookiePrefix_(std::move(cookiePrefix)), fields_(std::move(fields)) {}

// Builds what both panels have in common and calls initButtons last, so that a subclass finds its
// fields filled and the log in place.
void GwarTestPanel::initUI() {
    blockTouches("bg");
    button("close_pb", [](engine::Vec2) { PopManager::close(); });
    for (const std::string& name : fields_) {
        const std::string key = cookieKey(name);
        // The handler ignores which event it gets and stores the box's current text each time. It
        // captures the cookie key by value, since the loop's own variable is gone by the time the
        // user types.
        const auto box = createEditBoxOnComponent("eb_" + name, [key](engine::EditEvent, engine::EditBox& edited) {
            Cookie::set(key, Value(edited.getText()), true);
        });
        box->setText(Cookie::get(key).text());
    }
    const std::string realKey = cookiePrefix_ + "real";
    show("real", Cookie::get(realKey).boolean());
    button("bt_real", [this, realKey](engine::Vec2) {
        // The cookie is the switch's state: each tap reads it, stores the opposite and shows that.
        // isReal reads the same key, so a tap applies to the next run without further wiring.
        const bool on = !Cookie::get(realKey).boolean();
        Cookie::set(realKey, Value(on), true);
        show("real", on);
    });
    log_ = createTextAreaOnFlag("flag_log");
    initButtons();
}

std::string GwarTestPanel::field(const std::string& name) const {
    return getEditBoxByTag("eb_" + name)->getText();
}

bool GwarTestPanel::isReal() const {
    // Has to name the same key as the switch built in initUI.
    return Cookie::get(cookiePrefix_ + "real").boolean();
}

HeroList GwarTestPanel::testUnits() {
    HeroList units;
    for (int position = 1; position <= kPositions; ++position) {
        const HeroRef hero = InfoHero::getHeroByPos(position);
        // A missing hero is kept as a null entry. Dropping it would move later heroes forward, and
        // the team text's counts would then apply to the wrong positions.
        units.push_back(hero ? std::make_shared<const proto::gwarHeroInfo>(GwarCore::getTestUnit(*hero)) : nullptr);
    }
    return units;
}

std::string GwarTestPanel::cookieKey(const std::string& name) const {
    // "team_1" is kept as "team1", "battle_id" as it is.
    std::string key = name;
    // An underscore goes only when it stands right before a final digit. The cast is required
    // because isdigit is undefined for negative char values, which the bytes of non-ASCII text can
    // have.
    if (key.size() > 2 && key[key.size() - 2] == '_' && std::isdigit(static_cast<unsigned char>(key.back()))) {
        key.erase(key.size() - 2, 1);
    }
    return cookiePrefix_ + key;
}

void GwarTestPanel::clearLog() {
    log_->setText("");
}

void GwarTestPanel::log(const std::string& line) {
    log_->addText(line);
}

// A true result means the user has been told and the caller must stop without starting a battle.
bool GwarTestPanel::refuseUnknown(const Buffs& buffs) {
    if (!buffs.unknown) return false;
    Alert::open(getSrcText("union_battle_buff 不存在：") + *buffs.unknown);
    return true;
}

// ---- Guild versus guild

void POP_gwar_test::open() {
    PopManager::open(make<POP_gwar_test>());
}

POP_gwar_test::POP_gwar_test()
    : GwarTestPanel("pop_gwar_test", "POP_gwar_test_", {"team_1", "team_2", "buff_1", "buff_2", "num", "battle_id"}) {}

void POP_gwar_test::initButtons() {
    button("bt_start", [this](engine::Vec2) { runSeries(); });
    button("bt_scene", [this](engine::Vec2) { playScene(); });
    button("bt_replay", [this](engine::Vec2) { replay(); });
}

void POP_gwar_test::runSeries() {
    if (isReal()) {
        return assembleReal([self = refOf(this)](const GwarWarRecord& record) {
            // The count is read when the assembled record arrives, not at the tap, so a number
            // changed in the meantime is the one that applies.
            const auto count = Cell::parse(self->field("num")).numberIf();
            if (!count || *count == 0) return;
            self->runBattles(record.battle_side_a.heros, record.battle_side_b.heros, record.battle_side_a.support,
                             record.battle_side_b.support, static_cast<int>(*count));
        });
    }
    const Buffs firstBuffs = parseBuffs(field("buff_1"));
    const Buffs secondBuffs = parseBuffs(field("buff_2"));
    // The second check runs only if the first passes, so one tap reports at most one unknown buff.
    if (refuseUnknown(firstBuffs) || refuseUnknown(secondBuffs)) return;
    const auto count = Cell::parse(field("num")).numberIf();
    const std::vector<int> firstTeam = parseTeam(field("team_1"));
    const std::vector<int> secondTeam = parseTeam(field("team_2"));
    // An empty, unreadable or zero count ends the run silently, as does a team text without
    // numbers.
    if (!count || *count == 0 || firstTeam.empty() || secondTeam.empty()) return;
    const HeroList units = testUnits();
    runBattles(copiesOf(firstTeam, units), copiesOf(secondTeam, units), firstBuffs.ids, secondBuffs.ids,
               static_cast<int>(*count));
}

void POP_gwar_test::runBattles(const HeroList& first, const HeroList& second, const std::vector<int>& firstBuffs,
                               const std::vector<int>& secondBuffs, int battles) {
    clearLog();
    const double began = wallSeconds();
    Statistics stats;
    for (int battle = 1; battle <= battles; ++battle) {
        // Numbering restarts for each battle, so a given hero copy has the same id throughout the
        // series and the seed is what varies between battles.
        int nextID = 1;
        // The armies are built anew in every pass because pvp takes them by move. The first must
        // be built before the second, as both draw from one counter.
        TeamArr firstArmy = seriesArmy(first, 1, nextID);
        TeamArr secondArmy = seriesArmy(second, 2, nextID);
        const int seed = Unseeded::nextInt(kLeastSeed, kMostSeed);
        GwarCore core;
        core.pvp(std::move(firstArmy), std::move(secondArmy), seed, firstBuffs, secondBuffs);
        const gwarOutcome outcome = core.start();
        stats.addWin(outcome.winCamp, outcome.round, outcome.lossRatio);
    }
    // The time covers building the armies as well as fighting. A count such as 0.5 passes the
    // caller's zero check but becomes 0 battles here, and is then reported with no time.
    const double seconds = battles > 0 ? wallSeconds() - began : 0;
    for (const std::string& line : summary(stats, battles, seconds, false)) log(line);
}

void POP_gwar_test::playScene() {
    // Real mode ignores the typed teams and buff checks below: assembleReal reads the fields
    // itself and calls back with a finished record.
    if (isReal()) return assembleReal([](const GwarWarRecord& record) { GwarScene::unionWar(record, 1, kRealRound); });
    const Buffs firstBuffs = parseBuffs(field("buff_1"));
    const Buffs secondBuffs = parseBuffs(field("buff_2"));
    if (refuseUnknown(firstBuffs) || refuseUnknown(secondBuffs)) return;
    const HeroList units = testUnits();
    int nextID = 1;
    GwarWarRecord record;
    // Side a must be filled before side b: nextID leaves the first recordArmy call at the id where
    // the second army has to begin.
    record.battle_side_a = {.heros = recordArmy(copiesOf(parseTeam(field("team_1")), units), nextID),
                            .support = firstBuffs.ids,
                            .union_info = testGuild(1)};
    record.battle_side_b = {.heros = recordArmy(copiesOf(parseTeam(field("team_2")), units), nextID),
                            .support = secondBuffs.ids,
                            .union_info = testGuild(2)};
    record.who_is_win = 1;
    record.battle_seed = Unseeded::nextInt(kLeastSeed, kMostSeed);
    record.battle_hash = kPlaceholderHash;
    record.isTest = true;
    // Opens a new panel instead of holding on to this one; the fields come back from their
    // cookies.
    record.reopenTest = [] { POP_gwar_test::open(); };
    GwarScene::unionWar(record, 1, 1);
}

void POP_gwar_test::replay() {
    const auto battleID = Cell::parse(field("battle_id")).numberIf();
    // Empty text is refused separately, whatever the number parse makes of it.
    if (field("battle_id").empty() || !battleID) return;
    // Played as it was fought: its own seed, and no test mark.
    InfoUnion::warBattleReplay(static_cast<std::int64_t>(*battleID), [](const auto& reply) {
        GwarScene::unionWar(GwarScene::recordOf(reply), 1, kRealRound);
    });
}

std::optional<std::pair<std::int64_t, int>> POP_gwar_test::recordedSide(const std::string& text) {
    const std::vector<std::string> parts = StringUtil::split(text, ",");
    // "1234, 2" gives battle 1234 and side 2. Parts after the second are ignored, while a missing
    // or unreadable part gives nullopt and leads to the alert in assembleReal.
    if (parts.size() < 2) return std::nullopt;
    const auto battle = Cell::parse(StringUtil::trim(parts[0])).numberIf();
    const auto side = Cell::parse(StringUtil::trim(parts[1])).numberIf();
    if (!battle || !side) return std::nullopt;
    return std::make_pair(static_cast<std::int64_t>(*battle), static_cast<int>(*side));
}

// Fetches the two battles one after the other, then joins the chosen sides. With "11,2" and
// "12,1", side b of battle 11 becomes side a, and side a of battle 12 becomes side b. The callback
// is not reached if a field does not parse or a buff is unknown.
void POP_gwar_test::assembleReal(Callback<void(const GwarWarRecord&)> ready) {
    const auto first = recordedSide(field("team_1"));
    const auto second = recordedSide(field("team_2"));
    if (!first || !second) return Alert::open(getSrcText("参数不对，battle_id,1或者2"));
    // Side 1 picks a, and any other number picks b. The side is returned by value, so changing the
    // assembled battle leaves the reply as it was.
    const auto pick = [](const proto::unionWarReplay& reply, int side) {
        return side == 1 ? *reply.battle_side_a : *reply.battle_side_b;
    };
    InfoUnion::warBattleReplay(
        first->first, safeFunc([self = refOf(this), first, second, pick,
                                ready](const proto::union_war_view_battle_replay::Reply& one) {
            // The first reply is captured by value because it is needed again when the second one
            // arrives, after this handler has returned.
            InfoUnion::warBattleReplay(second->first, [self, first, second, pick, ready, one](const auto& two) {
                // Whatever is not replaced below comes from the first battle, as the assembled one
                // starts as its copy.
                proto::unionWarReplay assembled = one;
                assembled.battle_side_a = pick(one, first->second);
                assembled.battle_side_b = pick(two, second->second);
                GwarWarRecord record = GwarScene::recordOf(assembled);
                // Replaces the recorded seed, since a battle joined from two others has no seed of
                // its own that would fit.
                record.battle_seed = Unseeded::nextInt(kLeastSeed, kMostSeed);
                record.isTest = true;
                record.reopenTest = [] { POP_gwar_test::open(); };
                // An empty buff field keeps the recorded support.
                for (const auto& [name, side] :
                     {std::pair{"buff_1", &record.battle_side_a}, std::pair{"buff_2", &record.battle_side_b}}) {
                    if (self->field(name).empty()) continue;
                    const Buffs buffs = parseBuffs(self->field(name));
                    // Leaves the whole reply handler, not just the loop, so no battle starts with
                    // half of the buffs replaced.
                    if (refuseUnknown(buffs)) return;
                    // The pointer leads into the local record, so the change must be made before
                    // ready receives it.
                    side->support = buffs.ids;
                }
                ready(record);
            });
        }));
}

// ---- Guild boss

void POP_gwar_pve_test::open() {
    PopManager::open(make<POP_gwar_pve_test>());
}

POP_gwar_pve_test::POP_gwar_pve_test()
    : GwarTestPanel("pop_gwar_pve_test", "POP_gwar_pve_test_", {"team_1", "buff_1", "num"}) {}

void POP_gwar_pve_test::initButtons() {
    button("bt_start", [this](engine::Vec2) { runSeries(); });
    button("bt_scene", [this](engine::Vec2) { playScene(); });
    button("bt_battle", [this](engine::Vec2) {
        std::vector<Value> stages;
        for (const Row& row : CsvParser::getCsvList("gwar_monster_create"))
            stages.push_back(Value::object({{"id", row.id()}, {"name", row.text("name")}}));
        // The picker answers later, so the callback goes through safeFunc. It stores the chosen
        // row's id and redraws the label; the runs then read the stage from the cookie.
        POP_sheet_select::open("POP_gwar_pve_test_battle", stages, safeFunc([this](const Value& picked) {
                                   Cookie::set("POP_gwar_pve_test_battle", picked["id"].integer(), true);
                                   showBattle();
                               }));
    });
    showBattle();
}

void POP_gwar_pve_test::showBattle() {
    const Value stored = Cookie::get("POP_gwar_pve_test_battle");
    // Without a stored stage the label is made with empty text, which also marks the state in
    // which the runs do nothing.
    createLabelOnFlag("flag_battle", stored.isNull() ? std::string() : std::to_string(stored.integer()));
}

void POP_gwar_pve_test::runSeries() {
    const Value stored = Cookie::get("POP_gwar_pve_test_battle");
    if (stored.isNull() || isReal()) return;
    const Buffs buffs = parseBuffs(field("buff_1"));
    if (refuseUnknown(buffs)) return;
    const auto count = Cell::parse(field("num")).numberIf();
    const std::vector<int> team = parseTeam(field("team_1"));
    if (!count || *count == 0 || team.empty()) return;
    const HeroList units = testUnits();
    clearLog();
    const double began = wallSeconds();
    Statistics stats;
    const int battles = static_cast<int>(*count);
    for (int battle = 1; battle <= battles; ++battle) {
        int nextID = 1;
        // The units are made once before the loop, but the army is rebuilt for each battle because
        // pve takes it by move.
        TeamArr army = seriesArmy(copiesOf(team, units), 1, nextID);
        GwarCore core;
        core.pve(std::move(army), static_cast<int>(stored.integer()), Unseeded::nextInt(kLeastSeed, kMostSeed),
                 buffs.ids);
        const gwarOutcome outcome = core.start();
        // The score is read from the core after start has returned, and start has to run first for
        // the battle to be fought.
        stats.addScore(core.pveScore);
        stats.addWin(outcome.winCamp, outcome.round, outcome.lossRatio);
    }
    const double seconds = battles > 0 ? wallSeconds() - began : 0;
    for (const std::string& line : summary(stats, battles, seconds, true)) log(line);
}

void POP_gwar_pve_test::playScene() {
    const Value stored = Cookie::get("POP_gwar_pve_test_battle");
    if (isReal()) {
        const std::vector<std::string> parts = StringUtil::split(field("team_1"), ",");
        const bool good = parts.size() >= 2 && Cell::parse(parts[0]).numberIf() && Cell::parse(parts[1]).numberIf();
        if (!good) Alert::open(getSrcText("参数不对，battle_id,1或者2"));
        return;
    }
    // A boss battle needs a stage, so nothing opens until one has been picked.
    if (stored.isNull()) return;
    const Buffs buffs = parseBuffs(field("buff_1"));
    if (refuseUnknown(buffs)) return;
    int nextID = 1;
    GwarBossRecord record{.stage_id = static_cast<int>(stored.integer()),
                          .heros = recordArmy(copiesOf(parseTeam(field("team_1")), testUnits()), nextID),
                          .buffs = buffs.ids,
                          .battle_seed = Unseeded::nextInt(kLeastSeed, kMostSeed),
                          .battle_hash = kPlaceholderHash,
                          .isTest = true,
                          .reopenTest = [] { POP_gwar_pve_test::open(); }};
    GwarScene::pve(record);
}
