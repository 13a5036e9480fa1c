#pragma once

#include "ui/ui_base.h"

/// The right-hand column of the camp: the characters who have a task or something else waiting, the buttons of the
/// running offers and events, and the banner of the live activities.
class FRAME_main_task final : public UI_base {
public:
    enum class TYPE { CAMP = 1 };

    explicit FRAME_main_task(TYPE = TYPE::CAMP) : UI_base("frame_main_task", BIG_TYPE::TOP) {}

    /// Where on the screen the shown buttons, the banner and the characters' heads of the column stand.
    std::vector<engine::Rect> shownBoxes() const;
    /// Where on the screen the row of offers stands at its whole reach, as wide as it is with every offer shown, and
    /// the banner while it shows. None before the row opens with the end of the tutorial.
    std::vector<engine::Rect> topRowBoxes() const;

private:
    /// The days that are left; absent once it has closed.
    using DaysLeft = Callback<std::optional<int>()>;

    void initUI() override;
    void refresh() override;
    void subscribe() override;

    void refreshTaskHeads();
    void refreshLeadHeads();
    void resizeHeads(std::vector<Ref<UILayout>>& heads, size_t count, const std::string& kind,
                     const std::string& flagPrefix);

    // ---- frame_main_task_buttons.cpp
    void initButtons();
    void refreshButtons();
    void refreshPassIcon();
    void countDays(const std::string& buttonTag, DaysLeft daysLeft);

    // ---- frame_main_task_banner.cpp
    void refreshBanner();
    void refreshBannerRedot();
    void stepBanner(const Ref<engine::Node>& strip, std::vector<int> activities, int index);

    std::vector<Ref<UILayout>> taskHeads_;
    std::vector<Ref<UILayout>> leadHeads_;
    int bannerActivity_ = 0;
};
