/*
 * Builds a small guild war panel from the season record and keeps its countdown running. The
 * constructor picks the layout and initUI fills in the rank, season and step from that same
 * record; tick then runs as the frame callback, asks the model for the step afresh and redraws a
 * label when its text has changed. Both take their wording from stepTexts. The season number,
 * enrolment and rank are not redrawn by tick, so a panel that stays open keeps them as they were
 * when it was built.
 */
#include "view/union/war_info.h"

#include "engine/director.h"
#include "model/union/info_union_war.h"
#include "runtime/localization.h"
#include "runtime/string_util.h"
#include "runtime/time.h"
#include "ui/pop_msg.h"
#include "ui/style.h"

#include <algorithm>

namespace {

namespace STEP = InfoUnion::UNION_WAR_STEP;
constexpr double kTextSize = 22;
constexpr double kAboutSize = 20;
constexpr std::int64_t kRankShown = 100;
/// Where the view is too narrow for the panel, its left end stays this far inside the view.
constexpr double kEdgeMargin = 8;

// Both bounds are strict, so neither the enrolment nor the ended season shows a rank. The
// constructor chooses the layout by this answer and initUI fills "flag_rank" by it, so the two
// must be asked about the same record.
bool showsRank(const proto::unionWarSeason& season) {
    return season.self_rank.has() && season.step > STEP::ENROLL && season.step < STEP::WAR_END;
}

// Rank 100 is written as "100"; 101, and also 0 or less, give the text for being outside the first
// hundred.
std::string rankText(std::int64_t rank) {
    if (rank <= 0 || rank > kRankShown) return getSrcText("100名以外");
    return std::to_string(rank);
}

/// The enrolment shows while the guild can still take part in this season's rounds.
bool showsEnrolment(int step) {
    return step == STEP::ENROLL || (step >= STEP::ROUND_SETTING && step <= STEP::ROUND_FIGHTING);
}

}

FRAME_union_war_info::FRAME_union_war_info()
    : UI_base(showsRank(*InfoUnion::warGetSeason()) ? "frame_union_war_info_rank" : "frame_union_war_info",
              BIG_TYPE::BOTTOM) {}

FRAME_union_war_info::StepTexts FRAME_union_war_info::stepTexts(int step, int round, double left) {
    // A step whose end has already passed counts as zero time left, not as a negative time.
    const std::string countdown = Time::showMin(std::max(0.0, left));
    switch (step) {
    case STEP::ENROLL: return {getSrcText("报名剩余时间"), countdown};
    case STEP::ROUND_SETTING: return {StringUtil::replace(getSrcText("第{1}轮比赛准备时间"), round), countdown};
    case STEP::ROUND_WATING_START: return {StringUtil::replace(getSrcText("第{1}轮比赛等待开战"), round), countdown};
    case STEP::ROUND_FIGHTING: return {StringUtil::replace(getSrcText("第{1}轮比赛"), round), getSrcText("战斗进行中")};
    case STEP::WAR_WATING_END: return {getSrcText("赛季结束倒计时"), countdown};
    default: return {getSrcText("新赛季开始倒计时"), countdown};
    }
}

void FRAME_union_war_info::initUI() {
    blockTouches("bg");
    const proto::unionWarSeason& season = *InfoUnion::warGetSeason();
    const auto step = static_cast<int>(*season.step);
    const bool enrolled = season.enroll == 1;
    const std::string enrolment = enrolled ? getSrcText("（已报名）") : getSrcText("（未报名）");
    const LabelStyle enrolmentStyle{.size = kTextSize, .color = enrolled ? Style::enableColor : Style::disableColor};
    if (showsRank(season)) {
        replaceLabelGroupOnFlag("flag_rank",
                                {GroupPiece(rankText(season.self_rank), {.size = kTextSize, .color = Style::font3})});
    }
    // A season below the first has no number to name: before the first season the label goes, rather than show its
    // template's blanks.
    if (season.season >= 1) {
        replaceLabelGroupOnFlag(
            "flag_season", {GroupPiece(std::to_string(*season.season), {.size = kTextSize}),
                            showsEnrolment(step) ? GroupPiece(enrolment, enrolmentStyle) : GroupPiece(std::string())});
    } else {
        removeLabelOnFlag("flag_season");
    }
    // Only the step text is used here, so the time left can be passed as 0. The countdown is left
    // to tick: lastCountdown_ is still empty, so the first text that tick gets differs from it and
    // is drawn.
    const StepTexts texts = stepTexts(step, static_cast<int>(*season.round), 0);
    lastStep_ = texts.step;
    createLabelOnFlag("flag_stat", texts.step, {.noLocal = true});

    // The layout keeps the hint 20 pixels left of "label_season".
    button("hint", [] {
        POP_msg::openTextArea(Localization::getLoneText("FRAME_union_war_info"),
                              {.size = kAboutSize, .align = Style::left});
    });
    addEnterFrame("countdown", [this](double) { tick(); });
    keepInView();
}

void FRAME_union_war_info::keepInView() {
    const double left = getPosition().x + component("bg")->getBoundingBox().x * getScaleX();
    // With the left end at -12 the panel moves right by 8 + 12 = 20; from 8 upwards it stays where
    // it is.
    if (left < kEdgeMargin) setPositionX(getPosition().x + kEdgeMargin - left);
}

// Distances are measured on the screen and then divided by the parent's scale. When a parent 960
// wide is drawn 1440 wide, the scale is 1.5 and a gap of 30 becomes a move of 20. Without a
// parent, or with one of no width, the scale is taken as 1.
void FRAME_union_war_info::standAtTheTop(double margin) {
    const engine::Rect box = component("bg")->getScreenBox();
    const engine::Size view = engine::Director::viewSize();
    const Ref<engine::Node> parent = getParent();
    const double width = parent ? parent->getContentSize().width : 0;
    // From the view's units to the parent's.
    const double scale = width > 0 ? parent->getScreenBox().width / width : 1;
    setPosition(getPosition().x + (view.width / 2 - box.center().x) / scale,
                getPosition().y + (view.height - margin - box.top()) / scale);
}

void FRAME_union_war_info::tick() {
    const InfoUnion::WarStep step = InfoUnion::checkUnionWarSeason();
    const StepTexts texts = stepTexts(step.step, step.round.value_or(0), step.next - Time::now());
    if (texts.countdown != lastCountdown_) {
        lastCountdown_ = texts.countdown;
        createLabelOnFlag("flag_stat_time", texts.countdown, {.noLocal = true});
    }
    if (texts.step != lastStep_) {
        lastStep_ = texts.step;
        createLabelOnFlag("flag_stat", texts.step, {.noLocal = true});
    }
}
