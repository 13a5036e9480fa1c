#pragma once

#include "model/pet/pet_ref.h"
#include "ui/ui_base.h"

#include <vector>

/// Shows one piece of pet equipment, alone or beside the piece that it would replace. The opener chooses the button and
/// does what it asks for; the pop-up sends nothing itself and does not follow changes.
class FRAME_pet_equip_detail final : public UI_base {
public:
    enum class OPEN_TYPE : std::uint8_t { NONE, EQUIPON, EQUIPOFF, PICK, REMOVE, DROP, COMPARE };

    /// One for each button of the open type, in order. Each is given what to pass to `PopManager::closeTo`.
    using Actions = std::vector<Callback<void(const Ref<engine::Node>& popUp)>>;

    /// Suits are counted on `petInfo`, which may be absent.
    static void open(const PetRef& petInfo, int equipID, OPEN_TYPE openType = OPEN_TYPE::NONE, Actions actions = {});
    /// With `compareEquipID` at its left, without a button.
    static void openCompare(const PetRef& petInfo, int equipID, OPEN_TYPE openType, int compareEquipID,
                            Actions actions = {});

    FRAME_pet_equip_detail(PetRef petInfo, int equipID, OPEN_TYPE openType, Actions actions = {});

private:
    void initUI() override;
    void showClass();
    void showAttributes();

    const PetRef petInfo_;
    const int equipID_;
    const OPEN_TYPE openType_;
    const Actions actions_;
    /// What holds both panels of a comparison.
    Weak<engine::Node> container_;
};
