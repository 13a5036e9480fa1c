#pragma once

#include "ui/ui_base.h"

#include <array>
#include <optional>

template <class Tab>
class TabList;

/// The side rewards of the current dust season in six tabs: the notes pass, the daily and the weekly commissions, the
/// settlement rewards, the bosses and the attribute codex. Each tab's content is built when first shown and kept.
class FRAME_dust_pass final : public UI_base {
public:
    enum TAB : int { PASS = 1, DAY, WEEK, SEASON, BOSS, CODEX };
    static constexpr int kTabs = 6;

    /// Does nothing without a season. The first tab unless another is named.
    static void open(int defaultTab = PASS);
    /// What the tabs have to claim together.
    static int countRedot(int dustID);

    FRAME_dust_pass(int dustID, int defaultTab);

    int dustID() const { return dustID_; }

private:
    void initUI() override;
    void refresh() override;
    void subscribe() override;

    void fillTabs();
    void showTab(int tab);

    int dustID_;
    int selected_;
    Ref<TabList<int>> tabs_;
    /// The captions' one size, found with the first tab.
    std::optional<double> tabTextSize_;
    std::array<Ref<UILayout>, kTabs> pages_;
};
