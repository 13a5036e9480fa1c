#pragma once

#include "base/ref.h"
#include "engine/geometry.h"

#include <string>
#include <vector>

namespace engine {
class Node;
class Sprite;
}

/// A short number or word that pops up over the map, in the glyphs "map_assets_" + prefix + character. Once it jumps,
/// it keeps itself alive until it has gone.
class MapFont : public Object {
public:
    MapFont(std::string prefix, std::string text, double xSpace = 0);

    void setScale(double scale) { scale_ = scale; }
    void setZOrder(int zOrder) { zOrder_ = zOrder; }
    /// Lays the word out around a point of the layer.
    void display(engine::Node& layer, double x, double y);
    /// Swells, holds for that many map frames, and shrinks away.
    void jumpIn(double holding = 30, double jumpHeight = 0);
    /// Keeps the word, up to the height to which it jumps, under these boxes of the screen and inside the view's top.
    /// Before `riseClearOfShown`.
    void keepOff(std::vector<engine::Rect> screenBoxes, double jumpHeight = 0);
    /// Moves the word up, above those still on show on its layer that it would cover, so that the numbers of hits
    /// that land together can each be read; where that would take it into a box that it keeps off, it stands below
    /// the box and under those words instead. After `display`, before `jumpIn`.
    void riseClearOfShown();
    /// What the words on show on the layer cover, in its coordinates, at the size to which they swell.
    static std::vector<engine::Rect> shownOn(const engine::Node& layer);

    /// Glyph sprites are reused, since a battle shows many words a second.
    static Ref<engine::Sprite> getCellPool(const std::string& tag);
    static void putCellPool(const std::string& tag, const Ref<engine::Sprite>& sprite);
    static void clearCellPool();

private:
    struct Glyph {
        std::string tag;
        Ref<engine::Sprite> sprite;
        double offset; ///< From the word's centre, before scaling.
    };

    struct Pose {
        double frames;
        const char* easing;
        double scale;
        double yOffset;
    };

    void place(double scale, double yOffset);
    /// What the word covers where it stands now, at the size to which it swells.
    engine::Rect reach() const;
    /// How far the word must go down so that, risen as high as it jumps, it is clear of the boxes that it keeps off.
    double drop() const;
    void play(std::vector<Pose> poses, std::size_t next);
    void recycle();

    std::string prefix_;
    std::string text_;
    double xSpace_;
    double scale_ = 1;
    int zOrder_ = 0;
    engine::Vec2 center_;
    double yOffset_ = 0;
    double width_ = 0;  ///< Before scaling.
    double height_ = 0; ///< Of its tallest glyph, before scaling.
    Weak<engine::Node> layer_;
    std::vector<engine::Rect> keptOff_;
    double jumpHeight_ = 0;
    std::vector<Glyph> glyphs_;
};
