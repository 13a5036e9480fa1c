#pragma once

#include "engine/clip_node.h"

#include <map>

namespace DungeonState {
struct MapTop;
}
struct RoomCell;

/// The small map of the floor's rooms, with the party's room in its middle. It notes which rooms have been seen and
/// visited, and has that saved. The current map must have rooms.
class TopMap final : public engine::RectClip {
public:
    using RectClip::RectClip;

    /// Only where it draws a room: the ground seen through its window beside the rooms takes its own taps.
    bool hitTest(engine::Vec2 screen) const override;

    /// Follows the player into another room; `isFirst` draws anew in any case.
    void scrollTop(bool isFirst = false);
    /// For developers: every room counts as visited.
    void gmView();

    std::optional<int> topCenterIndex;

private:
    struct RoomNodes {
        Ref<engine::Node> node;
        Ref<engine::Node> icon;
        Ref<engine::Node> eventIcon;
        Ref<engine::Node> overlay;
    };

    void setUp() override;
    void createTopUI();
    void refreshTopEvent();
    void showRoom(const RoomCell& room, const RoomCell& center);
    void save(bool isChanged);

    Ref<DungeonState::MapTop> saved_;
    Ref<engine::Node> topCanvas_;
    std::map<int, RoomNodes> topIconMap_;
    /// A save that waits for the steering to be released, and whether it brings a change.
    std::optional<bool> waitingSave_;
};
