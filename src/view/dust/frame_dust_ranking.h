#pragma once

#include "base/ref.h"
#include "ui/ui_base.h"

#include <optional>

class HeadSlot;
class LIST_dust_ranking;
class Npc;

/// The live ranking of the season: the player's own rank, floor and time above every ranked player, whose rows load
/// page by page as they come into view.
class FRAME_dust_ranking final : public UI_base {
public:
    /// Nothing while no season is named.
    static void open();

    /// With a layout name a pop-up; without one the hub's tab.
    FRAME_dust_ranking(int dustID, std::optional<std::string> layout)
        : UI_base(layout.value_or("iframe_dust_ranking"), layout ? std::optional(BIG_TYPE::POP) : std::nullopt),
          dustID_(dustID) {}

private:
    void initUI() override;
    void fill();

    int dustID_;
    Ref<LIST_dust_ranking> list_;
    Ref<HeadSlot> head_;
};

/// The final ranking of an ended season: the player's own rank, floor and time.
class FRAME_dust_ranking_over final : public UI_base {
public:
    FRAME_dust_ranking_over(int dustID, std::optional<std::string> layout)
        : UI_base(layout.value_or("iframe_dust_ranking_over"), layout ? std::optional(BIG_TYPE::POP) : std::nullopt),
          dustID_(dustID) {}

private:
    void initUI() override;

    int dustID_;
    Ref<HeadSlot> head_;
};

/// The older way into the season from a character of the map: the live ranking, and the way into the first season's
/// prepare stage. Nothing in the game opens it any more.
class FRAME_dust_prepare final : public UI_base {
public:
    /// Asks for the ranking first; opens only once it has come, with the map focused on the character.
    static void open(const Ref<Npc>& npc);

    explicit FRAME_dust_prepare(Ref<Npc> npc) : UI_base("frame_dust_prepare", BIG_TYPE::POP), npc_(std::move(npc)) {}

private:
    void initUI() override;
    void onClose();

    Ref<Npc> npc_;
    Ref<LIST_dust_ranking> list_;
};

namespace DustRankingShow {

/// The own rank, or "not in the top N".
void showOwnRank(UILayout& ui, std::optional<int> rank);
/// The floor and time of a season that was played; otherwise both labels go. Returns whether it was played.
bool showOwnLevel(UILayout& ui, int dustID);

}
