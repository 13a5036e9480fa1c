/*
 * Builds the table of sheet editors, keyed by the code of their console button. Each editor reads
 * its rows from the client's models and csv sheets into `Value` objects, its columns find their
 * cells by field name, and an edit or tap takes what its `InfoGM` request needs from the same row.
 * Most requests carry `refresh` as their callback, which makes the open window read its rows
 * again. The drop editor's level and rarity and the last attribute comparison live in variables of
 * this file, outside the windows, so they outlast a window that closes.
 */
#include "devtools/sheet/frame_sheet.h"

#include "model/arena/info_arena.h"
#include "model/attr/combat_attr.h"
#include "model/book/info_book.h"
#include "model/building/info_building.h"
#include "model/dungeon/dungeon_where.h"
#include "model/furnace/info_furnace.h"
#include "model/gm/info_gm.h"
#include "model/guide/info_guide.h"
#include "model/hero/info_hero.h"
#include "model/item/info_item.h"
#include "model/item/info_item_limit.h"
#include "model/mirror/info_mirror.h"
#include "model/mission/info_mission.h"
#include "model/pet/info_pet.h"
#include "model/quest/info_quest.h"
#include "model/union/info_union.h"
#include "proto/gm.h"
#include "proto/quest.h"
#include "runtime/cell.h"
#include "runtime/csv_parser.h"
#include "runtime/localization.h"
#include "runtime/looper.h"
#include "runtime/time.h"
#include "ui/alert.h"
#include "ui/style.h"

#include <fmt/format.h>

#include <set>

namespace {

constexpr int kCheckpoints = 3;
/// The drop editor's refresh waits this many logic frames after its level or rarity changes.
constexpr double kDropRefreshFrames = 10;
/// A number of the server's limits and counters is written as it is.
constexpr const char* kNoLimit = "--";

using Row = ::Row;

std::string text(const Value& value) {
    return value.text();
}

SheetCell plain(const Value& row, std::string_view field) {
    return {.text = text(row[field])};
}

// The lambda owns its copy of the name, because the columns stay in the static map long after the
// builder has returned.
Callback<SheetCell(const Value&)> field(std::string field) {
    return [field = std::move(field)](const Value& row) { return plain(row, field); };
}

/// A word of the editor's own, in the player's language.
SheetCell word(bool shown, std::string_view chinese) {
    // The toggle columns show their off state as an empty cell.
    return {.text = shown ? getSrcText(chinese) : std::string()};
}

/// The text as a number, or the toast that says it must be one.
std::optional<double> numberTest(const std::string& entered) {
    // An absent result has already been reported to the developer, so callers just skip their
    // request.
    const auto number = toNumber(entered);
    if (!number) Alert::open(getSrcText("值必须为数字"));
    return number;
}

/// What a successful edit or toggle does.
void refresh() {
    // This goes by the window that is open when the callback runs, which need not be the one that
    // sent the request; without a window it does nothing.
    FRAME_sheet::refreshOpen();
}

// The names given here are the contract with the columns: `field` and the edit functions look
// values up by exactly these strings.
Value record(std::initializer_list<std::pair<std::string, Value>> fields) {
    Value::Members members;
    for (const auto& [name, value] : fields) members.emplace_back(name, value);
    return Value::object(std::move(members));
}

std::vector<Value> sheetRows(std::string_view sheet, const Callback<Value(const Row&)>& toRecord) {
    std::vector<Value> rows;
    for (const Row& row : CsvParser::getCsvList(sheet)) rows.push_back(toRecord(row));
    return rows;
}

Value idAndName(const Row& row) {
    return record({{"id", row.integer("id")}, {"name", row.text("name")}});
}

// ---- Heroes and pets

SheetEditor heroEditor() {
    const auto rows = [] {
        std::vector<Value> rows;
        for (const HeroRef& hero : InfoHero::getAll()) {
            rows.push_back(record({{"id", *hero->id},
                                   {"name", InfoHero::getName(*hero)},
                                   {"base_id", *hero->base_id},
                                   {"level", *hero->level}}));
        }
        return rows;
    };
    // The request carries base id and level together, so each edit replaces one and repeats the
    // other from the row. Text that is no number goes out as 0 here, while the level edit below
    // stops with a toast.
    const auto job = [](const Value& row, const std::string& entered) {
        InfoGM::setHero(row["id"].integer(), toInteger(toNumber(entered).value_or(0)),
                        static_cast<int>(row["level"].integer()), refresh);
    };
    const auto level = [](const Value& row, const std::string& entered) {
        if (const auto number = numberTest(entered))
            InfoGM::setHero(row["id"].integer(), static_cast<int>(row["base_id"].integer()), toInteger(*number),
                            refresh);
    };
    return {.getData = rows,
            .columns = {{.title = "id", .width = 0.2, .value = field("id")},
                        {.title = "name", .width = 0.3, .value = field("name")},
                        {.title = "职业", .width = 0.25, .value = field("base_id"), .edit = job},
                        {.title = "等级", .width = 0.25, .value = field("level"), .edit = level}}};
}

SheetEditor petEditor() {
    const auto rows = [] {
        std::vector<Value> rows;
        for (const PetRef& pet : InfoPet::getAll()) {
            // `name` is the name to display and `own_name` the one stored in the pet. Edits of the
            // other columns send `own_name` back, so that a displayed name is not written into the
            // pet as its own.
            rows.push_back(record({{"id", *pet->id},
                                   {"name", InfoPet::getName(*pet)},
                                   {"own_name", *pet->name},
                                   {"base_id", *pet->base_id},
                                   {"level", *pet->level}}));
        }
        return rows;
    };
    // Name, base id and level travel in one request. Each of the three editable columns puts the
    // entered text in one place and fills the other two from the row.
    const auto send = [](const Value& row, const std::string& name, int baseID, int level) {
        InfoGM::setPet(row["id"].integer(), name, baseID, level, refresh);
    };
    // The edits below copy these small readers with `[=]`; capturing them by reference would leave
    // the stored columns pointing at locals of a finished call.
    const auto baseID = [](const Value& row) { return static_cast<int>(row["base_id"].integer()); };
    const auto level = [](const Value& row) { return static_cast<int>(row["level"].integer()); };
    return {.getData = rows,
            .columns = {{.title = "id", .width = 0.2, .value = field("id")},
                        {.title = "name",
                         .width = 0.3,
                         .value = field("name"),
                         .edit = [=](const Value& row,
                                     const std::string& entered) { send(row, entered, baseID(row), level(row)); }},
                        {.title = "种类",
                         .width = 0.25,
                         .value = field("base_id"),
                         .edit =
                             [=](const Value& row, const std::string& entered) {
                                 send(row, row["own_name"].text(), toInteger(toNumber(entered).value_or(0)),
                                      level(row));
                             }},
                        {.title = "等级",
                         .width = 0.25,
                         .value = field("level"),
                         .edit = [=](const Value& row, const std::string& entered) {
                             if (const auto number = numberTest(entered))
                                 send(row, row["own_name"].text(), baseID(row), toInteger(*number));
                         }}}};
}

// ---- Items and drops

SheetEditor itemEditor() {
    const auto rows = [] {
        return sheetRows("item", [](const Row& row) {
            const int id = row.id();
            const InfoItem::Growth growth = InfoItem::getGrowth(id);
            // A row with `abyss_drop_limit` set shows the counter and today's limit, such as 3/10
            // for a count of 3 and a limit of 10; the others show `--`. Since that is display
            // text, `counted` carries the bare counter for the edit to compare with.
            const bool limited = row.isSet("abyss_drop_limit");
            return record({{"id", id},
                           {"name", row.text("name")},
                           {"growth", growth.growth},
                           {"base", growth.num},
                           {"num", InfoItem::getNum(id)},
                           {"counted", InfoItemLimit::getCount(id)},
                           {"limit", limited ? Value(fmt::format("{}/{}", InfoItemLimit::getCount(id),
                                                                 InfoItemLimit::getLimitToday(Time::now(), row)))
                                             : Value(kNoLimit)}});
        });
    };
    const auto count = [](const Value& row, const std::string& entered) {
        const auto number = numberTest(entered);
        // An unchanged number sends nothing: with 5 held, entering 5 ends here. Amounts are
        // compared and sent in 64 bits, and only the id is narrowed to `int`.
        if (number && toInteger64(*number) != row["num"].integer())
            InfoGM::setItemNum(static_cast<int>(row["id"].integer()), toInteger64(*number), refresh);
    };
    const auto limit = [](const Value& row, const std::string& entered) {
        const auto number = numberTest(entered);
        // The entry is measured against the counter, the part before the slash. With 3/10 shown,
        // entering 3 sends nothing and entering 0 sends a 0.
        if (number && toInteger64(*number) != row["counted"].integer())
            InfoGM::setItemLimit(static_cast<int>(row["id"].integer()), toInteger64(*number), refresh);
    };
    const auto drop = [](const Value& row) {
        // Asks for a single piece. The callback shows the rewards of the reply instead of
        // refreshing, and an empty reward list ends in the message that nothing fell.
        InfoGM::dropItemNum(static_cast<int>(row["id"].integer()), 1,
                            [](const auto& reply) { FRAME_sheet::showRewards(reply.rewards); });
    };
    return {.getData = rows,
            .columns = {{.title = "id", .width = 0.1, .value = field("id")},
                        {.title = "名称", .width = 0.2, .value = field("name")},
                        {.title = "自增速度", .width = 0.15, .value = field("growth")},
                        {.title = "基础数量", .width = 0.15, .value = field("base")},
                        {.title = "数量", .width = 0.15, .value = field("num"), .edit = count},
                        {.title = "掉落限制", .width = 0.15, .value = field("limit"), .edit = limit},
                        {.title = "点击掉落", .width = 0.1, .value = {}, .tap = drop}}};
}

/// Shared by every row of the drop editor, for the whole run.
int dropLevel = 1;
int dropRare = 0;

SheetEditor dropEditor() {
    const auto rows = [] {
        // Ids that are not numbers come first, in sheet order, and the numeric ones follow by
        // value: 10, boss, 2 becomes boss, 2, 10. Comparing the ids as text would put 10 before 2.
        std::vector<Value> named;
        std::vector<std::pair<double, Value>> numbered;
        for (const Row& row : CsvParser::getCsvList("drop")) {
            const Value shown = record({{"id", row.text("id")}, {"name", row.text("name")}});
            if (const auto number = toNumber(row.text("id")))
                numbered.emplace_back(*number, shown);
            else
                named.push_back(shown);
        }
        std::ranges::stable_sort(numbered, {}, &std::pair<double, Value>::first);
        for (auto& [id, shown] : numbered) named.push_back(std::move(shown));
        return named;
    };
    // Makes the edit for one of the two shared settings. The returned lambda keeps a reference to
    // the variable, so the argument must live as long as the editor; both callers pass a variable
    // at namespace scope.
    const auto setShared = [](int& shared) {
        return [&shared](const Value&, const std::string& entered) {
            const auto number = numberTest(entered);
            if (!number) return;
            shared = toInteger(*number);
            // No request is sent here, so no reply would bring the refresh. The timer does it
            // instead, and the new number then appears in every row, since all rows read the same
            // variable.
            Looper::setTimeout(refresh, kDropRefreshFrames);
        };
    };
    const auto drop = [](const Value& row) {
        // Level and rarity are read at the tap, not when the editor is built, so the latest entry
        // counts even before the delayed refresh has redrawn it.
        InfoGM::drop(toInteger(toNumber(row["id"].text()).value_or(0)), dropLevel, dropRare,
                     [](const auto& reply) { FRAME_sheet::showRewards(reply.rewards); });
    };
    return {.getData = rows,
            .columns = {{.title = "name", .width = 0.4, .value = field("name")},
                        {.title = "level",
                         .width = 0.2,
                         .value = [](const Value&) { return SheetCell{.text = std::to_string(dropLevel)}; },
                         .edit = setShared(dropLevel)},
                        {.title = "rare",
                         .width = 0.2,
                         .value = [](const Value&) { return SheetCell{.text = std::to_string(dropRare)}; },
                         .edit = setShared(dropRare)},
                        {.title = "点击掉落", .width = 0.2, .value = {}, .tap = drop}}};
}

// ---- Quests, tutorials and missions

SheetEditor questEditor() {
    const auto rows = [] {
        return sheetRows("quest", [](const Row& row) {
            // There may be no info for a quest of the sheet. Its state and both variables then
            // show 0, and 0 is also the state that the column title gives for not having the
            // quest.
            const auto quest = InfoQuest::getQuestInfo(row.id());
            return record({{"id", row.id()},
                           {"name", InfoQuest::getQuestName(row.id())},
                           {"state", quest ? *quest->state : 0},
                           {"var_1", quest ? *quest->var_1 : 0},
                           {"var_2", quest ? *quest->var_2 : 0}});
        });
    };
    const auto state = [](const Value& row, const std::string& entered) {
        if (const auto number = numberTest(entered))
            InfoGM::setQuestState(static_cast<int>(row["id"].integer()), toInteger(*number), refresh);
    };
    return {.getData = rows,
            .columns = {{.title = "id", .width = 0.15, .value = field("id")},
                        {.title = "任务名", .width = 0.2, .value = field("name")},
                        {.title = "0-没有 1-进行 2-达成 3-完成", .width = 0.45, .value = field("state"), .edit = state},
                        {.title = "变量1", .width = 0.1, .value = field("var_1")},
                        {.title = "变量2", .width = 0.1, .value = field("var_2")}}};
}

SheetEditor guideEditor() {
    // The current guide is asked for at each call, so the mark moves to another row as soon as a
    // refresh redraws the cells. The ids are compared as text.
    const auto isCurrent = [](const Value& row) { return row["id"].text() == std::to_string(InfoGuide::getID()); };
    return {.getData = [] { return sheetRows("guide", idAndName); },
            .columns = {{.title = "id", .width = 0.3, .value = field("id")},
                        {.title = "名称", .width = 0.4, .value = field("name")},
                        {.title = "设为当前引导",
                         .width = 0.3,
                         .value = [=](const Value& row) { return word(isCurrent(row), "当前"); },
                         .tap =
                             [=](const Value& row) {
                                 // The same cell serves as an on and off switch. With guide 7
                                 // current, a tap on row 7 sends 0, and a tap on row 8 sends 8.
                                 InfoGM::setCurrentGuide(isCurrent(row) ? 0 : static_cast<int>(row["id"].integer()),
                                                         refresh);
                             }}}};
}

SheetEditor freeGuideEditor() {
    // Inside this function the name hides the `record` that builds row objects; the rows here come
    // from `idAndName`, which lies outside and still uses the other one.
    const auto record = [](const Value& row) {
        return InfoGuide::getFreeRecord(static_cast<int>(row["id"].integer()));
    };
    return {.getData = [] { return sheetRows("guide_free", idAndName); },
            .columns = {{.title = "id", .width = 0.3, .value = field("id")},
                        {.title = "名称", .width = 0.4, .value = field("name")},
                        {.title = "已完成，点击切换",
                         .width = 0.3,
                         .value = [=](const Value& row) { return word(record(row) > 0, "是"); },
                         .tap =
                             [=](const Value& row) {
                                 // `1 - record` swaps the two values: a record of 1 sends 0, and a
                                 // record of 0 sends 1. The record is read again at the tap, so
                                 // the request follows the present state and not the drawn one.
                                 InfoGM::setFreeGuide(static_cast<int>(row["id"].integer()), 1 - record(row), refresh);
                             }}}};
}

SheetEditor missionEditor() {
    const auto rows = [] {
        std::vector<Row> missions = CsvParser::getCsvList("mission");
        // The sort has to happen on the sheet rows, because the objects made from them keep only
        // id and name and no longer know the layer. Being stable, it leaves missions of one layer
        // in sheet order.
        std::ranges::stable_sort(missions, {}, [](const Row& row) { return row.number("abyss_layer"); });
        std::vector<Value> rows;
        for (const Row& row : missions) rows.push_back(idAndName(row));
        return rows;
    };
    // These two columns take 0.4 of the width, and the three that the loop adds take 0.2 each,
    // which fills the row exactly. A further checkpoint would need narrower columns.
    SheetEditor editor{.getData = rows,
                       .columns = {{.title = "id", .width = 0.2, .value = field("id")},
                                   {.title = "名称", .width = 0.2, .value = field("name")}}};
    // Indexed by `checkpoint - 1`, so it must hold at least `kCheckpoints` entries. It is static
    // because the titles do not change between calls.
    static constexpr const char* kTitles[] = {"小站:节点1", "首战:节点2", "BOSS战:节点3"};
    for (int checkpoint = 1; checkpoint <= kCheckpoints; ++checkpoint) {
        // The checkpoint is captured by value, so each added column keeps its own 1, 2 or 3 after
        // the loop has moved on. A reference would point to a loop variable that is gone when the
        // cell is drawn or tapped.
        const auto recordID = [checkpoint](const Value& row) {
            return InfoMission::getRecordID(static_cast<int>(row["id"].integer()), checkpoint);
        };
        editor.columns.push_back(
            {.title = kTitles[checkpoint - 1],
             .width = 0.2,
             .value = [=](const Value& row) { return word(InfoMission::getRecord(recordID(row)) > 0, "已完成"); },
             .tap =
                 [=](const Value& row) {
                     // The record id is derived from the mission and this column's checkpoint, so
                     // a tap flips that one checkpoint and leaves the mission's other two alone.
                     InfoGM::setMission(recordID(row), 1 - InfoMission::getRecord(recordID(row)), refresh);
                 }});
    }
    return editor;
}

// ---- Town, abyss and the rest

SheetEditor buildingEditor() {
    const auto rows = [] {
        std::vector<Value> rows;
        for (const Row& row : InfoBuilding::getBuildingList()) {
            // The tag identifies the building throughout: it fills both `id` and `tag`, selects
            // the level to show, and is what the edit sends. The level is the `stored` member of
            // the lookup's result.
            rows.push_back(record({{"id", row.integer("tag")},
                                   {"tag", row.integer("tag")},
                                   {"name", row.text("name")},
                                   {"level", InfoBuilding::getBuildingLevel(row.integer("tag")).stored}}));
        }
        return rows;
    };
    const auto level = [](const Value& row, const std::string& entered) {
        InfoGM::setBuildingLevel(static_cast<int>(row["tag"].integer()), toInteger(toNumber(entered).value_or(0)),
                                 refresh);
    };
    return {.getData = rows,
            .columns = {{.title = "tag", .width = 0.2, .value = field("tag")},
                        {.title = "name", .width = 0.5, .value = field("name")},
                        {.title = "等级", .width = 0.3, .value = field("level"), .edit = level}}};
}

SheetEditor mineEditor() {
    const auto rows = [] {
        std::vector<Value> rows;
        std::set<std::string> seen;
        for (const Row& row : CsvParser::getCsvList("abyss")) {
            // Read as text so that an empty cell can be told from a number; the same cell is read
            // as an integer for the row further down.
            const std::string mine = row.text("mine_index");
            // One row stands for each mine. If levels 3 and 4 both name mine 2 and level 3 comes
            // first in the sheet, level 4 is dropped here, as is a level that names no mine.
            if (mine.empty() || !seen.insert(mine).second) continue;
            rows.push_back(record({{"id", row.integer("level")},
                                   {"level", row.integer("level")},
                                   {"mine_index", row.integer("mine_index")}}));
        }
        // The rows are sorted after the duplicates are gone, so the level beside a mine is that of
        // its first row in the sheet, and the sort only orders what is left.
        std::ranges::stable_sort(rows, {}, [](const Value& row) { return row["level"].integer(); });
        return rows;
    };
    const auto isActive = [](const Value& row) {
        return InfoFurnace::getMineRecord(static_cast<int>(row["mine_index"].integer())) > 0;
    };
    return {.getData = rows,
            .columns = {{.title = "层", .width = 0.3, .value = field("level")},
                        {.title = "编号", .width = 0.3, .value = field("mine_index")},
                        {.title = "激活",
                         .width = 0.4,
                         .value = [=](const Value& row) { return word(isActive(row), "已激活"); },
                         .tap =
                             [=](const Value& row) {
                                 // The new value comes from the yes or no of `isActive`, not from
                                 // `1 - record`, so a record above 1 also switches to 0.
                                 InfoGM::setMine(static_cast<int>(row["mine_index"].integer()), isActive(row) ? 0 : 1,
                                                 refresh);
                             }}}};
}

SheetEditor mirrorEditor() {
    const auto rows = [] {
        std::vector<Value> rows;
        // The skill's type takes the place of an id here: it is what the level edit reads back
        // from `id` and sends.
        for (const InfoMirror::Info& skill : InfoMirror::getList())
            rows.push_back(record({{"id", skill.type}, {"name", skill.data.text("name")}, {"level", skill.level}}));
        return rows;
    };
    const auto level = [](const Value& row, const std::string& entered) {
        InfoGM::setMirror(static_cast<int>(row["id"].integer()), toInteger(toNumber(entered).value_or(0)), refresh);
    };
    return {.getData = rows,
            .columns = {{.title = "名称", .width = 0.5, .value = field("name")},
                        {.title = "等级", .width = 0.5, .value = field("level"), .edit = level}}};
}

/// The rows of an editor of named values: "属性" and "数值".
SheetColumns namedValueColumns(Callback<void(const Value&, const std::string&)> edit) {
    // Only the cell is translated, while the row keeps the Chinese name. The edits recognise their
    // row by that name, so a translated one in the row would match nothing in another language.
    return {{.title = "属性",
             .width = 0.5,
             .value = [](const Value& row) { return SheetCell{.text = getSrcText(row["name"].text())}; }},
            {.title = "数值", .width = 0.5, .value = field("value"), .edit = std::move(edit)}};
}

/// The entered number for the edited row, the value read anew for the others; absent when the text is no number.
std::optional<std::int64_t> editedOr(const Value& row, const std::string& name, const std::string& entered,
                                     std::int64_t current) {
    // Called once for each value of a request, with the same row and text each time. If the row is
    // the level and 12 was entered, the call for the level gives 12 and the calls for the rest
    // give their `current`. The name is tested first, so the text is parsed only for the edited
    // row.
    if (row["name"].text() != name) return current;
    const auto number = toNumber(entered);
    return number ? std::optional(toInteger64(*number)) : std::nullopt;
}

SheetEditor abyssEditor() {
    const auto rows = [] {
        // These names are labels and keys at once. The edit below repeats them letter for letter;
        // if one differed, the entered number would be ignored and the current value sent in its
        // place.
        return std::vector<Value>{record({{"name", "最大层次(最小0)"}, {"value", InfoDungeon::getAbyssMaxLayer()}}),
                                  record({{"name", "最大等级(最小0)"}, {"value", InfoDungeon::getAbyssMaxLevel()}}),
                                  record({{"name", "自动拾取时间"}, {"value", InfoDungeon::autoPickTime()}}),
                                  record({{"name", "自动拾取-当前副本"}, {"value", InfoDungeon::autoPickCurr()}})};
    };
    const auto edit = [](const Value& row, const std::string& entered) {
        // The unedited values are read from the model at this moment and not from the rows, so a
        // change since the last refresh is sent along rather than undone.
        const auto layer = editedOr(row, "最大层次(最小0)", entered, InfoDungeon::getAbyssMaxLayer());
        const auto level = editedOr(row, "最大等级(最小0)", entered, InfoDungeon::getAbyssMaxLevel());
        const auto time = editedOr(row, "自动拾取时间", entered, InfoDungeon::autoPickTime());
        const auto curr = editedOr(row, "自动拾取-当前副本", entered, InfoDungeon::autoPickCurr());
        // At most one of the four can be absent, the edited one, when its text is no number. The
        // request is made in that case too, with that value left out.
        InfoGM::setAbyss(layer, level, time, curr, refresh);
    };
    return {.getData = rows, .columns = namedValueColumns(edit)};
}

SheetEditor bookEditor() {
    const auto rows = [] {
        std::vector<Value> rows;
        for (const Row& book : CsvParser::getCsvList("books_catalog")) {
            // Each row of the catalog names a further sheet in `file`, which holds the pages of
            // that book, so one refresh reads the catalog and a sheet for every book. A page's
            // record is looked up by book and page together, hence `base_id` beside `id`. Page 3
            // of a book called Atlas is listed as Atlas(3).
            for (const Row& page : CsvParser::getCsvList(book.text("file"))) {
                rows.push_back(record({{"id", page.id()},
                                       {"base_id", book.id()},
                                       {"name", fmt::format("{}({})", book.text("name"), page.id())}}));
            }
        }
        return rows;
    };
    const auto owned = [](const Value& row) {
        return InfoBook::getRecord(static_cast<int>(row["base_id"].integer()), static_cast<int>(row["id"].integer()));
    };
    return {.getData = rows,
            .columns = {{.title = "名称", .width = 0.4, .value = field("name")},
                        {.title = "已取得",
                         .width = 0.6,
                         .value = [=](const Value& row) { return word(owned(row) > 0, "已取得"); },
                         .tap =
                             [=](const Value& row) {
                                 InfoGM::setBook(static_cast<int>(row["base_id"].integer()),
                                                 static_cast<int>(row["id"].integer()),
                                                 static_cast<int>(1 - owned(row)), refresh);
                             }}}};
}

SheetEditor arenaEditor() {
    const auto rows = [] {
        return std::vector<Value>{record({{"name", "服务器赛季"}, {"value", InfoArena::serverSeason()}}),
                                  record({{"name", "我的赛季"}, {"value", InfoArena::selfSeason()}}),
                                  record({{"name", "段位分"}, {"value", InfoArena::selfPoints()}}),
                                  record({{"name", "匹配分"}, {"value", InfoArena::selfVsPoints()}})};
    };
    const auto edit = [](const Value& row, const std::string& entered) {
        // The server's season is shown but not edited here. Without this return none of the names
        // below would match, and the request would go out with the player's three current values.
        if (row["name"].text() == "服务器赛季") return;
        InfoGM::setArena(editedOr(row, "我的赛季", entered, InfoArena::selfSeason()),
                         editedOr(row, "段位分", entered, InfoArena::selfPoints()),
                         editedOr(row, "匹配分", entered, InfoArena::selfVsPoints()), refresh);
    };
    return {.getData = rows, .columns = namedValueColumns(edit)};
}

std::int64_t unionResource(const char* key) {
    // Two steps: the union configuration gives the resource id that belongs to `key`, and the
    // amount is then looked up by that id.
    return InfoUnion::getResourceNum(static_cast<int>(InfoUnion::getConfig(key).integer()));
}

SheetEditor unionEditor() {
    const auto rows = [] {
        return std::vector<Value>{record({{"name", "公会货币"}, {"value", unionResource("union_coin")}}),
                                  record({{"name", "公会资源"}, {"value", unionResource("union_res")}})};
    };
    const auto edit = [](const Value& row, const std::string& entered) {
        InfoGM::unionRes(editedOr(row, "公会货币", entered, unionResource("union_coin")),
                         editedOr(row, "公会资源", entered, unionResource("union_res")), refresh);
    };
    return {.getData = rows, .columns = namedValueColumns(edit)};
}

// ---- The attribute comparison

/// The server's entries of the last opening, and the client's sets then.
struct AttrComparison {
    std::vector<proto::gmAttr> server;
    CombatAttr::PartyOverview client;
};

// Replaced as a whole when the attribute editor's `init` gets its reply. `attrRows` and
// `clientValue` read from it, so a refresh rebuilds the rows from the same figures without asking
// the server again.
AttrComparison comparison;

std::optional<double> clientValue(const proto::gmAttr& entry) {
    // The owner decides which client set is searched: a hero's, then a pet's, and without either
    // the party's or the global one, by the attribute's type. An absent result means that the
    // client has no such value, which is not the same as 0; an attribute of another type without
    // an owner also ends up absent.
    const AttrId attr(*entry.id);
    const auto& party = comparison.client.modao;
    if (entry.hero_id.has()) {
        const auto hero = party.heroes.find(HeroId(*entry.hero_id));
        return hero == party.heroes.end() ? std::nullopt : hero->second.find(attr);
    }
    if (entry.pet_id.has()) {
        const auto pet = party.pets.find(*entry.pet_id);
        return pet == party.pets.end() ? std::nullopt : pet->second.find(attr);
    }
    const auto type = CombatAttr::getAttrType(attr);
    if (type == CombatAttr::TYPE::MODAO) return party.attrs.find(attr);
    if (type == CombatAttr::TYPE::GLOBAL) return comparison.client.global.find(attr);
    return std::nullopt;
}

std::string ownerName(const proto::gmAttr& entry) {
    // An empty name has two meanings: the entry has no owner, or the client does not know the
    // owner. `attrRows` therefore asks the entry itself which of them applies.
    if (entry.hero_id.has()) {
        const HeroRef hero = InfoHero::getHero(HeroId(*entry.hero_id));
        return hero ? InfoHero::getName(*hero) : std::string();
    }
    if (entry.pet_id.has()) {
        const PetRef pet = InfoPet::getPet(PetId(*entry.pet_id));
        return pet ? InfoPet::getName(*pet) : std::string();
    }
    return {};
}

std::vector<Value> attrRows() {
    struct Entry {
        proto::gmAttr attr;
        bool mismatch;
        int type;
        std::optional<double> client;
    };
    std::vector<Entry> entries;
    for (const proto::gmAttr& attr : comparison.server) {
        // Attributes missing from the client's sheet are left out, and the test has to come first,
        // since the lines below read the type from that sheet row.
        if (!CsvParser::findCsvData("attr", *attr.id)) continue;
        const auto client = clientValue(attr);
        // Both sides are compared as optionals, so an absent client value is a mismatch even when
        // the server says 0. Numbers must be exactly equal, without a tolerance: 0.5 against
        // 0.5001 is a mismatch.
        entries.push_back({attr, client != std::optional<double>(*attr.value),
                           CsvParser::getCsvData("attr", *attr.id).integer("type"), client});
    }
    std::ranges::stable_sort(entries, [](const Entry& a, const Entry& b) {
        // Tuples compare from left to right. `!mismatch` is false for a mismatch, and false sorts
        // before true, so the differences come to the top; pet id, hero id, type and attribute id
        // follow. The minus turns the order of the types round: types 1 and 3 become -1 and -3, so
        // 3 comes first.
        return std::tuple(!a.mismatch, *a.attr.pet_id, *a.attr.hero_id, -a.type, *a.attr.id) <
               std::tuple(!b.mismatch, *b.attr.pet_id, *b.attr.hero_id, -b.type, *b.attr.id);
    });
    std::vector<Value> rows;
    for (const Entry& entry : entries) {
        const std::string key = ownerName(entry.attr);
        // The owner's name is added only for entries that have an owner: attribute 12 reads 12 for
        // the party, 12(Knight) for a hero of that name, and 12() when the hero or pet is not
        // found.
        const std::string id = key.empty() && !entry.attr.hero_id.has() && !entry.attr.pet_id.has()
                                   ? *entry.attr.id
                                   : fmt::format("{}({})", *entry.attr.id, key);
        // A missing client value becomes an empty text, so the grid keeps it apart from a real 0.
        // `mismatch` belongs to no column; the cells read it for their colour.
        rows.push_back(record({{"id", id},
                               {"name", CombatAttr::getAttrName(AttrId(*entry.attr.id))},
                               {"key", key},
                               {"client", entry.client ? Value(*entry.client) : Value("")},
                               {"server", *entry.attr.value},
                               {"mismatch", entry.mismatch}}));
    }
    return rows;
}

SheetEditor attrsEditor() {
    const auto cell = [](std::string name) {
        // Works like `field`, and also looks at the row's flag. As all four columns use it, a
        // mismatch turns the whole row red and not just the two values.
        return [name = std::move(name)](const Value& row) {
            SheetCell shown = plain(row, name);
            if (row["mismatch"].boolean()) shown.style = LabelStyle{.color = Style::red};
            return shown;
        };
    };
    const auto init = [](Callback<void()> ready) {
        InfoGM::getAttrs([ready = std::move(ready)](const proto::gm_attrs::Reply& reply) {
            // The comparison must be in place before `ready` runs, because `ready` makes the
            // window read its rows from it. The client's sets are worked out when the reply
            // arrives, not when the request leaves.
            comparison = {.server = reply.attr, .client = CombatAttr::testModaoAndGlobalData()};
            ready();
        });
    };
    return {.getData = attrRows,
            .columns = {{.title = "id", .width = 0.38, .value = cell("id")},
                        {.title = "name", .width = 0.32, .value = cell("name")},
                        {.title = "前端", .width = 0.15, .value = cell("client")},
                        {.title = "后端", .width = 0.15, .value = cell("server")}},
            .init = init};
}

}

const std::map<std::string, SheetEditor, std::less<>>& sheetEditors() {
    // Built once, at the first call, and constant from then on, so references to its editors stay
    // valid while windows use them. Building it reads no rows; that waits until a window calls
    // `getData`.
    static const std::map<std::string, SheetEditor, std::less<>> editors = {
        {"hero", heroEditor()},   {"pet", petEditor()},           {"item", itemEditor()},
        {"quest", questEditor()}, {"guide", guideEditor()},       {"guide_free", freeGuideEditor()},
        {"drop", dropEditor()},   {"building", buildingEditor()}, {"mission", missionEditor()},
        {"attrs", attrsEditor()}, {"mine", mineEditor()},         {"mirror", mirrorEditor()},
        {"abyss", abyssEditor()}, {"book", bookEditor()},         {"arena", arenaEditor()},
        {"union", unionEditor()},
    };
    return editors;
}
