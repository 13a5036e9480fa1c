#pragma once

#include "view/dust/forge_common.h"

#include <array>

/// Moves one dust attribute of a material piece into a chosen slot of a target of the same position.
class FRAME_dust_replace final : public DustForgeScreen {
public:
    static void open(const Ref<ClipOnMap>& npc);
    /// The attribute may go onto a piece of that class.
    static bool checkClass(int attrID, const proto::equipInfo& equipInfo);
    /// No other slot of the piece holds an attribute of its group; the one in `to_attr_index` is overwritten.
    static bool checkGroup(int attrID, const proto::equipInfo& equipInfo, int to_attr_index);

    FRAME_dust_replace() : DustForgeScreen("frame_dust_replace", "FRAME_dust_replace") {}

private:
    static constexpr int kMaterial = 1;
    static constexpr int kTarget = 2;

    void initUI() override;
    void refresh() override;
    void subscribe() override;

    void choose(int slot);
    void refreshSlot(int slot, bool selectFirst);
    void transfer();
    int selectedIndex(int slot) const;

    std::array<EquipRef, 2> pieces_;
    std::array<Ref<LIST_dust_attr>, 2> lists_;
};

/// The target as the transfer will leave it.
class FRAME_dust_replace_confirm final : public UI_base {
public:
    using OnConfirm = Callback<void(const Ref<FRAME_dust_replace_confirm>& popUp)>;

    static void open(const proto::equipInfo& equipInfo, OnConfirm callback);

    FRAME_dust_replace_confirm(const proto::equipInfo& equipInfo, OnConfirm callback);

private:
    void initUI() override;

    EquipRef preview_;
    OnConfirm callback_;
};
