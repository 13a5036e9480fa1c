/*
 * Shows the guilds' ranking in a pop-up, against one boss or over all of them, and draws a boss's
 * head for other screens too. The frame requests the ranking for its stage and, when the callback
 * comes, gives the list one number per rank and fills in the player's own guild's standing. A cell
 * looks up its entry by stage and rank; if none is there yet it stays invisible and polls from an
 * enter-frame hook until it can be filled. Cells are reused for other ranks, so the hook and the
 * heads have to go when a cell is removed, and filling must overwrite or clear whatever the
 * previous rank left.
 */
#include "view/union/pve_ranking.h"

#include "engine/action.h"
#include "model/hero/info_hero.h"
#include "model/union/info_union.h"
#include "runtime/csv_parser.h"
#include "runtime/localization.h"
#include "runtime/string_util.h"
#include "runtime/time.h"
#include "ui/pop_manager.h"
#include "ui/style.h"
#include "view/common/entered_text.h"
#include "view/common/union_flag.h"
#include "world/clip/portrait_manager.h"
#include "world/unit/unit.h"

#include <algorithm>
#include <numeric>

namespace {

constexpr double kPveRankingRowHeight = 100;
constexpr double kPveRankingRowSpace = 2;
constexpr double kPveRankingHolderSpace = 5;
/// A cell without its entry asks again once this many drawn frames have passed since the last ask.
constexpr int WAIT_COUNT = 10;
constexpr const char* kWaitHook = "checkRankData_loop";
constexpr double kFadeInSeconds = 0.2;
constexpr double kPveRankingRankSize = 32;
constexpr double kScoreSize = 24;
constexpr double kPortraitModelScale = 1.75;
const PortraitOptions kPortrait{.scale = 3, .angle = 0, .offset = {0, 5}};
/// Over the cell's pictures, and under the border.
constexpr int kPortraitDepth = UILayout::kListDepth;
constexpr int kBorderDepth = UILayout::kListDepth + 1;

// Counts up from slot_1 and stops at the first number the layout lacks, so a layout must number
// its slots without a gap: with slot_1, slot_2 and slot_4, the head on slot_4 would stay.
void clearPortraits(UILayout& ui) {
    for (int n = 1; ui.getFlagByTag("slot_" + std::to_string(n)); ++n) ui.removeNodeOnFlag("slot_" + std::to_string(n));
}

// A template because the overall entry and the single-boss entry are different messages that both
// carry union_info and union_leader. Either part may be absent on its own, and each else branch
// then wipes what an earlier rank left in the reused cell.
template <class Entry>
void showGuild(UILayout& ui, const Entry& data) {
    const auto flag = ui.widgetOnFlag<UnionFlag>("flag_flag");
    if (data.union_info.has()) {
        const proto::unionRankGuild& guild = data.union_info;
        ui.createLabelOnFlag("flag_name", *guild.union_name, enteredTextStyle(guild.lang, {.color = Style::font2}));
        flag->setFlag(InfoUnion::flagOf(guild.union_icon));
    } else {
        ui.removeLabelOnFlag("flag_name");
        flag->setFlag({});
    }
    if (data.union_leader.has()) {
        const proto::unionRankLeader& leader = data.union_leader;
        ui.replaceLabelOnFlag("flag_leader", {*leader.nickname}, enteredTextStyle(leader.nicklang));
    } else {
        ui.removeLabelOnFlag("flag_leader");
    }
}

/// The overall scores in the order of the bosses' tags, then their ids.
std::vector<std::pair<Row, std::int64_t>> sortedScores(const proto::unionPveRank& entry) {
    std::vector<std::pair<Row, std::int64_t>> scores;
    for (const proto::unionStageScore& score : *entry.score) {
        scores.emplace_back(CsvParser::findCsvData("gwar_boss", score.stage_id), *score.score);
    }
    // Tags compare as text and ids break ties: ids 7 and 3 under tag "a" and id 1 under tag "b"
    // come out as 3, 7, 1. A score whose boss has no row counts as an empty tag with id 0 and so
    // goes to the front; the stable sort keeps several of these in the order they arrived.
    std::ranges::stable_sort(scores, [](const auto& a, const auto& b) {
        const std::string tagA = a.first ? a.first.text("tag") : std::string();
        const std::string tagB = b.first ? b.first.text("tag") : std::string();
        if (tagA != tagB) return tagA < tagB;
        return (a.first ? a.first.id() : 0) < (b.first ? b.first.id() : 0);
    });
    return scores;
}

}

// The old head is removed before the row is looked at, so an empty row serves to clear the slot.
// The border is coloured before the model check, so a boss without a model still gets its
// quality's colour, only without a head.
void showBossPortrait(UILayout& ui, const Row& boss, const std::string& slot, const std::string& border) {
    if (!ui.getFlagByTag(slot)) return;
    ui.removeNodeOnFlag(slot);
    if (!boss) return;
    if (ui.hasComponent(border)) ui.component(border)->setColor(InfoHero::getQualityColor(boss.integer("quality")));
    if (!boss.isSet("model")) return;
    const auto unit = make<Unit>();
    unit->load(boss.text("model"));
    unit->rawSetScale(kPortraitModelScale);
    const engine::Size size = ui.flag(slot).rect().size();
    const auto portrait = PortraitManager::getUnitMugshot(unit, size, kPortrait);
    if (!portrait) return;
    // The portrait is placed by its middle, so half the slot's size centres it: a slot of 80 by 60
    // gives the point 40, 30.
    portrait->setPosition(size.width / 2, size.height / 2);
    ui.createNodeOnFlag(slot, portrait, kPortraitDepth);
    if (ui.hasComponent(border)) ui.component(border)->setDepth(kBorderDepth);
}

// ---- The rows

LIST_pve_boss_ranking::LIST_pve_boss_ranking(const engine::Rect& box)
    : ListOf(box, {.cell = "cell_pve_boss_ranking_all",
                   .extent = kPveRankingRowHeight + kPveRankingRowSpace,
                   .topSpace = kPveRankingRowSpace,
                   .bottomSpace = kPveRankingRowSpace}) {}

// Picks the layout that cells are made from. The frame calls it before any items are set, and the
// choice has to agree with the kind of entry that arrives for the stage, since fill goes by the
// entry and not by this type.
void LIST_pve_boss_ranking::setType(TYPE type) {
    type_ = type;
    setCellName(type == ONE ? "cell_pve_boss_ranking" : "cell_pve_boss_ranking_all");
}

void LIST_pve_boss_ranking::onCellInit(UILayout& ui, const Item& rank, int) {
    ui.widgetOnFlag<UnionFlag>("flag_flag");
    // A reused cell may still be waiting for its former rank; that hook would later fill the old
    // rank over the new one.
    ui.removeEnterFrame(kWaitHook);
    if (InfoUnion::getRankingData(stage_, rank)) return fill(ui, rank);
    ui.setVisible(false);
    ui.stopAllActions();
    // The cell starts fully transparent so that the fade at the end of fill has something to fade
    // from.
    ui.setOpacity(0);
    // The first ask was the one above; the next comes once ten runs have passed.
    ui.addEnterFrame(kWaitHook, [this, &ui, rank, runs = 0](double) mutable {
        // Runs 1 to 10 return here and run 11 asks, after which the count starts again from 0.
        if (++runs <= WAIT_COUNT) return;
        runs = 0;
        if (!InfoUnion::getRankingData(stage_, rank)) return;
        ui.removeEnterFrame(kWaitHook);
        fill(ui, rank);
    });
}

// The hook holds a reference to this cell and the rank it stood for, so it must not outlive the
// cell's time in the list.
void LIST_pve_boss_ranking::onCellRemove(UILayout& ui, const Item&, int) {
    ui.removeEnterFrame(kWaitHook);
    clearPortraits(ui);
}

// Looks the entry up again and leaves the cell untouched if there is none. The entry's own type
// decides which fields are written: an overall entry gets one head and score per boss and their
// sum, a single-boss entry one head, the score and the time of the challenge.
void LIST_pve_boss_ranking::fill(UILayout& ui, int rank) const {
    const InfoUnion::RankEntry* entry = InfoUnion::getRankingData(stage_, rank);
    if (!entry) return;
    ui.createLabelOnFlag("flag_rank", std::to_string(rank),
                         {.size = kPveRankingRankSize, .color = Style::getRankColor(rank)});
    clearPortraits(ui);
    if (const auto* all = std::get_if<proto::unionPveRank>(&entry->data)) {
        showGuild(ui, *all);
        std::int64_t total = 0;
        int slot = 0;
        for (const auto& [boss, score] : sortedScores(*all)) {
            ++slot;
            total += score;
            const std::string n = std::to_string(slot);
            // The score has already been added to the total, so a boss beyond the layout's last
            // slot still counts: with five scores and four slots, the sum covers all five.
            if (!ui.getFlagByTag("slot_" + n)) continue;
            showBossPortrait(ui, boss, "slot_" + n, "border_" + n);
            ui.replaceLabelOnFlag("flag_score_" + n, {StringUtil::simplifyNumber(static_cast<double>(score))});
        }
        // Slots past the last score lose their label and border. With three scores and five slots,
        // slots 4 and 5 are emptied here.
        for (int rest = slot + 1; ui.getFlagByTag("slot_" + std::to_string(rest)); ++rest) {
            ui.removeLabelOnFlag("flag_score_" + std::to_string(rest));
            ui.hide("border_" + std::to_string(rest));
        }
        // An earlier rank with fewer scores may have hidden these borders in the same cell, so the
        // used ones are shown again.
        for (int used = 1; used <= slot; ++used) ui.show("border_" + std::to_string(used));
        ui.replaceLabelOnFlag("flag_score", {total});
    } else {
        const auto& one = std::get<proto::unionPveBossRank>(entry->data);
        showGuild(ui, one);
        ui.replaceLabelOnFlag("flag_score", {*one.score}, {.size = kScoreSize, .color = Style::font2});
        ui.replaceLabelOnFlag("flag_time", {Time::mdtFormat(static_cast<double>(*one.challenge_time))},
                              {.color = Style::font2});
        showBossPortrait(ui, CsvParser::findCsvData("gwar_boss", stage_.value_or(0)), "slot_1", "border_1");
        ui.replaceLabelOnFlag("flag_score_1", {StringUtil::simplifyNumber(static_cast<double>(*one.score))});
    }
    ui.setVisible(true);
    // Stops any fade still running, so that only the new one drives the opacity up to 255.
    ui.stopAllActions();
    ui.runAction(engine::action::fadeTo(kFadeInSeconds, 255, engine::Ease::OutSine));
}

// ---- The screen

void FRAME_pve_boss_ranking::open(std::optional<int> stage_id) {
    PopManager::open(make<FRAME_pve_boss_ranking>(stage_id));
}

// The list, its cell type and its holder are set up before the ranking is requested, because the
// callback's fill works on them. The notice for a guild without a rank stays hidden until the
// reply can tell.
void FRAME_pve_boss_ranking::initUI() {
    blockTouches("bg");
    closeButton();
    list_ = createListOnFlag<LIST_pve_boss_ranking>("flag_list");
    list_->setType(stage_ ? LIST_pve_boss_ranking::ONE : LIST_pve_boss_ranking::ALL);
    list_->setHolders({component("holder")}, false, kPveRankingHolderSpace);
    hide("flag_no_rank");
    const int month = Time::localDate(Time::now()).month;
    // Each month's season is a text of its own, so that it can say the month's name where "the first month" reads
    // oddly.
    const std::string season = getSrcText(StringUtil::replace("（{1}月赛季）", std::to_string(month)));
    // Without a stage the row stays empty and the title takes the general text in place of a
    // boss's name.
    const Row boss = stage_ ? CsvParser::findCsvData("gwar_boss", *stage_) : Row();
    replaceLabelOnFlag("flag_title", {season, boss ? boss.text("name") : getSrcText("联盟")});
    InfoUnion::startRanking(stage_, safeFunc([this](const auto&) { fill(); }));
}

void FRAME_pve_boss_ranking::fill() {
    // The items are simply the rank numbers: an amount of 3 gives 1, 2, 3. A negative amount is
    // raised to 0, as it would otherwise turn into a huge vector size.
    std::vector<int> ranks(std::max(0, InfoUnion::getRankingAmount(stage_)));
    std::iota(ranks.begin(), ranks.end(), 1);
    // Has to come before the items, since each cell looks its entry up under the list's stage as
    // it is set up.
    list_->setStage(stage_);
    list_->setItems(std::move(ranks));
    const InfoUnion::MyRank mine = InfoUnion::getMyRank(stage_);
    // Rank 0 stands for no rank: the notice appears and the label with rank and points is taken
    // away.
    show("flag_no_rank", mine.rank == 0);
    if (mine.rank == 0) return removeLabelOnFlag("flag_my_rank");
    replaceLabelOnFlag("flag_my_rank", {mine.rank, mine.points}, {.color = Style::font3});
}
