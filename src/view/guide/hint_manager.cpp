#include "view/guide/hint_manager.h"

#include "engine/node.h"
#include "runtime/csv_parser.h"
#include "runtime/global.h"
#include "runtime/log.h"
#include "runtime/looper.h"
#include "runtime/sheet_util.h"
#include "runtime/string_util.h"
#include "runtime/ta_helper.h"
#include "ui/pop_mask.h"
#include "ui/ui_manager.h"
#include "world/story/pop_focus.h"
#include "world/story/pop_hint.h"

#include <map>
#include <set>

namespace HintManager {
namespace {

constexpr double kMaskOpacity = 120;
constexpr double kFocusOpacity = 150;
constexpr double kMaskFrames = 18;
constexpr int kSearchTries = 120;

const std::map<std::string, int> kMilestones{
    {"guide_1000_4", 10400},    {"guide_1040_31", 10800}, {"guide_1040_33", 10900}, {"3501", 11100},
    {"free_2_14", 12200},       {"free_20_5", 12300},     {"guide_7040_23", 13300}, {"mission_1_1_n_4", 12000},
    {"mission_1_1_n_5", 12100}, {"guide_13030_1", 15400}};

struct Hint {
    Row row;
    Callback<void()> onComplete;
    Options options;
    /// What the spotlight stands on, once found.
    Weak<engine::Node> target;
};

/// Whatever waits for a hint holds it weakly, and so does nothing once another has taken its place.
Ref<Hint> shown;
LoopId search;
LoopId keeper;
bool isOpening = false;
std::vector<int> pointerReplace;

Callback<void()> whileShown(void (*action)()) {
    return [action, hint = Weak<Hint>(shown)] {
        if (shown && hint.lock() == shown) action();
    };
}

void forget() {
    Looper::stopLoop(search);
    Looper::stopLoop(keeper);
    shown = nullptr;
}

void removeMask() {
    POP_mask::open(0, 0);
}

void closeOverlays() {
    POP_hint::close();
    POP_focus::close();
}

/// A hint that was never shown put up no mask, and leaves it to whoever did.
void abandon(Callback<void()> onComplete, bool hadMask = true) {
    clear();
    if (hadMask) removeMask();
    closeOverlays();
    onComplete();
}

/// `options.onClick` makes it take touches, for which it has to stay, however faint.
void dim(double frames, POP_mask::Options options) {
    options.maskName = shown->row.isSet("mask_name") ? shown->row.text("mask_name") : "mask";
    POP_mask::open(frames, std::max(1.0, shown->row.number("mask_opacity", kMaskOpacity)), options);
}

void endChain() {
    const Ref<Hint> last = shown;
    clear();
    POP_mask::open(kMaskFrames, 0, {.maskName = last->row.isSet("mask_name") ? last->row.text("mask_name") : "mask"});
    closeOverlays();
    last->onComplete();
}

void completeRow() {
    const Ref<Hint> hint = shown;
    onHintTa(hint->row.key());
    if (!hint->row.isSet("next")) return endChain();
    open(hint->row.text("next"), hint->onComplete,
         {.isContinuous = true, .pointerReplace = hint->options.pointerReplace});
}

/// False for a row without a text.
bool needsBubble() {
    if (shown->row.isSet("text")) return true;
    POP_hint::close();
    isOpening = false;
    return false;
}

void showCentred() {
    const Callback<void()> openBubble = whileShown([] {
        if (needsBubble()) POP_hint::openOnCenter(shown->row.key());
    });
    const Callback<void()> onClick = whileShown([] {
        if (POP_hint::isOver || !shown->row.isSet("text")) completeRow();
    });
    const bool isContinuous = shown->options.isContinuous;
    const Callback<void()> onDimmed = isContinuous ? Callback<void()>() : openBubble;
    POP_hint::isOver = false;
    dim(kMaskFrames, {.onComplete = onDimmed, .onClick = onClick});
    if (isContinuous) openBubble();
    // The mask is shared: a fade that another screen runs meanwhile, such as that of a map opened by a touch begun
    // before the hint, takes the tap away with it, and the bubble too if the dim had not yet ended. Once that fade is
    // over, the hint dims the screen again and shows its bubble.
    keeper = Looper::startLoop(&keeper, [onDimmed, onClick] {
        if (shown && !POP_mask::takesTouches() && !POP_mask::isFading())
            dim(kMaskFrames, {.onComplete = onDimmed, .onClick = onClick});
    });
}

POP_focus::TouchMode touchModeOf(const Row& row) {
    using enum POP_focus::TouchMode;
    switch (row.integer("touch_mode")) {
    case 1: return Take;
    case 3: return UntilGone;
    case 4: return Pass;
    default: return Share;
    }
}

void leaveSpotlight() {
    // The screen stays dim, and deaf, while the next row looks for its target.
    dim(0, {.onClick = [] {}});
    POP_focus::close();
    completeRow();
}

void reopen() {
    const Ref<Hint> hint = shown;
    open(hint->row.key(), hint->onComplete, hint->options);
}

/// Where the spotlight takes the tap for itself, the tap says only "go on", and the player who taps the speech bubble
/// means the same. A lesson of a gesture is ended by the gesture alone.
bool goesOnAtTheBubble(const Hint& hint) {
    return touchModeOf(hint.row) == POP_focus::TouchMode::Take && !hint.options.onTouch;
}

void spotlight(const Ref<engine::Node>& target) {
    const Ref<Hint> hint = shown;
    hint->target = target;
    const auto openBubble = [hint = Weak<Hint>(hint), target = Weak<engine::Node>(target)] {
        if (!shown || hint.lock() != shown || !needsBubble()) return;
        POP_hint::openOnNode(target.lock(), shown->row.key());
        if (goesOnAtTheBubble(*shown)) POP_hint::onTap(whileShown(leaveSpotlight));
    };
    removeMask();
    POP_focus::openOnNode(target, kFocusOpacity,
                          {.onTap = whileShown(leaveSpotlight),
                           .onComplete = hint->options.isContinuous ? Callback<void()>() : openBubble,
                           .fromZero = true,
                           .touch_mode = touchModeOf(hint->row),
                           .onTouch = hint->options.onTouch,
                           .onReset = whileShown(reopen),
                           .close_event = hint->row.isSet("close_event") ? hint->row.text("close_event") : ""});
    if (hint->options.isContinuous) openBubble();
}

void searchFor(const std::string& path) {
    search = Looper::startLoop(&search, [path, tries = 0]() mutable {
        if (const auto target = UIManager::findComponent(path)) {
            Looper::stopLoop(search);
            spotlight(target);
        } else if (++tries >= kSearchTries) {
            Log::warn("uiPointer not found: {}", path);
            abandon(shown->onComplete);
        }
    });
}

std::string fillNames(const std::string& path) {
    const auto valueOf = [](const std::string&, bool, const std::string& name) {
        return std::optional(globalScene.has(name) ? globalScene[name].text() : name);
    };
    return StringUtil::replaceTag(path, valueOf, {});
}

void offerChoices(const Row& row, const std::vector<Row>& choices, const Callback<void()>& onComplete) {
    removeMask();
    closeOverlays();
    POP_hint_option::open(row.key(), [=, values = pointerReplace](std::optional<int> choice) {
        const std::string next = choice ? choices.at(*choice - 1).text("next") : "";
        open(next, onComplete, {.isContinuous = true, .pointerReplace = values});
    });
}

}

void open(const std::string& id, Callback<void()> onComplete, Options options) {
    // A chain that leads nowhere ends with its dim; a hint asked alone that the sheet lacks shows nothing, and the mask
    // then belongs to another, whose fade it must not cut short: what waits on the fade's end would never run.
    const bool hadMask = isOpening || static_cast<bool>(shown);
    forget();
    pointerReplace = options.pointerReplace;
    const Row row = CsvParser::findCsvData("hint", id);
    if (!row) return abandon(std::move(onComplete), hadMask);
    const auto choices = SheetUtil::getColumnList(row, {"option_", "option_next_"}, {"name", "next"});
    if (!choices.empty()) return offerChoices(row, choices, onComplete);

    shown = make<Hint>(Hint{row, std::move(onComplete), std::move(options)});
    isOpening = true;
    // No scene offers a route map to point at, so a row with only a "dungeon_pointer" is shown in the middle too.
    row.isSet("ui_pointer") ? searchFor(fillNames(fillPointer(row.text("ui_pointer")))) : showCentred();
}

void next() {
    const Ref<Hint> hint = shown;
    if (!hint) return;
    if (!hint->row.isSet("next")) return endChain();
    open(hint->row.text("next"), hint->onComplete, hint->options);
}

void close() {
    clear();
    closeOverlays();
    POP_mask::close();
}

void clear() {
    forget();
    isOpening = false;
    // The bubble goes with the hint, and the next waits for its own text to be typed out.
    POP_hint::isOver = false;
}

bool opening() {
    return isOpening;
}

bool spotlights(const engine::Node& node) {
    if (!isOpening || !shown) return false;
    for (Ref<engine::Node> inside = shown->target.lock(); inside; inside = inside->getParent()) {
        if (inside.get() == &node) return true;
    }
    return false;
}

std::optional<std::string> getHintID() {
    return shown ? std::optional(shown->row.key()) : std::nullopt;
}

std::string fillPointer(std::string path) {
    for (std::size_t i = 0; i < pointerReplace.size(); ++i) {
        path = StringUtil::replaceAll(path, fmt::format("{{{}}}", i + 1), std::to_string(pointerReplace[i]));
    }
    return path;
}

void onHintTa(const std::string& id) {
    if (kMilestones.contains(id)) TaHelper::taGuideDetail(kMilestones.at(id));
}

void onHintTaNesting(const std::string& id) {
    std::set<std::string> seen;
    for (Row row = CsvParser::findCsvData("hint", id); row && seen.insert(row.key()).second;
         row = CsvParser::findCsvData("hint", row.text("next"))) {
        onHintTa(row.key());
    }
}

}
