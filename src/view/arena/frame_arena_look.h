#pragma once

#include "model/arena/arena_copy.h"
#include "ui/list_of.h"
#include "ui/ui_base.h"
#include "view/arena/look_ring.h"

#include <map>

namespace proto {
struct campTeam;
}

struct LookTag {
    /// A source text.
    std::string label;
};

/// Tabs, one above the other: the team view's and each panel's.
class LIST_look_tag final : public ListOf<LookTag> {
public:
    static constexpr double kTabHeight = 80;

    explicit LIST_look_tag(const engine::Rect& box, const std::string& cell = "cell_look_tag",
                           double height = kTabHeight);

private:
    void onCellInit(UILayout& ui, const Item& tag, int index) override;
    void onCellSelected(UILayout& ui, const Item& tag, bool selected, bool isInit) override;
};

/// One panel of the team view: a hero's or a pet's two copy cards, of which its tabs show one.
class LookPanel : public UI_base {
public:
    /// The tab strip, which the ring leaves to the panel.
    bool hitsTabs(engine::Vec2 screen) const;
    /// The panel's box as it is drawn, at its scale.
    bool hitsPanel(engine::Vec2 screen) const;

protected:
    LookPanel(std::vector<LookTag> tags, std::vector<Ref<UILayout>> cards);

    void initUI() override;

private:
    void showCard(int index);

    std::vector<LookTag> tags_;
    std::vector<Ref<UILayout>> cards_;
};

class Container_arena_look final : public LookPanel {
public:
    Container_arena_look(const HeroRef& heroInfo, const Ref<const TeamCopy>& copy, int index);
};

class Container_arena_look_pet final : public LookPanel {
public:
    Container_arena_look_pet(const Ref<const proto::petInfo>& petInfo, const Ref<const TeamCopy>& copy, int index);
};

/// Another player's stored team, read-only: one panel for each hero and each pet, on a ring that the player turns.
/// A tap beside every panel closes it. Its members for paths are "flag_tag_list" and "panel_1", "panel_2" ... of the
/// current tab.
class FRAME_arena_look final : public UI_base {
public:
    static void open(const proto::campTeam& team);

    explicit FRAME_arena_look(ArenaCopy copy);

    const std::vector<Ref<LookPanel>>& cells() const { return cells_; }
    const LookRing& ring() const { return arrangeData_; }
    int index() const { return index_; }

private:
    struct Canvas {
        Ref<engine::Node> node;
        std::vector<Ref<LookPanel>> panels;
    };

    void initUI() override;
    void refresh() override;
    void buildPanels(Canvas& canvas);
    void arrange(bool isFirst);
    void playEntry();
    void onRingTouch(engine::TouchPhase phase, engine::Vec2 point);
    void runRing();

    ArenaCopy copy_;
    int index_ = 1;
    std::map<int, Canvas> canvases_;
    std::vector<Ref<LookPanel>> cells_;
    LookRing arrangeData_;
    Ref<UIComponent> touchLayer_;
    Ref<LIST_look_tag> tabs_;
};
