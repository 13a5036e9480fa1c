#pragma once

#include "ui/ui_base.h"

#include <set>

/// The welfare screen: the daily offers with the day's extra reward, the limited packs, and the lucky bags.
class FRAME_welfare final : public UI_base {
public:
    /// Fetches the daily offer level first when a new day has begun; opens only once that has come.
    static void open(Callback<void()> onClose = {});

    struct Tab {
        int index = 0;
        const char* name = "";
        int iconIndex = 0;
    };

    FRAME_welfare();

private:
    void initUI() override;
    void refresh() override;
    void subscribe() override;
    void selectTab(int position);
    void drawPage(bool keepOffset);
    Ref<UILayout> page(int index);
    void buildDailyPage(UILayout& page);
    void buildBagPage(UILayout& page);
    void drawDailyPage(UILayout& page, bool keepOffset);
    void drawLimitedPage(UILayout& page, bool keepOffset);
    void drawBagPage(UILayout& page);
    void tapBag(int bag);
    void onExit() override;

    std::vector<Tab> tabs_;
    int selected_ = 1;
    std::map<int, Ref<UILayout>> pages_;
    std::set<int> seen_;
    double nextDay_ = 0;
    int testRow_ = 0;
};
