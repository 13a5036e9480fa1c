/*
 * Runs the strip in its two modes, chat and the bard's stories, with refresh choosing between
 * them. In the camp a frame countdown leads to a story, either picked locally or asked of the
 * server; both go through playStory, after which updateLines puts up one line at a time and
 * closeStory fades the last. Each story told sets the next wait through startNextWait. The
 * position code shares flag_bard with both modes: fitToView changes its place and width, and the
 * bars of both are laid out by it.
 */
#include "view/hud/frame_main_bard.h"

#include "engine/action.h"
#include "model/chat/online_chat.h"
#include "model/dungeon/dungeon_where.h"
#include "model/guide/info_guide.h"
#include "model/story/lines_manager.h"
#include "net/connection.h"
#include "runtime/csv_parser.h"
#include "runtime/localization.h"
#include "runtime/misc_config.h"
#include "runtime/random.h"
#include "runtime/sheet_util.h"
#include "runtime/time.h"
#include "ui/alert.h"
#include "ui/ui_manager.h"
#include "view/hud/links/bard_strip_links.h"
#include "world/unit/npc.h"
#include "world/unit/player.h"

namespace action = engine::action;
using engine::Ease;

namespace {

constexpr double kHalfWidth = 210;
/// The least room between the view's left edge and a strip shortened to fit beside the row of buttons.
constexpr double kEdgeMargin = 6;
constexpr double kRemoveDelay = 0.1;
constexpr double kModeFadeSeconds = 0.2;
constexpr double kStoryFadeSeconds = 0.5;

constexpr double kLineRise = 35;
constexpr double kLineMoveSeconds = 0.3;
constexpr double kLineSeconds = 3;
constexpr double kCloseDelay = 2;
constexpr double kLineSpacing = 15;
constexpr double kNewBarScale = 0.8;
constexpr int kBarDepth = 100;
constexpr double kAlphabetLetterSeconds = 0.015;

// Counted in frames, since updateWait takes one off per call: 300 to 600 is 5 to 10 seconds at 60
// frames a second.
constexpr Unseeded::Range kFirstWait{300, 600};
constexpr Unseeded::Range kWait{3600, 5400};
constexpr Unseeded::Range kSwitchPower{30, 70};
constexpr Unseeded::Range kSeed{1, 65535};
constexpr int kServerThreshold = 60;
constexpr int kLocalThreshold = 40;
constexpr const char* kFirstKind = "1:50;2:50000";
/// The column "type" of "lines_bard".
constexpr int kLocalStory = 0;

std::string pickLocalStory() {
    // A new seed is drawn per call. If no row comes back the text is empty, and the callers then
    // tell nothing.
    const Row row = LinesManager::getBard(kLocalStory, kSeed.draw());
    return row ? row.text("text_2") : "";
}

Ref<Npc> bard() {
    return Npc::getInstance(MiscConfig::bard_npc);
}

}

FRAME_main_bard::FRAME_main_bard(Callback<void(bool)> onPopChat)
    : UI_base("frame_main_bard", BIG_TYPE::BOTTOM), onPopChat_(std::move(onPopChat)) {}

void FRAME_main_bard::initUI() {
    const auto background = tapArea("bg", [this] { popDetail(); });
    background->setOpacity(0);
    background->setVisible(false);
    if (InfoDungeon::isCamp()) startScheduler();
}

void FRAME_main_bard::refresh() {
    const bool isChat = OnlineChat::isOnlineChat();
    show("chat_icon", isChat);
    fadeBackground(isChat, kModeFadeSeconds);
    if (!isChat) return removeChatBar();
    removeEnterFrame("wait");
    stopStory();
    const std::vector<Ref<const OnlineChat::Message>> history = OnlineChat::getStack();
    // A message bar already up is left alone; just a prompt or an empty strip is replaced by the
    // newest message.
    if (!history.empty() && (!chatBar_ || isPrompt_)) return showMessage(*history.back());
    if (history.empty() && !chatBar_) showPrompt();
}

void FRAME_main_bard::subscribe() {
    notify::safeRegister(this, OnlineChat::kBardRefresh, [this] { refresh(); });
    notify::safeRegister(this, OnlineChat::kChatAdd, [this](const OnlineChat::Added& added) {
        if (added.isNew && !added.messages.empty() && OnlineChat::isOnlineChat()) showMessage(*added.messages.front());
    });
}

void FRAME_main_bard::fadeBackground(bool shown, double seconds) {
    const auto background = component("bg");
    // A fade-out still running ends in a hide, which would otherwise take away a background that
    // has just been shown again.
    background->stopAllActions();
    if (shown) background->setVisible(true);
    background->runAction(shown ? action::fadeIn(seconds)
                                : action::sequence({action::fadeOut(seconds), action::hide()}));
}

FRAME_main_bard::Place FRAME_main_bard::getX(double bottomX) const {
    // The strip is moved to the left or not at all. With a width of 1000 and a scale of 1, a
    // bottomX of 700 gives 700 - 500 - 210 = -10, and 800 would give 90, which becomes 0.
    return {std::min(0.0, (bottomX - getBigWidth() / 2 - kHalfWidth) * getBigScale()), component("bg")->width};
}

void FRAME_main_bard::refreshPosition(std::optional<double> bottomX, double y) {
    setPosition(bottomX ? getX(*bottomX).x : 0, y);
    fitToView();
}

void FRAME_main_bard::standWhere(const FRAME_main_bard& other) {
    const Ref<engine::Node> parent = getParent();
    const Ref<engine::Node> otherParent = other.getParent();
    if (!parent || !otherParent) return refreshPosition();
    // The two may have different parents, so the position passes through screen coordinates.
    setPosition(parent->toLocal(otherParent->toScreen(other.getPosition())));
    fitToView();
}

// The strip keeps its right end by the row of buttons. A long row leaves less room at its left than the strip is long,
// and the strip is shortened from its left end, icon and line with it, so that it starts inside the view.
void FRAME_main_bard::fitToView() {
    const auto background = component("bg");
    const auto icon = component("chat_icon");
    UIFlag& line = flag("flag_bard");
    // Measured once, before the first shortening. Each later fit starts from these values, so
    // shortenings do not add up.
    if (!whole_) whole_ = Whole{background->x, background->width, icon->x, line.x, line.width};
    const double lineWidth = line.width;
    // Moves the left edges by the same amount as it takes off the widths, which is what holds the
    // right end still.
    const auto shorten = [&](double by) {
        background->setSize(whole_->width - by, {}, true);
        background->setPos(whole_->x + by, {});
        icon->setPos(whole_->iconX + by, {});
        line.x = whole_->lineX + by;
        line.width = whole_->lineWidth - by;
    };
    // The whole strip is restored first, so the box below is measured on it and a strip shortened
    // earlier can grow again.
    shorten(0);
    const engine::Rect box = background->getScreenBox();
    const double past = kEdgeMargin - box.x;
    // `past` is in screen units and is converted to the strip's own: 20 past the margin, with a
    // width of 400 drawn 200 wide, takes off 40. The cap keeps the line's width from going below
    // 0.
    if (past > 0 && box.width > 0) shorten(std::min(past * background->width / box.width, whole_->lineWidth));
    // The bar was laid out for the old width. It must be removed first, because refresh keeps a
    // message bar that is still there.
    if (line.width != lineWidth && chatBar_) {
        removeChatBar();
        refresh();
    }
}

void FRAME_main_bard::delayRemove() {
    runAfter(kRemoveDelay, [this] { removeFromParent(); });
}

void FRAME_main_bard::popDetail(bool storyOnly) {
    if (storyOnly || !OnlineChat::isOnlineChat()) {
        if (!Player::current) return;
        // The picked story is remembered, so further taps open the same one.
        if (storyText_.empty()) storyText_ = pickLocalStory();
        if (!storyText_.empty()) BardStripLinks::openBardDetail(storyText_, storyRecord_);
        return;
    }
    if (!InfoGuide::isFin()) return Alert::open(getSrcText("引导期间该功能无法使用"));
    onPopChat_(true);
    // The callback holds a copy of onPopChat_ and not `this`, so it still works if the strip is
    // gone when the chat closes.
    BardStripLinks::openChat([onPopChat = onPopChat_] { onPopChat(false); });
}

void FRAME_main_bard::startScheduler() {
    // The number is cast unchecked, so it has to be one of the enum's values, 1 or 2.
    nextKind_ = StoryKind(SheetUtil::getInteger(kFirstKind));
    wait_ = kFirstWait.draw();
    addEnterFrame("wait", [this] { updateWait(); });
    notify::safeRegister(this, InfoBard::kListen,
                         [this](const InfoBard::StoryRef& story) { story ? onServerStory(story) : playLocalStory(); });
}

void FRAME_main_bard::updateWait() {
    // The countdown stands still while offline or while a request is pending.
    if (Connection::getStat() != "connected" || requestLocked_) return;
    if (wait_ > 0) {
        --wait_;
        return;
    }
    // A local story has no record; a kept one would open the detail screen with the previous
    // story's.
    storyRecord_.reset();
    if (nextKind_ == StoryKind::LOCAL) return playLocalStory();
    requestLocked_ = true;
    // Success merely unlocks: the story itself is taken by the kListen handler, which sets the
    // next wait. On failure no story comes, so the wait is set here.
    InfoBard::listen(safeFunc([this](const InfoBard::StoryRef&) { requestLocked_ = false; }), safeFunc([this] {
                         requestLocked_ = false;
                         startNextWait();
                     }));
}

// Each call adds 30 to 70, and the kind changes once the sum passes its threshold. LOCAL lasts two
// calls at most, as 30 + 30 is over 40; SERVER can last three, as 60 is not over 60. The sum then
// starts from 0.
void FRAME_main_bard::startNextWait() {
    wait_ = kWait.draw();
    switchPower_ += kSwitchPower.draw();
    const bool isServer = nextKind_ == StoryKind::SERVER;
    if (switchPower_ <= (isServer ? kServerThreshold : kLocalThreshold)) return;
    nextKind_ = isServer ? StoryKind::LOCAL : StoryKind::SERVER;
    switchPower_ = 0;
}

void FRAME_main_bard::onServerStory(const InfoBard::StoryRef& story) {
    if (const std::optional<std::string> text = InfoBard::parseLong(*story)) {
        storyRecord_ = story;
        playStory(*text);
    }
    // Reached for a text that cannot be parsed too, so the schedule goes on.
    startNextWait();
}

void FRAME_main_bard::playLocalStory() {
    if (const std::string text = pickLocalStory(); !text.empty()) playStory(text);
    startNextWait();
}

void FRAME_main_bard::playLines(int rowID) {
    playStory(CsvParser::getCsvData("lines_bard", rowID).text("text_2"));
    startNextWait();
}

void FRAME_main_bard::playStory(const std::string& text) {
    // Clears the bars and the pending close of the story before, which would otherwise fade this
    // one.
    stopStory();
    storyText_ = text;
    lines_ = StringUtil::split(StringUtil::expandLineBreaks(text), "\n");
    linesShown_ = 0;
    lineDeadline_.reset();
    if (!OnlineChat::isOnlineChat()) fadeBackground(true, kStoryFadeSeconds);
    addEnterFrame("lines", [this] { updateLines(); });
    if (bard()) bard()->setAction("talk");
}

void FRAME_main_bard::stopStory() {
    removeEnterFrame("lines");
    stopAction(closing_);
    for (const auto& bar : std::exchange(lineBars_, {})) bar->removeFromParent();
}

void FRAME_main_bard::updateLines() {
    // With no deadline, as at the start of a story, the line is put up at once.
    if (lineDeadline_ && Time::time() <= *lineDeadline_) return;
    // Reached when the last line has had its 3 seconds. Three lines come at about 0, 3 and 6
    // seconds, and the close follows at about 11.
    if (linesShown_ == lines_.size()) {
        removeEnterFrame("lines");
        closing_ = runAfter(kCloseDelay, [this] { closeStory(); });
        return;
    }
    const std::string& line = lines_[linesShown_++];
    if (bard()) bard()->say(line);
    if (!OnlineChat::isOnlineChat()) addLineBar(line);
    lineDeadline_ = Time::time() + kLineSeconds;
}

void FRAME_main_bard::addLineBar(const std::string& line) {
    const engine::Vec2 place = flag("flag_bard").center();
    if (!lineBars_.empty()) {
        const engine::Action rise = action::moveTo(kLineMoveSeconds, place + engine::Vec2{0, kLineRise}, Ease::OutSine);
        // Just the newest bar has to give way, as older ones are hidden already. They stay in
        // lineBars_ until stopStory removes them.
        lineBars_.back()->runAction(
            action::sequence({action::together({rise, action::scaleTo(kLineMoveSeconds, 0, Ease::InSine),
                                                action::fadeOut(kLineMoveSeconds)}),
                              action::hide()}));
    }

    const auto bar = lineBars_.emplace_back(UIManager::getUI("com_bard_bar"));
    const RichText text = bar->createUbbOnFlag(
        "flag_text", line, {.align = Style::left_in_center, .valign = Style::vtop, .yspace = kLineSpacing});
    animateUbb(text, Localization::isAlphabet() ? Typewriter{.defaultInterval = kAlphabetLetterSeconds} : Typewriter{});
    const auto background = bar->component("bg");
    // Gives the right side the margin of the left: a text 200 wide that starts 15 in makes a
    // background of 230.
    background->setSize(text.width + 2 * (bar->flag("flag_text").x - background->x), {}, true);

    bar->setAnchor({0.5, 0.5});
    // Starts 17.5 below its place and moves up into it as the old bar rises away.
    bar->setPosition(place.x, place.y - kLineRise / 2);
    bar->setOpacity(0);
    bar->setScale(kNewBarScale);
    addChild(bar, kBarDepth);
    bar->runAction(action::together({action::moveTo(kLineMoveSeconds, place, Ease::InSine),
                                     action::scaleTo(kLineMoveSeconds, 1, Ease::OutSine),
                                     action::fadeIn(kLineMoveSeconds, Ease::OutSine)}));
}

void FRAME_main_bard::closeStory() {
    if (bard()) {
        bard()->setAction("idle");
        bard()->removeSay();
    }
    // In chat mode the background belongs to the chat bar and has to stay.
    if (!OnlineChat::isOnlineChat()) fadeBackground(false, kLineMoveSeconds);
    for (const auto& bar : lineBars_)
        bar->runAction(action::sequence({action::fadeOut(kLineMoveSeconds), action::hide()}));
}
