/*
 * Opens message boxes in two forms: one that stretches its background to fit the text, and one
 * that keeps its size and scrolls. Both fill in the text before the box goes onto the pop-up
 * stack.
 */
#include "ui/pop_msg.h"

#include "runtime/localization.h"
#include "ui/pop_manager.h"
#include "ui/question.h"
#include "ui/text_area.h"

namespace {

constexpr double kScrollMargin = 5;

}

Ref<POP_msg> POP_msg::open(const std::string& msg, const LabelStyle& style, bool isBig) {
    const auto pop = make<POP_msg>(isBig ? "pop_msg_big" : "pop_msg");
    pop->showText(msg, style);
    PopManager::open(pop);
    return pop;
}

Ref<POP_msg> POP_msg::openTextArea(const std::string& msg, const LabelStyle& style) {
    const auto pop = make<POP_msg>("pop_msg_textarea");
    pop->showTextArea(msg, style);
    PopManager::open(pop);
    return pop;
}

void POP_msg::initUI() {
    blockTouches("bg");
}

void POP_msg::showText(const std::string& msg, const LabelStyle& style) {
    const LabelStyle byLanguage{.align = Localization::isAlphabet() ? Style::left : Style::center};
    // The caller's style overrides the alignment chosen by language. Text 180 high on a flag of
    // 120 has an excess of 60, so the background's y drops by 30 and its height grows by 60. Text
    // that fits leaves the layout's box as it is.
    const double excess = Question::showMessage(*this, msg, byLanguage.with(style)) - flag("flag_msg").height;
    if (excess <= 0) return;
    const auto box = component("bg");
    box->setPos({}, box->y - excess / 2);
    box->setSize({}, box->height + excess);
}

void POP_msg::showTextArea(const std::string& msg, const LabelStyle& style) {
    const auto area = createTextAreaOnFlag("flag_msg");
    area->setSpace(kScrollMargin, kScrollMargin);
    area->setHolders({component("holder")}, false, kScrollMargin);
    area->setText(msg, LabelStyle{.align = Style::left, .wrap = true}.with(style));
}
