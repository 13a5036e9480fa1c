#pragma once

#include "view/dust/forge_common.h"

#include <array>
#include <cstdint>

class LIST_equip_attr;

/// Moves the enhancement experience of a source piece into a target, which climbs as far as it carries it; what goes
/// beyond the enhancement cap is lost, and the player is asked first.
class FRAME_dust_displace_enhance final : public DustForgeScreen {
public:
    static void open(const Ref<ClipOnMap>& npc);

    /// The experience that the piece gives up.
    static std::int64_t getMat(const proto::equipInfo& equipInfo);
    /// The experience of one step of the piece from enhancement level `obj`.
    static std::int64_t getFireNeed(int obj, const proto::equipInfo& equipInfo);

    struct Climb {
        int levels = 0;
        /// What the target keeps of its own experience and `fire`: all of it below the cap, the steps climbed at it.
        std::int64_t received = 0;
        bool top = false;
    };
    static Climb addEquipFire(const proto::equipInfo& equipInfo, std::int64_t fire);
    /// The part of `extracted` that the cap does not discard. The target's own stored experience is not counted as
    /// received, so that a loss at the cap always shows.
    static double receivedShare(const proto::equipInfo& target, std::int64_t extracted, const Climb& climb);

    FRAME_dust_displace_enhance() : DustForgeScreen("frame_dust_displace_enhance", "FRAME_dust_displace_enhance") {}

private:
    static constexpr int kSource = 1;
    static constexpr int kTarget = 2;

    void initUI() override;
    void refresh() override;
    void subscribe() override;

    void choose(int slot);
    void refreshCost();
    void showExchange();
    void showSlotLines(int slot, std::optional<int> newLevel);
    void extract();
    void send();

    std::array<EquipRef, 2> pieces_;
    std::array<Ref<LIST_equip_attr>, 2> lists_;
    double share_ = 1;
};
