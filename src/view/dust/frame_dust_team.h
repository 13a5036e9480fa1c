#pragma once

#include "model/hero/hero_ref.h"
#include "ui/list_of.h"
#include "ui/ui_base.h"

#include <vector>

/// One place of the in-run team: the hero on duty of a slot, or one of the substitutes behind it.
struct DustTeamEntry {
    HeroRef heroInfo;
    /// On duty, the run's health (absent while unreported, which shows full); of a substitute the record's, -1 being
    /// full.
    std::optional<double> hp;
    int pos = 0;
    /// 0 on duty, else the substitute place.
    int index = 0;
    /// On duty only: the slot's sample.
    HeroRef leader;
    /// A substitute place without a hero.
    bool empty = false;
};

/// One slot a row: the hero on duty, then both substitutes, each with its health and its marks.
class LIST_dust_team final : public ListOf<DustTeamEntry> {
public:
    explicit LIST_dust_team(const engine::Rect& box);

    /// The share of its health that the entry has, 0 to 1.
    static double healthShare(const DustTeamEntry& entry);

private:
    void onCellInit(UILayout& ui, const Item& entry, int index) override;
    void onCellRemove(UILayout& ui, const Item& entry, int index) override;
};

/// The team of a dust run: who is on duty, who waits and who has fallen; a living substitute may be put on duty.
class FRAME_dust_team final : public UI_base {
public:
    static void open();

    FRAME_dust_team() : UI_base("frame_dust_team", BIG_TYPE::POP) {}

    /// Nine entries, three a slot.
    static std::vector<DustTeamEntry> entries();

private:
    void initUI() override;
    void refresh() override;
    void subscribe() override;
    void onOpen();
    void onClose();

    Ref<LIST_dust_team> list_;
};
