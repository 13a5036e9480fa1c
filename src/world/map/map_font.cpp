/*
 * Draws short words on the map from one sprite per character, and keeps words shown at the same
 * time from covering one another. `display` lays out the glyphs and has to come first, `keepOff`
 * names screen areas to avoid, `riseClearOfShown` finds a free place and lists the word, and
 * `jumpIn` animates it until `recycle` hands the sprites back. The sprite pools and the list of
 * shown words are shared by all words; the list holds weak references, so it keeps no word alive.
 */
#include "world/map/map_font.h"

#include "engine/director.h"
#include "engine/sprite.h"
#include "world/map/map_frame_manager.h"

#include <algorithm>
#include <deque>
#include <map>

namespace {

std::map<std::string, std::deque<Ref<engine::Sprite>>> cellPoolMap;
/// The words that have jumped in and not yet gone.
std::vector<Weak<MapFont>> mapWordsOnShow;
/// A word rises above at most this many others; a burst of more hits takes the place of the oldest.
constexpr int kMostWordsAbove = 4;
/// How far a word grows as it jumps in, and the space kept between two words.
constexpr double kSwell = 1.5;
constexpr double kWordGap = 2;
/// How far a word rises as it jumps in, and again as it shrinks away.
constexpr double kJumpRise = 10;
constexpr double kFadeRise = 10;

// Boxes that only touch at an edge do not cover each other, as their intersection has no width or
// no height.
bool covers(const engine::Rect& a, const engine::Rect& b) {
    const engine::Rect both = a.intersection(b);
    return both.width > 0 && both.height > 0;
}

}

MapFont::MapFont(std::string prefix, std::string text, double xSpace)
    : prefix_(std::move(prefix)), text_(std::move(text)), xSpace_(xSpace) {}

void MapFont::display(engine::Node& layer, double x, double y) {
    center_ = {x, y};
    // A word that is displayed again first gives back the sprites of its earlier text.
    recycle();
    layer_ = refOf(&layer);
    height_ = 0;
    double advance = 0;
    for (const char character : text_) {
        const std::string tag = prefix_ + character;
        const Ref<engine::Sprite> sprite = getCellPool(tag);
        const double glyphWidth = sprite->getContentSize().width;
        glyphs_.push_back({tag, sprite, advance + glyphWidth / 2});
        advance += glyphWidth + xSpace_;
        height_ = std::max(height_, sprite->getContentSize().height);
        layer.addChild(sprite, zOrder_);
    }
    // The space after the last glyph does not count. Two glyphs of width 10 with a space of 2 have
    // their centres at 5 and 17 and a width of 22, so the offsets from the middle become -6 and 6.
    width_ = advance - xSpace_;
    for (Glyph& glyph : glyphs_) glyph.offset -= width_ / 2;
    place(scale_, 0);
}

void MapFont::keepOff(std::vector<engine::Rect> screenBoxes, double jumpHeight) {
    keptOff_ = std::move(screenBoxes);
    jumpHeight_ = jumpHeight;
}

void MapFont::riseClearOfShown() {
    // A recycled word stays in the list without glyphs until it is weeded out here.
    std::erase_if(mapWordsOnShow, [](const Weak<MapFont>& word) {
        const Ref<MapFont> shown = word.lock();
        return !shown || shown->glyphs_.empty();
    });
    const auto coveredBy = [this](const engine::Rect& own) -> Ref<MapFont> {
        for (const Weak<MapFont>& word : mapWordsOnShow) {
            const Ref<MapFont> shown = word.lock();
            if (shown && shown.get() != this && shown->layer_.lock() == layer_.lock() && covers(own, shown->reach())) {
                return shown;
            }
        }
        return nullptr;
    };
    for (int rises = 0; rises < kMostWordsAbove; ++rises) {
        const engine::Rect own = reach();
        const Ref<MapFont> below = coveredBy(own);
        if (!below) break;
        // Puts the lower edge just above the other word: with the own box starting at 100 and the
        // other's top at 120, the word rises by 22, to 122.
        center_.y += below->reach().top() - own.y + kWordGap;
    }
    // Risen under a banner, it stands below it instead, under the words there.
    if (const double down = drop(); down > 0) {
        center_.y -= down;
        for (int falls = 0; falls < kMostWordsAbove; ++falls) {
            const engine::Rect own = reach();
            const Ref<MapFont> above = coveredBy(own);
            if (!above) break;
            center_.y -= own.top() - above->reach().y + kWordGap;
        }
    }
    // A burst of more hits than rise above one another takes the place of the oldest words that it would cover,
    // which go at once rather than lie under it.
    const engine::Rect own = reach();
    for (const Weak<MapFont>& word : mapWordsOnShow) {
        const Ref<MapFont> shown = word.lock();
        if (shown && shown->layer_.lock() == layer_.lock() && covers(own, shown->reach())) shown->recycle();
    }
    place(scale_, 0);
    // Listed only after its place is settled, so that later words avoid the final position.
    mapWordsOnShow.emplace_back(refOf(this));
}

// How far, in the layer's units, the word must go down so that even at the top of its jump it
// stays in the view and off the boxes; 0 if it can stay.
double MapFont::drop() const {
    const Ref<engine::Node> layer = layer_.lock();
    if (!layer || keptOff_.empty()) return 0;
    engine::Rect peak = reach();
    // The highest offset that `jumpIn` reaches, in its last pose. `jumpHeight_` therefore has to
    // match the height passed there.
    peak.y += kJumpRise + kFadeRise + jumpHeight_;
    const engine::Vec2 low = layer->toScreen(peak.origin());
    const engine::Vec2 high = layer->toScreen({peak.right(), peak.top()});
    engine::Rect onScreen{low.x, low.y, high.x - low.x, high.y - low.y};
    if (onScreen.height <= 0 || peak.height <= 0) return 0;
    const double start = onScreen.y;
    onScreen.y -= std::max(0.0, onScreen.top() - engine::Director::viewSize().height);
    // Each box that it still reaches sends it lower; it never goes up, so this ends.
    for (std::size_t pass = 0; pass < keptOff_.size(); ++pass) {
        const auto under =
            std::ranges::find_if(keptOff_, [&](const engine::Rect& box) { return covers(onScreen, box); });
        if (under == keptOff_.end()) break;
        // Now below this box and moving only downwards, the word cannot meet it again, so one pass
        // for each box is enough.
        onScreen.y = under->y - kWordGap - onScreen.height;
    }
    // Turns the way on the screen back into layer units: if a peak of 60 units is 90 high on the
    // screen, a drop of 45 there is 30 here.
    return (start - onScreen.y) * peak.height / onScreen.height;
}

std::vector<engine::Rect> MapFont::shownOn(const engine::Node& layer) {
    std::vector<engine::Rect> reaches;
    for (const Weak<MapFont>& word : mapWordsOnShow) {
        const Ref<MapFont> shown = word.lock();
        if (shown && !shown->glyphs_.empty() && shown->layer_.lock().get() == &layer) reaches.push_back(shown->reach());
    }
    return reaches;
}

// The box at full swell, whatever the scale at the moment, but at the current height of the jump.
// Words placed by it do not collide when they grow.
engine::Rect MapFont::reach() const {
    const double width = width_ * scale_ * kSwell;
    const double height = height_ * scale_ * kSwell;
    return {center_.x - width / 2, center_.y + yOffset_ - height / 2, width, height};
}

void MapFont::jumpIn(double holding, double jumpHeight) {
    const double raised = kJumpRise + jumpHeight;
    // The first pose is only the starting point, as `play` begins with the second. With a
    // `holding` of 30 the word is gone after 10 + 5 + 30 + 5 = 50 frames.
    std::vector<Pose> poses{
        {0, "", scale_, 0}, {10, "outQuad", kSwell * scale_, raised}, {5, "inQuad", scale_, raised}};
    if (holding > 0) poses.push_back({holding, "linear", scale_, raised});
    poses.push_back({5, "outQuad", 0, raised + kFadeRise});
    play(std::move(poses), 1);
}

void MapFont::play(std::vector<Pose> poses, std::size_t next) {
    if (next == poses.size()) return recycle();
    const Pose& from = poses[next - 1];
    const Pose& to = poses[next];
    // The callbacks hold this reference, which keeps the word alive while it moves. If another
    // word recycles it meanwhile, the remaining poses run on without glyphs and change nothing on
    // the screen.
    const Ref<MapFont> self = refOf(this);
    MapFrameManager::tween(
        to.frames, {from.scale, from.yOffset}, {to.scale, to.yOffset}, to.easing, [=] { self->play(poses, next + 1); },
        [=](const TweenValues& pose) { self->place(pose[0], pose[1]); });
}

void MapFont::place(double scale, double yOffset) {
    yOffset_ = yOffset;
    for (const Glyph& glyph : glyphs_) {
        // The offsets shrink with the glyphs, so the word closes in on its centre instead of
        // falling apart into single characters.
        glyph.sprite->setScale(scale);
        glyph.sprite->setPosition(center_ + engine::Vec2(glyph.offset * scale, yOffset));
    }
}

void MapFont::recycle() {
    // The list is emptied before the sprites go back, so a second call does nothing and no sprite
    // enters a pool twice.
    for (const Glyph& glyph : std::exchange(glyphs_, {})) putCellPool(glyph.tag, glyph.sprite);
}

Ref<engine::Sprite> MapFont::getCellPool(const std::string& tag) {
    auto& pool = cellPoolMap[tag];
    if (pool.empty()) return make<engine::Sprite>("#map_assets_" + tag);
    const Ref<engine::Sprite> sprite = pool.front();
    pool.pop_front();
    return sprite;
}

void MapFont::putCellPool(const std::string& tag, const Ref<engine::Sprite>& sprite) {
    // Taken off its old layer, the sprite can be added to another one by the next `display`.
    sprite->removeFromParent();
    sprite->setPosition(0, 0);
    sprite->setScale(1);
    cellPoolMap[tag].push_back(sprite);
}

void MapFont::clearCellPool() {
    // Words still on show keep their sprites, and `putCellPool` starts new pools when these come
    // back.
    cellPoolMap.clear();
}
