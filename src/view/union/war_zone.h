#pragma once

#include "proto/union.h"
#include "ui/ui_base.h"

#include <cstdint>
#include <map>
#include <optional>
#include <utility>

/// The knock-out bracket of one zone of the guild war: 16 first-round matches in two halves, narrowing over four
/// rounds to the final in the middle, with the champion above it. A match that has been reached opens its pop-up.
class FRAME_union_war_zone final : public UI_base {
public:
    /// Without a zone the server shows the one it chooses. Nothing opens when the request fails.
    static void open(std::optional<std::int64_t> zoneID = std::nullopt);

    explicit FRAME_union_war_zone(proto::unionWarZone zone);

    /// The bracket's current round: 5 while the season waits for its end, else the record's.
    int currentRound() const;

    struct Cell {
        Ref<UILayout> cell;
        Ref<UILayout> line;
    };

private:
    void initUI() override;
    void refresh() override;

    void buildHalf(int half);
    void refreshChampion();
    void fillCell(const Cell& entry, const proto::unionWarMatch& match, bool current, int round);
    void setWaiting(const Cell& entry);
    const std::vector<proto::unionWarMatch>& matchesOf(int round) const;

    proto::unionWarZone zone_;
    std::map<std::int64_t, proto::unionWarUnion> unions_;
    /// By round and cell index; the final is round 5, cell 1.
    std::map<std::pair<int, int>, Cell> cells_;
    double extra_ = 0;
};
