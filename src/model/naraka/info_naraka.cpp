/*
 * Holds the player's record, which a query replaces whole and pushes merge into, and works out
 * modes and tries from it at each call, so a changed record shows at the next read. `getModes`
 * parses the record's id list, `chosenRows` looks up the rows, and the sums and the buffs walk
 * those rows. Stages are joined with their abyss area for the chapter and for whether they are
 * open. The shop is a `CommonShop` that takes its expiry from the same record.
 */
#include "model/naraka/info_naraka.h"

#include "base/checked_math.h"
#include "model/chapter/info_chapter.h"
#include "model/dungeon/dungeon_abyss.h"
#include "model/dungeon/dungeon_terrain.h"
#include "model/dungeon/dungeon_where.h"
#include "model/shop/common_shop.h"
#include "net/connection.h"
#include "proto/dungeon.h"
#include "proto/naraka.h"
#include "runtime/csv_parser.h"
#include "runtime/manager_info.h"
#include "runtime/refresh_manager.h"
#include "runtime/string_util.h"
#include "runtime/time.h"
#include "ui/transition.h"

#include <algorithm>
#include <charconv>

namespace InfoNaraka {
namespace {

constexpr const char* kRewardTimesConfig = "nakara_reward_times";
constexpr const char* kShopNeedConfig = "naraka_shop_need";

// Shared by the mode, try and shop code. `getData` hands out a reference to it, so a caller who
// keeps that reference sees later replies and pushes change the values.
proto::narakaInfo record;

Row areaOf(const Row& stage) {
    return CsvParser::getCsvData("abyss_area", stage.integer("abyss_area"));
}

/// The chosen modes' rows, in the order of `mode_arr`; a piece that names no row is skipped.
std::vector<Row> chosenRows() {
    std::vector<Row> rows;
    for (const int id : getModes()) {
        if (const Row row = CsvParser::findCsvData(kModeSheet, id)) rows.push_back(row);
    }
    return rows;
}

template <class Number>
Number sumOf(const char* column) {
    Number sum = 0;
    for (const Row& row : chosenRows()) {
        // Each cell is converted before it is added, so an int sum drops fractions row by row: 1.5
        // and 1.5 give 2, not 3.
        if (row.isSet(column)) sum += static_cast<Number>(row.number(column));
    }
    return sum;
}

// Adds no behaviour of its own and only hands the base its settings. The expiry and the cost item
// are functions because the shop is built once: a plain value would stay as it was at that moment,
// while `record` goes on changing.
class NarakaShop final : public CommonShop {
public:
    NarakaShop()
        : CommonShop({.name = "naraka_shop",
                      .sheet = "naraka_shop",
                      .labelSheet = "naraka_shop_label",
                      .requests = CommonShop::requestsOf<proto::naraka_shop_list, proto::naraka_shop_buy>(),
                      .refreshType = RefreshManager::TYPE::NARAKA_SHOP,
                      .expiry = [] { return static_cast<double>(*record.shop_refresh_time); },
                      .costNeed = [] { return CsvParser::getConfig(kShopNeedConfig).integer(); }}) {}
};

NarakaShop& narakaShop() {
    // Built at the first call and kept until the program ends, so the reference from `shop` stays
    // valid and `clearOnReconnect` acts on the same object.
    static NarakaShop instance;
    return instance;
}

}

// ---- The record

void init() {
    Connection::listen<proto::naraka_sync>(sync);
}

void query(OnSuccess onSuccess, OnError onFailure) {
    Connection::request(
        proto::naraka_query{},
        [onSuccess](const proto::naraka_query::Reply& reply) {
            onQuery(reply);
            onSuccess();
        },
        onFailure);
}

void onQuery(const proto::narakaInfo& given) {
    record = given;
}

void sync(const proto::narakaInfo& push) {
    // Merged before the change is told, so that listeners read the new values.
    proto::merge(record, push);
    ManagerInfo::dataChange(kTopic);
}

const proto::narakaInfo& getData() {
    return record;
}

void clearOnReconnect() {
    narakaShop().clearOnReconnect();
}

// ---- Stages

bool isOpen(int stageID) {
    const Row stage = CsvParser::findCsvData(kStageSheet, stageID);
    // An id without a row counts as closed.
    return stage && InfoDungeon::isAreaFinished(stage.integer("abyss_area"));
}

std::vector<Row> getList() {
    std::vector<Row> stages;
    for (const Row& stage : CsvParser::getCsvList(kStageSheet)) {
        // A stage row names only its area; the chapter comes from the area's row.
        if (areaOf(stage).integer("chapter") == InfoChapter::getID()) stages.push_back(stage);
    }
    // Areas 3 (open), 5 (closed) and 1 (open) come out as 3, 1, 5. Stages of the same area keep
    // the order of the sheet list.
    std::ranges::stable_sort(stages, [](const Row& a, const Row& b) {
        const bool aOpen = isOpen(a.id());
        const bool bOpen = isOpen(b.id());
        if (aOpen != bOpen) return aOpen;
        return a.integer("abyss_area") > b.integer("abyss_area");
    });
    return stages;
}

void enterStage(int stageID, Callback<void(const proto::dungeonRun&)> onSuccess, OnError onFailure) {
    const auto entered = [onSuccess](const proto::naraka_stage::Reply& reply) {
        // Copied out of the reply and captured by value, because the callback given to
        // `Transition::leave` may run after the reply is gone.
        const proto::dungeonRun run = reply.dungeon_result;
        const auto [title, subtitle] = InfoDungeon::getTitle(run.type, run.dungeon_id, run.quest_id, run.abyss_seed);
        Transition::setTitle(title, subtitle);
        Transition::leave([run, onSuccess] { onSuccess(run); });
    };
    Connection::request(proto::naraka_stage{.stage_id = stageID}, entered, onFailure);
}

bool inNarakaBoss() {
    return InfoDungeon::inDungeon() && InfoDungeon::getType() == InfoDungeon::TYPE::STAGE &&
           InfoDungeon::getStage().type == InfoDungeon::STAGE_TYPE::NARAKA_BOSS;
}

Row getNarakaCSV() {
    const InfoDungeon::Stage stage = InfoDungeon::getStage();
    if (stage.type != InfoDungeon::STAGE_TYPE::NARAKA_PREPARE && stage.type != InfoDungeon::STAGE_TYPE::NARAKA_BOSS)
        return {};
    return CsvParser::findCsvData(kStageSheet, stage.id);
}

// ---- The chosen modes

std::vector<int> getModes() {
    std::vector<int> modes;
    for (const std::string& piece : StringUtil::split(*record.mode_arr, ",")) {
        int id = 0;
        const auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), id);
        // The number has to fill the whole piece: "12" is taken, while "12a" stops early and " 12"
        // fails at the blank. A number too large for an int is reported as an error and skipped as
        // well.
        if (piece.empty() || error != std::errc() || end != piece.data() + piece.size()) continue;
        modes.push_back(id);
    }
    return modes;
}

Points getPoints() {
    Points points;
    const std::vector<int> chosen = getModes();
    for (const Row& row : CsvParser::getCsvList(kModeSheet)) {
        const int score = row.integer("reward_score");
        points.all += score;
        // Going through the sheet instead of the chosen ids counts a mode once even if `mode_arr`
        // repeats it, and an id without a row adds nothing.
        if (std::ranges::find(chosen, row.id()) != chosen.end()) points.chosen += score;
    }
    return points;
}

double getModeExDifficulty() {
    return sumOf<double>("ex_difficulty");
}

int getModeExLevel() {
    return sumOf<int>("ex_level");
}

int getModeAffixAdd() {
    return sumOf<int>("affix_add");
}

std::vector<int> getModeBuffs() {
    std::vector<int> buffs;
    for (const Row& row : chosenRows()) {
        // A mode without a "buff" cell adds no entry, so the result can be shorter than the list
        // of modes.
        if (row.isSet("buff")) buffs.push_back(row.integer("buff"));
    }
    return buffs;
}

// ---- Rewarded tries

Times getRewardTimes() {
    const int most = CsvParser::getConfig(kRewardTimesConfig).integer();
    // None below 0; more than the period allows is shown as it is, as far as an int holds it.
    int used = countWithinInt(*record.reward_count);
    if (RefreshManager::checkTimePassed(RefreshManager::TYPE::NAKARA, Time::now(),
                                        static_cast<double>(*record.reward_time))) {
        // The record still carries the count of the period that has ended, so it is set aside here
        // until the server sends a new one.
        used = 0;
    }
    // With 3 allowed, 1 counted leaves 2, and 5 counted gives -2.
    return {.left = most - used, .most = most};
}

ShopProvider& shop() {
    return narakaShop();
}

}
