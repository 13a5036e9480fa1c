#pragma once

#include "runtime/row.h"
#include "ui/ui_base.h"

#include <optional>
#include <string>

class LIST_dust_pass;

/// The notes pass of a season: its level and exp, the paid track, claim all, buying exp, and one cell per level with
/// its free and its paid reward.
class FRAME_dust_pass_main final : public UI_base {
public:
    explicit FRAME_dust_pass_main(int dustID) : UI_base("iframe_dust_pass_main"), dustID_(dustID) {}

private:
    void initUI() override;
    void refresh() override;
    void subscribe() override;

    void fillList(bool firstFill);
    void buildTop();
    void showProgress(UILayout& top);
    void showTime();
    void showSpecial(UILayout& top);
    void showSamples(UILayout& top);
    void claimAll();
    void buy();
    void buyExp();
    void onSlot(const Row& gift, bool isPay);

    int dustID_;
    Ref<LIST_dust_pass> list_;
    Ref<UILayout> top_;
    std::optional<std::string> shownTime_;
};
