#pragma once

#include "runtime/row.h"
#include "ui/ui_base.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

class LIST_campaign;

/// A tab of the campaign hub.
struct CampaignTab {
    std::string label;
    std::string uiClass;
    std::optional<std::string> uiName;
    /// The abyss pass's row, for its page.
    Row data;
    /// Builds the page; null while that page cannot be built.
    Callback<Ref<UI_base>()> make;
    Callback<int()> countRedot;
};

/// The campaign hub: the standing offers that belong to no activity (the week and month sign-in, the cards, the
/// cumulative pay gifts, the abyss passes), a tab each beside the chosen one's page. The tabs are fixed when it opens;
/// a page is built when first chosen and kept.
class FRAME_campaign final : public UI_base {
public:
    static void open();
    /// The tabs as the hub would show them now.
    static std::vector<CampaignTab> getList();
    /// Of all tabs, counted afresh.
    static int countRedot();

    FRAME_campaign();

    int selected() const { return selected_; }
    const std::vector<CampaignTab>& tabs() const { return tabs_; }

private:
    void initUI() override;
    void subscribe() override;
    void showPage(int index);

    std::vector<CampaignTab> tabs_;
    int selected_ = 1;
    /// By position.
    std::map<int, Ref<UI_base>> pages_;
    Ref<LIST_campaign> list_;
};
