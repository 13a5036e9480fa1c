#pragma once

#include "engine/easing.h"
#include "world/clip/effect_holder.h"

#include <cstdint>
#include <optional>

struct rewardInfo;

/// A reward lying on the map, shown as its icon. Every flight, and `fadeUp`, ends with its removal.
class DropItem : public EffectHolder {
public:
    using Done = Callback<void()>;

    struct Info {
        std::int64_t base_id = 0;
        std::int64_t num = 1;
    };

    DropItem();

    /// Only equipment, items, cards and sigils have a picture.
    void setDrop(const rewardInfo& entry);
    /// The visible part of the picture stands on the ground.
    void loadPic(const std::string& path) override;
    MapPoint draw(std::optional<double> atX = {}, std::optional<double> atY = {}, bool setXY = false) override;

    /// Jumps at `pace` pixels a frame, in an arc for a positive `arcHeight` and sinking to the ground for -1.
    /// Returns how many map frames that takes.
    double jump(MapPoint dest, double pace, double arcHeight, const Done& callback = {},
                std::optional<double> minTime = {}, const Done& onUpdate = {});
    void stopJump();
    /// Where it lies once it has landed: the end of its jump, or where it is.
    MapPoint restsAt() const;
    /// The visible part of its picture on the screen, without the picture's empty margin; none while it is not drawn.
    std::optional<engine::Rect> pictureOnScreen() const;

    /// Rises, shaking ever more, and takes the view up with it.
    void flyShake(double time, double riseHeight, double shakeRange, double waitTime, const Done& onComplete = {});
    /// Rises while the party fades, and opens the precious-item pop-up; `onComplete` runs when that closes.
    void flyToPrecious(const Done& onComplete = {});
    void flyToBag(const Done& onComplete = {});
    void flyToResource(const Done& onComplete = {});
    /// Lets it sparkle on the flight that it has begun.
    void addFlyEffect();
    void fadeUp(const Done& onComplete = {}, double upTime = 20, double fadeTime = 10, double riseHeight = 200,
                engine::Ease curve = engine::Ease::OutBack);

    int dropType = 0;
    Info dropInfo;
    std::optional<int> eventIndex;
    bool getLocked = false; ///< it is being picked up

private:
    struct Jump {
        MapPoint from;
        MapPoint to;
        double total = 0;
        double remaining = 0;
        double gravity = 0;
        double zSpeed = 0;
        std::optional<double> sinkFrom;
        Done callback;
        Done onUpdate;
    };

    void jumpLoop(const Tick& tick);
    void moveToScreen();
    void flyAcross(double seconds, double toX, double toScale, std::initializer_list<engine::Ease> curves);
    engine::Action climb(double seconds, double fromY, double toY, engine::Ease curve);

    std::optional<Jump> jumpData_;
};
