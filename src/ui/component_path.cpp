/*
 * Finds a node of the running scene from a dotted path. At each level the search first matches
 * children by title, then steps into a container without using up a segment, and only then asks
 * the layout for a member of that name. Aliases and container marks are shared by all lookups and
 * have to be registered before a path relies on them.
 */
#include "engine/director.h"
#include "engine/scene.h"
#include "runtime/string_util.h"
#include "ui/list.h"
#include "ui/ui_layout.h"
#include "ui/ui_manager.h"

#include <cstdlib>
#include <set>

namespace UIManager {
namespace {

using engine::Node;

// Pairs of the name used in a path and the title it may also stand for. They work one way only:
// asking for the first finds the second, not the reverse.
std::set<std::pair<std::string, std::string>> aliases;
std::vector<Weak<Node>> containers;

bool isContainer(const Ref<Node>& node) {
    const auto layout = node.as<UILayout>();
    if (layout && layout->ui_title == "container") return true;
    // Marks are weak, so marking a node does not keep it alive.
    return std::ranges::any_of(containers, [&](const Weak<Node>& marked) { return marked.lock() == node; });
}

bool isLayoutNamed(const Ref<Node>& node, const std::string& name) {
    const auto layout = node.as<UILayout>();
    return layout && (layout->ui_title == name || checkSameComponent(name, layout->ui_title));
}

/// "name", or "name[3]" for an entry of an array or the cell of a list.
Ref<Node> findMember(const Ref<Node>& node, const std::string& segment) {
    const auto layout = node.as<UILayout>();
    if (!layout) return {};
    // The whole segment is tried first, brackets included; only when no member has that name is it
    // split into a list and an index.
    if (auto member = layout->getMember(segment)) return member;
    const size_t bracket = segment.find('[');
    if (bracket == std::string::npos) return {};
    const auto list = layout->getMember(segment.substr(0, bracket)).as<List>();
    if (!list) return {};
    // atoi stops at the closing bracket: for "name[3]" it reads "3]" and gives 3.
    return list->getCellUI(std::atoi(segment.c_str() + bracket + 1));
}

/// Follows the path among the node's children. After a match the remaining children are tried with the next segment,
/// since screens that were opened one from the other stand side by side. Returns whether it got anywhere.
bool descendByName(Ref<Node>& node, const std::vector<std::string>& segments, size_t& next) {
    const size_t first = next;
    // The range is fixed on entry, so the loop stays with the siblings even after `node` is
    // reassigned. For "a.b" with children a and b in that order, both segments are used up here;
    // with b before a, only the first is.
    for (const auto& child : node->getChildren()) {
        if (next < segments.size() && isLayoutNamed(child, segments[next])) {
            node = child;
            ++next;
        }
    }
    return next != first;
}

bool descendIntoContainer(Ref<Node>& node) {
    const auto children = node->getChildren();
    // Searched from the back, so that of several containers the last child wins.
    const auto last = std::find_if(children.rbegin(), children.rend(), isContainer);
    if (last != children.rend()) node = *last;
    return last != children.rend();
}

}

void addSameComponent(const std::string& name, const std::vector<std::string>& names) {
    for (const std::string& alias : names) aliases.emplace(name, alias);
}

bool checkSameComponent(const std::string& name, const std::string& alias) {
    return aliases.contains({name, alias});
}

void markContainer(const Ref<Node>& node) {
    // Marks of nodes that are gone are dropped here, which keeps the list from growing with each
    // screen.
    std::erase_if(containers, [](const Weak<Node>& marked) { return !marked; });
    if (!isContainer(node)) containers.emplace_back(node);
}

Ref<Node> findScreen(const std::string& path) {
    const auto segments = StringUtil::split(path, ".");
    Ref<Node> node = engine::Director::runningScene();
    for (size_t next = 0; node && next < segments.size();) {
        if (descendByName(node, segments, next) || descendIntoContainer(node)) continue;
        // A member that is not found leaves `node` empty, which ends the loop and becomes the
        // result.
        node = findMember(node, segments[next++]);
    }
    return node;
}

Ref<Node> findComponent(const std::string& path) {
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos) return {};
    const auto layout = findScreen(path.substr(0, dot)).as<UILayout>();
    const std::string last = path.substr(dot + 1);
    // A component tag goes before a member of the same name. When the screen was not found,
    // findMember gets an empty layout and returns nothing.
    return layout && layout->hasComponent(last) ? layout->getComponentByTag(last) : findMember(layout, last);
}

}
