#pragma once

#include "model/hero/hero_ref.h"
#include "ui/ui_base.h"

#include <optional>

class AttrSet;
struct TeamCopy;
class HeroCopy;
class DropSlot;
namespace proto {
struct petInfo;
}
using PetRef = Ref<const proto::petInfo>;

/// What every copy card is built with: one hero or pet of a stored team, the whole team, and perhaps the number of
/// its place, which the card then shows.
struct CopyCardOf {
    Ref<const TeamCopy> copy;
    std::optional<int> index;
};

/// The part that all copy cards share: the place number, and a panel that keeps taps from what lies below.
class CopyCard : public UI_base {
protected:
    CopyCard(std::string layout, CopyCardOf of);

    void initUI() override;
    /// Puts the figure on "flag_unit" over a shadow, once; `dress` gives it the record at each refresh.
    void standFigure(const Ref<engine::Node>& figure);
    /// Stars from the `part` "star", `pitch` apart; hidden when there are none.
    void showStars(int kind, int count, double pitch);
    /// The three main attributes' names and values.
    void showAttributeValues(const AttrSet& values);
    /// A slot that shows the entry, or is emptied and dimmed.
    static void fillSlot(DropSlot& slot, const struct rewardInfo& entry, bool isPresent);

    CopyCardOf of_;
};

/// A copied hero: figure, stars, name, job, score, level, attributes with the share of the copy's pets, gear, card,
/// artifact, skill and sigils.
class CELL_arena_look final : public CopyCard {
public:
    CELL_arena_look(HeroRef hero, CopyCardOf of);

    const HeroRef& hero() const { return hero_; }

private:
    void initUI() override;
    void refresh() override;
    void initBelt();
    void refreshAttributes();
    void refreshGear();
    void refreshBelt();
    void refreshSigils();

    HeroRef hero_;
    Ref<UILayout> belt_;
    Ref<HeroCopy> figure_;
    Ref<engine::Node> sigilDisk_;
    Ref<engine::Node> skillGroup_;
};

/// A copied pet: figure, stars, name, score, level, attack and skill, food, attributes with their growth, and its gear.
class CELL_arena_look_pet final : public CopyCard {
public:
    CELL_arena_look_pet(PetRef pet, CopyCardOf of);

private:
    void initUI() override;
    void refresh() override;
    void refreshAttributes();

    PetRef pet_;
    Ref<engine::Node> figure_;
};

/// The copied hero's peak perks, only to look at.
class CELL_hero_peak_look final : public CopyCard {
public:
    CELL_hero_peak_look(HeroRef hero, CopyCardOf of);

private:
    void initUI() override;

    HeroRef hero_;
};

/// The copied pet's talents; the best open one stands at the top.
class CELL_pet_peak_look final : public CopyCard {
public:
    CELL_pet_peak_look(PetRef pet, CopyCardOf of);

private:
    void initUI() override;

    PetRef pet_;
};
