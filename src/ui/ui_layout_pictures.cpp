/*
 * Places pictures, icons and carousels on flags, or inside the outline of a component, and refills
 * one component's shape with another's texture. Most pictures go through `placeInRect`, which
 * clears the old picture, chooses between flag and component, and registers the new node under a
 * suffixed tag, apart from what is stored under the plain tag. The callers supply a function that
 * builds the content for the rectangle they are given. Icons take a path of their own and use the
 * plain tag.
 */
#include "engine/action.h"
#include "engine/clip_node.h"
#include "engine/render_texture.h"
#include "ui/clipping.h"
#include "ui/ui_layout.h"

#include <cmath>

using engine::Node;
using engine::Rect;
using engine::Size;
using engine::Sprite;
using engine::Vec2;

namespace {

constexpr const char* kPictureSuffix = "__pic";
/// A component that masks a picture all but disappears.
constexpr double kMaskOpacity = 5;
constexpr double kMaskAlphaThreshold = 0.0001;

/// Centres the sprite on `box` and scales it. Returns the size that it is drawn at.
Size fitInto(Sprite& sprite, const Rect& box, SCALE_TYPE fit) {
    sprite.setPosition(box.center());
    const Size natural = sprite.getContentSize();
    // An empty picture must leave here, as the scales below divide by its size.
    if (fit == SCALE_TYPE::NONE || natural.width <= 0 || natural.height <= 0) return natural;
    // A 100 by 50 picture in a 200 by 200 box has scales 2 and 4. SMALL uses 2 for both and draws
    // 200 by 100, inside the box; LARGE uses 4 and draws 400 by 200, covering it; otherwise each
    // axis keeps its own scale and the box is filled exactly.
    Vec2 scale{box.width / natural.width, box.height / natural.height};
    if (fit == SCALE_TYPE::SMALL) scale.x = scale.y = std::min(scale.x, scale.y);
    if (fit == SCALE_TYPE::LARGE) scale.x = scale.y = std::max(scale.x, scale.y);
    sprite.setScaleX(scale.x);
    sprite.setScaleY(scale.y);
    return {natural.width * scale.x, natural.height * scale.y};
}

Ref<Sprite> fittedSprite(const std::string& picture, const Rect& box, SCALE_TYPE fit) {
    auto sprite = make<Sprite>(picture);
    fitInto(*sprite, box, fit);
    return sprite;
}

// `size` has to be the size as drawn, not the picture's natural one, because the sprite is
// positioned by its centre.
void alignIn(Sprite& icon, Size size, const Rect& box, ALIGN_TYPE align) {
    switch (align) {
    case ALIGN_TYPE::NONE: return;
    case ALIGN_TYPE::TOP: return icon.setPositionY(box.top() - size.height / 2);
    case ALIGN_TYPE::BOTTOM: return icon.setPositionY(box.y + size.height / 2);
    case ALIGN_TYPE::LEFT: return icon.setPositionX(box.x + size.width / 2);
    case ALIGN_TYPE::RIGHT: return icon.setPositionX(box.right() - size.width / 2);
    }
}

/// Slides the strip on by one picture at a time, and jumps back once the repeat of the first has come into view.
engine::Action slideShow(Node& strip, int count, double pictureWidth, const Carousel& carousel) {
    using namespace engine::action;
    std::vector<engine::Action> steps;
    for (int shown = 1; shown <= count; ++shown) {
        steps.push_back(delay(carousel.scrollInterval));
        // Tells the number, from 1, of the picture about to slide in, before the move starts.
        // Three pictures report 2, 3, 1.
        steps.push_back(call([=, callback = carousel.scrollCallback] { callback(shown % count + 1); }));
        steps.push_back(moveTo(carousel.scrollTime, {-pictureWidth * shown, 0}, engine::Ease::OutSine));
    }
    // The strip now shows the repeat of the first picture, so going back to 0 changes nothing in
    // view. The reference to `strip` holds because the action runs on the strip itself.
    steps.push_back(call([&strip] { strip.setPositionX(0); }));
    return forever(sequence(std::move(steps)));
}

}

Ref<FlagIcon> UILayout::createIconOnFlag(const std::string& tag, const std::string& picture,
                                         const IconOptions& options) {
    // Happens before the flag is looked up, so the old icon goes even if no new one can be made.
    if (!options.keep) removeIconOnFlag(tag);
    const auto place = getFlagByTag(tag);
    if (!place) return {};
    const auto icon = make<FlagIcon>(picture);
    icon->flagRect = *place;
    icon->fittedSize = fitInto(*icon, *place, options.fit);
    icon->setPosition(icon->getPosition() + options.offset);
    // Alignment sets its axis outright and comes after the offset, so with TOP or BOTTOM only the
    // x part of the offset remains, and with LEFT or RIGHT only the y part.
    alignIn(*icon, icon->fittedSize, *place, options.align);
    addChild(icon, options.depth);
    setComponentToTag(tag, icon);
    return icon;
}

// A flag only lends its rectangle, and `node` and `inner` are then the same. A component becomes a
// mask: a copy of its picture is the stencil, `node` is the clip around the content, and `inner`
// is the content itself.
UILayout::Picture UILayout::placeInRect(const std::string& tag, std::optional<int> depth,
                                        const Callback<Ref<Node>(const Rect&)>& makeInner) {
    removePicOnFlag(tag);
    Picture picture;
    if (const auto place = getFlagByTag(tag)) {
        picture.node = picture.inner = makeInner(*place);
    } else {
        const auto mask = component(tag);
        mask->setOpacity(kMaskOpacity);
        const auto stencil = mask->copyPicture();
        stencil->setPosition(mask->getPosition());
        const auto clip = make<engine::StencilClip>(stencil);
        clip->setAlphaThreshold(kMaskAlphaThreshold);
        clip->setCascade(true);
        picture = {clip, makeInner(mask->rect())};
        clip->addChild(picture.inner);
        // Without a depth from the caller, masked content takes the depth of the component it
        // fills, and content on a flag goes to the label depth.
        depth = depth.value_or(mask->getDepth());
    }
    addChild(picture.node, depth.value_or(kLabelDepth));
    setComponentToTag(tag + kPictureSuffix, picture.node);
    return picture;
}

// The result is the sprite, or for LARGE the clipping window around it, so callers should not
// count on a sprite.
Ref<Node> UILayout::createPicOnFlag(const std::string& tag, const std::string& picture, SCALE_TYPE fit,
                                    std::optional<int> depth) {
    return placeInRect(tag, depth,
                       [&](const Rect& box) -> Ref<Node> {
                           const auto sprite = fittedSprite(picture, box, fit);
                           if (fit != SCALE_TYPE::LARGE) return sprite;
                           // Made to cover its place, the picture is cut to it: what stands out of a place of another
                           // shape would lie over the frame or the text around it.
                           const auto window = make<engine::RectClip>(box);
                           window->setCascade(true);
                           window->addChild(sprite);
                           return window;
                       })
        .node;
}

UILayout::Picture UILayout::createClippingOnFlag(const std::string& tag, const std::string& clippingName,
                                                 const std::string& picName, std::optional<int> depth) {
    return createNodeOnFlag(tag, Clipping::placePicture(clippingName, picName + ".png"), depth);
}

UILayout::Picture UILayout::createNodeOnFlag(const std::string& tag, const Ref<Node>& node, std::optional<int> depth) {
    return placeInRect(tag, depth, [&](const Rect& box) {
        // The node's own position counts as an offset from the box's origin: (10, 5) in a box at
        // (100, 40) becomes (110, 45). Passing the same node again would add an origin a second
        // time.
        node->setPosition(box.origin() + node->getPosition());
        return node;
    });
}

Ref<Node> UILayout::createPicScrollOnFlag(const std::string& tag, const std::vector<std::string>& textureArr,
                                          const Carousel& carousel) {
    const auto makeWindow = [&](const Rect& box) {
        const auto window = make<engine::RectClip>(box);
        const auto strip = window->add<Node>();
        window->setCascade(true);
        strip->setCascade(true);
        const int count = static_cast<int>(textureArr.size());
        // With no pictures the empty window is returned, since the loop below takes a remainder by
        // `count`.
        if (count == 0) return window;
        // One cell more than there are pictures: three pictures 300 wide stand at 0, 300, 600 and
        // 900 from the box's left edge, the last being the first again, and the strip travels to
        // -900 before it jumps back.
        for (int i = 0; i <= count; ++i) {
            const Rect cell{box.x + box.width * i, box.y, box.width, box.height};
            strip->addChild(fittedSprite(textureArr[i % count], cell, carousel.fit));
        }
        strip->runAction(slideShow(*strip, count, box.width, carousel));
        return window;
    };
    return placeInRect(tag, carousel.depth, makeWindow).node;
}

void UILayout::removePicOnFlag(const std::string& tag) {
    removeComponentByTag(tag + kPictureSuffix);
}

// The component under `tag` gives the outline through its alpha, and the one under `maskTag` gives
// the texture that fills it. The result replaces the first, and the second is hidden.
Ref<Sprite> UILayout::createTrueMask(const std::string& tag, const std::string& maskTag) {
    const auto shape = getComponentByTag(tag);
    const auto mask = component(maskTag);
    const auto place = getFlagByTag(tag);
    const Size size{shape->getContentSize().width, place ? place->height : shape->getContentSize().height};
    // Saved here because the shape is moved onto the canvas further down.
    const Vec2 position = shape->getPosition();
    // The canvas is twice as high as the shape and both sprites are centred on it. For 100 by 40
    // the canvas is 100 by 80 and the middle is (50, 40).
    const Vec2 middle{std::ceil(size.width / 2), std::ceil(size.height / 2) + size.height / 2};

    // Drawn after the shape, the fill takes the alpha of what is there already.
    const auto fill = make<Sprite>(mask->texture);
    fill->setBlend({engine::BlendFactor::DstAlpha, engine::BlendFactor::Zero});
    // Slightly larger than the canvas, so that no edge pixel of the shape escapes the blend and
    // keeps its own colour.
    fill->setContentSize({size.width + 2, 2 * size.height + 2});
    fill->setPosition(middle);
    shape->setPosition(middle);
    // At least one pixel each way, so that a shape of no size does not ask for an empty canvas.
    engine::RenderTexture canvas(std::max(1, static_cast<int>(std::ceil(size.width))),
                                 std::max(1, static_cast<int>(std::ceil(2 * size.height))));
    canvas.draw(*shape);
    canvas.draw(*fill);

    const auto filled = make<Sprite>(canvas.toTexture());
    filled->setPosition(position);
    addChild(filled, shape->getDepth());
    mask->setVisible(false);
    replaceComponentByTag(tag, filled);
    return filled;
}
