#pragma once

#include "base/callback.h"
#include "base/ref.h"
#include "world/map/map_point.h"

#include <numbers>
#include <optional>
#include <string>
#include <string_view>

class Effect;
class Map;
class Tile;
class Value;

/// Effects of the whole map. Times are map frames, except that freezes and bullet time end on the scene's clock.
namespace MapEffect {

struct QuakeOptions {
    double range = 8;
    double frequency = 0.8;
    double lasting = 0; ///< Frames before it begins to die down.
    double decay = 0.75;
    double jitter = std::numbers::pi / 3;
};

struct ShockOptions {
    double range = 150;
    double thickness = 96;
    double speed = 10;
    double height = 10;
};

struct RainOptions {
    double strength = 5;
    double angle = 0;
    std::optional<double> height; ///< The screen's, unless given.
    std::string easing = "linear";
};

struct GroundArcOptions {
    int interval = 0; ///< Below 2, only the first arc starts.
    std::optional<double> seed;
    int total = 0; ///< 0 is no limit.
    double angle = 0;
};

void setMap(Map& map);
/// Forgets all that belongs to the map.
void clear();
/// While disabled, `quake`, `shock` and `bulletTime` do nothing.
void setDisabled(bool disabled);

/// Runs a story's "code:parameter,parameter;code..."; unknown codes are ignored.
void castEffect(std::string_view effects);

inline constexpr double kFullFlash = 255;
inline constexpr double kFlashFrames = 20;

void lightning(double power = kFullFlash, double time = kFlashFrames);
/// A flash and up to three weaker ones.
void natureLightning(double power = kFullFlash);
void snow(double strength = 1);
void snowStop();
void rain(const RainOptions& options = {});
void rainStop();

/// Puts a clip in the place of each tile of the rectangle, so that `collapse` can move it.
void collapseReady(int x1, int y1, int x2, int y2, const std::string& clipName);
void collapse(int x, int y, double time, double height, std::string_view easing = "inQuad");

/// Map time stands while any tag is set. Without a positive time the tag stays until it is cleared.
void freezeTime(const std::string& tag, double time = 2);
void clearFreezeTime(const std::string& tag);
bool isFreezed();

/// Map time runs at the slowest speed of all tags.
void bulletTime(const std::string& tag, double speed, double time = 0);
void removeBulletTime(const std::string& tag);
void clearBulletTime();

/// Slides the ground by that much in every `loopTime` frames, and snaps it back.
void tileLayerScroll(double shiftX, double shiftY, double loopTime);
void stopTileLayerScroll();

void quake(const QuakeOptions& options = {});
inline void quake(double range) {
    quake(QuakeOptions{.range = range});
}
/// A ring that lifts the tiles as it widens.
void shock(const std::string& tag, std::optional<MapPoint> center, const ShockOptions& options = {});

Ref<Effect> createGroundClip(const std::string& tag, double x, double y, const std::string& modelName,
                             Callback<void(Effect&)> afterBorn = {});
Ref<Effect> getGroundClip(const std::string& tag);
void removeGroundClip(const std::string& tag);
void createGroundArc(const std::string& tag, double x, double y, const std::string& arcText,
                     const GroundArcOptions& options = {});
void removeGroundArc(const std::string& tag);

/// An emitter or a skeletal clip that exists whenever the tile is drawn. `info` is the event's.
void addParticle(Tile& tile, const Value& info);
void addSpine(Tile& tile, const Value& info);
void onDrawTile(Tile& tile);
void onEraseTile(Tile& tile);

}
