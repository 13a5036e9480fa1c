/*
 * Throws bursts of confetti that spin, grow, shrink and fall. The player's show and the online
 * bursts use the same shoot and update but separate lists: the first is stepped by the show's task
 * on the sky, the second by a task on the HUD that removes itself once its list is empty. A piece
 * leaves its parent and its list in the same step.
 */
#include "base/callback.h"
#include "base/ref.h"
#include "engine/director.h"
#include "engine/geometry.h"
#include "runtime/ports/hud.h"
#include "runtime/random.h"
#include "ui/animation.h"
#include "ui/ui_layout.h"
#include "world/clip/festival_show.h"
#include "world/clip/festival_utils.h"
#include "world/map/map_frame_manager.h"

#include <cmath>
#include <numbers>

namespace {

using namespace FestivalShow;
using std::numbers::pi;

constexpr int kTilesBack = 2;
constexpr int kKinds = 3;
constexpr std::size_t kMostOnlinePieces = 5;
constexpr double kOnlineOpacity = 150;
const std::string kOnlineTask = "confetti_loop_online";

struct Piece {
    /// False when it has gone.
    bool update(double ticks);

    Thrown flight;
    double frame = 0;
    double startFrame = 0; ///< the ticks that it takes to grow, and to shrink
    double endFrame = 0;
    double scale = 1;
    double rotate = 0;
    double rotateSpeed = 0;
    Ref<Animation> anima;
};

using Pieces = std::vector<Piece>;

Pieces showPieces;
Pieces onlinePieces;

bool Piece::update(double ticks) {
    frame += ticks;
    flight.advance(ticks);
    flight.offset.y += flight.gSpeed;
    rotate += rotateSpeed * ticks;
    // A piece ends when its time is up or when it has fallen below the lower edge, whichever comes
    // first.
    if (flight.position().y < 0 || frame >= endFrame) {
        anima->removeFromParent();
        return false;
    }
    // With a startFrame of 15 and an endFrame of 100, frame 5 gives a third of the full size,
    // frames 15 to 85 the full size, and frame 90 gives 10 / 15 of it.
    const double grown = frame > endFrame - startFrame ? endFrame - frame : frame;
    anima->setPosition(flight.position());
    anima->setScale(std::min(1.0, grown / startFrame) * scale);
    anima->setRotation(rotate);
    return true;
}

void update(Pieces& pieces, double ticks) {
    for (auto piece = pieces.begin(); piece != pieces.end();)
        piece = piece->update(ticks) ? piece + 1 : pieces.erase(piece);
}

Piece randomPiece(engine::Vec2 center, double gSpeed) {
    // The positive gSpeed lifts the piece at first; advance takes 0.03 off per tick, so a value of
    // 3 has turned into a fall after 100 ticks.
    Piece piece{.flight = {.center = center, .gSpeed = gSpeed, .g = 0.03}};
    piece.flight.angle = Unseeded::next() * 2 * pi;
    piece.flight.speed = Unseeded::next() * 2 + 10;
    // Ranges from 0.24, where the sine is 1, to 1.44, where it is 0. The sine is mostly near 1, so
    // small radii are the more frequent.
    piece.flight.radius = (1 - std::sin(Unseeded::next() * pi) + 0.2) * kBurstScale;
    piece.startFrame = randomWhole(15, 20);
    piece.endFrame = randomWhole(80, 120);
    piece.scale = Unseeded::next() * 0.5 + 0.2;
    piece.rotate = Unseeded::next();
    piece.rotateSpeed = (Unseeded::next() * 2 - 1) * 20;

    piece.anima = make<Animation>();
    piece.anima->setColor(randomColor(0));
    piece.anima->load(fmt::format("confetti_{:02}", Unseeded::nextInt(1, kKinds)));
    piece.anima->setLooper(MapFrameManager::core());
    piece.anima->setPosition(center);
    // Hidden until the first update gives it a size.
    piece.anima->setScale(0);
    return piece;
}

void shoot(engine::Node& container, Pieces& pieces, double opacity) {
    const auto [width, height] = engine::Director::viewSize();
    const engine::Vec2 center{randomWhole(width / 5, width * 4 / 5), randomWhole(height / 2, height * 5 / 6)};
    const int count = Unseeded::nextInt(15, 20);
    // Drawn once for the burst, so that its pieces rise together.
    const double gSpeed = Unseeded::next() * 2 + 2;
    for (int i = 0; i < count; ++i) {
        // The reference holds only until the next emplace_back, which may move the vector's
        // contents.
        const Piece& piece = pieces.emplace_back(randomPiece(center, gSpeed));
        piece.anima->setOpacity(opacity);
        container.addChild(piece.anima, kPieceDepth);
    }
}

}

void FestivalShow::dropConfetti() {
    for (const Piece& piece : std::exchange(showPieces, {})) piece.anima->removeFromParent();
}

// Only forgets the pieces; unlike dropConfetti it does not take them out of their parent.
void FestivalShow::clearConfetti() {
    showPieces.clear();
    onlinePieces.clear();
}

void FestivalUtils::startConfetti(const Ref<ClipOnMap>& unit, const Ref<UILayout>& sky) {
    start(unit, kTilesBack, sky, "confetti_loop", [](double ticks) { update(showPieces, ticks); });
}

void FestivalUtils::stopConfetti(const Ref<ClipOnMap>& unit) {
    stop(unit);
}

void FestivalUtils::confettiShot() {
    if (const auto container = sky()) shoot(*container, showPieces, 255);
}

void FestivalUtils::confettiOnline(Ref<UILayout> hud) {
    if (!hud) hud = ports::adventureUI();
    // A burst has at least 15 pieces, so another one can start only when 5 or fewer are left.
    if (!hud || onlinePieces.size() > kMostOnlinePieces) return;
    shoot(*hud, onlinePieces, kOnlineOpacity);
    // A raw pointer, so that the screen's own callback does not hold a strong reference to the
    // screen.
    hud->addEnterFrame(kOnlineTask, [screen = hud.get()](double seconds) {
        update(onlinePieces, seconds * FrameLooper::kFramesPerSecond);
        if (onlinePieces.empty()) screen->removeEnterFrame(kOnlineTask);
    });
}
