// The tree, its life cycle, and the geometry of a node.

#include "engine/node.h"

#include <algorithm>

#include "base/error.h"
#include "engine/internal/node_access.h"
#include "engine/renderer.h"

namespace engine {
namespace {

// Stamps each arrival and each change of depth. No two stamps are equal, so they settle the order
// among siblings of one depth.
std::uint64_t lastArrival = 0;
// Keeps removed nodes alive until releaseRemoved(), so that a node may remove itself in its own
// callback.
std::vector<Ref<Node>> removedThisFrame;

}

namespace {

int liveNodes = 0;

}

Node::Node() {
    ++liveNodes;
}

int Node::liveCount() {
    return liveNodes;
}

Node::~Node() {
    --liveNodes;
    // A child may outlive its parent when somebody else holds it, and must not keep a pointer to
    // the parent that is gone.
    for (const Ref<Node>& child : children_) child->parent_ = nullptr;
}

// ---- The tree

void Node::addChild(const Ref<Node>& child, std::optional<int> depth) {
    // A node that runs without a parent is the root of the running scene, which cannot be put
    // under another node either.
    if (child->parent_ || child->running_) fail("the node has a parent already");
    for (const Node* ancestor = this; ancestor; ancestor = ancestor->parent_) {
        if (child == ancestor) fail("a node cannot be put inside itself");
    }
    child->parent_ = this;
    child->depth_ = depth.value_or(child->depth_);
    child->arrival_ = ++lastArrival;
    // Comparing with the last child is enough, as the flag is already false if the list was out of
    // order. After depths 0 and 5, adding 3 calls for a sort; adding 5 does not, because the
    // newcomer has the latest stamp.
    if (!children_.empty() && children_.back()->depth_ > child->depth_) childrenSorted_ = false;
    children_.push_back(child);
    // Reviving comes before entering, because exit() takes a set cleanedUp_ for a clean-up that it
    // has to finish.
    child->revive();
    if (running_) child->enter();
}

void Node::removeFromParent() {
    leaveParent(true);
}

void Node::detach() {
    leaveParent(false);
}

void Node::leaveParent(bool cleaning) {
    if (!parent_) return;
    // The parent's list may hold the last reference, so this one is taken before anything else
    // happens.
    removedThisFrame.push_back(refOf(this));

    // A handler of the exit or the clean-up may have removed the node itself, or moved it elsewhere.
    const Node* former = parent_;
    if (running_) exit();
    if (cleaning && parent_ == former) cleanUp();
    if (parent_ != former) return;

    std::vector<Ref<Node>>& siblings = parent_->children_;
    // The place is only looked up now, since handlers may have changed the list. The base of a
    // reverse iterator lies one past its element, hence the 1: for B in A, B, C it is 2, and 2 - 1
    // is B's index.
    siblings.erase(std::find(siblings.rbegin(), siblings.rend(), this).base() - 1);
    parent_ = nullptr;
}

// In a running scene the node hears its exit and then, if the new parent is running, its entry,
// but no clean-up.
void Node::moveToParent(Node& parent, std::optional<int> depth) {
    const Ref<Node> self = refOf(this);
    detach();
    parent.addChild(self, depth);
}

void Node::removeAllChildren() {
    // Walks a copy, since handlers may change the list. A child that one of them adds meanwhile is
    // not in the copy and stays.
    for (const Ref<Node>& child : getChildren()) {
        if (child->parent_ == this) child->removeFromParent();
    }
}

Ref<Node> Node::getParent() const {
    return refOf(parent_);
}

std::vector<Ref<Node>> Node::getChildren() const {
    sortChildren();
    return children_;
}

void Node::setDepth(int depth) {
    if (depth == depth_) return;
    depth_ = depth;
    arrival_ = ++lastArrival;
    if (parent_) parent_->childrenSorted_ = false;
}

// Sorting waits until somebody needs the order, so many additions in a row cost one sort. The
// stamps differ, so the result does not depend on std::sort being stable.
void Node::sortChildren() const {
    if (childrenSorted_) return;
    std::sort(children_.begin(), children_.end(), [](const Ref<Node>& a, const Ref<Node>& b) {
        return std::tie(a->depth_, a->arrival_) < std::tie(b->depth_, b->arrival_);
    });
    childrenSorted_ = true;
}

// ---- The life cycle. Any handler may change the tree, so each step looks again before it goes on.

void Node::enter() {
    const Ref<Node> self = refOf(this);
    // Set before the children enter, so a child that a handler adds meanwhile enters at once
    // through addChild(). The test of running_ in the loop keeps it from entering twice.
    running_ = true;
    wake();
    for (const Ref<Node>& child : getChildren()) {
        if (running_ && child->parent_ == this && !child->running_) child->enter();
    }
    if (running_) raise(NodeEvent::Enter);
    if (running_) raise(NodeEvent::EnterTransitionFinish);
}

void Node::exit() {
    running_ = false;
    // Makes cleanUp() wait. If an Exit listener removes this node, the clean-up is only marked,
    // the remaining listeners still hear the exit, and the last line of this method completes it.
    leaving_ = true;
    for (const Ref<Node>& child : getChildren()) {
        if (child->parent_ == this && child->running_) child->exit();
    }
    raise(NodeEvent::ExitTransitionStart);
    raise(NodeEvent::Exit);
    leaving_ = false;
    if (cleanedUp_) finishCleanUp();
}

void Node::cleanUp() {
    if (cleanedUp_) return;
    cleanedUp_ = true;
    // The listeners of an exit that is under way must still hear it.
    if (!leaving_) finishCleanUp();
}

void Node::finishCleanUp() {
    // Raised first, while the listeners are still there to hear it. The children follow after the
    // parent has let go of its own handlers.
    raise(NodeEvent::Cleanup);
    if (behaviour_) {
        stopAllActions();
        behaviour_->listeners.clear();
        behaviour_->touchHandler = nullptr;
        behaviour_->keyHandler = nullptr;
        behaviour_->update = nullptr;
    }
    for (const Ref<Node>& child : getChildren()) {
        if (child->parent_ == this) child->cleanUp();
    }
}

// Only lifts the mark, here and on the children below. Listeners, handlers and actions that the
// clean-up dropped do not come back.
void Node::revive() {
    if (!cleanedUp_) return;
    cleanedUp_ = false;
    for (const Ref<Node>& child : children_) child->revive();
}

// The listeners are called before the node's own hook, and the hook is protected on its own, so an
// error in it does not break off the life cycle.
void Node::raise(NodeEvent event) {
    if (behaviour_) behaviour_->listeners.call(event);
    protect([&] {
        switch (event) {
        case NodeEvent::Enter: return onEnter();
        case NodeEvent::EnterTransitionFinish: return onEnterTransitionFinish();
        case NodeEvent::ExitTransitionStart: return onExitTransitionStart();
        case NodeEvent::Exit: return onExit();
        case NodeEvent::Cleanup: return onCleanup();
        }
    });
}

void NodeAccess::enterScene(Node& root) {
    // A root that has been through leaveScene() is still marked as cleaned up.
    root.revive();
    root.enter();
}

void NodeAccess::leaveScene(Node& root) {
    root.exit();
    root.cleanUp();
}

void NodeAccess::releaseRemoved() {
    // The list is emptied before the nodes are destroyed, so a destructor that removes further
    // nodes adds them to a fresh list.
    std::vector<Ref<Node>>().swap(removedThisFrame);
}

// ---- Place and size

void Node::setCamera(std::optional<Camera> camera) {
    camera_ = camera ? std::make_unique<Camera>(*camera) : nullptr;
}

Affine Node::getTransformToParent() const {
    Affine transform{scale_.x, 0, 0, scale_.y, 0, 0};
    if (rotation_ != 0) {
        const double sine = std::sin(toRadians(rotation_));
        const double cosine = std::cos(toRadians(rotation_));
        transform = Affine{cosine, -sine, sine, cosine, 0, 0} * transform;
    }
    // With the anchor at the corner the offset is 0 whatever the size, so the virtual call is
    // spared.
    const Size size = anchor_ == Vec2() ? Size() : getContentSize();
    // Places the origin so that the anchor lands on the position. For position (100, 50), size 40
    // by 20, anchor (0.5, 0.5) and scale 2 the offset is (40, 20), and the origin (60, 30).
    const Vec2 origin = position_ - transform.apply({anchor_.x * size.width, anchor_.y * size.height});
    transform.tx = origin.x;
    transform.ty = origin.y;
    return transform;
}

Affine Node::getTransformToScreen() const {
    return parent_ ? parent_->getTransformToScreen() * getTransformToParent() : getTransformToParent();
}

Vec2 Node::toScreen(Vec2 local) const {
    return getTransformToScreen().apply(local);
}

Vec2 Node::toLocal(Vec2 screen) const {
    return getTransformToScreen().inverse().apply(screen);
}

Rect Node::getBoundingBox() const {
    return getTransformToParent().bounds({{}, getContentSize()});
}

Rect Node::getScreenBox() const {
    return getTransformToScreen().bounds({{}, getContentSize()});
}

// ---- Looks

bool Node::isShown() const {
    return running_ && visible_ && (!parent_ || parent_->isShown());
}

Color Node::getDisplayedColor() const {
    return parent_ ? tint_ * parent_->passOn(parent_->getDisplayedColor()) : tint_;
}

// Colour and opacity are passed on separately, and white stands for no influence. With only
// opacity cascading, a parent displayed at alpha 128 passes on white at alpha 128.
Color Node::passOn(Color displayed) const {
    Color passed = cascadeColor_ ? displayed : kWhite;
    passed.a = cascadeOpacity_ ? displayed.a : kWhite.a;
    return passed;
}

void Node::drawTree(Renderer& renderer) {
    sortChildren();
    std::size_t next = 0;
    // The list is sorted, so children of negative depth come first. The index carries on after the
    // node's own content: depths -1, 0, 2 are drawn as -1, the node, 0, 2.
    for (; next < children_.size() && children_[next]->depth_ < 0; ++next) renderer.drawNode(*children_[next]);
    protect([&] { draw(renderer); });
    for (; next < children_.size(); ++next) renderer.drawNode(*children_[next]);
}

}
