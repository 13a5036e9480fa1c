#pragma once

#include "ui/ui_base.h"

#include <string>

class SheetList;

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
    Ref<SheetList> list_;
};
