#pragma once

#include "model/hero/hero_ref.h"
#include "ui/list_of.h"
#include "view/common/side_panel.h"

class LIST_team_hero;
class LIST_team_hero_pos;

/// The formation: heroes are dragged between the bench, "flag_hero_list", and the positions, "flag_pos_list".
class FRAME_team final : public SidePanel {
public:
    static Ref<FRAME_team> open();
    /// The bench, in the order in which it is shown.
    static std::vector<HeroRef> getHeroList();

    FRAME_team() : SidePanel("frame_team") {}

    /// From now on only the change of heroes that the tutorial asks for is let through.
    void setGuide() { isGuide_ = true; }

private:
    void initUI() override;
    void refresh() override;
    void subscribe() override;

    void refreshPositions();
    void onPick(const ListOf<HeroRef>::Event& pick);
    void dropOn(const proto::heroInfo& hero, int pos);
    void dropOnBench(const proto::heroInfo& hero);
    void stopPickAnimations();

    Ref<LIST_team_hero> bench_;
    Ref<LIST_team_hero_pos> positions_;
    bool isGuide_ = false;
};

/// The scores of the team's heroes, of its pets, and of both together.
class FRAME_team_score final : public UI_base {
public:
    /// Puts the panel that suits the flag's width on its centre.
    static Ref<FRAME_team_score> placeOn(UILayout& screen, const std::string& flagTag);

    explicit FRAME_team_score(bool isSmall = false) : UI_base(isSmall ? "frame_team_score_s" : "frame_team_score") {}

    /// Shows it by itself, as a pop-up.
    void open();

private:
    void initUI() override;
    void refresh() override;
    void subscribe() override;
};
