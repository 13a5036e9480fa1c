/*
 * Sets a tile grid, its painter and a stack of layers under one world node, which scrolling and
 * zooming move and scale. Strips in the layers call the painter when they are drawn, so the
 * objects sort by depth among the other nodes of the base layer. Each strip holds only a range of
 * the grid's drawn places, so `arrangeRows` has to run whenever that list changes. `setUp` must
 * come before loading, scrolling or zooming, because it creates the nodes they use.
 */
#include "engine/tilemap/tilemap.h"

#include "engine/sprite_frame.h"
#include "engine/tilemap/tile_painter.h"

#include <cmath>

namespace engine {
namespace {

constexpr double kFramesPerSecond = 60;

}

/// The ground, or the objects of one row: a node only so that it sorts among the others of its layer.
class Tilemap::Strip : public Node {
public:
    explicit Strip(Weak<TilePainter> painter, bool isGround = false)
        : painter_(std::move(painter)), isGround_(isGround) {}

    /// Into the grid's drawn places.
    void setRange(size_t first, size_t count) {
        first_ = first;
        count_ = count;
    }
    size_t first() const { return first_; }
    size_t count() const { return count_; }

protected:
    void draw(Renderer& renderer) override {
        const auto painter = painter_.lock();
        // The painter refers to the tilemap's own grid. A strip therefore does not keep it alive,
        // and draws nothing once it is gone.
        if (!painter) return;
        if (isGround_) {
            painter->drawGround(renderer);
        } else {
            painter->drawObjects(renderer, first_, count_);
        }
    }

private:
    Weak<TilePainter> painter_;
    bool isGround_;
    size_t first_ = 0;
    size_t count_ = 0;
};

std::optional<Rect> Tilemap::objectOnScreen(TileGrid::Place place) const {
    // Answers for places outside the grid here, before the painter uses the place as an index.
    if (!grid_.getTile(place.x, place.y)) return std::nullopt;
    const std::optional<Rect> box = painter_->uprightBox(kObjectStack, place);
    if (!box) return box;
    return getBaseLayer()->getTransformToScreen().bounds(*box);
}

std::optional<Rect> Tilemap::flameOnScreen(TileGrid::Place place) const {
    if (!grid_.getTile(place.x, place.y)) return std::nullopt;
    const std::optional<Rect> box = painter_->flameBox(kObjectStack, place);
    if (!box) return box;
    return getBaseLayer()->getTransformToScreen().bounds(*box);
}

bool Tilemap::coversInFront(int depth, const Rect& onScreen) const {
    const auto places = grid_.drawnPlaces();
    const auto toScreen = getBaseLayer()->getTransformToScreen();
    const auto covers = [&](const std::optional<Rect>& box) {
        if (!box) return false;
        const Rect common = toScreen.bounds(*box).intersection(onScreen);
        // Boxes that merely touch have a common part of no width or height and do not count.
        return common.width > 0 && common.height > 0;
    };
    for (const Ref<Strip>& row : rows_) {
        // A row of the same depth is not in front. A range that no longer fits the list is passed
        // over, as in `drawObjects`.
        if (row->getDepth() <= depth || row->first() + row->count() > places.size()) continue;
        for (const TileGrid::Place place : places.subspan(row->first(), row->count())) {
            for (const TileStack stack : {kObjectStack, kOrnamentStack}) {
                if (covers(painter_->uprightBox(stack, place)) || covers(painter_->flameBox(stack, place))) return true;
            }
        }
    }
    return false;
}

Tilemap::Tilemap(double viewWidth, double viewHeight)
    : view_(viewWidth, viewHeight), grid_(viewWidth, viewHeight), painter_(make<TilePainter>(grid_)) {}

Tilemap::~Tilemap() = default;

void Tilemap::setUp() {
    Node::setUp();
    world_ = add<Node>();
    for (auto& layer : layers_) layer = world_->add<Node>();
    getTileLayer()->add<Strip>(painter_, true);
    placeWorld();
    setUpdate([this](double seconds) {
        // The grid counts time in sixtieths of a second, the painter in seconds: half a second is
        // 30 for the one and 0.5 for the other.
        grid_.update(seconds * kFramesPerSecond);
        painter_->advance(seconds);
    });
}

void Tilemap::loadAssets(const std::string& picture, const std::string& sheet) {
    FrameCache::addSheet(sheet, picture);
}

void Tilemap::load(TileLayout layout, const std::string& picture, const std::string& sheet) {
    FrameCache::addSheet(sheet, picture);
    // Needs the sheet to be added already, and has to precede the move below, because it reads the
    // layout and writes the picture sizes into it.
    TilePainter::Palettes palettes = TilePainter::findFrames(layout);
    grid_.load(std::move(layout));
    painter_->setPalettes(std::move(palettes));
    arrangeRows();
}

const TileGrid::Scroll& Tilemap::scrollTo(double x, double y, bool refresh) {
    const Vec2 center = painter_->project(x / grid_.shape().ptPerTile, y / grid_.shape().ptPerTile);
    // Rounds to whole draw pixels, with halves going right and down: 10.5 becomes 11 across, and a
    // height of -10.5 becomes -11.
    center_ = {std::floor(center.x + 0.5), -std::floor(0.5 - center.y)};
    placeWorld();
    const TileGrid::Scroll& scroll = grid_.scrollTo(x, y, refresh);
    if (scroll.isRedrawn) arrangeRows();
    return scroll;
}

void Tilemap::setZoom(double zoom) {
    grid_.setZoom(zoom);
    placeWorld();
}

void Tilemap::setViewZoom(double viewZoom) {
    grid_.setViewZoom(viewZoom);
    placeWorld();
}

void Tilemap::placeWorld() {
    world_->setScale(grid_.drawScale());
    // Puts `center_` in the middle of the view: with a middle of (400, 300), a scale of 2 and a
    // centre of (100, -50), the world goes to (200, 400).
    world_->setPosition(view_.center() - center_ * grid_.drawScale());
}

void Tilemap::arrangeRows() {
    const auto places = grid_.drawnPlaces();
    // One less than a clip on the same row has, which then stands before the scenery.
    const auto depthAt = [&](size_t index) {
        // Heights fall towards the viewer, so depths rise. In the diamond with 96 points per tile,
        // cell (2, 3) has its centre at -144 and gets the depth 143.
        return static_cast<int>(std::lround(-painter_->centerOf(places[index]).y)) - 1;
    };
    size_t used = 0;
    for (size_t first = 0, end = 0; first < places.size(); first = end) {
        const int depth = depthAt(first);
        while (end < places.size() && depthAt(end) == depth) ++end;
        // Strips are reused from one arrangement to the next and added only when there are more
        // rows than before.
        if (used == rows_.size()) rows_.push_back(getBaseLayer()->add<Strip>(painter_));
        rows_[used]->setRange(first, end - first);
        rows_[used++]->setDepth(depth);
    }
    // Strips left over keep their node but get an empty range, so they draw nothing.
    for (; used < rows_.size(); ++used) rows_[used]->setRange(0, 0);
}

}
