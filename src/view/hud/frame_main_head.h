#pragma once

#include "model/drop/reward_info.h"
#include "model/pet/pet_ref.h"
#include "ui/ui_base.h"

#include <map>

class BattleHead;
class HeroBase;
class Row;
struct DataChange;

/// The column at the upper left: a head for each hero and pet of the party, and below them a hint of what comes next.
class FRAME_main_head final : public UI_base {
public:
    /// Hears of a tapped hero or pet.
    using OnHead = Callback<void(const rewardInfo& entry)>;

    /// The preview of the abyss has been slid aside. It holds for later strips too.
    static inline bool previewHiding = false;

    /// An arena's strip stays empty until it is given its teams.
    explicit FRAME_main_head(bool isBattle, OnHead onHead = {}, bool isArena = false);
    ~FRAME_main_head() override;

    void setTeam(std::vector<Ref<HeroBase>> heroes);
    void setPetTeam(std::vector<PetRef> pets);
    void ready();
    void resetPet();
    void clear();

    /// For the damage meter: the battle's total, and the unit's damage by skills and by attacks.
    void setHeroDmg(std::int64_t heroID, double total, double skill, double attack);
    void setPetDmg(std::int64_t petID, double total, double skill, double attack);

    /// Where on the screen the shown heads and the chips below them stand.
    std::vector<engine::Rect> shownBoxes() const;

private:
    void initUI() override;
    void refresh() override;
    void subscribe() override;

    void refreshHeroes();
    void refreshPets();
    std::vector<PetRef> shownPets() const;
    bool concernsShownPet(const DataChange& change) const;
    void onPetTouch(int position, const PetRef& pet, engine::TouchPhase phase, engine::Vec2 point);
    /// Returns the height at which the heads end.
    double arrangePets();
    void onBattleOver();

    // ---- The chips (frame_main_head_chips.cpp). `top` is a height in the pets' container.
    void refreshChips(double top);
    Ref<UILayout> addChip(const std::string& layout, double top);
    void addEggChip(double hatchTime, double top);
    void addGuideChip(const Row& step, double top);
    void addPreviewChip(const Row& preview, double top);

    const bool isBattle_;
    const bool isArena_;
    const OnHead onHead_;
    std::optional<std::vector<Ref<HeroBase>>> team_;
    std::optional<std::vector<PetRef>> petTeam_;
    Ref<engine::Node> petNode_;
    std::vector<Ref<BattleHead>> heroHeads_;
    std::vector<Ref<BattleHead>> petHeads_;
    std::map<std::int64_t, Ref<BattleHead>> heroHeadMap_;
    std::map<std::int64_t, Ref<BattleHead>> petHeadMap_;
    std::vector<Ref<UILayout>> chips_;
    std::optional<double> petPressTime_;
};
