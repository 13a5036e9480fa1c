/*
 * Builds a box from a layout, puts it in the scene and runs the chosen answer once the box is
 * gone. `showing` lets one box through at a time: `show` sets it and `Box::onExit` clears it. An
 * error asked for over another kind of box is kept in `waitingError`, which `onExit` schedules.
 */
#include "ui/notice.h"

#include "base/callback.h"
#include "base/ref.h"
#include "engine/scheduler.h"
#include "runtime/app.h"
#include "ui/layer_config.h"
#include "ui/question.h"
#include "ui/ui_base.h"

namespace Notice {
namespace {

constexpr const char* kErrorLayout = "com_err";

/// The layout of the notice that is showing.
std::optional<std::string> showing;
/// Shows the error that came during a question.
Callback<void()> waitingError;

class Box : public UI_base {
public:
    Box(const std::string& layout, std::string msg, Answers answers)
        : UI_base(layout), msg_(std::move(msg)), answers_(std::move(answers)) {}

private:
    void initUI() override {
        blockTouches("mask");
        createLabelOnFlag("flag_msg", msg_, {.valign = Style::vcenter, .wrap = true});
        Question::wireButton(*this, "confirm_pb", answers_.confirmDesc, leaveWith(answers_.confirmFunc));
        if (!hasComponent("cancel_pb")) return;
        Question::wireButton(*this, "cancel_pb", answers_.cancelDesc, leaveWith(answers_.cancelFunc));
        // The back key cancels only when the layout has a cancel button and the caller gave it no
        // label of its own.
        if (!answers_.cancelDesc) MyApp::setKeyBackCallback(leaveWith(answers_.cancelFunc));
    }

    Callback<void()> leaveWith(Callback<void()> answer) {
        return [this, answer] {
            // Removal comes first: `onExit` clears `showing`, so the answer can open another
            // notice.
            removeFromParent();
            answer();
        };
    }

    void onExit() override {
        showing.reset();
        MyApp::clearKeyBackCallback();
        // In the next frame, since the scene may be on its way out too.
        if (waitingError) engine::Scheduler::after(0, std::exchange(waitingError, {}));
    }

    std::string msg_;
    Answers answers_;
};

void show(const std::string& layout, int depth, const std::string& msg, Answers answers) {
    if (showing) return;
    LayerConfig::addToScene(make<Box>(layout, msg, std::move(answers)), depth);
    showing = layout;
}

}

void open(const std::string& msg, Answers answers) {
    show("com_notice", LayerConfig::notice, msg, std::move(answers));
}

void err(const std::string& msg, Callback<void()> confirmFunc) {
    // Only the first error waits, and one asked for while an error shows is dropped. `onExit`
    // empties the slot, so a retry that meets yet another notice can wait again.
    if (showing && showing != kErrorLayout && !waitingError) waitingError = [=] { err(msg, confirmFunc); };
    show(kErrorLayout, LayerConfig::notice_exit, msg, {.confirmFunc = confirmFunc});
}

void exit() {
    show("com_exit", LayerConfig::notice_exit, "", {.confirmFunc = MyApp::exit});
}

}
