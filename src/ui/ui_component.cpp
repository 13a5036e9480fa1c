/*
 * Turns a layout record into a drawn node and keeps picture, caption and icon together in one box.
 * setUp draws the picture, either on the sprite itself or as stretchable slices held in frames_,
 * then places and fits it and adds the translated caption. Later calls change these parts in
 * place, and those that touch the picture go by frames_ or the record's scale type. Touches reach
 * dispatchTouch, which plays feedback and calls the handlers; these go when the node leaves the
 * scene.
 */
#include "ui/ui_component.h"

#include "base/error.h"
#include "engine/render_texture.h"
#include "engine/sliced_sprite.h"
#include "engine/texture.h"
#include "runtime/localization.h"
#include "runtime/resources.h"
#include "runtime/shader.h"
#include "ui/labels.h"
#include "ui/ui_manager.h"

#include <cmath>

using engine::Node;
using engine::Size;
using engine::Vec2;

namespace {

constexpr double kAssumedCaptionSize = 32;

// Frames count from 1 here but from 0 in the sheet: frame 1 of btn is btn_frame_0.
std::string frameName(const PictureOrigin& origin, int index) {
    return fmt::format("{}_frame_{}", origin.pic, index - 1);
}

/// The picture of a frame, with its sheet loaded.
std::string pictureOf(const PictureOrigin& origin, int index) {
    // For a name with an @ the index plays no part, so all its frames get the same picture.
    if (origin.pic.find('@') != std::string::npos) return UIManager::getGroupedPicurl(origin.pic);
    if (origin.multiType == PictureOrigin::MULTI_NONE) return Resources::getFinalRes("ui/" + origin.pic);
    UIManager::addSpriteFrames(origin.pic);
    return "#" + frameName(origin, index);
}

/// The two caps of one side of a picture, from the band between them or else around the middle pixel or two.
std::pair<double, double> capsAround(const std::vector<double>& params, size_t first, double length) {
    // Params 10 and 30 on a length of 40 give caps of 10 and 10. Without params, a length of 41
    // gives 20 and 20, which leaves one pixel to stretch, and 40 gives 19 and 19, which leaves
    // two.
    if (params.size() >= first + 2) return {params[first], length - params[first + 1]};
    const double cap = std::ceil(length / 2) - 1;
    return {cap, cap};
}

engine::Caps capsOf(const PictureOrigin& origin, Size picture) {
    engine::Caps caps;
    if (origin.scaleType != PictureOrigin::SCALE_3V) {
        std::tie(caps.left, caps.right) = capsAround(origin.params, 0, picture.width);
    }
    if (origin.scaleType != PictureOrigin::SCALE_3H) {
        // Nine slices list the horizontal band first, so the vertical one starts at the third
        // number; three vertical slices have just the one band, at the start.
        const size_t first = origin.scaleType == PictureOrigin::SCALE_9 ? 2 : 0;
        std::tie(caps.top, caps.bottom) = capsAround(origin.params, first, picture.height);
    }
    return caps;
}

}

UIComponent::UIComponent(Ref<const LayoutRecord> record, std::optional<ScreenFit> fit)
    : Tappable(static_cast<Node&>(*this)), data(std::move(record)), fit_(fit) {
    originalX = x = data->x;
    originalY = y = data->y;
    originalWidth = width = data->width;
    originalHeight = height = data->height;
    tag = data->tag;
    labelStyle = data->labelStyle;
    originalText = data->labelText;
}

void UIComponent::setUp() {
    Sprite::setUp();
    setCascade(true);
    buildPicture();
    setPosition(getDefaultPosition());
    if (data->opacity) setOpacity(*data->opacity);
    // A sliced component draws through child nodes, so a shader needs them flattened into one
    // sprite first.
    if (!data->shader.empty()) Shader::custom(frames_.empty() ? refOf<Sprite>(this) : drawScale9Sprite(), data->shader);
    if (fit_) fitToScreen(*fit_);
    // Last, so that it is centred in the box as fitted.
    refreshLocalization();
}

void UIComponent::buildPicture() {
    texture = pictureOf(data->origin, 1);
    if (data->origin.scaleType == PictureOrigin::SCALE_NONE) return setPicture(texture);
    setContentSize({width, height});
    for (int index = 1; index <= data->origin.multiNum; ++index) {
        frames_.push_back(makeSlices(pictureOf(data->origin, index)));
        frames_.back()->setVisible(index == 1);
        addChild(frames_.back());
    }
}

Ref<engine::SlicedSprite> UIComponent::makeSlices(const std::string& picture) const {
    const auto source = engine::loadPicture(picture);
    auto slices = make<engine::SlicedSprite>(source, capsOf(data->origin, source->size));
    slices->setContentSize({width, height});
    slices->setPosition(width / 2, height / 2);
    return slices;
}

void UIComponent::fitToScreen(const ScreenFit& fit) {
    const engine::Rect box = fit.apply(*data);
    if (fit.kind == BIG_TYPE::POP) originalY += fit.shift;
    x = box.x;
    // setSize places the node from x and y, so they must be set before it.
    y = box.y;
    setSize(box.width, box.height);
}

void UIComponent::setFrame(int index) {
    if (index < 1 || index == frame) return;
    frame = index;
    if (data->origin.scaleType == PictureOrigin::SCALE_NONE) {
        if (const auto picture = engine::FrameCache::find(frameName(data->origin, index))) {
            // The new frame may bring its own size, while the box has to stay as it was.
            const Size size = getContentSize();
            setSpriteFrame(picture);
            setContentSize(size);
        }
    } else {
        if (index > std::ssize(frames_)) return;
        for (int i = 0; i < std::ssize(frames_); ++i) frames_[i]->setVisible(i + 1 == index);
    }
    applyLabelOffset();
}

void UIComponent::setPictures(const std::string& picture) {
    texture = picture;
    if (data->origin.scaleType == PictureOrigin::SCALE_NONE) {
        const Size size = getContentSize();
        setPicture(picture);
        setContentSize(size);
        return;
    }
    for (Ref<engine::SlicedSprite>& slices : frames_) {
        const bool isShown = slices->isVisible();
        slices->removeFromParent();
        slices = makeSlices(picture);
        slices->setVisible(isShown);
        // Behind the caption and the icon, as the old ones were.
        addChild(slices, -1);
    }
}

void UIComponent::setPos(std::optional<double> newX, std::optional<double> newY) {
    x = newX.value_or(x);
    y = newY.value_or(y);
    setPosition(getDefaultPosition());
}

void UIComponent::setSize(std::optional<double> newWidth, std::optional<double> newHeight, bool noSetPosition) {
    width = newWidth.value_or(width);
    height = newHeight.value_or(height);
    setContentSize({width, height});
    for (const auto& slices : frames_) {
        slices->setContentSize({width, height});
        slices->setPosition(width / 2, height / 2);
    }
    if (!noSetPosition) setPosition(getDefaultPosition());
}

Ref<PlacedLabel> UIComponent::addLabel(const std::string& caption, const LabelStyle& style, int zorder) {
    removeLabel();
    text = caption;
    const LabelStyle merged = labelStyle.value_or(LabelStyle{}).with(style);
    // Without a stored style, each call starts from a blank one and leaves nothing behind for the
    // next.
    if (labelStyle) labelStyle = merged;
    label = UIManager::createLabel({0, 0, width, height}, caption, merged);
    labelWidth = label->width;
    addChild(label, zorder);
    return label;
}

void UIComponent::resetLabel(const LabelStyle& style, int zorder) {
    // The text survives removeLabel, so this also brings back a removed caption; while no text has
    // been set it does nothing.
    if (const auto caption = text) addLabel(*caption, style, zorder);
}

void UIComponent::removeLabel() {
    if (label) label->removeFromParent();
    label.reset();
}

void UIComponent::setLabelOffsetByFrames(std::vector<Vec2> offsets) {
    labelOffsetByFrames_ = std::move(offsets);
    applyLabelOffset();
}

void UIComponent::applyLabelOffset() {
    // Frames past the end of the list leave the caption where it is.
    if (!label || frame > std::ssize(labelOffsetByFrames_)) return;
    const LabelStyle style = labelStyle.value_or(LabelStyle{});
    const double size = style.size.value_or(kAssumedCaptionSize);
    Vec2 anchor{width / 2, height / 2};
    if (style.align == Style::left) anchor.x = 0;
    if (style.align == Style::right) anchor.x = width;
    if (style.valign == Style::vtop) anchor.y = size / 2;
    if (style.valign == Style::vbottom) anchor.y = -size / 2;
    // For a box of 200 by 60, a caption aligned left and centred vertically, and an offset of (0,
    // -2), the position is (0, 28).
    label->setPosition(anchor + labelOffsetByFrames_[frame - 1]);
}

void UIComponent::refreshLocalization() {
    // Starting from the untranslated text lets this run again after a change of language. It
    // replaces a caption that addLabel has set since.
    if (!originalText.empty()) addLabel(Localization::getUiText(originalText));
}

Ref<Node> UIComponent::setIcon(const std::string& picture, bool autoScale, double indent) {
    return setIcon(make<Sprite>(picture), autoScale, indent);
}

Ref<Node> UIComponent::setIcon(const Ref<Node>& node, bool autoScale, double indent) {
    node->setPosition(getAnchor().x * width, getAnchor().y * height);
    // An icon without a size would mean a division by zero, so it keeps its scale. A box 100 wide
    // with an indent of 10 stretches an icon 40 wide by (100 - 20) / 40 = 2.
    if (const Size size = node->getContentSize(); autoScale && size.width > 0 && size.height > 0) {
        node->setScaleX((width - 2 * indent) / size.width);
        node->setScaleY((height - 2 * indent) / size.height);
    }
    return addIcon(node);
}

Ref<Node> UIComponent::createIcon(const std::string& picture, std::optional<Size> fixedSize, int zorder,
                                  IconScale scaleMode) {
    const auto icon = make<Sprite>(picture);
    if (fixedSize) {
        const Size size = icon->getContentSize();
        // An icon of 100 by 200 for a size of 50 by 50 has ratios 0.5 and 0.25. Fit takes the
        // smaller and draws it 25 by 50, Stretch uses both, and ShrinkOnly scales as Fit does but
        // only where both ratios are below 1.
        const Vec2 ratio{fixedSize->width / size.width, fixedSize->height / size.height};
        if (scaleMode == IconScale::Stretch) {
            icon->setScaleX(ratio.x);
            icon->setScaleY(ratio.y);
        } else if (scaleMode == IconScale::Fit || (ratio.x < 1 && ratio.y < 1)) {
            icon->setScale(std::min(ratio.x, ratio.y));
        }
    }
    setIcon(icon)->setDepth(zorder);
    return icon;
}

Ref<Node> UIComponent::addIcon(const Ref<Node>& node, int zorder) {
    removeIcon();
    addChild(node, zorder);
    icon_ = node;
    return node;
}

void UIComponent::removeIcon() {
    if (const auto icon = std::exchange(icon_, {})) icon->removeFromParent();
}

Ref<engine::Sprite> UIComponent::drawScale9Sprite() {
    if (frames_.empty()) fail("component '{}' has no slices to flatten", tag);
    // Components with the same picture and size share one flattened texture.
    const std::string key = fmt::format("UI_scale9Sprite_{}_{}_{}", texture, width, height);
    auto flat = engine::TextureCache::find(key);
    if (!flat) {
        // Rounded up, so that a box 100.5 wide gets 101 pixels and loses no edge.
        engine::RenderTexture canvas(static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(height)));
        canvas.draw(*makeSlices(texture));
        flat = canvas.toTexture();
        engine::TextureCache::add(key, flat);
    }
    const auto sprite = make<Sprite>(flat);
    // The sprite takes over anchor, place and depth from the first frame's slices, which must be
    // read before frames_ is emptied.
    sprite->setAnchor(frames_.front()->getAnchor());
    sprite->setPosition(frames_.front()->getPosition());
    addChild(sprite, frames_.front()->getDepth());
    for (const auto& slices : std::exchange(frames_, {})) slices->removeFromParent();
    // The caption and the icon stay in front of the picture.
    if (label) label->setDepth(std::max(label->getDepth(), sprite->getDepth() + 1));
    if (icon_) icon_->setDepth(std::max(icon_->getDepth(), sprite->getDepth() + 1));
    return sprite;
}

Ref<Node> UIComponent::copyPicture() const {
    if (data->origin.scaleType != PictureOrigin::SCALE_NONE) return makeSlices(texture);
    const auto sprite = make<Sprite>(texture);
    sprite->setContentSize(getContentSize());
    return sprite;
}

void UIComponent::dispatchTouch(engine::TouchPhase phase, Vec2 point) {
    const auto target = feedbackTarget();
    // Asked before the feedback is released, which may move the box.
    const bool isTap = phase == engine::TouchPhase::Ended && tapHandler && getTouchOver(point);
    // The feedback calls are made whether or not the lock is set; here it holds back just the
    // handlers.
    UIManager::callTapCallbackTouch(tapGroupName, target, phase);
    if (isTap) {
        UIManager::callTapCallback(tapGroupName, target);
        if (!UIManager::isLocked()) tapHandler(point);
    }
    // Asked anew, since the tap handler that just ran may have locked the interface. If it did
    // not, a tap reaches both handlers, the tap handler first.
    if (!UIManager::isLocked()) touchHandler(phase, point);
}

void UIComponent::onExit() {
    removeIcon();
    clearTouch();
    removeTouchable();
}

void UIComponent::onCleanup() {
    clearTouch();
}
