#pragma once

#include "model/festival/info_festival.h"
#include "ui/ui_base.h"

class LIST_festival_tag;

/// The festivals in exchange, a tab for each, and the chosen one's page: its picture, its times and the ways to its
/// host, its stage and its preview.
class FRAME_festival final : public UI_base {
public:
    /// Opens on the tab of the activity `id`, else the first; with no festival in the list only a toast says so.
    static void open(std::optional<int> id = std::nullopt);

    FRAME_festival(std::vector<InfoFestival::FestivalTab> tabs, std::optional<int> id);

private:
    void initUI() override;
    void refresh() override;
    void subscribe() override;

    const InfoFestival::FestivalTab* selectedTab() const;
    void showPicture(const InfoFestival::FestivalTab& tab);
    void showTimes(const InfoFestival::FestivalTab& tab);
    void showButtons(const InfoFestival::FestivalTab& tab);

    std::vector<InfoFestival::FestivalTab> tabs_;
    std::optional<int> openOn_;
    /// The chosen tab, from 1.
    int selected_ = 1;
    Ref<LIST_festival_tag> list_;
};
