// What a node answers to: listeners, touches and keys, actions and updates.

#include <algorithm>
#include <cmath>

#include "base/error.h"
#include "engine/internal/node_access.h"
#include "engine/internal/time.h"

namespace engine {
namespace {

/// The running nodes that have actions or an update, in the order in which they got them.
std::vector<Weak<Node>> awakeNodes;
// Numbers the passes of `tickAll`. An action keeps the number that was current when it was
// started, so one started during pass 7, or between passes 7 and 8, first moves in pass 8.
std::uint64_t currentPass = 0;
int lastActionId = 0;

}

// Made on first use, so a node that answers to nothing carries no `Behaviour`. The const queries
// therefore test the pointer themselves.
Node::Behaviour& Node::behaviour() {
    if (!behaviour_) behaviour_ = std::make_unique<Behaviour>();
    return *behaviour_;
}

int Node::addNodeListener(NodeEvent event, Callback<void()> listener) {
    return behaviour().listeners.add(event, std::move(listener));
}

void Node::removeNodeListener(int id) {
    behaviour().listeners.remove(id);
}

// ---- Touches and keys

void Node::setTouchHandler(Callback<bool(const Touch&)> handler) {
    behaviour().touchHandler = std::move(handler);
}

bool Node::hasTouchHandler() const {
    return behaviour_ && behaviour_->touchHandler;
}

bool Node::hitTest(Vec2 screen) const {
    // The box lies in the node's own units with one corner at the origin, so the screen point has
    // to be brought into those units first.
    return Rect({}, getContentSize()).contains(toLocal(screen));
}

void Node::setKeyHandler(Callback<void(const KeyEvent&)> handler) {
    behaviour().keyHandler = std::move(handler);
}

// Adds the matching nodes from front to back. The sorted children are walked in reverse: depths
// -1, 0 and 2 give 2, 0, the node itself, then -1, because children of negative depth lie behind
// their parent.
template <class Admits, class Takes>
void NodeAccess::collectFromFront(Node& node, const Admits& admits, const Takes& takes, std::vector<Ref<Node>>& found) {
    // A node that is hidden or not admitted cuts off everything below it as well.
    if (!node.visible_ || !admits(node)) return;
    node.sortChildren();
    auto child = node.children_.rbegin();
    const auto end = node.children_.rend();
    for (; child != end && (*child)->depth_ >= 0; ++child) collectFromFront(**child, admits, takes, found);
    if (takes(node)) found.push_back(refOf(&node));
    for (; child != end; ++child) collectFromFront(**child, admits, takes, found);
}

std::vector<Ref<Node>> NodeAccess::touchablesAt(Node& root, Vec2 point) {
    std::vector<Ref<Node>> found;
    collectFromFront(
        root, [&](const Node& node) { return node.admitsTouch(point); },
        [&](const Node& node) { return node.hasTouchHandler() && node.hitTest(point); }, found);
    return found;
}

std::vector<Ref<Node>> NodeAccess::keyHandlers(Node& root) {
    std::vector<Ref<Node>> found;
    collectFromFront(
        root, [](const Node&) { return true; },
        [](const Node& node) { return node.behaviour_ && node.behaviour_->keyHandler; }, found);
    return found;
}

bool NodeAccess::sendTouch(Node& node, const Touch& touch) {
    // The list was collected earlier, and a handler called since may have taken this node out of
    // the scene. The touch then goes on unclaimed.
    if (!node.running_) return false;
    bool claimed = true; // a handler that fails must not let the touch through to what it covers
    protect([&] { claimed = node.behaviour().touchHandler(touch); });
    return claimed;
}

void NodeAccess::sendKey(Node& node, const KeyEvent& event) {
    if (node.running_) protect([&] { node.behaviour().keyHandler(event); });
}

// ---- Time

void Node::setUpdate(Callback<void(double)> update) {
    behaviour().update = std::move(update);
    wake();
}

int Node::runAction(const Action& action) {
    // The entry is shared, not held by value: `tick` works on a copy of the list and still has to
    // see `stopped` being set.
    behaviour().actions.push_back(
        make<Behaviour::RunningAction>(Behaviour::RunningAction{++lastActionId, action, currentPass}));
    wake();
    return lastActionId;
}

int Node::runAfter(double seconds, Callback<void()> function) {
    return runAction(action::sequence({action::delay(seconds), action::call(std::move(function))}));
}

int Node::runEvery(double seconds, Callback<void()> function) {
    return runAction(action::forever(action::sequence({action::delay(seconds), action::call(std::move(function))})));
}

// Marks the entry besides erasing it, so that a `tick` under way skips it in its copy. An id that
// is unknown or already finished is ignored.
void Node::stopAction(int id) {
    auto& actions = behaviour().actions;
    const auto found =
        std::find_if(actions.begin(), actions.end(), [id](const auto& entry) { return entry->id == id; });
    if (found == actions.end()) return;
    (*found)->stopped = true;
    actions.erase(found);
}

void Node::stopAllActions() {
    if (!behaviour_) return;
    for (const auto& running : std::exchange(behaviour_->actions, {})) running->stopped = true;
}

bool Node::hasActions() const {
    return behaviour_ && !behaviour_->actions.empty();
}

double Node::actionTimeLeft() const {
    double longest = 0;
    if (!behaviour_) return longest;
    for (const auto& running : behaviour_->actions) {
        // Actions run side by side, so the longest remainder counts, not the sum: 1.5 of 2 seconds
        // and a fresh 1 second give 1.5. Endless ones are left out.
        const double left = running->action.duration - running->elapsed;
        if (!running->stopped && std::isfinite(left)) longest = std::max(longest, left);
    }
    return longest;
}

bool Node::isBusy() const {
    return running_ && behaviour_ && (behaviour_->update || !behaviour_->actions.empty());
}

// `awake_` is true while the node is in `awakeNodes`. Without that test a second action would list
// the node twice, and it would be ticked twice per pass.
void Node::wake() {
    if (awake_ || !isBusy()) return;
    awake_ = true;
    awakeNodes.push_back(weakOf(this));
}

void Node::tick(double seconds) {
    // A copy, because a step may start or stop actions and so change the list under the loop.
    for (const auto& running : std::vector(behaviour_->actions)) {
        if (!running_) return;
        if (running->stopped || running->pass == currentPass) continue;

        running->elapsed += seconds;
        const double duration = running->action.duration;
        const bool last = hasReached(running->elapsed, duration);
        // Taken off before its last step, so that code called by that step no longer finds the
        // action in the list.
        if (last) stopAction(running->id);
        const bool sound = protect([&] {
            if (!running->step) running->step = running->action.start(*this);
            // The last step gets the exact duration: with 1 second to run and 1.02 elapsed it sees
            // 1, and so ends precisely at its goal.
            running->step(*this, last ? duration : running->elapsed);
        });
        // A failing action is dropped, or it would fail again in every pass.
        if (!sound) stopAction(running->id);
    }
    if (running_) protect([&] { behaviour_->update(seconds); });
}

void NodeAccess::tickAll(double seconds) {
    ++currentPass;
    // The count is fixed beforehand, so nodes woken during the pass wait for the next. Indices
    // stay valid when the vector grows; iterators would not.
    for (std::size_t index = 0, count = awakeNodes.size(); index < count; ++index) {
        if (const Ref<Node> node = awakeNodes[index].lock()) node->tick(seconds);
    }
    // Only now are entries removed, since the loop above relies on their indices. Clearing
    // `awake_` together with the entry lets a later `wake` list the node again.
    std::erase_if(awakeNodes, [](const Weak<Node>& link) {
        const Ref<Node> node = link.lock();
        if (node) node->awake_ = node->isBusy();
        return !node || !node->awake_;
    });
}

}
