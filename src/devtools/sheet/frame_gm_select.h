#pragma once

#include "model/drop/reward_info.h"
#include "ui/ui_base.h"

#include <optional>
#include <string>
#include <vector>

class LIST_gm_select;

/// A developer's pick list of items and pieces of equipment: a tap selects a row and shows its detail, the confirm
/// button hands the selected row, or none, to the caller.
class FRAME_gm_select final : public UI_base {
public:
    struct Item {
        std::string msg;
        int type = 0; ///< a reward type of `DropType`
        rewardInfo info;
    };
    using OnSelect = Callback<void(const std::optional<Item>& selected)>;

    static void open(std::vector<Item> items, OnSelect onSelect = {});

    FRAME_gm_select(std::vector<Item> items, OnSelect onSelect);

private:
    void initUI() override;

    std::vector<Item> items_;
    OnSelect onSelect_;
    Ref<LIST_gm_select> list_;
};

/// A developer's read-only list of every row of one sheet, under its column headers.
class FRAME_sheet_map final : public UI_base {
public:
    static inline Weak<FRAME_sheet_map> instance;

    /// The columns are the sheet's own, the first ones that fit, in equal widths.
    static void open(const std::string& sheetName);

    explicit FRAME_sheet_map(std::string sheetName);

    void refreshSheet();

private:
    void initUI() override;
    void onExit() override;

    std::string sheetName_;
    Ref<UILayout> header_;
    Ref<class SheetList> list_;
};
