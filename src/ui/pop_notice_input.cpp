/*
 * Asks for a line of text, checks it, and hands it to the caller. When the answer has a cost, a
 * second question is put between the check and the callback, and the input box stays on the scene
 * beneath it until that question is confirmed.
 */
#include "ui/pop_notice_input.h"

#include "base/callback.h"
#include "base/ref.h"
#include "engine/edit_box.h"
#include "runtime/app.h"
#include "runtime/ports/screens.h"
#include "ui/layer_config.h"
#include "ui/pop_notice.h"
#include "ui/question.h"

namespace {

Ref<POP_notice_input> addToScene(const Ref<POP_notice_input>& pop) {
    LayerConfig::addToScene(pop, LayerConfig::notice);
    return pop;
}

}

Ref<POP_notice_input> POP_notice_input::open(const std::string& msg, Options options) {
    return addToScene(make<POP_notice_input>(msg, std::move(options), std::nullopt));
}

Ref<POP_notice_input> POP_notice_input::openCost(Cost cost, const std::string& msg, Options options) {
    return addToScene(make<POP_notice_input>(msg, std::move(options), std::move(cost)));
}

// The base is initialised before the members, so the layout is chosen while `cost` has not yet
// been moved from.
POP_notice_input::POP_notice_input(std::string msg, Options options, std::optional<Cost> cost)
    : UI_base(cost ? "pop_notice_input_cost" : "pop_notice_input", BIG_TYPE::POP), msg_(std::move(msg)),
      options_(std::move(options)), cost_(std::move(cost)) {}

void POP_notice_input::initUI() {
    blockTouches("mask");
    createLabelOnFlag("flag_msg", msg_);
    createLabelOnFlag("flag_hint", options_.hintStr);
    createEditBoxOnComponent("eb_input")->setText(options_.defaultValue);
    if (cost_) ports::placeCostList(*this, "flag_cost", {cost_->costItem}, {.detailDisabled = true});

    Question::wireButton(*this, "confirm_pb", options_.confirmDesc, [this] { confirm(); });
    Question::wireButton(*this, "cancel_pb", options_.cancelDesc, [this] {
        options_.cancelFunc();
        removeFromParent();
    });
    if (options_.cancelDesc) return;
    MyApp::setKeyBackCallback([this] {
        removeFromParent();
        options_.cancelFunc();
    });
}

void POP_notice_input::onExit() {
    MyApp::clearKeyBackCallback();
}

void POP_notice_input::confirm() {
    const std::string text = getEditBoxByTag("eb_input")->getText();
    // The check comes before the cost question, so a refused text never leads to a request to pay.
    if (options_.inputCheck && !options_.inputCheck(text)) return;
    // The text is captured as it stood at the tap, and both ways below accept that same copy.
    // Declining the cost does not run this, so the input box remains.
    const auto accept = safeFunc([this, text] {
        options_.confirmFunc(text);
        removeFromParent();
    });
    if (cost_) {
        POP_notice::open(cost_->costStr, {.confirmFunc = accept});
    } else {
        accept();
    }
}
