#pragma once

#include "view/hero/veteran_screen.h"

/// Rerolls a hero's growth: the new values are a preview until the player saves them.
class FRAME_hero_wash final : public VeteranRosterScreen {
public:
    static void open(const Ref<ClipOnMap>& npc);
    /// The heroes whose quality allows it, in the order of the list.
    static std::vector<HeroRef> getHeroReady();

    explicit FRAME_hero_wash(Ref<ClipOnMap> npc);
    ~FRAME_hero_wash() override;

private:
    using Preview = proto::hero_wash_preview::Reply;

    void initUI() override;
    void refreshList();
    void refreshListItems();
    void onHeroTap(const HeroRef& hero);
    void askToClose();
    /// Asks first if the preview holds a rise. The texts are source texts.
    void dropPreview(const char* question, const char* answer, Callback<void()> then);

    void setHero(const HeroRef& hero);
    void refreshDetail();
    void showCost();
    void refreshPropUI(UILayout& view);
    void showPreview(UILayout& view);

    void preview();
    void askToSave();
    void save();
    void transferEffect(const HeroRef& hero);

    Ref<Hero> unit_;
    Ref<UILayout> plainView_;
    Ref<UILayout> compareView_;
    std::optional<Preview> previewData_;
    /// Whether the preview raises the growth of any attribute.
    bool hasUp_ = false;
    bool requestLocked_ = false;
};
