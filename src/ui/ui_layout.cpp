/*
 * Turns the records of one layout into child components and invisible flags, and answers lookups
 * by tag. The constructor fetches the records, and `setUp` then walks them once, filling
 * `tagmap_Component` and `tagmap_Flag`, which the later operations read. Copies, groups and
 * sub-layouts are kept in the lazily made `Extras`, while named members are held weakly.
 * `component` and `flag` fail on a missing tag, so operations built on them need that tag to be in
 * place first.
 */
#include "ui/ui_layout.h"

#include "base/error.h"
#include "engine/director.h"
#include "engine/edit_box.h"
#include "runtime/localization.h"
#include "ui/ui_layout_extras.h"
#include "ui/ui_manager.h"

#include <algorithm>

using engine::Node;
using engine::Rect;
using engine::Vec2;

namespace {

template <class Placed>
Rect originalRect(const Placed& placed) {
    return {placed.originalX, placed.originalY, placed.originalWidth, placed.originalHeight};
}

// Two opposite corners are enough for upright rectangles. One that merely overlaps `outer` does
// not count.
bool encloses(const Rect& outer, const Rect& inner) {
    return outer.contains(inner.origin()) && outer.contains({inner.right(), inner.top()});
}

}

// `data_` is looked up through `ui_title`, not `name`, which has been moved from by then. This
// relies on `ui_title` being declared before `data_`.
UILayout::UILayout(std::string name, std::optional<BIG_TYPE> kind, bool inner)
    : FrameTasks(static_cast<Node&>(*this)), ui_title(std::move(name)), bigType(kind), isBigInner(inner),
      data_(UIManager::getLayoutData(ui_title)), fit_(ScreenFit::of(kind)) {}

// Defined here because destroying `extras_` needs the complete `Extras`, which the header only
// declares.
UILayout::~UILayout() = default;

void UILayout::setUp() {
    Node::setUp();
    setCascade(true);
    setSwallowsTouches(false);
    if (!isBigInner) setScale(fit_.scale);
    for (const LayoutRecord& record : data_->coms) {
        // The extent is taken from the records as they stand, before any fit, and flags count
        // towards it too.
        width = std::max(width, record.right());
        height = std::max(height, record.top());
        if (record.flag) {
            addFlag(record);
            continue;
        }
        const auto built = addComponent(record, data_->isFrame ? std::optional(fit_) : std::nullopt);
        // If several component records share a tag, the last one holds it; the earlier ones are
        // still drawn.
        if (!record.tag.empty()) tagmap_Component[record.tag] = built;
    }
    setContentSize({width, height});
}

void UILayout::onCleanup() {
    removeAllEventListeners();
}

// Made on first use even by const lookups, which is why `extras_` is mutable.
UILayout::Extras& UILayout::extras() const {
    if (!extras_) extras_ = std::make_unique<Extras>();
    return *extras_;
}

void UILayout::addFlag(const LayoutRecord& record) {
    const Rect box = data_->isFrame ? fit_.apply(record) : static_cast<const Rect&>(record);
    // The fitted box also becomes the original one, so `restore` returns the flag to its place on
    // this screen, not to the raw record.
    const auto made = make<UIFlag>(UIFlag{box, record.tag, record.opacity, box.x, box.y, box.width, box.height,
                                          record.labelText, record.labelStyle});
    // Registered before the label is drawn, since `createLabelOnFlag` is given only the tag to
    // find the flag by.
    if (!record.tag.empty()) setFlagToTag(record.tag, made);
    if (record.labelText.empty()) return;
    // Without a tag there is nothing to register the label under, so it is drawn directly and the
    // text is translated here.
    if (record.tag.empty()) {
        drawLabel(*made, Localization::getUiText(record.labelText), {}, {.noSetComponent = true});
    } else {
        createLabelOnFlag(record.tag, record.labelText);
    }
}

Ref<UIComponent> UILayout::addComponent(const LayoutRecord& record, std::optional<ScreenFit> fit) {
    const auto built = make<UIComponent>(data_.share(record), fit);
    built->uiLayout = weakOf(this);
    // The z-order is the record's index plus one, so the third record gets 3 and later records
    // cover earlier ones. `record` must be an element of `data_->coms` itself; a copy would make
    // the pointer difference meaningless.
    built->originalZOrder = static_cast<int>(&record - data_->coms.data()) + 1;
    addChild(built, built->originalZOrder);
    return built;
}

UILayout::BigOffset UILayout::getBigOffset() const {
    if (fit_.scale == 1) return {};
    // At scale 0.8 in a view 640 wide, x is 640 * (1.25 - 1) / 2 = 80.
    return {true, engine::Director::viewSize().width * (1 / fit_.scale - 1) / 2, fit_.shift};
}

Vec2 UILayout::getGlobalPosition() const {
    const auto parent = getParent();
    return parent ? parent->toScreen(getPosition()) : getPosition();
}

Ref<Node> UILayout::findTagged(const std::string& tag) const {
    return entryOf(tagmap_Component, tag);
}

Ref<UIComponent> UILayout::component(const std::string& tag) const {
    auto found = getComponentByTag<UIComponent>(tag);
    if (!found) fail("layout {} has no component '{}'", ui_title, tag);
    return found;
}

void UILayout::setComponentToTag(const std::string& tag, const Ref<Node>& node) {
    if (node) {
        tagmap_Component[tag] = node;
    } else {
        tagmap_Component.erase(tag);
    }
}

void UILayout::removeComponentByTag(const std::string& tag) {
    const auto node = findTagged(tag);
    if (!node) return;
    // Erasing only frees the tag; `node` still holds a reference for the removal that follows.
    tagmap_Component.erase(tag);
    node->removeFromParent();
}

// The old node leaves the screen, but the new one is only registered: adding it to a parent is up
// to the caller.
void UILayout::replaceComponentByTag(const std::string& tag, const Ref<Node>& node) {
    removeComponentByTag(tag);
    setComponentToTag(tag, node);
}

void UILayout::show(const std::string& tag, bool visible) {
    if (!hasComponent(tag) && !getFlagByTag(tag)) fail("layout {} has nothing tagged '{}'", ui_title, tag);
    auto nodes = getLabelsOnFlag(tag);
    // A node may be listed twice or be null; the first does no harm and the second is skipped
    // below.
    nodes.insert(nodes.end(), {findTagged(tag), findTagged(tag + "__pic"), getMember(tag)});
    for (const auto& node : nodes) {
        if (node) node->setVisible(visible);
    }
}

Ref<UIComponent> UILayout::button(const std::string& tag, TapHandler onTap) {
    const auto made = tapArea(tag, std::move(onTap));
    // Must come after `tapArea`, which has just put the component in "bg_click".
    made->setTapGroup("button_click");
    return made;
}

Ref<UIComponent> UILayout::tapArea(const std::string& tag, TapHandler onTap) {
    const auto area = blockTouches(tag);
    area->addTap(std::move(onTap));
    area->setTapGroup("bg_click");
    return area;
}

Ref<UIComponent> UILayout::blockTouches(const std::string& tag) {
    const auto blocker = component(tag);
    blocker->toTouchable();
    return blocker;
}

Ref<UIComponent> UILayout::duplicateComponentByTag(const std::string& tag, const Ref<UIComponent>& like) {
    const auto record = std::ranges::find_if(
        data_->coms, [&](const LayoutRecord& candidate) { return !candidate.flag && candidate.tag == tag; });
    if (record == data_->coms.end()) return {};
    // Built without a screen fit, so on a fitted layout the size has to come from `like`. The copy
    // shares the original record's z-order and is not entered in `tagmap_Component`.
    const auto copy = addComponent(*record, {});
    if (like) copy->setSize(like->width, like->height);
    extras().duplicated_coms[tag].push_back(copy);
    return copy;
}

std::vector<Ref<UIComponent>> UILayout::duplicateComponent(const std::string& tag, int num, double dx, double dy,
                                                           Style::Align align) {
    clearDuplicated(tag);
    const auto first = component(tag);
    // How many steps the row starts before the default position. With `num` 2 and `dx` 50, the x
    // offsets are 0, 50, 100 for left, -50, 0, 50 for center and -100, -50, 0 for right. Dividing
    // by 2.0 keeps the half step of an odd `num`.
    const double stepsBefore = align == Style::center ? num / 2.0 : align == Style::right ? num : 0;
    std::vector<Ref<UIComponent>> row;
    for (int i = 0; i <= std::max(num, 0); ++i) {
        row.push_back(i == 0 ? first : duplicateComponentByTag(tag, first));
        // Counted from the default position, not the current one, so repeated calls do not make
        // the row drift.
        row.back()->setPosition(first->getDefaultPosition() + Vec2{dx, dy} * (i - stepsBefore));
    }
    return row;
}

// Only the copies go; the component itself stays where the last row put it.
void UILayout::clearDuplicated(const std::string& tag) {
    for (const auto& copy : entryOf(extras().duplicated_coms, tag)) copy->removeFromParent();
    extras().duplicated_coms.erase(tag);
}

UIFlag& UILayout::flag(const std::string& tag) const {
    const auto found = getFlagByTag(tag);
    if (!found) fail("layout {} has no flag '{}'", ui_title, tag);
    // The reference outlives the local `found` because `tagmap_Flag` also holds the flag. Do not
    // keep it past a change of that tag.
    return *found;
}

Ref<UIFlag> UILayout::getFlagByTag(const std::string& tag) const {
    return entryOf(tagmap_Flag, tag);
}

std::optional<Vec2> UILayout::getFlagCenterByTag(const std::string& tag) const {
    const auto found = getFlagByTag(tag);
    return found ? std::optional(found->center()) : std::nullopt;
}

// Absent both when the flag is missing and when it has no style of its own.
std::optional<LabelStyle> UILayout::getStyleByTag(const std::string& tag) const {
    const auto found = getFlagByTag(tag);
    return found ? found->labelStyle : std::nullopt;
}

bool UILayout::hitTestByFlag(const std::string& flagTag, Vec2 point, bool world) const {
    const auto found = getFlagByTag(flagTag);
    // Without `world` the point is only divided by the scale: at 0.8, (80, 40) is tested as (100,
    // 50).
    return found && found->contains(world ? toLocal(point) : point / UIManager::getBigScale());
}

bool UILayout::hitTestByComponent(const std::string& tag, Vec2 point, bool world) const {
    const auto found = getComponentByTag<UIComponent>(tag);
    return found && found->rect().contains(world ? toLocal(point) : point / UIManager::getBigScale());
}

// Membership is judged by the original rectangles, so a child that has since been moved is still
// grouped by where it was built.
Ref<Node> UILayout::groupByFlag(const std::string& flagTag, int depth) {
    const Rect area = originalRect(flag(flagTag));
    const auto placeOf = [this](const Ref<Node>& child) -> std::optional<Rect> {
        if (const auto drawn = child.as<UIComponent>()) return originalRect(*drawn);
        if (const auto label = child.as<PlacedLabel>()) {
            // A label counts as standing where its flag was built, and falls back on its own
            // rectangle once that flag is gone.
            const auto home = getFlagByTag(label->flag_tag);
            return home ? originalRect(*home) : label->rect();
        }
        for (const auto& [tag, editBox] : extras().tagmap_Editbox) {
            if (editBox == child) return originalRect(*component(tag));
        }
        // Children of other kinds have no known place and stay in the layout.
        return {};
    };

    const auto layer = make<Node>();
    layer->setCascade(true);
    layer->setSwallowsTouches(false);
    for (const auto& child : getChildren()) {
        if (const auto place = placeOf(child); place && encloses(area, *place)) child->moveToParent(*layer);
    }
    addChild(layer, depth);
    extras().tagmap_Group[flagTag] = layer;
    return layer;
}

Ref<Node> UILayout::getGroupLayer(const std::string& flagTag) const {
    return entryOf(extras().tagmap_Group, flagTag);
}

Ref<UILayout> UILayout::createUIOnFlag(const std::string& flagName, const std::string& uiName,
                                       const SubLayout& options) {
    const Rect box = flag(flagName);
    const Vec2 anchor = options.anchorPoint.value_or(Vec2{});
    const auto layout = UIManager::getUI(uiName);
    layout->setContentSize(box.size());
    layout->setAnchor(anchor);
    // The anchor point is put at the same fraction of the flag: with anchor x 0.5, a flag at x 100
    // and 200 wide gives 200. These are this layout's coordinates, even when a container becomes
    // the parent.
    layout->setPosition(box.x + box.width * anchor.x, box.y + box.height * anchor.y);
    if (options.container) {
        options.container->setCascade(true);
        options.container->addChild(layout, options.zorder.value_or(0));
        UIManager::markContainer(options.container);
    } else {
        addChild(layout, options.zorder.value_or(kLabelDepth));
    }
    extras().tagmap_UI[flagName] = layout;
    expose(flagName, layout);
    return layout;
}

Ref<UILayout> UILayout::getUIByTag(const std::string& flagName) const {
    return entryOf(extras().tagmap_UI, flagName);
}

// Held weakly, so exposing a node does not keep it alive.
void UILayout::expose(const std::string& name, const Ref<Node>& node) {
    members_[name] = node;
}

Ref<Node> UILayout::getMember(const std::string& name) const {
    const auto member = entryOf(members_, name).lock();
    // A node that others still hold counts as absent once it has been cleaned up.
    return member && !member->isCleanedUp() ? member : nullptr;
}

// Returns a reference into the map because `attachment` fills an empty slot through it.
std::shared_ptr<void>& UILayout::attachmentSlot(const std::type_info& type) {
    return extras().attachments[type];
}

std::vector<Ref<UIComponent>> UIUtil::createStar(UILayout& ui, const std::string& tag, int n, const Stars& stars) {
    // Needed here as well as in `duplicateComponent`, since the case of no stars returns before
    // reaching that.
    ui.clearDuplicated(tag);
    ui.component(tag)->setVisible(n > 0);
    if (n <= 0) return {};
    // The component is itself the first star, so `n` 3 takes two copies.
    auto row = ui.duplicateComponent(tag, n - 1, stars.dx, stars.dy, stars.align);
    for (const auto& star : row) {
        if (stars.frame) star->setFrame(*stars.frame);
        if (stars.scale) star->setScale(*stars.scale);
        if (stars.depth) star->setDepth(*stars.depth);
    }
    return row;
}
