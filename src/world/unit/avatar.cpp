/*
 * Reads a model's avatar block once into nested tables and answers look-ups from them. The block's
 * two halves, layers and vectors, run parallel by action, direction, frame and layer, and are
 * joined here into one record per frame. Look-ups hand out pointers into the tables, valid as long
 * as the tables live.
 */
#include "world/unit/avatar.h"

#include "runtime/log.h"

#include "base/value.h"
#include "runtime/cell.h"

namespace {

// Keeps an absent scale apart from a scale of 0, so that the reader can choose its own default.
std::optional<double> numberIf(const Value& value) {
    return value.isNumber() ? std::optional(value.number()) : std::nullopt;
}

AvatarVector readVector(const Value& record) {
    return {.x = record["x"].number(),
            .y = record["y"].number(),
            .a = record["a"].number(),
            .sx = numberIf(record["sx"]),
            .sy = numberIf(record["sy"]),
            .action = record["action"].text(),
            .blade = record["blade"].integer() == 1,
            .ccw = record["ccw"].integer() == 1};
}

AvatarTables::Frame readFrame(const Value& depths, const Value& vectors) {
    AvatarTables::Frame frame;
    for (const auto& [key, depth] : depths.members()) {
        const int layer = Cell::parse(key).integer();
        frame.depths[layer] = toInteger(depth.number());
        // The depths lead: a vector whose layer has no depth in this frame is dropped, while a
        // layer with a depth may lack a vector.
        if (vectors.has(key)) frame.vectors[layer] = readVector(vectors[key]);
    }
    return frame;
}

}

AvatarTables::AvatarTables(const Value& avatarBlock) {
    for (const auto& [action, directions] : avatarBlock["layers"].members()) {
        const Value& vectors = avatarBlock["vectors"][action];
        for (std::size_t direction = 0; direction < directions.size(); ++direction) {
            auto& frames = stack_[action].emplace_back();
            for (std::size_t index = 0; index < directions[direction].size(); ++index) {
                frames.push_back(readFrame(directions[direction][index], vectors[direction][index]));
                // Gathered over all actions and directions, so `hasVectors` tells whether a layer
                // is placed anywhere in the model, not in a given frame.
                for (const auto& [layer, vector] : frames.back().vectors) vectorLayers_.insert(layer);
            }
        }
    }
}

const AvatarTables::Frame* AvatarTables::frame(std::string_view action, int direction, int index) const {
    const auto found = stack_.find(action);
    // Callers count from 1 and the vectors from 0: direction 1 reads element 0, and direction 0 is
    // refused before the subtraction.
    if (found == stack_.end() || direction < 1 || direction > std::ssize(found->second)) return nullptr;
    const auto& frames = found->second[direction - 1];
    return index >= 1 && index <= std::ssize(frames) ? &frames[index - 1] : nullptr;
}

const AvatarVector* AvatarTables::vector(std::string_view action, int direction, int index, int layer) const {
    const Frame* shown = frame(action, direction, index);
    // Without a frame the iterator is only a placeholder; `isFound` tests `shown` first, so it is
    // never compared or followed.
    const auto found = shown ? shown->vectors.find(layer) : std::map<int, AvatarVector>::const_iterator();
    const bool isFound = shown && found != shown->vectors.end();
    if (tutouCheck)
        Log::debug("avatar {} {}:{} layer {}: {}", action, direction, index, layer, isFound ? "placed" : "none");
    return isFound ? &found->second : nullptr;
}
