#pragma once

#include "view/common/side_panel.h"

#include <optional>
#include <vector>

class CostList;
class LIST_tavern;

/// The tavern: its offers, the time until they are renewed, and the paid refresh, by hand or up to a target quality.
class FRAME_tavern final : public SidePanel {
public:
    /// `onOpened` runs once the screen has faded in.
    static void open(const Ref<ClipOnMap>& npc, Callback<void()> onOpened = {});

    FRAME_tavern() : SidePanel("frame_tavern") {}

private:
    void init() override;
    void initUI() override;
    void refresh() override;
    void subscribe() override;
    void onFocused() override { isFocusFinished_ = true; }
    void onClose() override { stopAuto(); }

    void initOffers();
    void initAutoButtons();
    void showTimer();
    void showCost();
    void showTargetQuality();
    void showOdds();
    void hideOdds();
    void placeBoost();

    /// Runs `proceed`, after asking if that would throw away an offer of the target quality.
    void askToRefresh(const Callback<void()>& proceed);
    bool mayRefresh() const;
    bool isTargetMet() const;
    void refreshStep();
    void startAuto();
    void stopAuto();
    void showAutoButtons(bool isRunning);

    Ref<LIST_tavern> offers_;
    Ref<CostList> costList_;
    std::vector<Ref<UILayout>> oddsRows_;
    bool isOddsShown_ = false;
    bool isFocusFinished_ = false;
    int targetQuality_ = 0;
    std::optional<int> shownSeconds_;
    /// Logic frames until the next automatic refresh.
    double countdown_ = 0;
    bool isRefreshInFlight_ = false;
    /// Where the layout put the chip of the raised chances, once it has moved from there.
    std::optional<engine::Vec2> boostHome_;
};
