/*
 * Plays animations on a tree of bones and draws the pictures in its slots. The constructor takes
 * the skeleton's data and atlas from caches by path and checks that each picture they name exists.
 * From then on `advance` moves the time, raises events and counts plays, while `forEachShown`
 * works out the poses afresh from that time for both `draw` and `shownBox`. No pose is stored, so
 * the time, the animation and the slots' own attachments decide what is shown.
 */
#include "engine/skeleton.h"

#include "base/error.h"
#include "base/json.h"
#include "engine/files.h"
#include "engine/renderer.h"
#include "engine/skeleton_data.h"
#include "engine/sprite_frame.h"

#include <algorithm>

namespace engine {
namespace {

/// Thirty steps of a sixtieth must reach an event at half a second, however they round.
constexpr double kTimeTolerance = 1e-9;
// Limits the plays that one call of `advance` can run through: with the shortest animation at a
// sixtieth of a second, about 216000.
constexpr double kLongestStep = 3600;

/// What was read from a file, by the path it was asked for. A battle makes a skeleton for every blow, so it is kept
/// until the picture caches are emptied, which is also when an atlas must let go of its frames.
template <class T>
Ref<T>& keptFor(const std::string& path) {
    // Each type `T` has its own map and generation, so each notices an emptied frame cache by
    // itself, at its next use.
    static unsigned generation = FrameCache::generation();
    static std::map<std::string, Ref<T>> kept;
    if (generation != FrameCache::generation()) {
        // This gives up only the cache's own references; a skeleton that still holds its data or
        // atlas keeps it.
        kept.clear();
        generation = FrameCache::generation();
    }
    // A new path gets an empty entry for the caller to fill. If loading then throws, the entry
    // stays empty and the next call tries again.
    return kept[path];
}

Ref<const SkeletonData> loadData(const std::string& path) {
    Ref<const SkeletonData>& data = keptFor<const SkeletonData>(path);
    if (!data) data = make<const SkeletonData>(SkeletonData::parse(files::readOrFail(path), path));
    return data;
}

// Only the trimmed box is drawn, but places are measured from the centre of the whole frame, so
// trimming does not shift a picture. If that centre is (50, 30), the point (10, 5) lands at (-40,
// -25) before `place` is applied.
void drawPicture(Renderer& renderer, const SpriteFrame& frame, const Affine& place, Color color, Blend blend) {
    const Rect box = frame.trimmedBox();
    const auto corner = [&](double x, double y) {
        return Vertex{place.apply(Vec2(x, y) - frame.size.center()), frame.textureCoordinate({x, y}), color};
    };
    renderer.drawQuad(
        frame.texture,
        {corner(box.x, box.y), corner(box.right(), box.y), corner(box.right(), box.top()), corner(box.x, box.top())},
        blend);
}

}

/// The skeleton's pictures by attachment name, shared by the skeletons of one atlas file. It holds on to those it has
/// found until the frame cache is emptied.
class Skeleton::Atlas {
public:
    Atlas(const std::string& path, const Resolver& resolve) {
        const Value file = Json::decode(files::readOrFail(path), path);
        if (!file["sheets"].isArray()) fail("{}: an atlas needs a list of sheets", path);
        prefix_ = file["prefix"].text();
        const auto resolved = [&](const std::string& name) {
            const std::string found = resolve(name);
            // An empty answer from the resolver means that the sheet's name is used as it stands.
            return found.empty() ? name : found;
        };
        for (const Value& sheet : file["sheets"].items()) {
            sheets_.emplace_back(resolved(sheet.text() + ".plist"), resolved(sheet.text() + ".png"));
        }
    }

    /// Absent if there is none.
    Ref<const SpriteFrame> find(const std::string& attachment) {
        // A name that was not found is remembered as well, as an empty reference, so it is not
        // searched for again.
        if (const auto known = pictures_.find(attachment); known != pictures_.end()) return known->second;
        if (attachment.empty()) return {};
        // The atlas does not say which sheet holds a picture, so all are added before the search.
        for (const auto& [plist, texture] : sheets_) FrameCache::addSheet(plist, texture);
        return pictures_[attachment] = FrameCache::find(prefix_ + attachment);
    }

private:
    std::vector<std::pair<std::string, std::string>> sheets_;
    std::string prefix_;
    std::map<std::string, Ref<const SpriteFrame>> pictures_;
};

Ref<Skeleton::Atlas> Skeleton::loadAtlas(const std::string& path, const Resolver& resolve) {
    // The path alone is the key, so the resolver counts only when the atlas is first loaded; later
    // skeletons share the files it chose then.
    Ref<Atlas>& atlas = keptFor<Atlas>(path);
    if (!atlas) atlas = make<Atlas>(path, resolve);
    return atlas;
}

Skeleton::Skeleton(const std::string& skeletonPath, const std::string& atlasPath, const Resolver& resolve)
    : data_(loadData(skeletonPath)), atlas_(loadAtlas(atlasPath, resolve)) {
    const auto require = [&](const std::string& attachment) {
        if (!attachment.empty() && !atlas_->find(attachment)) fail("{} has no picture \"{}\"", atlasPath, attachment);
    };
    // This also fills `attachments_`, one for each slot in the data's order, which `shownIn`
    // relies on when it indexes by slot.
    for (const SkeletonData::Slot& slot : data_->slots) require(attachments_.emplace_back(slot.attachment));
    // Pictures that appear only during an animation are looked up here too, so a missing one fails
    // on construction and not in the middle of a play.
    for (const auto& [name, animation] : data_->animations) {
        for (const SkeletonMotion& motion : animation.slots) {
            for (const auto& [time, attachment] : motion.attachments) require(attachment);
        }
    }
}

Skeleton::~Skeleton() = default;

void Skeleton::setUp() {
    Node::setUp();
    setUpdate([this](double seconds) { advance(seconds); });
}

void Skeleton::onCleanup() {
    // A handler may hold references of its own, even one that leads back to this node; emptying
    // both lets go of them.
    onEvent_ = {};
    onComplete_ = {};
}

bool Skeleton::hasAnimation(std::string_view name) const {
    return data_->animations.contains(name);
}

bool Skeleton::setAnimation(std::string_view name, bool loop) {
    const auto found = data_->animations.find(name);
    if (found == data_->animations.end()) return false;
    // The pointer leads into the map in `data_`, which is constant and held for as long as the
    // skeleton lives.
    animation_ = &found->second;
    loop_ = loop;
    time_ = 0;
    plays_ = 0;
    nextEvent_ = 0;
    // Counted even when the same animation starts again, so that `advance` and `raiseEventsUpTo`
    // notice a restart from a handler.
    ++starts_;
    return true;
}

std::string Skeleton::getAnimation() const {
    return animation_ ? animation_->name : "";
}

void Skeleton::setEventHandler(Callback<void(const SkeletonEvent&, int)> handler) {
    onEvent_ = std::move(handler);
}

void Skeleton::setCompleteHandler(Callback<void(int)> handler) {
    onComplete_ = std::move(handler);
}

void Skeleton::advance(double seconds) {
    // Written this way round, the test turns away NaN as well as negative times. Zero passes, and
    // raises events that are due at the current time.
    if (!animation_ || !(seconds >= 0)) return;
    // A handler may drop the last other reference to this skeleton, whose members are still read
    // afterwards.
    const auto keepAlive = refOf(this);
    const unsigned start = starts_;
    const double duration = animation_->duration;
    double left = std::min(seconds, kLongestStep);

    while (loop_ || plays_ == 0) {
        // A step never goes past the end of a play, so events come in order and with the right
        // play number. When looping with a duration of 1, 0.5 seconds from 0.75 become 0.25 to the
        // end and 0.25 of the next play.
        const double step = std::min(left, duration - time_);
        time_ += step;
        left -= step;
        if (!raiseEventsUpTo(time_) || time_ + kTimeTolerance < duration) return;

        ++plays_;
        if (loop_) {
            // The reset comes before the handler is called; afterwards it would overwrite what a
            // `setAnimation` in the handler has set. An animation that does not loop stays at its
            // end and keeps its last pose.
            time_ = 0;
            nextEvent_ = 0;
        }
        protect([&] { onComplete_(plays_); });
        // The time left over belonged to the old animation and is not passed on to the new one.
        if (starts_ != start) return;
    }
}

bool Skeleton::raiseEventsUpTo(double time) {
    const unsigned start = starts_;
    const std::vector<SkeletonEvent>& events = animation_->events;
    while (starts_ == start && nextEvent_ < events.size() && events[nextEvent_].time <= time + kTimeTolerance) {
        // The index moves on before the handler runs, so an animation started there begins at its
        // own first event. The reference to the event stays good, since the data does not change.
        const SkeletonEvent& event = events[nextEvent_++];
        protect([&] { onEvent_(event, plays_); });
    }
    return starts_ == start;
}

bool Skeleton::setAttachment(std::string_view slot, const std::string& attachment) {
    const auto index = data_->findSlot(slot);
    if (!index || (!attachment.empty() && !atlas_->find(attachment))) return false;
    attachments_[*index] = attachment;
    return true;
}

std::string Skeleton::getAttachment(std::string_view slot) const {
    const auto index = data_->findSlot(slot);
    return index ? shownIn(*index) : "";
}

// The latest key reached wins, which relies on the keys being in order of time. Before the first
// key, or without any, the slot shows what `setAttachment` or the file gave it.
const std::string& Skeleton::shownIn(std::size_t slot) const {
    const std::string* shown = &attachments_[slot];
    if (!animation_) return *shown;
    for (const auto& [time, attachment] : animation_->slots[slot].attachments) {
        if (time <= time_ + kTimeTolerance) shown = &attachment;
    }
    return *shown;
}

namespace {

struct Placed {
    Affine transform;
    double alpha = 1;

    // Alphas multiply down the tree: a half-transparent slot on a half-transparent bone is drawn
    // at 0.25.
    Placed then(const SkeletonPose& pose) const { return {transform * pose.transform(), alpha * pose.alpha}; }
};

}

template <class Visit>
void Skeleton::forEachShown(const Visit& visit) const {
    std::vector<Placed> bones;
    bones.reserve(data_->bones.size());
    for (const SkeletonData::Bone& bone : data_->bones) {
        // `bones.size()` is the index of the bone being placed. Its parent comes earlier in the
        // list and so has its final place already.
        const SkeletonPose pose = animation_ ? animation_->bones[bones.size()].applyTo(bone.rest, time_) : bone.rest;
        bones.push_back((bone.parent ? bones[*bone.parent] : Placed()).then(pose));
    }

    for (std::size_t i = 0; i < data_->slots.size(); ++i) {
        const SkeletonData::Slot& slot = data_->slots[i];
        const Placed placed =
            bones[slot.bone].then(animation_ ? animation_->slots[i].applyTo(slot.rest, time_) : slot.rest);
        const auto frame = atlas_->find(shownIn(i));
        if (!frame || placed.alpha <= 0) continue;
        visit(slot, *frame, placed.transform, placed.alpha);
    }
}

void Skeleton::draw(Renderer& renderer) {
    forEachShown([&](const SkeletonData::Slot& slot, const SpriteFrame& frame, const Affine& place, double alpha) {
        drawPicture(renderer, frame, place, slot.color.withAlpha(255 * alpha), slot.blend);
    });
}

std::optional<Rect> Skeleton::shownBox() const {
    std::optional<Rect> shown;
    forEachShown([&](const SkeletonData::Slot&, const SpriteFrame& frame, const Affine& place, double) {
        const Rect trimmed = frame.trimmedBox();
        const Rect box = place.bounds({trimmed.origin() - frame.size.center(), trimmed.size()});
        if (!shown) {
            shown = box;
            return;
        }
        const double left = std::min(shown->x, box.x);
        const double low = std::min(shown->y, box.y);
        // The width and height come from the outermost edges: boxes from 0 to 10 and from -5 to 4
        // join to one that starts at -5 and is 15 wide.
        shown = Rect{left, low, std::max(shown->right(), box.right()) - left, std::max(shown->top(), box.top()) - low};
    });
    return shown;
}

}
