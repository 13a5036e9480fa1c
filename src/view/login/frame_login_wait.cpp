/*
 * Keeps the player in the login queue, with a countdown and regular questions to the centre
 * server. `open` sets both deadlines and draws the time before the frame joins the scene. From
 * then on a frame task redraws the time and sends a poll when one is due, and the reply sets new
 * deadlines, admits the player or offers a new login.
 */
#include "view/login/frame_login_wait.h"

#include "model/user/login_flow.h"
#include "net/http.h"
#include "runtime/localization.h"
#include "runtime/time.h"
#include "ui/layer_config.h"
#include "ui/pop_confirm.h"
#include "ui/pop_manager.h"

#include <cmath>

namespace {

constexpr const char* kTask = "queue";
constexpr double kPollSeconds = 5;
/// A request whose reply never comes is sent again after this.
constexpr double kLostReplySeconds = 60;
constexpr double kMilliseconds = 1000;

}

void FRAME_login_wait::open(const std::string& waitKey, double waitTime, OnAdmitted onWaitSuccess,
                            Callback<void()> onWaitReset) {
    const auto queue = make<FRAME_login_wait>(waitKey, std::move(onWaitSuccess), std::move(onWaitReset));
    queue->setWaitTime(waitTime);
    queue->showTime();
    LayerConfig::addToScene(queue, LayerConfig::sys);
    PopManager::popinAnim(queue);
}

FRAME_login_wait::FRAME_login_wait(std::string waitKey, OnAdmitted onWaitSuccess, Callback<void()> onWaitReset)
    : UI_base("frame_login_wait", BIG_TYPE::POP), form_(Value::object({{"key", std::move(waitKey)}})),
      onWaitSuccess_(std::move(onWaitSuccess)), onWaitReset_(std::move(onWaitReset)) {}

void FRAME_login_wait::initUI() {
    blockTouches("mask");
    blockTouches("bg");
    button("bt_reset", [this] { reset(); });
    addEnterFrame(kTask, [this] {
        showTime();
        pollIfDue();
    });
}

void FRAME_login_wait::setWaitTime(double milliseconds) {
    // Rounds up to whole seconds, so 1500 ms counts as 2. The next poll comes at the end of the
    // estimate or after 5 seconds, whichever is sooner: after 2 here, after 5 for 90000 ms.
    const double seconds = std::ceil(milliseconds / kMilliseconds);
    finishTime_ = Time::now() + seconds;
    nextPollTime_ = Time::now() + std::min(seconds, kPollSeconds);
}

void FRAME_login_wait::showTime() {
    const double left = std::max(0.0, finishTime_ - Time::now());
    const std::string text = left > Time::SECONDS_PER_HOUR ? getSrcText("超过一小时") : Time::showSec(left);
    // Runs each frame, so the label is rebuilt only when its text has changed.
    if (std::exchange(shownText_, text) == text) return;
    replaceLabelOnFlag("flag_time", {text}, {.size = 28, .color = Style::font3});
}

void FRAME_login_wait::pollIfDue() {
    if (Time::now() <= nextPollTime_) return;
    // Moves the deadline on before sending, or the next frame would send again while the reply is
    // awaited.
    nextPollTime_ += kLostReplySeconds;
    Http::request(InfoUser::centerUrl("auth_queue"), form_,
                  safeFunc([this](const Value& reply) { onQueueReply(reply); }));
}

void FRAME_login_wait::onQueueReply(const Value& reply) {
    // With a slow reply two requests can be under way, and after an error the second must not open
    // another prompt.
    if (!hasEnterFrame(kTask)) return;
    if (reply.has("err")) {
        removeEnterFrame(kTask);
        POP_confirm::open(getSrcText("排队意外退出或超时"),
                          {.confirmFunc = safeFunc([this] { reset(); }), .confirmDesc = getSrcText("重新登录")});
    } else if (reply.has("wait_time")) {
        setWaitTime(reply["wait_time"].number());
    } else {
        // A reply with neither `err` nor `wait_time` counts as admission.
        removeFromParent();
        onWaitSuccess_(reply);
    }
}

void FRAME_login_wait::reset() {
    removeFromParent();
    // The same callback serves success and failure, so the player gets out of the queue either
    // way.
    Http::request(InfoUser::centerUrl("auth_queue_quit"), form_, onWaitReset_, {.onFailure = onWaitReset_});
}
