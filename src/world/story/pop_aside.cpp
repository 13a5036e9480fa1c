/*
 * Shows a narration page by page. `open` and `openText` choose the row and `present` makes the
 * box; `showData` cuts the text into pages, and `next`, `setText`, `onTap` and `fadeOut` then take
 * turns, once round for each page. When no page is left, the box fades, calls `onComplete` and
 * removes itself. The box made last is remembered weakly, and `close` and `getInstance` work on
 * that one.
 */
#include "world/story/pop_aside.h"

#include "engine/action.h"
#include "engine/director.h"
#include "runtime/csv_parser.h"
#include "runtime/frame_looper.h"
#include "runtime/localization.h"
#include "runtime/resources.h"
#include "runtime/ta_helper.h"
#include "ui/clear_place.h"
#include "ui/layer_config.h"
#include "world/map/map.h"
#include "world/story/story_text.h"
#include "world/unit/hero.h"
#include "world/unit/team_manager.h"

#include <algorithm>

namespace action = engine::action;
using engine::Ease;

namespace {

constexpr const char* kLockTag = "POP_aside";
constexpr int kStripLayout = 2;
constexpr int kCentredLayout = 3;
constexpr int kBackgroundDepth = 100;
constexpr int kMarkerDepth = 200;
constexpr double kStripOpacity = 150;
constexpr double kMarkerDrop = 75;
constexpr double kDefaultFadeFrames = 6;
constexpr double kOpenSeconds = 0.1;
constexpr double kBackgroundSeconds = 0.5;
constexpr double kMarkerWaitSeconds = 0.5;
constexpr double kMarkerFadeSeconds = 0.3;
constexpr double kFadeOutWaitSeconds = 0.1;
/// How narrow a figure's face counts at least, and the room that the words leave above and below the faces.
constexpr double kLeastFaceWidth = 40;
constexpr double kRoomAboutFaces = 8;

/// The narrations whose pages are milestones of the tutorial.
constexpr std::pair<std::string_view, int> kMilestones[] = {{"1010", 10200}, {"2004", 10500}};

Weak<POP_aside> newest;

/// The faces of the party in sight on the current map, each as a band across the whole view at its height: words told
/// over the map move up or down off them, staying as wide and as centred as they are.
std::vector<engine::Rect> bandsOfTheFaces() {
    std::vector<engine::Rect> bands;
    const Ref<Map> map = Map::current.lock();
    if (!map) return bands;
    const double width = engine::Director::viewSize().width;
    for (const Ref<Hero>& hero : TeamManager::getTeam()) {
        // A hero who is on another map or hidden has no face there that words could cover.
        if (!hero || hero->map.lock() != map || hero->isHidden()) continue;
        if (const std::optional<engine::Rect> face = hero->faceOnScreen(kLeastFaceWidth))
            bands.push_back({0, face->y, width, face->height});
    }
    return bands;
}

/// The box on the screen that holds all of `nodes` as drawn.
std::optional<engine::Rect> boxAround(const std::vector<Ref<engine::Node>>& nodes) {
    std::optional<engine::Rect> around;
    for (const Ref<engine::Node>& node : nodes) {
        const engine::Rect drawn = node->getScreenBox();
        // A node that draws nothing, such as an empty label, would stretch the box to its own
        // corner.
        if (drawn.width <= 0 || drawn.height <= 0) continue;
        if (!around) {
            around = drawn;
            continue;
        }
        // The edges are merged, not the sizes: boxes from 10 to 50 and from 30 to 90 give x 10 and
        // width 90 - 10 = 80.
        const double left = std::min(around->x, drawn.x), bottom = std::min(around->y, drawn.y);
        around = engine::Rect{left, bottom, std::max(around->right(), drawn.right()) - left,
                              std::max(around->top(), drawn.top()) - bottom};
    }
    return around;
}

// Splits at ";" and takes one line break off each end of a page, so that pages can be written on
// lines of their own. Empty pages are dropped: "a;\nb\n;" gives "a" and "b".
std::vector<std::string> pagesOf(const std::string& text) {
    std::vector<std::string> pages;
    for (std::string_view page : StringUtil::splitViews(text, ";")) {
        if (page.starts_with('\n')) page.remove_prefix(1);
        if (page.ends_with('\n')) page.remove_suffix(1);
        if (!page.empty()) pages.emplace_back(page);
    }
    return pages;
}

}

void POP_aside::open(const TextId& id, Callback<void()> onComplete) {
    const Row row = CsvParser::getCsvData("aside", id);
    // An unknown id completes at once, before the lock is set, so it leaves none behind.
    if (!row) return onComplete();
    LayerConfig::setPopLocked(kLockTag, true);
    present(row, std::move(onComplete));
}

void POP_aside::openText(const std::string& text, const NamedCells& params, Callback<void()> onComplete) {
    // `params` comes after `text`, so a column that it names has the last word.
    present(CsvParser::getCsvData("aside", "sample").with("text", text).with(params), std::move(onComplete));
}

void POP_aside::present(const Row& data, Callback<void()> onComplete) {
    const auto box = make<POP_aside>(data, std::move(onComplete));
    newest = box;
    LayerConfig::addToScene(box, LayerConfig::aside);
    box->showData();
}

void POP_aside::close() {
    // The lock is released below even if no box is found, since a box that ended by itself has
    // left it set.
    if (const auto box = getInstance()) box->removeFromParent();
    newest = {};
    LayerConfig::setPopLocked(kLockTag, false);
}

Ref<POP_aside> POP_aside::getInstance() {
    const auto box = newest.lock();
    // A box that has been cleaned up counts as gone, even while something, such as its own closing
    // action, still holds it.
    return box && !box->isCleanedUp() ? box : nullptr;
}

bool POP_aside::isOpening() {
    return getInstance() != nullptr;
}

POP_aside::POP_aside(Row data, Callback<void()> onComplete)
    : UI_base("pop_aside", BIG_TYPE::CENTER), data_(std::move(data)), onComplete_(std::move(onComplete)) {}

void POP_aside::initUI() {
    coverScreen();
    // Lets the fades of the box take its children with it.
    setCascadeOpacity(true);
    setOpacity(0);
    runAction(action::fadeIn(kOpenSeconds, Ease::OutSine));
}

bool POP_aside::isOnStrip() const {
    return data_.integer("layout") == kStripLayout;
}

Ref<UIComponent> POP_aside::arrow() const {
    return component(isOnStrip() ? "arrow_2" : "arrow");
}

// "fadeout_time" is written in frames, 6 if the row has none; actions want seconds.
double POP_aside::fadeTime() const {
    return data_.number("fadeout_time", kDefaultFadeFrames) / FrameLooper::kFramesPerSecond;
}

void POP_aside::showData() {
    // The layout decides which of the two markers is used, and `arrow` returns that one from here
    // on.
    hide(isOnStrip() ? "arrow" : "arrow_2");
    arrow()->setDepth(kMarkerDepth + 1);
    arrow()->setOpacity(0);
    show("bg_2", isOnStrip());
    component("bg_2")->setOpacity(kStripOpacity);
    component("bg_2")->setDepth(kMarkerDepth);
    // "bg_alpha" is a share of full opacity: 0.5 gives floor(127.5) = 127.
    component("mask")->setOpacity(std::floor(data_.number("bg_alpha") * 255));
    if (data_.isSet("background")) showBackground();
    asides_ = pagesOf(StoryText::expand(data_.text("text")));
    next();
}

void POP_aside::showBackground() {
    const std::string path = fmt::format("res/image/pic/misc/background/{}.png", data_.text("background"));
    background_ = make<engine::Sprite>(Resources::getFinalRes(path));
    // The centre is a point on the screen, and the picture needs it in the box's own coordinates.
    background_->setPosition(toLocal(engine::Director::viewSize().center()));
    if (data_.isSet("bg_start_scale")) background_->setScale(data_.number("bg_start_scale"));
    background_->setOpacity(0);
    background_->runAction(action::fadeIn(kBackgroundSeconds));
    addChild(background_, kBackgroundDepth);
}

// Shows the next page or ends the box. A text without pages comes straight to the end, so
// `onComplete` is still called.
void POP_aside::next() {
    if (asideIndex_ < asides_.size()) return setText(asides_[asideIndex_++]);
    // The picture changes its size for exactly as long as the box takes to fade.
    if (background_ && data_.isSet("bg_out_scale")) {
        background_->runAction(action::scaleTo(fadeTime(), data_.number("bg_out_scale")));
    }
    // Stops what still runs on the box itself, such as the opening fade, which would work against
    // the fade out. The picture's scaling runs on the picture and goes on.
    stopAllActions();
    runAction(action::sequence({action::fadeOut(fadeTime()), action::call([this] {
                                    // The callback may call `close` and so drop the box; this
                                    // keeps it alive until the last line is done.
                                    const auto self = refOf(this);
                                    // Emptied before the call, so that the callback cannot run
                                    // twice.
                                    protect(std::exchange(onComplete_, {}));
                                    removeFromParent();
                                })}));
}

void POP_aside::setText(const std::string& page) {
    const GroupParams lines{.align = data_.integer("layout") == kCentredLayout ? Style::center : Style::left_in_center,
                            .valign = Style::vcenter,
                            .yspace = isOnStrip() ? 10.0 : 15.0};
    const RichText text = createUbbOnFlag(isOnStrip() ? "flag_text_2" : "flag_text", page, lines);
    // The result is the time in seconds that the whole page takes. Alphabetic text comes at half
    // the interval, as it needs more letters for the same words.
    const double typing = animateUbb(text, {.defaultInterval = Localization::isAlphabet() ? 0.015 : 0.03});
    // The marker goes 75 below the first label of the last line. On the strip, words and marker
    // stay where the layout has them.
    if (!isOnStrip() && !text.lines.empty() && !text.lines.back().empty()) {
        // Half the width of the view is a screen measure; dividing by the box's scale makes it a
        // local x.
        arrow()->setPosition(engine::Director::viewSize().width / 2 / getBigScale(),
                             text.lines.back().front()->getPosition().y - kMarkerDrop);
        keepOffTheFaces(text);
    }
    const double stay = data_.number("stay_time") / FrameLooper::kFramesPerSecond;
    // "stay_time" is in frames too. A page that types for 1.2 seconds and has no stay gets its
    // marker after 1.2 + 0.5 = 1.7 seconds.
    overSequence_ = runAfter(typing + kMarkerWaitSeconds + stay, [this] { showArrow(); });
    // Set anew for each page: the tap holds that page's text, and `fadeOut` takes it away.
    component("mask")->addTap([this, text] { onTap(text); });
}

void POP_aside::keepOffTheFaces(const RichText& text) {
    // Over a picture of its own the map is not what the player sees.
    if (background_) return;
    const std::vector<engine::Rect> faces = bandsOfTheFaces();
    // Lines and marker are measured and moved as one block, which keeps the distances between
    // them.
    std::vector<Ref<engine::Node>> drawn = text.labels;
    drawn.push_back(arrow());
    const std::optional<engine::Rect> box = boxAround(drawn);
    if (faces.empty() || !box) return;
    const std::optional<engine::Vec2> move =
        ClearPlace::moveClear(*box, faces, engine::Director::viewSize(), kRoomAboutFaces);
    if (!move) return;
    for (const Ref<engine::Node>& node : drawn) {
        const Ref<engine::Node> parent = node->getParent();
        if (!parent) continue;
        // `move` is in screen units but positions belong to the parent, so the point goes to the
        // screen, is shifted there and comes back.
        const engine::Vec2 at = parent->toScreen(node->getPosition());
        node->setPosition(parent->toLocal(at + *move));
    }
}

// While the page is still coming, a tap completes it and shows the marker, unless "no_skip" is 1.
// Once it is finished, a tap leaves it.
void POP_aside::onTap(const RichText& text) {
    if (overSequence_ != 0) {
        if (data_.integer("no_skip") == 1) return;
        StoryText::showWhole(text);
        return showArrow();
    }
    arrow()->stopAllActions();
    arrow()->setOpacity(0);
    // Reported for each page that is left, not once for the narration: three pages of "1010"
    // report 10200 three times.
    for (const auto& [id, milestone] : kMilestones) {
        if (data_.text("id") == id) TaHelper::taGuideDetail(milestone);
    }
    fadeOut(text);
}

// Reached from the timer or from a tap, whichever is first. Stopping the action keeps the timer
// from coming here again, and the 0 tells `onTap` that the page is finished.
void POP_aside::showArrow() {
    stopAction(std::exchange(overSequence_, 0));
    arrow()->stopAllActions();
    Style::makePuyo(arrow());
    arrow()->runAction(action::fadeIn(kMarkerFadeSeconds));
}

void POP_aside::fadeOut(const RichText& text) {
    const auto fade =
        action::sequence({action::delay(kFadeOutWaitSeconds), action::fadeOut(fadeTime(), Ease::OutSine)});
    for (const auto& label : text.labels) label->runAction(fade);
    // A second tap during the fade would otherwise start another one and skip a page.
    component("mask")->removeTap();
    // After the last page over a picture, the box begins to fade at once, together with the words.
    // Otherwise the words go first.
    if (background_ && asideIndex_ == asides_.size()) return next();
    runAfter(fade.duration, [this] { next(); });
}
