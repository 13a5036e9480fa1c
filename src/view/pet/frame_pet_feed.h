#pragma once

#include "base/value.h"
#include "model/pet/info_pet_feed.h"
#include "ui/list_of.h"
#include "view/common/side_panel.h"

class Pet;
class LIST_team_pet;

/// One feeding spot. Only a spot with a known pet can be picked up, by its slot.
class LIST_pet_feed final : public ListOf<InfoPetFeed::Spot> {
public:
    explicit LIST_pet_feed(const engine::Rect& box);

private:
    void onCellInit(UILayout& ui, const Item& spot, int index) override;
    void onCellSelected(UILayout& ui, const Item&, bool selected, bool) override { ui.show("selected", selected); }
    bool checkPickable(UILayout&, const Item& spot, engine::Vec2) override;
    Ref<engine::Node> getPickNode(UILayout& ui) override { return ui.getMember("flag_slot"); }
    void onCellPicked(UILayout& ui, const Item& spot, bool picked) override;
};

/// One waiting product.
class LIST_pet_feed_reward final : public ListOf<InfoPetFeed::Product> {
public:
    explicit LIST_pet_feed_reward(const engine::Rect& box);

private:
    void onCellInit(UILayout& ui, const Item& product, int index) override;
};

struct Snack {
    int base_id = 0;
    std::int64_t num = 0;
    int point = 0;
};

/// One snack; in the snack list, not the favourites, a snack the player has none of is dimmed.
class LIST_pet_feed_snack final : public ListOf<Snack> {
public:
    LIST_pet_feed_snack(const engine::Rect& box, int cols, bool dimsMissing);

private:
    void onCellInit(UILayout& ui, const Item& snack, int index) override;
    void onCellSelected(UILayout& ui, const Item&, bool selected, bool) override { ui.show("selected", selected); }

    const bool dimsMissing_;
};

/// The owner's feeding screen: the spots, the pets that can be put on them, and the products waiting.
class FRAME_pet_feed final : public SidePanel {
public:
    static Ref<FRAME_pet_feed> open(const Ref<ClipOnMap>& npc = nullptr);

    FRAME_pet_feed() : SidePanel("frame_pet_feed") {}

private:
    void initUI() override;
    void refresh() override;
    void subscribe() override;
    double focusX() const override;

    void refreshPets();
    void refreshCountdown();
    void onPetPick(const ListOf<PetRef>::Event& pick);
    void onSpotPick(const ListOf<InfoPetFeed::Spot>::Event& pick);
    void onSpotTap(const ListOf<InfoPetFeed::Spot>::Event& tap);

    Ref<LIST_team_pet> pets_;
    Ref<LIST_pet_feed> spots_;
    Ref<LIST_pet_feed_reward> rewards_;
    std::string countdown_;
};

/// The snack screen of one fed pet: the player's own spot, or, as a visitor, a copy of another player's spot.
class FRAME_pet_feed_feed final : public UI_base {
public:
    static Ref<FRAME_pet_feed_feed> open(int pos);
    /// `visitData` is the pair {`petInfo`, `feedData`} of the fed pet.
    static Ref<FRAME_pet_feed_feed> openVisit(int pos, const InfoPetFeed::FedPet& visitData);

    FRAME_pet_feed_feed(int pos, std::optional<InfoPetFeed::FedPet> visit)
        : UI_base("frame_pet_feed_feed", BIG_TYPE::POP), pos_(pos), visit_(std::move(visit)) {}

    void refresh() override;

private:
    void initUI() override;
    void subscribe() override;
    void showPet();
    void confirm();
    /// The pet's sheet row.
    int petRowID() const;
    double feedPoints() const;
    std::vector<Snack> snacks(bool favouritesOnly) const;
    void onSnackTouch(const Snack& snack, engine::TouchPhase phase);
    void onSnackTap(int index, const Snack& snack);

    const int pos_;
    std::optional<InfoPetFeed::FedPet> visit_;
    Ref<LIST_pet_feed_snack> snacks_;
    Ref<LIST_pet_feed_snack> favourites_;
    std::optional<int> selected_;
    Ref<Pet> figure_;
    bool wasLongPress_ = false;
};
