#pragma once

#include "ui/ui_base.h"

#include <map>
#include <optional>

class LIST_dust_tag;

/// The dust hub: the season page and the ranking of the season, live or final, under a strip of tabs.
class FRAME_dust final : public UI_base {
public:
    /// The ranking is live while the season is announced or running.
    static bool showFull();
    /// Nothing while the dust entry points are not offered. `defaultTab` counts the shown tabs from 1.
    static void open(int defaultTab = 1);

    FRAME_dust(int dustID, int defaultTab) : UI_base("frame_dust", BIG_TYPE::POP), dustID_(dustID), tab_(defaultTab) {}

    struct Tab {
        /// Already in the player's language.
        std::string label;
        int type = 0;
    };

private:
    void initUI() override;
    void subscribe() override;
    void refreshTabs();
    void showContent();

    int dustID_;
    int tab_;
    Ref<LIST_dust_tag> tabs_;
    std::vector<Tab> shown_;
    std::map<int, Ref<UILayout>> contents_;
};

/// The season page: the season's picture, its state and countdown, and the way into its prepare stage.
class FRAME_dust_main final : public UI_base {
public:
    /// Nothing while no season is named.
    static void open();

    /// With a layout name a pop-up of its own; without one the hub's tab.
    FRAME_dust_main(int dustID, std::optional<std::string> layout)
        : UI_base(layout.value_or("iframe_dust_main"), layout ? std::optional(BIG_TYPE::POP) : std::nullopt),
          dustID_(dustID) {}

private:
    void initUI() override;
    void refresh() override;
    void subscribe() override;
    void refreshState(bool byCountdown);
    void go();

    int dustID_;
    std::string shownTime_;
};
