/*
 * Shows a question on the notice layer and sends both buttons, and the back key where it is wired,
 * through `answer`.
 */
#include "ui/pop_notice.h"

#include "base/callback.h"
#include "base/ref.h"
#include "runtime/app.h"
#include "ui/layer_config.h"
#include "ui/question.h"

Ref<POP_notice> POP_notice::open(const std::string& msg, Answers answers) {
    const auto pop = make<POP_notice>(msg, std::move(answers));
    LayerConfig::addToScene(pop, LayerConfig::notice);
    return pop;
}

POP_notice::POP_notice(std::string msg, Answers answers)
    : UI_base("pop_notice", BIG_TYPE::POP), msg_(std::move(msg)), answers_(std::move(answers)) {}

void POP_notice::initUI() {
    blockTouches("mask");
    Question::showMessage(*this, msg_);
    Question::wireStyledButtons(*this, answers_, [this](const Callback<void()>& action) { answer(action); });
    if (!answers_.cancelDesc) MyApp::setKeyBackCallback([this] { answer(answers_.cancelFunc); });
}

void POP_notice::onExit() {
    MyApp::clearKeyBackCallback();
}

// Removal comes first because `onExit` clears the back key: a notice opened by `action` then keeps
// the handler that it sets.
void POP_notice::answer(const Callback<void()>& action) {
    removeFromParent();
    action();
}
