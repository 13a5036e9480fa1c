#pragma once

#include "runtime/row.h"
#include "ui/list_of.h"
#include "ui/ui_base.h"

#include <optional>
#include <string>

/// Puts the boss's head on the slot `slot` of the layout, under the border `border` in its quality's colour; a
/// previous head there goes first.
void showBossPortrait(UILayout& ui, const Row& boss, const std::string& slot, const std::string& border);

/// The ranks of the guilds against one boss or over all bosses: one cell for each rank, which stays hidden until the
/// page that holds it has come.
class LIST_pve_boss_ranking final : public ListOf<int> {
public:
    enum TYPE { ONE = 1, ALL = 2 };

    explicit LIST_pve_boss_ranking(const engine::Rect& box);

    void setType(TYPE type);
    void setStage(std::optional<int> stage_id) { stage_ = stage_id; }

private:
    void onCellInit(UILayout& ui, const Item& rank, int index) override;
    void onCellRemove(UILayout& ui, const Item& rank, int index) override;
    void fill(UILayout& ui, int rank) const;

    TYPE type_ = ALL;
    std::optional<int> stage_;
};

/// The guilds' ranking, against one boss when a boss row is given, else over all bosses.
class FRAME_pve_boss_ranking final : public UI_base {
public:
    static void open(std::optional<int> stage_id);

    explicit FRAME_pve_boss_ranking(std::optional<int> stage_id)
        : UI_base("frame_pve_boss_ranking", BIG_TYPE::POP), stage_(stage_id) {}

private:
    void initUI() override;
    void fill();

    std::optional<int> stage_;
    Ref<LIST_pve_boss_ranking> list_;
};
