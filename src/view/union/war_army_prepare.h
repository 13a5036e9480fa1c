#pragma once

#include "model/hero/hero_ref.h"
#include "proto/union.h"
#include "ui/list_of.h"
#include "ui/ui_base.h"

#include <map>
#include <set>
#include <vector>

class FRAME_gwar_ready;

/// The member's heroes, with the locked ones (in the army) badged and a check mark on each.
class LIST_gwar_prepare final : public ListOf<HeroRef> {
public:
    explicit LIST_gwar_prepare(const engine::Rect& box);

    void setLocked(std::set<HeroId> locked) { locked_ = std::move(locked); }
    void setUnselectedMulti() override;

private:
    void onCellInit(UILayout& ui, const Item& hero, int index) override;
    void onCellSelected(UILayout& ui, const Item& hero, bool selected, bool isInit) override;

    std::set<HeroId> locked_;
};

/// Where a member chooses which of his heroes he lends to the guild war's reserve, up to "union_war_prepare_max".
/// A hero standing in the army cannot be taken back; saving the same choice again lends the heroes as they are now.
class FRAME_gwar_prepare final : public UI_base {
public:
    /// Fetches the member's reserve first; a failed fetch opens nothing.
    static void open(const Ref<FRAME_gwar_ready>& parent);

    FRAME_gwar_prepare(const std::vector<proto::unionWarPrepareHero>& heros, const Ref<FRAME_gwar_ready>& parent);

    /// The ascending ids of the selection, and whether they differ from the saved choice.
    std::vector<HeroId> selectedIDs() const;
    bool selectionDiffers() const;

private:
    void initUI() override;
    void onOpen();
    void onClose();
    void refresh() override;
    void refreshButtons();
    void tapHero(int index);
    void save(const std::vector<HeroId>& ids, const char* toast);
    void selectSaved();

    Weak<FRAME_gwar_ready> parent_;
    /// Hero id to its flag: the saved choice.
    std::map<HeroId, std::int64_t> currData_;
    std::set<HeroId> fixedData_;
    Ref<LIST_gwar_prepare> list_;
};
