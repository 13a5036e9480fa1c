/*
 * Shows the result pop-up after a guild battle, in one layout for two guilds and another for a
 * boss. The static open copies what the local simulation computed into an Outcome, while names,
 * scores and flags are read from GwarScene::data when the pop-up is built. Both layouts can show,
 * in DEV_MODE, that the local result differs from the server's. initButtons runs last and decides
 * whether a retry is offered.
 */
#include "view/gwar/frame_gwar_result.h"

#include "model/union/info_union.h"
#include "proto/union.h"
#include "rules/gwar_core.h"
#include "runtime/config.h"
#include "runtime/csv_parser.h"
#include "runtime/localization.h"
#include "runtime/random.h"
#include "ui/pop_manager.h"
#include "ui/style.h"
#include "view/common/entered_text.h"
#include "view/common/union_flag.h"
#include "view/gwar/gwar_scene.h"
#include "view/gwar/gwar_scene_links.h"
#include "view/union/pve_ranking.h"

#include <cmath>

namespace {

constexpr int kSeedMin = 1;
constexpr int kSeedMax = 65535;

}

void FRAME_gwar_result::open(const GwarCore& gcore) {
    const GwarBattleData& data = GwarScene::data;
    // A test battle has no server: the camp that the simulation made win is its winner.
    const int winner = data.isTest ? gcore.winCamp : data.win;
    PopManager::open(make<FRAME_gwar_result>(Outcome{
        .type = data.type, .win = winner, .level = gcore.level, .pveScore = gcore.pveScore, .hash = gcore.getHash()}));
}

// The layout is chosen from the parameter, which is still intact because the base class is built
// before outcome is moved into outcome_.
FRAME_gwar_result::FRAME_gwar_result(Outcome outcome)
    : UI_base(outcome.type == GwarCore::TYPE::PVE ? "frame_gwar_result_pve" : "frame_gwar_result", BIG_TYPE::POP),
      outcome_(std::move(outcome)) {}

void FRAME_gwar_result::initUI() {
    blockTouches("mask");
    blockTouches("bg");
    if (outcome_.type == GwarCore::TYPE::PVE) {
        initPve();
    } else {
        initPvp();
    }
    initButtons();
}

void FRAME_gwar_result::initPvp() {
    const GwarBattleData& data = GwarScene::data;
    const std::shared_ptr<const proto::unionWarUnion> guilds[] = {data.union1, data.union2};
    // Camps count from 1 and the array from 0. A winner that is neither 1 nor 2 marks both camps
    // as defeated.
    for (int camp = 1; camp <= 2; ++camp) {
        const std::string n = std::to_string(camp);
        const auto& guild = guilds[camp - 1];
        const auto flag = widgetOnFlag<UnionFlag>("flag_flag_" + n);
        if (guild && guild->union_icon.has()) {
            flag->setFlag(InfoUnion::flagOf(guild->union_icon));
        } else {
            flag->clear();
        }
        if (guild) createLabelOnFlag("flag_name_" + n, *guild->union_name, enteredTextStyle(guild->lang));
        // The server's verdict, whatever the local playback computed.
        const bool won = outcome_.win == camp;
        createLabelOnFlag("flag_win_" + n, getSrcText(won ? "胜利#war" : "失败#war"),
                          {.color = won ? Style::enableColor : Style::disableColor});
    }
    // An empty hash in the battle data means there is nothing to compare, so it does not count as
    // a difference.
    const bool differs = !data.hash.empty() && data.hash != outcome_.hash;
    if (DEV_MODE && differs) {
        createLabelOnFlag("flag_dev", getSrcText("本地结果与服务器不同"));
    } else {
        removeLabelOnFlag("flag_dev");
    }
}

void FRAME_gwar_result::initPve() {
    const GwarBattleData& data = GwarScene::data;
    const auto info = InfoUnion::getUnionInfo();
    const auto flag = widgetOnFlag<UnionFlag>("flag_flag");
    if (info) {
        createLabelOnFlag("flag_name", *info->union_name, enteredTextStyle(info->lang).with({.align = Style::left}));
        flag->setFlag(InfoUnion::flagOf(info->union_icon));
    } else {
        flag->clear();
    }
    createLabelOnFlag("flag_title", getSrcText(data.isEmu ? "模拟战" : "世界首领挑战"));
    // A replay shows the score of its own simulation; otherwise the score in the battle data
    // counts. The level comes from the simulation in both cases.
    const double score = data.isReplay ? outcome_.pveScore : data.score;
    replaceLabelOnFlag("flag_score", {static_cast<std::int64_t>(std::floor(score))});
    replaceLabelOnFlag("flag_level", {outcome_.level});
    const Row boss = CsvParser::findCsvData("gwar_boss", data.battle_id);
    if (boss) {
        showBossPortrait(*this, boss, "slot", "border");
        createLabelOnFlag("flag_boss_name", boss.text("name"), {.align = Style::left});
    }
    // Whole parts are compared, as those are what the labels show: 1200.4 and 1200.9 count as
    // equal.
    const bool differs = std::floor(outcome_.pveScore) != std::floor(data.score);
    if (DEV_MODE && !data.isReplay && differs) {
        replaceLabelOnFlag("flag_dev", {getSrcText("本地积分 {1}，服务器积分 {2}",
                                                   static_cast<std::int64_t>(std::floor(outcome_.pveScore)),
                                                   static_cast<std::int64_t>(std::floor(data.score)))});
    } else {
        removeLabelOnFlag("flag_dev");
    }
}

void FRAME_gwar_result::initButtons() {
    button("bt_close", [] { GwarSceneLinks::leave(); });
    // Retry is kept only for a test battle in DEV_MODE.
    if (!(DEV_MODE && GwarScene::data.isTest)) {
        removeComponentByTag("bt_retry");
        // The close button alone stands in the middle of the panel.
        const auto panel = component("bg");
        const auto close = component("bt_close");
        // A panel at x 100 with width 600 and a button 120 wide gives x 340; the height is left
        // alone.
        close->setPos(panel->x + (panel->width - close->width) / 2, {});
        return;
    }
    button("bt_retry", [] {
        // The new seed is stored before the battle is entered again. The retry button of
        // FRAME_gwar, by contrast, does not touch the seed.
        GwarScene::data.seed = Unseeded::nextInt(kSeedMin, kSeedMax);
        GwarSceneLinks::enterAgain();
    });
}
