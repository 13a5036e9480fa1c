/*
 * Shows one bracket match in a popup: both guilds side by side, then either the betting controls
 * or the replay button. The constructor picks layout and mode from whether a winner is recorded,
 * and initUI fills the shared parts before handing over to the matching form. A side without a
 * guild counts as a bye, which blocks both betting and replay. A bet updates the open popup
 * through backed_, while a replay fetches the battle record and passes it to the guild-war scene.
 */
#include "view/union/war_battle_info.h"

#include "model/union/info_union.h"
#include "model/union/info_union_war.h"
#include "runtime/localization.h"
#include "runtime/time.h"
#include "ui/alert.h"
#include "ui/pop_manager.h"
#include "ui/style.h"
#include "view/common/union_flag.h"
#include "view/gwar/gwar_scene.h"
#include "view/union/war_army_info.h"

#include <algorithm>
#include <memory>

namespace {

constexpr int kPeakZone = 0;
constexpr double kLeaderSize = 18;

// The guild counts as missing when either the guild record or its id is absent. Callers test this
// before they read union_info, because an empty side has nothing there to show.
bool isBye(const proto::unionWarSide& side) {
    return !side.union_info.has() || !side.union_info->union_id.has();
}

// Copies the heroes and the guild into shared objects of the record's own, so the scene can keep
// them after the reply is gone. Support ids are narrowed from 64 bits to int.
GwarSideRecord recordOf(const proto::unionWarReplaySide& side) {
    GwarSideRecord record;
    for (const proto::gwarHeroInfo& hero : *side.heros) {
        record.heros.push_back(std::make_shared<const proto::gwarHeroInfo>(hero));
    }
    for (const std::int64_t id : *side.support) record.support.push_back(static_cast<int>(id));
    record.union_info = std::make_shared<const proto::unionWarUnion>(*side.union_info);
    return record;
}

/// Leaves this scene for the guild-war scene, which computes the battle again from its seed and plays it.
void playReplay(std::int64_t battleID, const proto::unionWarZone& zone, int round) {
    // Zone and round are captured by value because the callback may run after the caller's
    // references have ended.
    InfoUnion::warBattleReplay(battleID, [zone, round](const proto::union_war_view_battle_replay::Reply& reply) {
        const GwarWarRecord record{.battle_side_a = recordOf(reply.battle_side_a),
                                   .battle_side_b = recordOf(reply.battle_side_b),
                                   .who_is_win = reply.who_is_win,
                                   .battle_seed = reply.battle_seed,
                                   .battle_hash = reply.battle_hash};
        GwarScene::unionWar(record, static_cast<int>(*zone.zone_id), round);
    });
}

}

void FRAME_union_battle_info::open(const proto::unionWarBattle& match, const proto::unionWarZone& zone, int round) {
    PopManager::open(make<FRAME_union_battle_info>(match, zone, round));
}

// The layout name and `type` come from the same test and must agree, since each form addresses
// tags of its own layout. With who_is_win 0 the match is undecided and gives BET; a winner's id
// such as 42 gives REPLAY. `type` is declared before match_, so both tests read the parameter
// before it is moved from.
FRAME_union_battle_info::FRAME_union_battle_info(proto::unionWarBattle match, proto::unionWarZone zone, int round)
    : UI_base(match.who_is_win == 0 ? "frame_union_battle_bet" : "frame_union_battle_replay", BIG_TYPE::POP),
      type(match.who_is_win == 0 ? BET : REPLAY), match_(std::move(match)), zone_(std::move(zone)), round_(round) {}

const proto::unionWarSide& FRAME_union_battle_info::sideOf(int side) const {
    return side == 1 ? *match_.battle_side_a : *match_.battle_side_b;
}

bool FRAME_union_battle_info::hasBye() const {
    return isBye(sideOf(1)) || isBye(sideOf(2));
}

void FRAME_union_battle_info::initUI() {
    blockTouches("bg");
    closeButton();
    createLabelOnFlag("flag_zone", InfoUnion::zoneName(zone_.zone_id), {.noLocal = true});
    createLabelOnFlag("flag_round", InfoUnion::roundName(round_), {.noLocal = true});
    // The start time is looked up by the match's own round, whereas the title above uses round_.
    // Without a known time the flag is removed.
    if (const auto start = InfoUnion::getRoundTime(static_cast<int>(*match_.round), Time::now())) {
        createLabelOnFlag("flag_time", Time::mdtFormat(*start), {.noLocal = true});
    } else {
        removeFlagByTag("flag_time");
    }
    showSide(1);
    showSide(2);
    type == BET ? showBetForm() : showReplayForm();
}

void FRAME_union_battle_info::showSide(int side) {
    const proto::unionWarSide& record = sideOf(side);
    const std::string place = fmt::format("flag_union_{}", side);
    // Must come before the guild is read below; a bye gets the empty cell and nothing else.
    if (isBye(record)) {
        createUIOnFlag(place, "cell_union_battle_info_empty");
        return;
    }
    const Ref<UILayout> cell = createUIOnFlag(place, "cell_union_battle_info");
    const proto::unionWarUnion& guild = record.union_info;
    // who_is_win holds the winning guild's id, not a side number. If it is 42 and the guilds are
    // 42 and 57, the first cell shows victory and the second defeat; at 0 neither gets a label.
    if (match_.who_is_win > 0) {
        const bool won = match_.who_is_win == guild.union_id;
        cell->createLabelOnFlag("flag_win", won ? getSrcText("胜利#match") : getSrcText("失败#match"),
                                {.color = won ? Style::enableColor : Style::disableColor, .noLocal = true});
    }
    // Negative heat is shown as 0.
    cell->replaceLabelOnFlag("flag_heat", {std::to_string(std::max<std::int64_t>(0, record.hot_val))},
                             {.color = Style::font3});
    cell->widgetOnFlag<UnionFlag>("flag_flag")->setFlag(InfoUnion::flagOf(guild.union_icon));
    LabelStyle nameStyle{.noLocal = true};
    if (guild.lang.has() && !guild.lang->empty()) nameStyle.lang = *guild.lang;
    cell->createLabelOnFlag("flag_name", *guild.union_name, nameStyle);
    cell->createListOnFlag<LIST_gwar_formation_info>("flag_formation")
        ->setItems(LIST_gwar_formation_info::ofArmyJobs(*record.formation));
    cell->createListOnFlag<LIST_gwar_buff_info>("flag_buff")->setItems(LIST_gwar_buff_info::withRows(*record.support));
    if (record.union_leader.has()) {
        LabelStyle leaderStyle{.size = kLeaderSize, .color = Style::font2, .noLocal = true};
        if (!record.union_leader->nicklang->empty()) leaderStyle.lang = *record.union_leader->nicklang;
        cell->createLabelOnFlag("flag_leader", *record.union_leader->nickname, leaderStyle);
    } else {
        cell->hide("label_leader");
    }
    expose(fmt::format("union_{}", side), cell);
}

void FRAME_union_battle_info::showReplayForm() {
    if (hasBye()) {
        hide("bt_replay");
        button("bt_replay_disabled", [] { Alert::open(getSrcText("轮空战斗无法回看")); });
        return;
    }
    hide("bt_replay_disabled");
    // The button keeps its own copies, so starting the replay needs nothing from this popup.
    button("bt_replay",
           [battleID = *match_.battle_id, zone = zone_, round = round_] { playReplay(battleID, zone, round); });
}

void FRAME_union_battle_info::showBetForm() {
    replaceLabelOnFlag("flag_con_win", {std::to_string(*match_.consecutive_win)});
    removeLabelOnFlag("flag_bet_times");
    // Outside the peak zone every betting element goes, and the early return leaves the "not_peak"
    // parts standing. In the peak zone it is the reverse.
    if (zone_.zone_id != kPeakZone) {
        for (const int side : {1, 2}) {
            for (const char* tag : {"bt_bet_", "bt_bet_disabled_", "already_", "already_other_"}) {
                removeComponentByTag(fmt::format("{}{}", tag, side));
            }
        }
        removeFlagByTag("flag_bet_times");
        removeLabelOnFlag("flag_con_win");
        removeFlagByTag("flag_con_win");
        return;
    }
    removeComponentByTag("not_peak");
    removeLabelOnFlag("not_peak");
    const int step = InfoUnion::checkUnionWarSeason().step;
    const bool banned = InfoUnion::warStepBan("do_betting", step);
    const bool already = match_.bet_union_id > 0;
    // A closed step refuses only a new bet. With a bet already placed the code goes on to
    // showBetState, which displays it and hides the bet buttons.
    if (hasBye() || (banned && !already)) {
        replaceLabelOnFlag("flag_bet_times", {already ? "0" : "1"});
        // A bye takes precedence as the reason when the step is closed as well.
        const std::string refusal = hasBye() ? getSrcText("轮空战斗无法预测") : getSrcText("当前阶段无法预测");
        for (const int side : {1, 2}) {
            hide(fmt::format("bt_bet_{}", side));
            hide(fmt::format("already_{}", side));
            hide(fmt::format("already_other_{}", side));
            show(fmt::format("bt_bet_disabled_{}", side));
            button(fmt::format("bt_bet_disabled_{}", side), [refusal] { Alert::open(refusal); });
        }
        return;
    }
    for (const int side : {1, 2}) {
        hide(fmt::format("bt_bet_disabled_{}", side));
        button(fmt::format("bt_bet_{}", side), [this, side] {
            const std::int64_t guild = sideOf(side).union_info->union_id;
            // backed_ is set only in the callback, so the buttons stay as they are until the bet
            // is answered.
            InfoUnion::warBet(match_.battle_id, guild, safeFunc([this, guild] {
                                  backed_ = guild;
                                  showBetState();
                              }));
        });
    }
    showBetState();
}

// Needs a guild on both sides, which showBetForm ensures by returning early on a bye. A bet made
// here outranks match_, whose bet_union_id is not updated. With bet_union_id 0 and backed_ 42
// against guilds 42 and 57, side 1 shows "already", side 2 "already_other", and the remaining
// count falls from 1 to 0.
void FRAME_union_battle_info::showBetState() {
    const std::int64_t backed = backed_.value_or(*match_.bet_union_id);
    const bool stands = backed > 0;
    for (const int side : {1, 2}) {
        const bool isBacked = sideOf(side).union_info->union_id == backed;
        show(fmt::format("bt_bet_{}", side), !stands);
        show(fmt::format("already_{}", side), stands && isBacked);
        show(fmt::format("already_other_{}", side), stands && !isBacked);
    }
    replaceLabelOnFlag("flag_bet_times", {stands ? "0" : "1"});
}
