#pragma once

#include "proto/records/equip.h"
#include "runtime/row.h"

/// What materials are worth to a piece that is being enhanced, and how far they take it.
namespace Enhance {

/// The sum of what is fed in. `bonus` is the forge's experience plug-in, which may be absent.
struct Materials {
    double exp = 0;
    /// In levels of the target.
    double share = 0;
    double cost = 0;

    void addPiece(const proto::equipInfo& piece, const Row& bonus);
    void addStones(const Row& stone, std::int64_t count, const Row& bonus);
};

/// The experience that completes that enhance level of the piece.
std::int64_t getFireNeed(const proto::equipInfo& piece, int level);
/// All the experience that has gone into the piece.
std::int64_t invested(const proto::equipInfo& piece);

struct Progress {
    int level = 0;
    std::int64_t fire = 0;

    bool operator==(const Progress&) const = default;
};

/// Where the materials take the piece. What would go beyond `cap` is lost.
Progress climb(const proto::equipInfo& piece, const Materials& materials, int cap);

/// `climb` as the enhance screen shows it.
struct Preview {
    int levels = 0;
    /// The experience on the level reached, and what completes that level.
    std::int64_t left = 0;
    std::int64_t need = 0;
    bool isTop = false;

    bool operator==(const Preview&) const = default;
};

Preview addEquipFire(const proto::equipInfo& piece, const Materials& materials, int cap);

}
