/*
 * Reads a skeleton file into checked data and works out poses from it at a given time. Bones are
 * read first, then slots, then animations, because each refers by name to entries already read and
 * the names are turned into indices at once. Reading also sets up what playback counts on: parents
 * before children, tracks with at least one key, keys and events in order, and durations above
 * zero. Errors are raised without the file's name, which `parse` puts in front.
 */
#include "engine/skeleton_data.h"

#include "base/error.h"
#include "base/json.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr std::size_t kMaxEntries = 256; // of bones, of slots and of animations
// A looping animation must take some time, or `Skeleton::advance` would complete plays without
// using up any of its step.
constexpr double kShortestAnimation = 1.0 / 60;
constexpr double kLongestAnimation = 3600;

// Ties a name in the file to a number of the pose, and says whether a track multiplies that number
// or adds to it.
struct Property {
    std::string_view name;
    double SkeletonPose::* member;
    bool multiplies;
};

// The order matters to `readPose`: "scale" sets both axes first, and "scaleX" or "scaleY" then
// replaces one. A scale of 2 with a scaleX of 3 gives 3 and 2.
constexpr Property kProperties[] = {
    {"x", &SkeletonPose::x, false},
    {"y", &SkeletonPose::y, false},
    {"rotation", &SkeletonPose::rotation, false},
    {"scale", &SkeletonPose::scaleX, true},
    {"scale", &SkeletonPose::scaleY, true},
    {"scaleX", &SkeletonPose::scaleX, true},
    {"scaleY", &SkeletonPose::scaleY, true},
    {"alpha", &SkeletonPose::alpha, true},
};

template <class Named>
std::optional<std::size_t> findNamed(const std::vector<Named>& list, std::string_view name) {
    const auto found = std::ranges::find(list, name, &Named::name);
    return found == list.end() ? std::nullopt : std::optional<std::size_t>(found - list.begin());
}

template <class Named>
std::size_t indexOf(const std::vector<Named>& list, std::string_view name, std::string_view kind) {
    const auto index = findNamed(list, name);
    if (!index) fail("no {} \"{}\" has been declared", kind, name);
    return *index;
}

template <class Named>
std::string newName(const std::vector<Named>& list, const Value& entry) {
    std::string name = entry["name"].text();
    // Names are unique within a list, so a later look-up by name has one answer.
    if (name.empty() || findNamed(list, name)) fail("the name \"{}\" is empty or taken", name);
    return name;
}

double readTime(const Value& time) {
    if (!time.isNumber() || time.number() < 0 || time.number() > kLongestAnimation) {
        fail("{} is not a time in an animation", Json::encode(time));
    }
    return time.number();
}

SkeletonPose readPose(const Value& entry) {
    SkeletonPose pose;
    // What is in the pose so far serves as the default, so a missing entry leaves it unchanged.
    for (const Property& property : kProperties)
        pose.*property.member = entry[property.name].number(pose.*property.member);
    return pose;
}

SkeletonData::Bone readBone(const Value& entry, const SkeletonData& data) {
    SkeletonData::Bone bone{.name = newName(data.bones, entry), .rest = readPose(entry)};
    // Only the bones read so far are searched. A parent must therefore be declared before its
    // children, and no bone can be its own ancestor.
    if (entry.has("parent")) bone.parent = indexOf(data.bones, entry["parent"].text(), "bone");
    return bone;
}

// A colour channel that is not given is 255. Any blend other than "add" gives the normal one,
// without an error.
SkeletonData::Slot readSlot(const Value& entry, const SkeletonData& data) {
    const auto channel = [&](std::size_t index) { return entry["color"][index].number(255); };
    return {.name = newName(data.slots, entry),
            .bone = indexOf(data.bones, entry["bone"].text(), "bone"),
            .rest = readPose(entry),
            .attachment = entry["attachment"].text(),
            .color = {channel(0), channel(1), channel(2)},
            .blend = entry["blend"].text() == "add" ? Blend{BlendFactor::One, BlendFactor::One} : kBlendNormal};
}

/// Calls `take(time, key)` for each key, and returns the last time.
double readKeys(const Value& keys, const auto& take) {
    // `valueAt` reads the first key without asking whether there is one.
    if (keys.items().empty()) fail("a track needs a list of keys");
    double last = 0;
    for (const Value& key : keys.items()) {
        const double time = readTime(key[std::size_t{0}]);
        // Equal times are allowed and make the value jump, as `valueAt` goes on from the last of
        // them.
        if (time < last) fail("the key at {} is out of order", time);
        take(last = time, key);
    }
    return last;
}

/// Makes `duration` long enough for the motion.
SkeletonMotion readMotion(const Value& tracks, double& duration) {
    SkeletonMotion motion;
    for (const auto& [name, keys] : tracks.members()) {
        std::optional<double> end;
        if (name == "attachment") {
            end = readKeys(
                keys, [&](double time, const Value& key) { motion.attachments.emplace_back(time, key[1].text()); });
        }
        // The loop goes on after a match because "scale" stands for two properties; its keys are
        // read once for each and make two tracks.
        for (const Property& property : kProperties) {
            if (property.name != name) continue;
            SkeletonTrack track{property.member, property.multiplies};
            end = readKeys(keys, [&](double time, const Value& key) {
                track.keys.push_back({time, key[1].number(), easeNamed(key[2].text())});
            });
            motion.tracks.push_back(std::move(track));
        }
        // `end` is still unset only if the name is neither "attachment" nor a known property.
        if (!end) fail("\"{}\" cannot be animated", name);
        duration = std::max(duration, *end);
    }
    return motion;
}

SkeletonAnimation readAnimation(const std::string& name, const Value& entry, const SkeletonData& data) {
    // The duration in the file is a minimum: if it says 1 and the last key is at 1.5, the
    // animation lasts 1.5. Events extend it in the same way.
    SkeletonAnimation animation{.name = name, .duration = entry.has("duration") ? readTime(entry["duration"]) : 0};
    // Bones and slots without tracks get an empty motion, which leaves the resting pose alone, so
    // playback can index by bone or slot without a check.
    animation.bones.resize(data.bones.size());
    animation.slots.resize(data.slots.size());
    for (const auto& [bone, tracks] : entry["bones"].members()) {
        animation.bones[indexOf(data.bones, bone, "bone")] = readMotion(tracks, animation.duration);
    }
    for (const auto& [slot, tracks] : entry["slots"].members()) {
        animation.slots[indexOf(data.slots, slot, "slot")] = readMotion(tracks, animation.duration);
    }
    for (const Value& event : entry["events"].items()) {
        animation.events.push_back({event["name"].text(), readTime(event["time"])});
        animation.duration = std::max(animation.duration, animation.events.back().time);
    }
    // `raiseEventsUpTo` stops at the first event that is not yet due, so they must be in order.
    // Events at the same time keep the file's order.
    std::ranges::stable_sort(animation.events, {}, &SkeletonEvent::time);
    animation.duration = std::max(animation.duration, kShortestAnimation);
    return animation;
}

SkeletonData readSkeleton(const Value& file) {
    for (const char* list : {"bones", "slots", "animations"}) {
        if (file[list].size() > kMaxEntries) fail("more than {} {}", kMaxEntries, list);
    }
    SkeletonData data;
    for (const Value& entry : file["bones"].items()) data.bones.push_back(readBone(entry, data));
    if (data.bones.empty()) fail("a skeleton needs a bone");
    for (const Value& entry : file["slots"].items()) data.slots.push_back(readSlot(entry, data));
    for (const auto& [name, entry] : file["animations"].members()) {
        data.animations[name] = readAnimation(name, entry, data);
    }
    return data;
}

}

// Each axis is scaled before it is turned. At a rotation of 90 the x axis becomes (0, -1), which
// points down, so the turn is clockwise.
Affine SkeletonPose::transform() const {
    const double cosine = std::cos(toRadians(rotation));
    const double sine = std::sin(toRadians(rotation));
    return {cosine * scaleX, -sine * scaleX, sine * scaleY, cosine * scaleY, x, y};
}

double SkeletonTrack::valueAt(double time) const {
    // `next` is the first key later than `time`, and `last` is not later, so the division below is
    // never by zero. Outside the keys the nearest value holds. With linear easing, keys of 10 at 0
    // and 20 at 1 give 12.5 at 0.25.
    const auto next = std::ranges::upper_bound(keys, time, {}, &Key::time);
    if (next == keys.begin()) return next->value;
    const Key& last = *std::prev(next);
    if (next == keys.end()) return last.value;
    return std::lerp(last.value, next->value, ease(next->ease, (time - last.time) / (next->time - last.time)));
}

SkeletonPose SkeletonMotion::applyTo(SkeletonPose rest, double time) const {
    for (const SkeletonTrack& track : tracks) {
        double& value = rest.*track.property;
        // Tracks apply one after another to a copy of the resting pose: an x of 10 with a track at
        // 5 gives 15, a scale of 2 with a track at 1.5 gives 3.
        value = track.multiplies ? value * track.valueAt(time) : value + track.valueAt(time);
    }
    return rest;
}

SkeletonData SkeletonData::parse(std::string_view json, std::string_view source) {
    // Decoding stays outside the `try` because it is given `source` itself; inside, its errors
    // would have the name put in front once more.
    const Value file = Json::decode(json, source);
    try {
        return readSkeleton(file);
    } catch (const Error& error) {
        fail("{}: {}", source, error.what());
    }
}

std::optional<std::size_t> SkeletonData::findSlot(std::string_view name) const {
    return findNamed(slots, name);
}

}
