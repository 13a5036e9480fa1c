/*
 * Keeps the cells of a tile map up to date without drawing: which are drawn, revealed and in
 * sight, and how bright they are. `load` reads walk levels, walls and glows into the cells once,
 * and the later steps build on that. `scrollTo` moves the drawn area and settles the cells that
 * enter it, `setFov` works out sight again, and `update` eases light and fades objects frame by
 * frame. These steps share the list of drawn places, which keeps their cost tied to the view.
 * Cells to refresh collect in a queue that `getTileVisible` hands over and empties.
 */
#include "engine/tilemap/tile_grid.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>

#include "base/error.h"
#include "engine/geometry.h"

namespace engine {
namespace {

/// The walk level of a cell that has no ground.
constexpr int kVoidWalk = 2;
/// Columns and rows drawn beyond the view, so that wide and tall things do not pop in at its edge.
constexpr int kDrawnMargin = 3;
/// The light is full next to the eye and gone at about this many tiles for each unit of the light radius.
constexpr double kTilesPerRadius = 6;
// Above 1, so that full light holds a little way out before it falls. With the radius at 1.7 the
// scale is 10.2 tiles: full up to 1.02 tiles from the eye, gone at 11.22.
constexpr double kLightAtEye = 1.1;
/// The share of a glow that shows on cells out of sight.
constexpr float kUnseenGlow = 0.45F;
/// How strongly the colour of a glow or of an added light replaces the map's own.
constexpr float kColourStrength = 0.75F;
/// Changes of light below this are not worth a frame.
constexpr float kLightStep = 1.0F / 512;
// A full fade takes nine updates of one frame each, as eight reach only 0.96.
constexpr float kVeilPerFrame = 0.12F;
/// Where the face of a figure that stands on a cell is, about the cell's centre, in tiles: as wide as a third of the
/// cell, and from under half a tile up to near a tile above its feet. A picture in front that covers half of it hides
/// the figure.
constexpr double kFaceHalfWidth = 0.2;
constexpr double kFaceLow = 0.45;
constexpr double kFaceHigh = 0.85;
constexpr double kHidingShare = 0.5;
/// How many cells back a tall picture may reach over.
constexpr int kFarthestBehind = 4;

// The strongest channel and not the mean, so that a pure red glow lights a cell as much as a white
// one.
float brightest(const Tint& tint) {
    return std::max({tint[0], tint[1], tint[2]});
}

// Casting a double that an int cannot hold is undefined, hence the clamp and the 0 for NaN.
// Rounding down rather than towards zero puts -0.5 in tile -1, not in tile 0.
int floorToInt(double value) {
    constexpr double kFarOutside = 1e6;
    return std::isnan(value) ? 0 : static_cast<int>(std::floor(std::clamp(value, -kFarOutside, kFarOutside)));
}

// Negating twice turns the floor into a ceiling and keeps its clamp and NaN rule: 2.3 becomes
// -2.3, then -3, then 3.
int ceilToInt(double value) {
    return -floorToInt(-value);
}

} // namespace

// Each colour takes away the part of its light that its tint lacks, so its light must already be
// counted in `sum`. A sum of 0.5 with a light of 0.4 tinted (1, 0.5, 0) gives (0.5, 0.3, 0.1). The
// former base is replaced, and the cell is not queued as changed.
void GridCell::setLightBase(double sum, std::span<const CellLight> colours) {
    added_.fill(static_cast<float>(sum));
    for (const CellLight& colour : colours) {
        for (size_t channel = 0; channel < added_.size(); ++channel) {
            added_[channel] -= static_cast<float>(colour.light) * (1 - colour.tint[channel]);
        }
    }
}

TileGrid::TileGrid(double viewWidth, double viewHeight) : viewWidth_(viewWidth), viewHeight_(viewHeight) {}

void TileGrid::setConfig(std::string_view key, double value) {
    // Values are stored unchecked and nothing is worked out again here. A new buffer counts from
    // the next scroll, a new sight mode when sight is next worked out, and new light settings when
    // light next eases or settles.
    static constexpr std::pair<std::string_view, double Settings::*> kNumbers[] = {
        {"config_light_min", &Settings::lightMin},         {"config_light_radius", &Settings::lightRadius},
        {"config_light_decay", &Settings::lightDecay},     {"config_light_ratio", &Settings::lightRatio},
        {"config_light_gradual", &Settings::lightGradual}, {"config_engine_fov_mode", &Settings::fovMode},
        {"config_engine_top_buff", &Settings::topBuff},    {"config_engine_bottom_buff", &Settings::bottomBuff},
        {"config_engine_side_buff", &Settings::sideBuff},
    };
    for (const auto& [name, member] : kNumbers) {
        if (name == key) settings_.*member = value;
    }
}

void TileGrid::setConfig(std::string_view key, std::string_view text) {
    if (key != "config_light_color_rgb") return;
    Tint colour;
    // The copy into a string supplies the terminating null that `sscanf` needs and a view does not
    // promise.
    const bool given = std::sscanf(std::string(text).c_str(), "%f,%f,%f", &colour[0], &colour[1], &colour[2]) == 3;
    for (size_t channel = 0; channel < colour.size(); ++channel) {
        // "255,128,0" gives about (1, 0.5, 0). Unless three numbers were read the colour is white,
        // and the components that `sscanf` left unset are not looked at.
        settings_.colour[channel] = given ? std::clamp(colour[channel] / 255, 0.0F, 1.0F) : 1;
    }
}

// The checks come before the first assignment, so a layout that is refused leaves the current map
// as it was.
void TileGrid::load(TileLayout layout) {
    for (int stack = 0; stack < kTileStackCount; ++stack) {
        const auto& indexes = layout.stacks[stack];
        if (std::ssize(indexes) != layout.shape.cellCount()) {
            fail("a stack holds {} cells, the grid {}", indexes.size(), layout.shape.cellCount());
        }
        const auto paletteSize = std::ssize(stack == kGroundStack ? layout.grounds : layout.objects);
        for (const int index : indexes) {
            // 0 means an empty cell and records count from 1, so an index equal to the palette's
            // size is still valid: three records allow 0 to 3.
            if (index < 0 || index > paletteSize) fail("a stack names record {} of {}", index, paletteSize);
        }
    }
    layout_ = std::move(layout);
    // The cells are replaced together with the lists below, since a list and the flag in the cell
    // that says "already listed" must agree.
    cells_.assign(shape().cellCount(), {});
    window_ = {};
    revealed_ = {};
    isViewRevealed_ = true;
    drawn_.clear();
    fresh_.clear();
    fading_.clear();
    relit_.clear();
    changed_.clear();
    // All cells must exist before the first is read, because a glow also writes to its neighbours.
    for (int x = 0; x < shape().tileW; ++x) {
        for (int y = 0; y < shape().tileH; ++y) {
            if (shape().isLegal(x, y)) readCell({x, y});
        }
    }
}

// The place must be legal, as it is not checked here. The ground has its own palette, the other
// stacks share the objects'. The pointer lasts until the next `load`.
const TileKind* TileGrid::kindAt(TileStack stack, Place place) const {
    const int index = layout_.stacks[stack][shape().indexOf(place.x, place.y)];
    if (index == 0) return nullptr;
    return &(stack == kGroundStack ? layout_.grounds : layout_.objects)[index - 1];
}

// Adds to the cell and does not reset it, as a neighbour read earlier may already have cast its
// glow here. The highest walk level of the stacks wins, and one opaque record makes the whole cell
// opaque.
void TileGrid::readCell(Place place) {
    GridCell& cell = cellAt(place);
    // Set first so that the maximum below can raise it but not lower it: an object of level 0 over
    // a void still leaves 2.
    if (!kindAt(kGroundStack, place)) cell.walk_ = kVoidWalk;
    for (const TileStack stack : {kGroundStack, kDecalStack, kObjectStack, kOrnamentStack}) {
        const TileKind* kind = kindAt(stack, place);
        if (!kind) continue;
        cell.walk_ = std::max(cell.walk_, kind->walk);
        cell.opaque_ = cell.opaque_ || kind->opaque;
        if (kind->glow.light > 0) spreadGlow(place, kind->glow);
    }
}

// Runs at load only and ignores walls: a glow shines through them. With radius 4 and light 1, a
// white source gives a cell one tile away 0.75 * sqrt(0.75), about 0.65.
void TileGrid::spreadGlow(Place source, const TileGlow& glow) {
    constexpr int kWidestGlow = 12;
    const int reach = std::min(kWidestGlow, ceilToInt(glow.radius));
    for (int dx = -reach; dx <= reach; ++dx) {
        for (int dy = -reach; dy <= reach; ++dy) {
            GridCell* cell = getTile(source.x + dx, source.y + dy);
            const float nearness = 1 - static_cast<float>(std::hypot(dx, dy)) / glow.radius;
            // Written as a negation so that NaN is skipped too, which is what a radius of 0 gives
            // at the source itself (0 / 0).
            if (!cell || !(nearness > 0)) continue;
            for (size_t channel = 0; channel < glow.tint.size(); ++channel) {
                // Screened, not added: a field of lava does not burn out to white.
                const float light = std::min(1.0F, glow.light * nearness * std::sqrt(nearness)) * glow.tint[channel];
                // Moves the channel part of the way to the tint, so it cannot pass it: two white
                // lights of 0.5 give 0.5, then 0.75. A channel that the tint lacks has a light of
                // 0 and stays as it was.
                cell->glow_[channel] += light * (glow.tint[channel] - cell->glow_[channel]);
            }
        }
    }
}

// Turns a map point and a size on screen into columns and rows. On a diamond map a column is x - y
// and a row x + y, so tile (5, 3) lies in column 2, row 8. Neighbouring columns are half a tile
// apart and rows a quarter: with tiles of 96 at zoom 1, a width of 960 reaches 10 columns to each
// side, plus buffer and margin.
TileGrid::Window TileGrid::windowAround(double x, double y, double width, double height, double shiftX,
                                        double shiftY) const {
    // Zooming in keeps the area, so that a close-up takes nothing off the map.
    const double tileOnScreen = shape().ptPerTile * zoom_ * std::min(1.0, viewZoom_);
    const int tileX = floorToInt(x / shape().ptPerTile);
    const int tileY = floorToInt(y / shape().ptPerTile);
    const int column = isSquare() ? tileX : tileX - tileY;
    const int row = isSquare() ? tileY : tileX + tileY;
    const double columnWidth = isSquare() ? tileOnScreen : tileOnScreen / 2;
    const double rowHeight = isSquare() ? tileOnScreen : tileOnScreen / 4;
    // A shift widens just the side that it uncovers: a picture pushed right shows more on the
    // left. The opposite side gets the negated shift, which counts as 0 here, so it does not
    // shrink.
    const auto reach = [](double half, double shift, double step, double buffer) {
        return ceilToInt((half + std::max(0.0, shift)) / step + buffer) + kDrawnMargin;
    };
    // No diagonal column or row of the map lies beyond this, so the clamps keep the walk in
    // `moveWindow` short even for a distant point or a tiny zoom.
    const int span = shape().tileW + shape().tileH;
    return {.left = std::max(-span, column - reach(width / 2, shiftX, columnWidth, settings_.sideBuff)),
            .right = std::min(span, column + reach(width / 2, -shiftX, columnWidth, settings_.sideBuff)),
            .top = std::max(0, row - reach(height / 2, -shiftY, rowHeight, settings_.topBuff)),
            .bottom = std::min(span, row + reach(height / 2, shiftY, rowHeight, settings_.bottomBuff))};
}

void TileGrid::setViewShift(double x, double y) {
    // The margin absorbs a tremor, which is random and must not decide what is drawn.
    constexpr double kTremor = 48;
    // The shift is not reduced by the threshold: 48 counts as 0, 49 as 49. Each axis is judged
    // alone.
    shiftX_ = std::abs(x) > kTremor ? x : 0;
    shiftY_ = std::abs(y) > kTremor ? y : 0;
}

bool TileGrid::contains(const Window& window, Place place) const {
    const int column = isSquare() ? place.x : place.x - place.y;
    const int row = isSquare() ? place.y : place.x + place.y;
    return column >= window.left && column <= window.right && row >= window.top && row <= window.bottom;
}

// Two passes, in this order: the old drawn list tells what left, then the new areas are walked to
// rebuild the list and find what entered. The flags in the cells carry the old state from one to
// the other.
void TileGrid::moveWindow(const Window& shown, const Window& revealed, bool isViewRevealed) {
    const auto isRevealedAt = [&](Place place) {
        return contains(revealed, place) || (isViewRevealed && contains(shown, place));
    };
    for (const Place place : drawn_) {
        GridCell& cell = cellAt(place);
        if (cell.visible_ && !isRevealedAt(place)) {
            cell.visible_ = false;
            scroll_.left.push_back(place);
        }
        // Clearing the flag makes the cell count as fresh when it returns, so that `scrollTo` then
        // works out its sight and light, which went stale outside.
        if (!contains(shown, place) && !contains(revealed, place)) cell.inArea_ = false;
    }
    window_ = shown;
    revealed_ = revealed;
    isViewRevealed_ = isViewRevealed;
    drawn_.clear();
    fading_.clear();
    // Both areas, row by row over the rectangle that holds them, so that the back row still comes first.
    const Window both{.left = std::min(shown.left, revealed.left),
                      .right = std::max(shown.right, revealed.right),
                      .top = std::min(shown.top, revealed.top),
                      .bottom = std::max(shown.bottom, revealed.bottom)};
    for (int row = both.top; row <= both.bottom; ++row) {
        for (int column = both.left; column <= both.right; ++column) {
            // Row plus column is 2x on a diamond map, so an odd sum is no tile. Row 8, column 2
            // gives x = 5 and y = 3. The test is against 0 because a negative odd sum leaves -1.
            if (!isSquare() && (row + column) % 2 != 0) continue;
            const Place place = isSquare() ? Place{column, row} : Place{(row + column) / 2, (row - column) / 2};
            GridCell* cell = getTile(place.x, place.y);
            const bool isRevealed = isRevealedAt(place);
            // The rectangle around both areas also holds the gap between them, and places off the
            // map.
            if (!cell || (!isRevealed && !contains(shown, place))) continue;
            drawn_.push_back(place);
            if (const TileKind* object = kindAt(kObjectStack, place); object && object->fades) fading_.push_back(place);
            if (!std::exchange(cell->inArea_, true)) fresh_.push_back(place);
            // `isRevealed` is tested first, or the exchange would mark as visible a cell that is
            // merely drawn.
            if (isRevealed && !std::exchange(cell->visible_, true)) scroll_.entered.push_back(place);
        }
    }
}

// Sight comes before light, as the light aimed at depends on it. Fresh cells get both at once,
// even while paused, so they do not enter with old values and then ease into place. If neither
// area changed, no cell is fresh.
const TileGrid::Scroll& TileGrid::scrollTo(double x, double y, bool refresh) {
    scroll_.entered.clear();
    scroll_.left.clear();
    fresh_.clear();
    scroll_.isRedrawn = false;
    const Window shown = windowAround(x, y, viewWidth_, viewHeight_, shiftX_, shiftY_);
    const Window revealed = reach_ ? windowAround(reach_->x, reach_->y, reach_->width, reach_->height, 0, 0) : shown;
    const bool isViewRevealed = !reach_ || reach_->withView;
    if (shown != window_ || revealed != revealed_ || isViewRevealed != isViewRevealed_) {
        moveWindow(shown, revealed, isViewRevealed);
        scroll_.isRedrawn = true;
    }
    const Place eye = fovPlace();
    for (const Place place : fresh_) cellAt(place).inview_ = isInSight(eye, place);
    settleLight(refresh ? drawn_ : fresh_);
    return scroll_;
}

TileGrid::Place TileGrid::fovPlace() const {
    return {floorToInt(fovX_ / shape().ptPerTile), floorToInt(fovY_ / shape().ptPerTile)};
}

// A move within one tile leaves sight alone but still shifts the light, which the next `update`
// eases or `refreshLight` settles.
void TileGrid::setFov(double x, double y, bool refresh, bool refreshLight) {
    const Place before = fovPlace();
    fovX_ = x;
    fovY_ = y;
    // The new centre is already stored, so `resumeUpdate` starts from the last one given.
    if (paused_) return;
    const Place after = fovPlace();
    if (refresh || after.x != before.x || after.y != before.y) refreshSight();
    if (refreshLight) settleLight(drawn_);
}

// Sight is worked out whether or not the eye moved, since moves during the pause were not followed
// up. Light catches up in the next updates.
void TileGrid::resumeUpdate() {
    paused_ = false;
    refreshSight();
}

// Places off the map do not block.
bool TileGrid::blocksSight(int x, int y) const {
    const GridCell* cell = getTile(x, y);
    return cell && cell->opaque_;
}

// Walks one tile at a time along the longer axis and leaves out both ends, so neighbours always
// see each other and an eye inside a wall is not blind. From (0, 0) to (4, 2) the first step is
// (1, 0.5), which tests (1, 0) and (1, 1).
bool TileGrid::hasLineOfSight(Place from, Place to) const {
    const int steps = std::max(std::abs(to.x - from.x), std::abs(to.y - from.y));
    for (int step = 1; step < steps; ++step) {
        const double x = from.x + static_cast<double>((to.x - from.x) * step) / steps;
        const double y = from.y + static_cast<double>((to.y - from.y) * step) / steps;
        // A line that runs between two cells is only blocked by both.
        if (blocksSight(floorToInt(x), floorToInt(y)) && blocksSight(ceilToInt(x), ceilToInt(y))) return false;
    }
    return true;
}

bool TileGrid::isInSight(Place eye, Place place) const {
    if (settings_.fovMode == 0) return true;
    if (!blocksSight(place.x, place.y)) return hasLineOfSight(eye, place);
    // A wall is seen with the floor beside it, however flat the angle.
    for (int x = place.x - 1; x <= place.x + 1; ++x) {
        for (int y = place.y - 1; y <= place.y + 1; ++y) {
            // The wall itself is opaque and so drops out of this search. One with opaque cells all
            // round it stays unseen.
            if (!blocksSight(x, y) && hasLineOfSight(eye, {x, y})) return true;
        }
    }
    return false;
}

// Covers the drawn cells alone; others are worked out as they enter. This also overwrites what
// `setInview` set on them.
void TileGrid::refreshSight() {
    const Place eye = fovPlace();
    for (const Place place : drawn_) {
        const bool inview = isInSight(eye, place);
        if (std::exchange(cellAt(place).inview_, inview) != inview) markChanged(place);
    }
}

// With the first settings, a cell in sight 5.1 tiles from the eye and without glow has a nearness
// of 1.1 - 0.5 = 0.6. That to the power 1.5 is 0.46, and above the minimum of 0.2 it gives 0.2 +
// 0.8 * 0.46, about 0.57.
float TileGrid::targetLight(Place place, const GridCell& cell) const {
    double light = 0;
    if (cell.inview_ && settings_.lightRadius > 0) {
        const double dx = place.x + 0.5 - fovX_ / shape().ptPerTile;
        const double dy = place.y + 0.5 - fovY_ / shape().ptPerTile;
        const double nearness = kLightAtEye - std::sqrt(dx * dx + dy * dy) / (settings_.lightRadius * kTilesPerRadius);
        // The power of a negative number with a fractional exponent is NaN, hence the test before
        // it.
        if (nearness > 0) light = std::min(1.0, std::pow(nearness, settings_.lightDecay) * settings_.lightRatio);
    }
    // The glow fills part of what is missing to full light, so both together do not exceed 1.
    light += (1 - light) * brightest(cell.glow_) * (cell.inview_ ? 1 : kUnseenGlow);
    return static_cast<float>(settings_.lightMin + (1 - settings_.lightMin) * light);
}

// The eased light keeps moving beneath a forced one, though the getters do not show it. A share of
// 0.2 takes 0.2 towards 1 to 0.36 first.
void TileGrid::easeLight(Place place, float share) {
    GridCell& cell = cellAt(place);
    const float difference = targetLight(place, cell) - cell.light_;
    // Measured from the stored light, so slow drifts are not lost: they add up until they pass the
    // step.
    if (std::abs(difference) < kLightStep) return;
    cell.light_ += difference * share;
    if (cell.filled_ || cell.hasEvent_) markChanged(place);
}

void TileGrid::settleLight(std::span<const Place> places) {
    for (const Place place : places) easeLight(place, 1);
}

/// Something stands on a cell just behind, or on one further back whose figure's face its picture covers by half, as a
/// tall tree's crown hides one who stands a row and a half behind it and half a cell aside.
bool TileGrid::hidesSomething(Place place) const {
    static constexpr Place kBehindDiamond[] = {{-1, 0}, {0, -1}, {-1, -1}, {-2, -2}};
    static constexpr Place kBehindSquare[] = {{0, -1}};
    const auto isTaken = [&](Place step) {
        const GridCell* cell = getTile(place.x + step.x, place.y + step.y);
        // What is out of sight does not count, so a fading wall does not give it away.
        return cell && cell->filled_ && cell->inview_;
    };
    const auto behind = isSquare() ? std::span<const Place>(kBehindSquare) : std::span<const Place>(kBehindDiamond);
    if (std::ranges::any_of(behind, isTaken)) return true;
    const TileKind* object = kindAt(kObjectStack, place);
    if (isSquare() || !object || object->pictureHeight <= 0) return false;
    // About the cell's centre, y up.
    const double side = shape().ptPerTile;
    // The picture is centred across the cell and starts `foot` below the cell's centre.
    const Rect picture{-object->pictureWidth / 2.0, -object->foot, object->pictureWidth, object->pictureHeight};
    for (int dx = -kFarthestBehind; dx <= 0; ++dx) {
        for (int dy = -kFarthestBehind; dy <= 0; ++dy) {
            if ((dx == 0 && dy == 0) || !isTaken({dx, dy})) continue;
            // With tiles of 96, the step (-2, -1) puts the feet at (-48, 72) and the face from
            // -67.2 to -28.8 across and 115.2 to 153.6 up. A picture 120 wide reaches to -60 and,
            // if tall enough, covers 31.2 of the 38.4, which hides the face.
            const Vec2 feet{(dx - dy) * side / 2, -(dx + dy) * side / 4};
            const Rect face{feet.x - kFaceHalfWidth * side, feet.y + kFaceLow * side, 2 * kFaceHalfWidth * side,
                            (kFaceHigh - kFaceLow) * side};
            const Rect covered = face.intersection(picture);
            // The signs are tested before the area, as two negative sides would multiply to a
            // positive one.
            if (covered.width > 0 && covered.height > 0 &&
                covered.width * covered.height >= kHidingShare * face.width * face.height)
                return true;
        }
    }
    return false;
}

void TileGrid::setLightForce(Place place, double ground, double object) {
    GridCell& cell = cellAt(place);
    cell.forced_ = true;
    cell.forcedGround_ = static_cast<float>(ground);
    cell.forcedObject_ = static_cast<float>(object);
    // Queued apart from the changed cells, because the cell may lie outside the revealed area now
    // and must be reported once it gets there.
    markRelit(place);
}

void TileGrid::removeLightForce(Place place) {
    GridCell& cell = cellAt(place);
    // Without this, a second removal would set the light back to an old forced level.
    if (!cell.forced_) return;
    cell.forced_ = false;
    // The easing then starts from the level last shown on the ground, not from a jump.
    cell.light_ = cell.forcedGround_;
    markRelit(place);
}

void TileGrid::markRelit(Place place) {
    if (!std::exchange(cellAt(place).relit_, true)) relit_.push_back(place);
}

void TileGrid::update(double frames) {
    if (!paused_) {
        // One frame at a gradual setting of 5 covers a fifth of the difference, ten frames all of
        // it and no more. The lower bound of 1 also prevents a division by 0.
        const auto share = static_cast<float>(std::min(1.0, frames / std::max(1.0, settings_.lightGradual)));
        for (const Place place : drawn_) easeLight(place, share);
    }
    // This and the fading go on while paused.
    reportRelit();
    fadeObjects(static_cast<float>(frames));
}

/// A relit cell is reported once it is drawn.
void TileGrid::reportRelit() {
    std::erase_if(relit_, [this](Place place) {
        GridCell& cell = cellAt(place);
        // Tests the revealed area, so a cell drawn only because the view shows it beside a
        // separate reach keeps waiting.
        if (!cell.visible_) return false;
        cell.relit_ = false;
        if (cell.filled_ || cell.hasEvent_) markChanged(place);
        return true;
    });
}

// The veil moves by a fixed step in either direction, so an object that changes its mind halfway
// turns back without a jump. Nothing is queued, as the view reads the veil through `veilOf`.
void TileGrid::fadeObjects(float frames) {
    const float step = kVeilPerFrame * frames;
    for (const Place place : fading_) {
        GridCell& cell = cellAt(place);
        cell.veil_ = std::clamp(cell.veil_ + (hidesSomething(place) ? step : -step), 0.0F, 1.0F);
    }
}

// The flag keeps a cell from being listed twice between two calls of `getTileVisible`.
void TileGrid::markChanged(Place place) {
    if (!std::exchange(cellAt(place).changed_, true)) changed_.push_back(place);
}

// Swapping lets the caller walk one list while new marks go to the other, and both keep their
// memory. The flags must be cleared, or these cells could not be listed again.
std::span<const TileGrid::Place> TileGrid::getTileVisible() {
    reported_.swap(changed_);
    changed_.clear();
    for (const Place place : reported_) cellAt(place).changed_ = false;
    return reported_;
}

// The map's colour gives way to the glow's as the glow grows. A full glow of (1, 0.5, 0) gives (1,
// 0.625, 0.25), which keeps a quarter even in the channel it lacks. The added light comes after
// the multiplication, so darkness does not dim it.
Tint TileGrid::tintOf(const GridCell& cell, double light) const {
    const float glow = brightest(cell.glow_);
    Tint tint;
    for (size_t channel = 0; channel < tint.size(); ++channel) {
        // Near a glow its colour takes over from the map's.
        const float warmth = glow > 0 ? 1 - kColourStrength * (1 - cell.glow_[channel] / glow) : 1;
        const float colour = std::lerp(settings_.colour[channel], warmth, glow);
        tint[channel] = std::clamp(static_cast<float>(light) * colour + cell.added_[channel], 0.0F, 1.0F);
    }
    return tint;
}

} // namespace engine
