/*
 * Turns a path or a text into a node, and a node into the words a player reads or the point to
 * tap. A path may lead to a component, a screen or a flag, and a flag is a place on a layout and
 * no node, so the methods that take paths treat it apart. Reading walks the scene in the order of
 * its children and joins the pieces on a flag into one text; `tapText` searches the result of that
 * same walk. Acting waits first, either for the target to stand still or, through `settle`, for
 * the whole screen. `SetUp` installs an observer that points at the fixture, which `TearDown` must
 * remove.
 */
#include "driver/screen_fixture.h"

#include "base/error.h"
#include "base/utf8.h"
#include "engine/edit_box.h"
#include "engine/scheduler.h"
#include "runtime/config.h"
#include "runtime/csv_parser.h"
#include "runtime/localization.h"
#include "runtime/looper.h"
#include "runtime/ports/models.h"
#include "runtime/refresh_manager.h"
#include "runtime/string_util.h"
#include "ui/alert.h"
#include "ui/layer_config.h"
#include "ui/list.h"
#include "ui/pop_manager.h"
#include "ui/tap_feedback.h"
#include "ui/transition.h"
#include "ui/ui_layout.h"
#include "ui/ui_manager.h"

#include <ranges>
#include <set>

using engine::Node;
using engine::Vec2;

namespace {

// How long `tapPath` waits for its target to stand still. Running out is no failure there, unlike
// in `settle`: the tap then goes to wherever the target has got to.
constexpr int kMostFramesToRest = 30;

/// A text as the player reads it, and the node of each of its pieces with the offset at which that ends.
struct ShownText {
    std::string text;
    std::vector<std::pair<size_t, Ref<Node>>> pieces;

    // The end is noted after the text has grown, so a piece starts where the one before it ends:
    // "Go " and "here" end at 3 and 7.
    void append(const std::string& piece, const Ref<Node>& node) {
        text += piece;
        pieces.emplace_back(text.size(), node);
    }
};

// The words of a single node, without its children. An empty result makes `collectTexts` look
// among the children instead.
std::string wordsOf(const Ref<Node>& node) {
    if (const auto link = node.as<UILabel>()) return link->text;
    if (const auto box = node.as<engine::EditBox>()) return box->getShownText();
    const auto label = node.as<engine::Label>();
    return label ? label->getText() : "";
}

// Hidden pieces are left out. Visible pieces without words are kept, so the text can be empty
// although there are pieces.
ShownText textOnFlag(const UILayout& layout, const std::string& tag) {
    ShownText shown;
    for (const auto& piece : layout.getLabelsOnFlag(tag)) {
        if (piece->isVisible()) shown.append(wordsOf(piece), piece);
    }
    return shown;
}

// Adds the texts at and below the node, parents before children. A hidden node hides its whole
// subtree, and a node with words of its own is not searched further.
void collectTexts(const Ref<Node>& node, std::vector<ShownText>& texts) {
    if (!node->isVisible()) return;
    if (const std::string words = wordsOf(node); !words.empty()) return texts.emplace_back().append(words, node);

    // The pieces that the flags account for, so that the walk over the children does not report
    // them a second time.
    std::set<const Node*> onFlags;
    std::vector<ShownText> flagTexts;
    if (const auto layout = node.as<UILayout>()) {
        for (const auto& [tag, flag] : layout->tagmap_Flag) {
            ShownText shown = textOnFlag(*layout, tag);
            for (const auto& [end, piece] : shown.pieces) onFlags.insert(piece.get());
            if (!shown.text.empty()) flagTexts.push_back(std::move(shown));
        }
    }
    for (const auto& child : node->getChildren()) {
        // A group is reported once, at the place of its first piece, which keeps the drawing
        // order. `pieces[0]` exists because only groups with some text were stored.
        const auto starts = std::ranges::find_if(flagTexts, [&](const auto& t) { return t.pieces[0].second == child; });
        if (starts != flagTexts.end()) texts.push_back(*starts);
        if (!onFlags.contains(child.get())) collectTexts(child, texts);
    }
}

std::vector<std::string> textsUnder(const Ref<Node>& node) {
    std::vector<ShownText> shown;
    collectTexts(node, shown);
    std::vector<std::string> texts;
    for (const ShownText& one : shown) texts.push_back(one.text);
    return texts;
}

// A component wins over a screen at the same path. Null if there is neither, for callers that can
// go on without a node.
Ref<Node> tryFind(const std::string& path) {
    const auto component = UIManager::findComponent(path);
    return component ? component : UIManager::findScreen(path);
}

/// The layout that the path leads to and its flag, if the last step names one.
std::pair<Ref<UILayout>, Ref<UIFlag>> findFlag(const std::string& path) {
    // "a.b.c" is the flag "c" on the layout "a.b". A path without a dot names no flag. The flag is
    // null whenever the layout is, so callers need to test only the flag.
    const size_t dot = path.rfind('.');
    const auto layout = dot == std::string::npos ? nullptr : UIManager::findScreen(path.substr(0, dot)).as<UILayout>();
    return {layout, layout ? layout->getFlagByTag(path.substr(dot + 1)) : nullptr};
}

/// The screen that a node belongs to, for telling what runs.
std::string placeOf(const Ref<Node>& node) {
    // Starts at the node itself and climbs to the nearest layout with a title.
    for (Ref<Node> up = node; up; up = up->getParent()) {
        if (const auto layout = up.as<UILayout>(); layout && !layout->ui_title.empty()) return layout->ui_title;
    }
    return fmt::format("a node at depth {}", node->getDepth());
}

// Hidden nodes are searched too. An animation with more than `soon` left is passed over, so an
// endless one does not hold up `settle`.
void collectAnimations(const Ref<Node>& node, double soon, std::vector<std::string>& found) {
    if (const double left = node->actionTimeLeft(); left > 0 && left <= soon) {
        found.push_back(fmt::format("an animation of {} for {:.2f} s", placeOf(node), left));
    }
    for (const auto& child : node->getChildren()) collectAnimations(child, soon, found);
}

// The range is U+3400 to U+9FFF, which holds the common ideographs. Punctuation such as the full
// stop U+3002 lies below it and does not count. The text is decoded first, since the range is one
// of code points and not of bytes.
bool hasChinese(const std::string& text) {
    return std::ranges::any_of(Utf8::decode(text), [](char32_t c) { return c >= U'㐀' && c <= U'鿿'; });
}

}

// The engine comes first, because the scene made the owner of the looper must exist by then.
void ScreenFixture::SetUp() {
    EngineFixture::SetUp();
    Localization::setUntranslatedObserver([](const std::string& text) { ADD_FAILURE() << "No English for: " << text; });
    Alert::setObserver([this](const std::string& msg) { toasts_.push_back(msg); });
    // Named with its class to bypass virtual dispatch: an override in a derived fixture must not
    // run before that fixture has set itself up.
    ScreenFixture::setLanguage("cn");
    UIManager::init();
    TapFeedback::registerGroups();
    Looper::setOwner(scene().get());
}

// The toast observer holds `this` and has to go before the fixture does. The engine is taken down
// last, after the toolkit has let go of its pop-ups and cells.
void ScreenFixture::TearDown() {
    Alert::setObserver({});
    PopManager::clear();
    List::clearCellPool();
    Looper::clear();
    EngineFixture::TearDown();
}

// The language changes before the caches are emptied, so that what fills them again is in the new
// one.
void ScreenFixture::setLanguage(const std::string& lang) {
    CONFIG.lang = lang;
    Localization::init();
    // What the settings' change of language forgets before it builds the scene again, which a test does itself.
    RefreshManager::clearCache();
    CsvParser::clearCache();
    ports::clearTextCaches();
}

// Never returns null: `fail` throws, so callers use the result unchecked.
Ref<Node> ScreenFixture::find(const std::string& path) const {
    if (auto found = tryFind(path)) return found;
    std::vector<std::string> open;
    for (const auto& child : scene()->getChildren()) {
        if (const auto layout = child.as<UILayout>()) open.push_back(layout->ui_title);
    }
    fail("nothing is at {}; the scene holds: {}", path, StringUtil::join(open, ", "));
}

Ref<UILayout> ScreenFixture::screen(const std::string& path) const {
    auto layout = find(path).as<UILayout>();
    if (!layout) fail("{} is no layout", path);
    return layout;
}

// A path that leads nowhere gives false and no error. A flag counts as shown only if its layout is
// shown and visible words stand on it.
bool ScreenFixture::isShown(const std::string& path) const {
    if (const auto node = tryFind(path)) return node->isShown();
    const auto [layout, flag] = findFlag(path);
    return flag && layout->isShown() && !textOnFlag(*layout, flag->tag).text.empty();
}

std::string ScreenFixture::topPopUp() const {
    const Ref<engine::Node> popUp = PopManager::top();
    auto top = popUp.as<UILayout>();
    // A screen may stand on the stack inside a plain container node.
    if (!top && popUp) {
        // With several layouts in the container, the last child wins, as it is drawn over the
        // others.
        for (const auto& child : popUp->getChildren()) {
            if (const auto screen = child.as<UILayout>()) top = screen;
        }
    }
    // Boxes at these depths stand in the scene itself and not on the stack, so a visible one
    // replaces what the stack gave.
    for (const auto& child : scene()->getChildren()) {
        const int depth = child->getDepth();
        const bool isBox =
            depth == LayerConfig::notice || depth == LayerConfig::conn_alert || depth == LayerConfig::notice_exit;
        if (isBox && child->isVisible() && child.as<UILayout>()) top = child.as<UILayout>();
    }
    return top ? top->ui_title : "";
}

std::string ScreenFixture::text(const std::string& path) const {
    const auto [layout, flag] = findFlag(path);
    // A member with the same name as the flag takes precedence, and its texts are read below.
    if (flag && !layout->getMember(flag->tag)) return textOnFlag(*layout, flag->tag).text;
    // Without a dot in the path the layout is null, and the tag is not cut out at all.
    const auto editBox = layout ? layout->getEditBoxByTag(path.substr(path.rfind('.') + 1)) : nullptr;
    return editBox ? editBox->getText() : StringUtil::join(textsUnder(find(path)), "\n");
}

std::vector<std::string> ScreenFixture::visibleTexts() const {
    return textsUnder(scene());
}

// The part must lie within one text. It may run across the pieces of a flag, but not across two
// separate texts.
testing::AssertionResult ScreenFixture::showsText(const std::string& part) const {
    const auto texts = visibleTexts();
    const bool found = std::ranges::any_of(texts, [&](const auto& one) { return one.find(part) != one.npos; });
    return testing::AssertionResult(found) << "the screen says: " << StringUtil::join(texts, " | ");
}

testing::AssertionResult ScreenFixture::showsNoChinese() const {
    const auto texts = visibleTexts();
    return testing::AssertionResult(std::ranges::none_of(texts, hasChinese))
           << "the screen says: " << StringUtil::join(texts, " | ");
}

std::vector<std::string> ScreenFixture::takeToasts() {
    return std::exchange(toasts_, {});
}

// A node at the path is preferred to a flag of that name. A flag's centre is in the coordinates of
// its layout and has to be converted.
Vec2 ScreenFixture::pointOf(const std::string& path) const {
    const auto [layout, flag] = findFlag(path);
    if (flag && !tryFind(path)) return layout->toScreen(flag->center());
    const auto editBox = layout ? layout->getEditBoxByTag(path.substr(path.rfind('.') + 1)) : nullptr;
    return centerOf(editBox ? Ref<Node>(editBox) : find(path));
}

void ScreenFixture::tapPath(const std::string& path) {
    const auto [layout, flag] = findFlag(path);
    // A flag has no box of its own to watch, so its layout is watched instead.
    const Ref<Node> moving = flag ? Ref<Node>(layout) : find(path);
    for (int left = kMostFramesToRest; left > 0; --left) {
        // At rest means that the box is the same before and after a step, so even a still target
        // costs one.
        const engine::Rect before = moving->getScreenBox();
        frames();
        if (moving->getScreenBox() == before) break;
    }
    // The point is worked out only now, since the target may have moved during the wait.
    tap(pointOf(path));
}

void ScreenFixture::tapText(const std::string& whole) {
    settle();
    std::vector<ShownText> texts;
    collectTexts(scene(), texts);
    // Backwards, because what is drawn last lies on top.
    for (const ShownText& shown : texts | std::views::reverse) {
        // A group that matches as a whole is tapped on its first piece.
        if (shown.text == whole) return tap(shown.pieces.front().second);
        // One piece of a group, such as the link in a sentence, is tapped by its own words.
        for (size_t start = 0; const auto& [end, piece] : shown.pieces) {
            // Compares just this piece: with ends 3 and 7, the second one is the four characters
            // from 3.
            if (shown.text.compare(start, end - start, whole) == 0) return tap(piece);
            start = end;
        }
    }
    fail("no text reads {}; the screen says: {}", whole, StringUtil::join(visibleTexts(), " | "));
}

// Rows count from 1, and the first match wins if several show the same.
std::string ScreenFixture::rowShowing(const std::string& list, const std::string& tag, const std::string& shown) {
    const auto found = find(list).as<List>();
    if (!found) fail("{} is no list", list);
    std::vector<std::string> seen;
    for (int index = 1; index <= found->getItemCount(); ++index) {
        const std::string row = rowInView(list, *found, index);
        // Each text read is also kept, so that a failure can list what the rows do show.
        if (seen.emplace_back(text(row + "." + tag)) == shown) return row;
    }
    fail("no row of {} shows {} at {}; they show: {}", list, shown, tag, StringUtil::join(seen, " | "));
}

std::string ScreenFixture::rowInView(const std::string& list, List& shown, int index) {
    // Asks for the cell anew each time, as there may be none before the scroll. The centre of the
    // cell decides, converted to the list's own coordinates, in which `touchRect` is given.
    const auto isInWindow = [&] {
        const Ref<UILayout> cell = shown.getCellUI(index);
        return cell && shown.touchRect.contains(shown.toLocal(cell->toScreen(cell->getContentSize().center())));
    };
    // A row already in the window is left where it is, which spares the scroll and the wait.
    if (!isInWindow()) {
        shown.scrollToIndex(index);
        settle();
    }
    if (!isInWindow()) fail("the row {} of {} does not come into the window", index, list);
    return fmt::format("{}[{}]", list, index);
}

void ScreenFixture::tapOutside() {
    tap({2, 2});
}

// Derived fixtures add their own reasons to this list, and `settle` then waits for those as well.
std::vector<std::string> ScreenFixture::whatRuns() const {
    std::vector<std::string> found;
    collectAnimations(scene(), kSoon, found);
    // Tweens count however long they have left, unlike animations and timers.
    if (const int tweens = Looper::core().tweenCount()) found.push_back(fmt::format("{} tweens", tweens));
    if (const auto next = engine::Scheduler::nextOnce(); next && *next <= kSoon) {
        found.push_back(fmt::format("a timer that fires in {:.2f} s", *next));
    }
    if (Transition::exists()) found.emplace_back("a change of scene");
    return found;
}

void ScreenFixture::settle() {
    // Quiet must hold across a frame, since what a frame finishes may start the next step only in the frame after.
    int quietChecks = 0;
    // Counts frames of game time. The check comes before the step, so a screen that is quiet from
    // the start costs a single frame.
    for (int left = static_cast<int>(kMostSecondsToRest / kFrameSeconds);; --left) {
        const auto running = whatRuns();
        quietChecks = running.empty() ? quietChecks + 1 : 0;
        if (quietChecks == 2) return;
        if (left <= 0) {
            fail("the screen did not come to rest in {} s; still running: {}", kMostSecondsToRest,
                 StringUtil::join(running, ", "));
        }
        frames();
    }
}
