#pragma once

#include "ui/ui_base.h"

#include <array>
#include <optional>

class LIST_paygift;
class LIST_paygift_tag;

/// The paid gift shop: a tab for each label with packs to show.
class FRAME_paygift final : public UI_base {
public:
    /// Opens on the tab that holds `shopID`, scrolled to it, when one does.
    static void open(std::optional<int> shopID = {});

    explicit FRAME_paygift(std::optional<int> shopID);

private:
    void initUI() override;
    void refresh() override;
    void subscribe() override;
    void selectTab(int position, bool fromTop);
    void redraw(bool keepOffset);
    /// Reloads the record once a reset moment has passed, one request at a time.
    void watchResets();

    const std::optional<int> shopID_;
    Ref<LIST_paygift_tag> tabs_;
    Ref<LIST_paygift> list_;
    int selected_ = 1;
    std::array<std::optional<std::int64_t>, 3> lastLeft_;
    bool isReloading_ = false;
    double nextReload_ = 0;
};
