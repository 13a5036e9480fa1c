#pragma once

#include "base/callback.h"
#include "engine/easing.h"
#include "world/clip/anchor.h"
#include "world/clip/clip.h"

#include <memory>
#include <optional>
#include <string>

class Effect;
class Map;
struct Missile;

struct MissileOptions {
    double speed = 20;            ///< pixels in a frame
    double topZ = 0;              ///< how high it is lobbed; at least as high as it starts
    double flow = 0;              ///< how much it wobbles
    double finalZ = 0;            ///< the height that it lands at
    std::optional<double> startZ; ///< the caster's by default
    std::optional<double> customTopZ;
};

struct LightningOptions {
    std::string solidAnim; ///< the bolt's frame animation; it and the glow's also exist with "_ball" appended
    std::string shadeAnim;
    int num = 1;
    double time = 0;
    std::optional<double> shakeTime; ///< frames until a bolt takes a new shape; `time` by default
    double sectionLen = 100;
};

/// Plays effect strings (docs/content.md lists the codes) on one unit, and offers each effect as an operation.
///
/// Times are map frames, and a time of 0 or less gives the end at once. Each kind of effect runs once at a time:
/// starting it again replaces its settings, and stopping one that does not run does nothing.
class UnitEffect : public Object {
public:
    using Done = Callback<void()>;
    using Ease = engine::Ease;

    /// A caster without a body, such as the support caster: only codes that put things on the map act for it.
    struct Site {
        Weak<Map> map;
        MapPoint position;
        std::string id;
    };

    /// A clip gets its own from `getEffectGen`.
    explicit UnitEffect(const Ref<ClipOnMap>& unit);
    explicit UnitEffect(Site site);
    ~UnitEffect() override;

    /// `callback` is called once for each projectile of the string, when it arrives, and by no other code. `angle` is
    /// the direction of arcs; `caster` is where projectiles start, by default the unit.
    void castEffect(const std::string& effectStr, const Anchor& target = {}, const Done& callback = {},
                    double angle = 0, const Anchor& caster = {});
    /// The flight time of the string's first missile between the two positions; 0 without one.
    static int getMissleTime(const std::string& effectStr, const Anchor& caster, const Anchor& target);

    /// Stops what it does to the unit. Projectiles, moves and held poses end by themselves once the unit has gone.
    void destroy();

    /// Absent for a site, and once the unit has gone.
    Ref<ClipOnMap> unit() const { return self_.clip(); }
    Ref<Map> map() const;
    /// "UnitEffect_" and the unit's id.
    const std::string& tag() const { return tag_; }

    // ---- Projectiles. Without a target that has a position, nothing flies and nothing calls back.

    /// `callback` comes when the flight time has passed, whatever the picture has touched before.
    void missle(const Done& callback, const Anchor& caster, const Anchor& target, const std::string& modelName,
                const MissileOptions& options = {});
    /// The latest, which may have landed.
    Ref<Missile> getCurrentMissle() const;
    /// Ends the missile now and calls its callback, unless it has landed.
    void missleStop(const Ref<Missile>& missile);
    /// The target must be a clip.
    void lightning(const Done& callback, const Anchor& caster, const Anchor& target, const LightningOptions& options);

    // ---- Tints

    void fadeTo(double time, double opacity, Ease curve = Ease::Linear, const Done& onComplete = {});
    void fadeStop();
    /// Lasts as long as it takes; then the tiles' light colours the unit again.
    void darkTo(double time, double grey, Ease curve = Ease::Linear);
    void darkStop();

    // ---- Motion

    void move(double time, SpacePoint to, Ease curve = Ease::Linear, const Done& onComplete = {});
    void tween(double time, SpacePoint from, SpacePoint to, Ease curve = Ease::Linear, const Done& onComplete = {});
    void tweenStop();
    bool isMoving() const;

    void zmove(double time, double height, Ease curve = Ease::Linear, const Done& onComplete = {});
    void zTween(double time, double from, double to, Ease curve = Ease::Linear, const Done& onComplete = {},
                const Done& onUpdate = {});
    void zTweenStop();
    void fall(double time = 100, double height = 1000, Ease curve = Ease::InQuad, const Done& onComplete = {},
              const Done& onUpdate = {});
    void updown(double time = 20, double height = 40);

    /// Bobs about `base` (by default the amplitude): 1 as a sine, 2 in hops, 3 in humps and dips. Any other shape
    /// drifts between the extremes, by one `divisor`th of the way in each tick.
    void floatStart(int shape, double period, double amplitude, std::optional<double> base = {}, double divisor = 5);
    void floatStop();
    /// The height that it bobs about while it floats, half way between the lowest and the highest that it goes to.
    std::optional<double> floatMiddle() const;

    /// Without `frames` it lasts until it is stopped.
    void shake(double radius = 10, double frames = 0, const Done& onComplete = {});
    void setShakeRange(double radius);
    void stopShake();

    /// Shifts the picture for good; a coordinate that is absent stays.
    void offset(std::optional<double> x, std::optional<double> y, double time, Ease curve = Ease::Linear);
    void scale(double factor, double time = 0, Ease curve = Ease::Linear);

    // ---- Poses. Frames count from 1; without `lasting` they go on until they are stopped.

    void loopAction(const std::string& action, int first, std::optional<int> last = {},
                    std::optional<double> lasting = {});
    void loopActionStop();
    /// Plays up to the last frame and holds it.
    void freezeAction(const std::string& action, int first, std::optional<int> last = {},
                      std::optional<double> lasting = {});
    void freezeActionStop();
    void partAction(const std::string& action, int first, int last, std::optional<double> playSkip = {},
                    const Callback<void(int frame)>& onFrame = {}, const Done& onComplete = {});
    void partActionStop();
    void whirlwind(const std::string& action = "attack", double frames = 10, int first = 3, int last = 5,
                   double turn = 0.3927);
    void whirlwindStop();
    /// Switching it off turns the unit round for good.
    void setBackward(bool on);

    // ---- Things shown beside the unit

    /// Plays an effect once at the target, by default the unit. It does not follow.
    Ref<Effect> addEffect(const std::string& modelName, const Anchor& target = {});
    /// Attaches an effect that grows or shrinks while it plays.
    void effectScale(const std::string& modelName, double from, double to, Ease curve = Ease::Linear);
    /// All units share one set of these settings, so stopping one's afterimages ends everybody's.
    void afterimage(double interval = 3, double opacity = 150, double fadeFrames = 30);
    void stopAfterimage();
    void countdown(double frames);
    void stopCountdown();
    /// A ghost copy, `factor` times the size, fades in and goes.
    void muscle(double factor = 1.5, double opacity = 150);

protected:
    void setUp() override;

private:
    struct Running;

    void floatLoop(const Tick& tick);
    void shakeLoop();
    void afterimageLoop(const Tick& tick);
    void countdownLoop();
    void muscleStop();
    void restoreLighting();
    void restartFloat();

    Anchor self_;
    Weak<Map> siteMap_;
    std::string tag_;
    std::unique_ptr<Running> running_;
};
