#pragma once

#include "engine/node.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct SkeletonAnimation;
struct SkeletonData;
struct SpriteFrame;

struct SkeletonEvent {
    std::string name;
    /// Seconds from the start of the animation.
    double time = 0;
};

/// Pictures on a tree of animated bones; docs/content.md has the files' format. The root bone is at the node's
/// position. It moves on by itself while it is in the running scene, and its timing needs no graphics.
class Skeleton : public Node {
public:
    /// Turns the path of a sheet that the atlas names into the file to read.
    using Resolver = Callback<std::string(const std::string& path)>;

    /// An `Error` that names the file when one is missing or malformed.
    Skeleton(const std::string& skeletonPath, const std::string& atlasPath, const Resolver& resolve = {});
    ~Skeleton() override;

    bool hasAnimation(std::string_view name) const;
    /// Starts an animation from its beginning. For one that it lacks: false, and the current one goes on.
    bool setAnimation(std::string_view name, bool loop = true);
    /// "" before the first.
    std::string getAnimation() const;
    /// Seconds into the current play.
    double getTime() const { return time_; }

    /// Moves on by hand, raising the events on the way.
    void advance(double seconds);

    /// `play` counts from 0. A handler may start another animation; the rest of the old one's events are then dropped.
    void setEventHandler(Callback<void(const SkeletonEvent& event, int play)> handler);
    /// Called at the end of each play, with the number of plays completed.
    void setCompleteHandler(Callback<void(int count)> handler);

    /// Shows the atlas's picture `attachment` in a slot, through all animations that do not change that slot's picture
    /// themselves; "" shows none. False, and no change, when there is no such slot or picture.
    bool setAttachment(std::string_view slot, const std::string& attachment);
    /// What the slot shows now.
    std::string getAttachment(std::string_view slot) const;
    /// The box, in its own space, that the pictures it shows now are drawn in; none while it shows none.
    std::optional<Rect> shownBox() const;

protected:
    void setUp() override;
    void draw(Renderer& renderer) override;
    void onCleanup() override;

private:
    class Atlas;
    static Ref<Atlas> loadAtlas(const std::string& path, const Resolver& resolve);

    const std::string& shownIn(std::size_t slot) const;
    /// Calls `visit(slot, picture, placing, alpha)` for each picture that it shows now, in the order they are drawn.
    template <class Visit>
    void forEachShown(const Visit& visit) const;
    /// False when a handler has started another animation.
    bool raiseEventsUpTo(double time);

    Ref<const SkeletonData> data_;
    Ref<Atlas> atlas_;
    std::vector<std::string> attachments_;
    const SkeletonAnimation* animation_ = nullptr;
    bool loop_ = true;
    double time_ = 0;
    int plays_ = 0;
    std::size_t nextEvent_ = 0;
    /// Counts the calls of `setAnimation`.
    unsigned starts_ = 0;
    Callback<void(const SkeletonEvent&, int)> onEvent_;
    Callback<void(int)> onComplete_;
};

}
