#pragma once

#include "model/hero/hero_ref.h"
#include "proto/dust.h"
#include "ui/ui_base.h"

#include <optional>

class LIST_dust_enter_hero;
class LIST_dust_enter_sub;
class LIST_dust_next;

/// A substitute place of the run entry: slot `pos`, place `index`, and the job tier of the hero in that slot.
struct DustSubPlace {
    int pos = 0;
    int index = 0;
    std::optional<int> job_level;
    HeroRef heroInfo;
};

/// Where a dust run starts: the team, the substitutes behind each slot, the first floor's card, the starting floor,
/// speed-up and auto-pick.
class FRAME_dust_enter final : public UI_base {
public:
    static void open(int baseID);

    explicit FRAME_dust_enter(int baseID) : UI_base("frame_dust_enter", BIG_TYPE::POP), baseID_(baseID) {}

private:
    void initUI() override;
    void refresh() override;
    void subscribe() override;
    void fixSubs();
    void showAutopick();
    void showSpeedup();
    void tapPlace(const DustSubPlace& place, engine::Vec2 point, UILayout& cell);
    void pick(const DustSubPlace& place);
    void sendMap();

    int baseID_;
    int maxLevel_ = 1;
    int level_ = 1;
    bool speedup_ = false;
    double lastEnter_ = -1e9;
    std::string autopickShown_;
    proto::dustSubHeroes map_;
    Ref<LIST_dust_enter_hero> heroes_;
    Ref<LIST_dust_enter_sub> subs_;
    Ref<LIST_dust_next> card_;
};
