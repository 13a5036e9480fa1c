/*
 * Takes a fresh snapshot of what is in the player's way from the story, hint and dialogue
 * managers, the running scene, the pop-up stack and the back key. The other queries are built on
 * now() and keep no state, so they cannot disagree with it. A result is out of date as soon as
 * something opens or closes, so ask again instead of storing it.
 */
#include "view/common/player_hold.h"

#include "engine/director.h"
#include "engine/scene.h"
#include "runtime/app.h"
#include "runtime/string_util.h"
#include "ui/layer_config.h"
#include "ui/pop_manager.h"
#include "ui/ui_layout.h"
#include "view/guide/hint_manager.h"
#include "world/story/drama_manager.h"
#include "world/story/pop_dialog.h"

#include <algorithm>

namespace PlayerHold {
namespace {

/// The layout's name, also for a pop-up that stands in a container of its own (see `openFloating`).
std::string layoutName(const Ref<engine::Node>& node) {
    // The node's own title comes first, then that of its first child that is a layout. An empty
    // name does not drop the hold.
    if (const auto layout = node.as<UILayout>()) return layout->ui_title;
    for (const auto& child : node->getChildren()) {
        if (const auto layout = child.as<UILayout>()) return layout->ui_title;
    }
    return "";
}

/// Questions and notices lie over everything, outside the stack.
bool isBox(int depth) {
    return depth == LayerConfig::notice || depth == LayerConfig::conn_alert || depth == LayerConfig::notice_exit;
}

void addOverlays(std::vector<Hold>& holds) {
    const auto scene = engine::Director::runningScene();
    // Leaves before the stack is asked, so without a scene no pop-up is listed either.
    if (!scene) return;
    std::vector<Hold> boxes;
    std::vector<Hold> banners;
    for (const auto& child : scene->getChildren()) {
        // A cleaned-up or hidden node can still be among the scene's children, but it holds
        // nobody.
        if (child->isCleanedUp() || !child->isVisible()) continue;
        if (isBox(child->getDepth())) boxes.push_back({Kind::PopUp, layoutName(child)});
        if (child->getDepth() == LayerConfig::pop) banners.push_back({Kind::Banner, layoutName(child)});
    }
    // Drawn last is on top.
    holds.insert(holds.end(), boxes.rbegin(), boxes.rend());
    // The stack gives its top alone, placed after the boxes that lie over it. Pop-ups further down
    // are not listed.
    if (PopManager::top()) holds.push_back({Kind::PopUp, layoutName(PopManager::top())});
    holds.insert(holds.end(), banners.begin(), banners.end());
}

}

std::vector<Hold> now() {
    std::vector<Hold> holds;
    if (DramaManager::opening) holds.push_back({Kind::Script, DramaManager::getRealName()});
    if (HintManager::opening()) holds.push_back({Kind::Hint, HintManager::getHintID().value_or("")});
    if (POP_dialog::isOpening()) holds.push_back({Kind::Dialog, ""});
    addOverlays(holds);
    if (MyApp::hasKeyBackCallback()) holds.push_back({Kind::BackKey, ""});
    return holds;
}

bool isHeldBy(std::initializer_list<Kind> kinds) {
    const auto holds = now();
    // An empty set of kinds matches nothing, even while the player is held.
    return std::ranges::any_of(holds, [&](const Hold& hold) { return std::ranges::count(kinds, hold.kind) > 0; });
}

bool isFree() {
    return now().empty();
}

const char* nameOf(Kind kind) {
    switch (kind) {
    case Kind::Script: return "script";
    case Kind::Hint: return "hint";
    case Kind::Dialog: return "dialogue";
    case Kind::PopUp: return "pop-up";
    case Kind::Banner: return "banner";
    case Kind::BackKey: return "back key's callback";
    }
    // Reached by a value outside the enumeration. The switch has no default, so a compiler that
    // checks enum switches can point out a kind added without a word.
    return "?";
}

std::string describe() {
    std::vector<std::string> words;
    for (const Hold& hold : now()) {
        words.push_back(hold.name.empty() ? nameOf(hold.kind) : fmt::format("{} '{}'", nameOf(hold.kind), hold.name));
    }
    return words.empty() ? "nothing" : StringUtil::join(words, ", ");
}

}
