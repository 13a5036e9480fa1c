#pragma once

#include "base/ref.h"
#include "model/bp/info_bp.h"
#include "ui/ui_base.h"

#include <array>
#include <map>
#include <optional>
#include <string>

class LIST_bp_tag;
class Unit;

/// The battle pass window: the tabs of the level rewards and of the tasks, the level with its exp and time left, the
/// purchase of exp with items, the offer of the paid tier and the showcase of the pass's reward. It works on the pass
/// record it was opened for.
class FRAME_bp final : public UI_base {
public:
    struct Tab {
        const char* label;
        int type;
        int (*countRedot)(const proto::bpInfo& pass);
    };
    static const std::array<Tab, 2> TABS;

    /// Does nothing without a current pass. The first tab unless another is named.
    static void open(std::optional<int> defaultTab = {});
    /// What both tabs have to claim for the current pass; 0 without one.
    static int countRedot();

    FRAME_bp(InfoBp::Pass pass, int defaultTab);

private:
    void initUI() override;
    void subscribe() override;

    void initShow(const Row& row);
    void onShowTap();
    void openShowDetail(const Row& row);
    void refreshTab();
    void showPage();
    void refreshTop();
    void showTime();
    void buyExp();
    void refreshPay();

    InfoBp::Pass pass_;
    int selected_;
    std::map<int, Ref<UILayout>> pages_;
    Ref<LIST_bp_tag> tabs_;
    Ref<Unit> unit_;
    int action_ = 0;
    Ref<UILayout> mini_;
    std::optional<std::string> shownTime_;
    bool timing_ = false;
};

/// What the heat of the pass's season means: its steps along a bar, the current one and the heat itself.
class FRAME_bp_hint final : public UI_base {
public:
    static void open(const InfoBp::Pass& pass);

    explicit FRAME_bp_hint(InfoBp::Pass pass);

private:
    void initUI() override;

    InfoBp::Pass pass_;
};
