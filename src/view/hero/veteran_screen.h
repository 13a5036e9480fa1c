#pragma once

#include "model/hero/info_hero.h"
#include "ui/list_of.h"
#include "view/common/stage_screen.h"

class Hero;
class Map;

/// A screen of the veterans' hall: the panel "bg" at the left, "flag_side" at the right, and the hall's character on
/// the map between them. The layout's "big_mask" holds back all taps during a celebration.
class VeteranScreen : public StageScreen {
public:
    using StageScreen::StageScreen;

protected:
    struct Celebration {
        HeroRef hero;
        /// What the figure turns into, if it changes.
        HeroRef becomes;
        /// A source text.
        const char* toast = "";
        Callback<void()> beforeReturn;
    };

    /// Fades the screen away, and shows the hero on the hall's stage for three seconds.
    void celebrate(const Celebration& celebration);

    static int jobLevelOf(const proto::heroInfo& hero) { return InfoHero::getJob(hero).integer("job_level"); }

    void init() override;

private:
    /// On a map without a stage, the hero stands in front of the character.
    Ref<Hero> showOnStage(const Ref<Map>& map, const HeroRef& hero);
};

/// A screen of the hall that lists heroes, and shows the chosen one in a side panel with a layout of its own.
class VeteranRosterScreen : public VeteranScreen {
public:
    using VeteranScreen::VeteranScreen;

protected:
    using HeroList = ListOf<HeroRef>;

    /// The higher `group` first. In a group the team by position, then the bench from the best hero down.
    static std::vector<HeroRef> heroesInOrder(const InfoHero::Filter& filter, int (*group)(const proto::heroInfo&));

    /// `list` stands on "flag_list", and `emptyText` is a source text. Makes `side_`.
    void initPanels(const Ref<HeroList>& list, const char* emptyText, const std::string& sideLayout);
    /// Selects the cell that holds this very record, or none.
    void selectCellOf(const HeroRef& hero);
    void switchEffect(bool isShow);

    Ref<HeroList> list_;
    Ref<UILayout> side_;
    /// The roster's own record of the hero in the side panel.
    HeroRef heroInfo_;
};
