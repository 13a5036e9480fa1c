/*
 * Runs the shared part of a customer service form: the text box, its counter and the confirm
 * button. Typing refreshes the counter, and a tap on confirm reaches the derived form's confirm()
 * unless locked_ is set. That method can ask withinLimit() before it sends.
 */
#include "view/service/service_form.h"

#include "engine/edit_box.h"
#include "runtime/csv_parser.h"
#include "runtime/localization.h"
#include "runtime/string_util.h"
#include "ui/alert.h"
#include "ui/style.h"

ServiceForm::ServiceForm(std::string layout, std::string limitKey, std::optional<BIG_TYPE> kind)
    : UI_base(std::move(layout), kind), limitKey_(std::move(limitKey)) {}

std::string ServiceForm::typed() const {
    return getEditBoxByTag("eb_text")->getText();
}

std::string ServiceForm::trimmed() const {
    return StringUtil::trim(typed());
}

void ServiceForm::initUI() {
    blockTouches("bg");
    closeButton();
    // Read before the first refreshCounter(), which shows it and compares with it.
    limit_ = CsvParser::getConfig(limitKey_).integer();
    const auto box = createEditBoxOnComponent("eb_text");
    box->setInputMode(engine::EditBox::InputMode::Any);
    box->setHandler([this](engine::EditEvent event, engine::EditBox&) {
        if (event == engine::EditEvent::Changed) refreshCounter();
    });
    refreshCounter();
    button("bt_confirm", [this] {
        if (!locked_) confirm();
    });
}

bool ServiceForm::withinLimit() const {
    // With a limit of 3, " abc " passes here as 3 characters, while the counter shows 5.
    if (StringUtil::utf8len(trimmed()) <= limit_) return true;
    Alert::open(getSrcText("字数超出限制"));
    return false;
}

void ServiceForm::refreshCounter() {
    // As typed, blanks included; the check counts the trimmed text.
    const int length = StringUtil::utf8len(typed());
    const LabelStyle style = length > limit_ ? LabelStyle{.color = Style::colorDisabled} : LabelStyle{};
    replaceLabelOnFlag("flag_count", {length, limit_}, style);
}
