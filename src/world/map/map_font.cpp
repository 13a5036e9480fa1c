#include "world/map/map_font.h"

#include "engine/sprite.h"
#include "world/map/map_frame_manager.h"

#include <deque>
#include <map>

namespace {

std::map<std::string, std::deque<Ref<engine::Sprite>>> cellPoolMap;

}

MapFont::MapFont(std::string prefix, std::string text, double xSpace)
    : prefix_(std::move(prefix)), text_(std::move(text)), xSpace_(xSpace) {}

void MapFont::display(engine::Node& layer, double x, double y) {
    center_ = {x, y};
    recycle();
    double advance = 0;
    for (const char character : text_) {
        const std::string tag = prefix_ + character;
        const Ref<engine::Sprite> sprite = getCellPool(tag);
        const double glyphWidth = sprite->getContentSize().width;
        glyphs_.push_back({tag, sprite, advance + glyphWidth / 2});
        advance += glyphWidth + xSpace_;
        layer.addChild(sprite, zOrder_);
    }
    for (Glyph& glyph : glyphs_) glyph.offset -= (advance - xSpace_) / 2;
    place(scale_, 0);
}

void MapFont::jumpIn(double holding, double jumpHeight) {
    const double raised = 10 + jumpHeight;
    std::vector<Pose> poses{{0, "", scale_, 0}, {10, "outQuad", 1.5 * scale_, raised}, {5, "inQuad", scale_, raised}};
    if (holding > 0) poses.push_back({holding, "linear", scale_, raised});
    poses.push_back({5, "outQuad", 0, raised + 10});
    play(std::move(poses), 1);
}

void MapFont::play(std::vector<Pose> poses, std::size_t next) {
    if (next == poses.size()) return recycle();
    const Pose& from = poses[next - 1];
    const Pose& to = poses[next];
    const Ref<MapFont> self = refOf(this);
    MapFrameManager::tween(
        to.frames, {from.scale, from.yOffset}, {to.scale, to.yOffset}, to.easing, [=] { self->play(poses, next + 1); },
        [=](const TweenValues& pose) { self->place(pose[0], pose[1]); });
}

void MapFont::place(double scale, double yOffset) {
    for (const Glyph& glyph : glyphs_) {
        glyph.sprite->setScale(scale);
        glyph.sprite->setPosition(center_ + engine::Vec2(glyph.offset * scale, yOffset));
    }
}

void MapFont::recycle() {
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
    sprite->removeFromParent();
    sprite->setPosition(0, 0);
    sprite->setScale(1);
    cellPoolMap[tag].push_back(sprite);
}

void MapFont::clearCellPool() {
    cellPoolMap.clear();
}
