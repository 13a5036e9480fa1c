/*
 * Shows dialogs one at a time, in the order in which they were asked for. `open` queues a request
 * and `nextQueue` makes a box for it; `showRow` cuts the text into lines of a speaker and clauses,
 * and `next` walks through these, which may be pages, questions or jumps to another row. Taps and
 * answers move it on. At the end `finish` calls `onComplete` and lets the next request in, or
 * releases the locks if there is none.
 */
#include "world/story/pop_dialog.h"

#include "engine/action.h"
#include "runtime/csv_parser.h"
#include "runtime/localization.h"
#include "ui/layer_config.h"
#include "ui/pop_manager.h"
#include "ui/ui_manager.h"
#include "world/story/speaker.h"
#include "world/story/story_text.h"

#include <deque>

namespace action = engine::action;

namespace {

constexpr const char* kDialogLockTag = "POP_dialog";
constexpr double kTestScale = 0.5;
constexpr double kTallestPage = 100;
constexpr double kFadeSeconds = 0.2;
constexpr double kHeadFadeSeconds = 0.1;
constexpr double kLetterSeconds = 0.025;
constexpr double kAnswerSpacing = 80;
constexpr double kNamePadding = 20;
constexpr int kHeadDepth = 100;
constexpr int kAnswerDepth = 100;
constexpr int kNamePlateDepth = 200;

struct Request {
    std::string id;
    Callback<void()> onComplete;
    std::optional<POP_dialog::Test> test;
};

std::deque<Request> queue;
Weak<POP_dialog> current;

void releaseLocks() {
    PopManager::releaseLocksIfClear();
    // One lock serves all dialogs, so it has to stay while a box is open.
    if (!POP_dialog::isOpening()) LayerConfig::setPopLocked(kDialogLockTag, false);
}

}

void POP_dialog::open(const TextId& id, Callback<void()> onComplete, std::optional<Test> test) {
    LayerConfig::setPopLocked(kDialogLockTag, true);
    // The id is copied into a string of its own, because the request may wait longer than the
    // caller's text lives.
    queue.push_back({std::string(id.text()), std::move(onComplete), std::move(test)});
    nextQueue();
}

// Does nothing while a box is open. The result tells `removeCurrent` whether a new box still needs
// the locks.
bool POP_dialog::nextQueue() {
    if (isOpening() || queue.empty()) return false;
    const Request request = std::move(queue.front());
    queue.pop_front();
    const auto box = make<POP_dialog>(request.onComplete, request.test);
    // Has to come before `showRow`: a dialog without a usable line finishes inside that call, and
    // `finish` compares itself with `current`.
    current = box;
    LayerConfig::addToScene(box, LayerConfig::dialog);
    box->showRow(request.id);
    return true;
}

void POP_dialog::removeCurrent() {
    // Emptied first, or `nextQueue` would take the old box for an open one.
    current = {};
    if (!nextQueue()) releaseLocks();
}

// Drops the box without its callback. Unlike `removeCurrent`, it does not bring up the next
// request, which stays in the queue.
void POP_dialog::close() {
    if (const auto box = getInstance()) box->removeFromParent();
    current = {};
    releaseLocks();
}

void POP_dialog::clear() {
    queue.clear();
    current = {};
}

bool POP_dialog::isOpening() {
    return getInstance() != nullptr;
}

Ref<POP_dialog> POP_dialog::getInstance() {
    return current.lock();
}

POP_dialog::POP_dialog(Callback<void()> onComplete, std::optional<Test> test)
    : UI_base("pop_dialog", BIG_TYPE::POP), onComplete_(std::move(onComplete)), test_(std::move(test)) {}

void POP_dialog::initUI() {
    coverScreen();
    component("arrow")->setOpacity(0);
    if (test_) setScale(kTestScale);
}

void POP_dialog::showRow(const std::string& dialogID) {
    const Row row = CsvParser::getCsvData("dialog", dialogID);
    component("mask")->setOpacity(row ? std::floor(row.number("bg_alpha") * 255) : 0);

    dialogs_.clear();
    // A test's own text goes before that of the row. With neither, no line is read and `next`
    // finishes the box at once.
    const std::string text = test_ && test_->testText ? *test_->testText : row ? row.text("text") : "";
    for (const std::string& line : StringUtil::split(text, "\n")) {
        const auto fields = StringUtil::split(StoryText::expand(line), "#");
        // A line reads "speaker#clauses". One without "#", or whose speaker is missing, is left
        // out, and the others are still shown.
        if (fields.size() < 2 || Speaker(fields[0]).isMissing()) continue;
        if (auto clauses = Ubb::parseClause(fields[1]); !clauses.empty()) dialogs_.push_back({fields[0], clauses});
    }
    // Answers and jumps come through here too, so the place in the old row must not carry over.
    dialogIndex_ = 0;
    stackIndex_ = 0;
    next();
}

void POP_dialog::next() {
    // A question waits for its answer.
    if (!answerUiArr_.empty()) return;
    if (dialogIndex_ >= dialogs_.size()) return finish();
    const Line& line = dialogs_[dialogIndex_];
    // All clauses of a line have one speaker, so head and name are set with the first.
    if (stackIndex_ == 0) {
        setHead(line.person);
        setName(line.person);
    }
    // This is a copy because `showRow` clears `dialogs_` and then still needs the id of the jump.
    const Ubb::Clause clause = line.clauses[stackIndex_];
    if (const auto* question = std::get_if<Ubb::Question>(&clause)) return showAnswers(*question);
    if (const auto* jump = std::get_if<Ubb::Jump>(&clause)) return showRow(jump->dialog);
    showPage(std::get<std::string>(clause));
}

void POP_dialog::finish() {
    // The callback may drop the box, which is still used below.
    const auto self = refOf(this);
    if (test_) test_->onTestError(*this, "over");
    protect(std::exchange(onComplete_, {}));
    removeFromParent();
    // The callback may have closed this box and opened another.
    if (getInstance() == self) removeCurrent();
}

void POP_dialog::showPage(const std::string& page) {
    // Moves on before the page is shown, so that `nextIsQa` sees what follows. In a line of two
    // clauses the index goes from 0 to 1, then back to 0 on the next line.
    if (++stackIndex_ == dialogs_[dialogIndex_].clauses.size()) {
        ++dialogIndex_;
        stackIndex_ = 0;
    }
    setText(page);
    // A page of exactly 100 still reports "next"; only a taller one reports "tooHeight".
    if (test_) test_->onTestError(*this, testTotalHeight > kTallestPage ? "tooHeight" : "next");
}

void POP_dialog::setText(const std::string& page) {
    const RichText text = createUbbOnFlag("flag_text", page, {.wrap = true}, Localization::isAlphabet());
    testTotalHeight = text.height;
    // While the page is still appearing, a tap completes it; the tap after that goes on.
    component("mask")->addTap([this, text] {
        if (!answerUiArr_.empty()) return;
        if (typing_ != 0) {
            StoryText::showWhole(text);
            return onPageFinished();
        }
        hideArrow();
        // Removed before `next`, which sets a new tap if another page follows.
        component("mask")->removeTap();
        next();
    });
    // A test gets the page whole, without waiting for it to appear.
    if (test_) return onPageFinished();

    double seconds = kFadeSeconds;
    if (Localization::isAlphabet()) {
        StoryText::fadeIn(text, seconds);
    } else {
        seconds = animateUbb(text, {.defaultInterval = kLetterSeconds, .defaultLineInterval = 0});
    }
    typing_ = runAfter(seconds, [this] { onPageFinished(); });
}

// With `typing_` at 0 the next tap leaves the page. A question that follows opens by itself, so
// its answers stand beside the words that ask it.
void POP_dialog::onPageFinished() {
    stopAction(std::exchange(typing_, 0));
    showArrow();
    if (nextIsQa()) next();
}

bool POP_dialog::nextIsQa() const {
    // The index already points past the page on show, and after the last page it is past the end,
    // so the range is checked first.
    return dialogIndex_ < dialogs_.size() &&
           std::holds_alternative<Ubb::Question>(dialogs_[dialogIndex_].clauses[stackIndex_]);
}

void POP_dialog::showArrow() {
    const auto arrow = component("arrow");
    arrow->stopAllActions();
    Style::makePuyo(arrow);
    arrow->runAction(action::fadeIn(kFadeSeconds));
}

void POP_dialog::hideArrow() {
    component("arrow")->stopAllActions();
    component("arrow")->setOpacity(0);
}

void POP_dialog::showAnswers(const Ubb::Question& question) {
    closeAnswers();
    for (std::size_t i = 0; i < question.answers.size(); ++i) {
        const auto answer = UIManager::getUI("pop_dialog_answer");
        // Each answer stands 80 further from the flag's origin than the one before: 0, 80, 160.
        answer->setPosition(flag("flag_answers").origin() + engine::Vec2(0, kAnswerSpacing * static_cast<double>(i)));
        answer->createLabelOnFlag("flag_text", question.answers[i], {.noLocal = true});
        // There may be fewer targets than answers, hence the check. The target is copied into the
        // button, as the question is gone by the time of the tap.
        answer->button("bg", [this, target = i < question.stack.size() ? question.stack[i] : ""] {
            closeAnswers();
            hideArrow();
            showRow(target);
        });
        addChild(answer, kAnswerDepth);
        answerUiArr_.push_back(answer);
    }
    expose("answer", answerUiArr_);
}

void POP_dialog::closeAnswers() {
    // The list is empty before the answers are removed, which tells `next` that no question is
    // open.
    for (const auto& answer : std::exchange(answerUiArr_, {})) answer->removeFromParent();
}

void POP_dialog::setName(const std::string& person) {
    const std::string name = Speaker(person).getPersonName();
    show("name_bg", !name.empty());
    if (name.empty()) return removeLabelOnFlag("flag_name");
    const auto label = createLabelOnFlag("flag_name", name, {.noLocal = true});
    const auto plate = component("name_bg");
    plate->setDepth(kNamePlateDepth);
    // The size comes first because the position uses the new width. A name 100 wide at x 300 gets
    // a plate 120 wide at 300 - 60 = 240.
    plate->setSize(label->width + kNamePadding, {});
    plate->setPos(label->x - plate->width / 2, {});
}

void POP_dialog::setHead(const std::string& person) {
    // A speaker who goes on talking keeps the portrait without a new fade, and a line with no
    // speaker leaves the last one standing.
    if (person.empty() || person == personHead_) return;
    personHead_ = person;
    if (const auto old = getComponentByTag("flag_head")) {
        old->stopAllActions();
        old->runAction(
            action::sequence({action::fadeOut(kHeadFadeSeconds, engine::Ease::OutSine), action::removeSelf()}));
        // The place is freed at once, so the old portrait can fade out while the new one fades in.
        setComponentToTag("flag_head", {});
    }
    const auto portrait = placePortrait(Speaker(person));
    if (!portrait) return;
    portrait->setCascadeOpacity(true);
    portrait->setOpacity(0);
    portrait->runAction(action::fadeIn(kHeadFadeSeconds, engine::Ease::OutSine));
}

// A picture is preferred to a mugshot. The result is null if the speaker has neither, and the
// place then stays empty.
Ref<engine::Node> POP_dialog::placePortrait(const Speaker& speaker) {
    if (const std::string picture = speaker.headPicture(); !picture.empty()) {
        return createIconOnFlag("flag_head", picture,
                                {.fit = SCALE_TYPE::LARGE, .depth = kHeadDepth, .align = ALIGN_TYPE::BOTTOM});
    }
    // A mugshot is drawn at the size of its place, so it needs no fitting.
    const auto mugshot = speaker.mugshot(flag("flag_head").size());
    if (!mugshot) return nullptr;
    mugshot->setPosition(flag("flag_head").center());
    mugshot->setColor(Style::white);
    addChild(mugshot, kHeadDepth);
    // Entered under the flag's name, so that the next `setHead` finds it and fades it out.
    setComponentToTag("flag_head", mugshot);
    return mugshot;
}
