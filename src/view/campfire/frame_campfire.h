#pragma once

#include "ui/list_of.h"
#include "view/common/side_panel.h"

#include <map>

class ClipOnMap;
class RewardList;
class UIComponent;

/// The kinds of wood that the fire takes, each with what is held less what is staged.
class LIST_campfire final : public ListOf<int> {
public:
    explicit LIST_campfire(const engine::Rect& box);

    /// What a cell shows as staged of each wood kind.
    const std::map<int, std::int64_t>* staged = nullptr;
    /// Set by the campfire screen: `label_in` shows in place of `label_ready`.
    bool opening = false;

    /// Fills the cells in view again, with the counts as they are now.
    void refreshCounts();

private:
    void onCellInit(UILayout& ui, const Item& woodID, int index) override;
    void onCellSelected(UILayout& ui, const Item& woodID, bool selected, bool isInit) override;
};

/// The campfire beside the fire on the camp map: the fire's level, who feeds it, the player's score and rewards, and
/// the wood that a touch held on it throws in, piece by piece.
class FRAME_campfire final : public SidePanel {
public:
    static void open(const Ref<ClipOnMap>& npc);

    FRAME_campfire();

    /// The count that a flush of that kind sends: what is staged and no request carries yet.
    std::int64_t unsent(int woodID) const;

private:
    void initUI() override;
    void refresh() override;
    void subscribe() override;
    void onClose() override;

    void buildLevelBar();
    void showFire();
    void showTitleAndRewards();
    void poll();
    void showBard();

    void startHold(int woodID);
    void holdFrame();
    void endHold();
    void stage(int woodID);
    void flush(int woodID);
    void throwWood(int woodID);

    Weak<ClipOnMap> npc_;
    Ref<LIST_campfire> list_;
    Ref<RewardList> rewards_;
    std::map<int, std::int64_t> staged_;
    std::map<int, std::int64_t> carried_;
    std::optional<int> holding_;
    int holdFrames_ = 0;
    bool holdStaged_ = false;
    double flushClock_ = 0;
    int pollFrames_ = 0;
    int levels_ = 0;
    std::vector<Ref<UIComponent>> segments_;
};
