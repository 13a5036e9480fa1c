#pragma once

#include "model/hero/hero_ref.h"
#include "runtime/row.h"
#include "ui/list_of.h"
#include "view/common/side_panel.h"

class LIST_hero_reborn;

/// The training ground's stages, one for each level it has reached, for the party or for one hero.
class LIST_union_mono_stage final : public ListOf<Row> {
public:
    LIST_union_mono_stage(const engine::Rect& box, bool isSolo);

    /// The row's stage in the list's mode.
    Row stageOf(const Row& building) const;

private:
    void onCellInit(UILayout& ui, const Item& building, int index) override;
    void onCellSelected(UILayout& ui, const Item& building, bool selected, bool isInit) override;

    const bool isSolo_;
};

/// Enters a training stage as a run. It remembers for each mode the stage last tapped; for one hero, a picker on the
/// left chooses who goes.
class FRAME_union_mono_stage final : public SidePanel {
public:
    static void open(const Ref<ClipOnMap>& character, bool isSolo = false);

    explicit FRAME_union_mono_stage(bool isSolo) : SidePanel("frame_union_mono_stage"), isSolo_(isSolo) {}

    /// Where the mode's choice is kept in the player's storage.
    static std::string cookieKey(bool isSolo);

private:
    void initUI() override;
    double focusX() const override;
    Framing framing() const override { return {.aim = -64}; }

    void initHeroPanel();
    void selectFirstStage();
    void enter();

    const bool isSolo_;
    Ref<LIST_union_mono_stage> list_;
    Ref<UILayout> heroPanel_;
    Ref<LIST_hero_reborn> heroList_;
    std::optional<double> lastEnter_;
};
