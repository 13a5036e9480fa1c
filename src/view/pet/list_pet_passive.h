#pragma once

#include "runtime/row.h"
#include "ui/list_of.h"

struct PetTalent {
    /// Of "pet_passive".
    Row csv;
    bool open = false;
};

/// The talents of a species. Those that are open stand out.
class LIST_pet_passive final : public ListOf<PetTalent> {
public:
    explicit LIST_pet_passive(const engine::Rect& box);

private:
    engine::Size getCellSize(int row) override;
    void onCellInit(UILayout& ui, const Item& talent, int index) override;
    /// Returns the height that the text takes.
    double showText(UILayout& ui, const Item& talent) const;
};
