#pragma once

#include "model/drop/reward_info.h"
#include "runtime/row.h"
#include "ui/list_of.h"
#include "ui/ui_base.h"

#include <string>
#include <vector>

/// A paragraph of a prize preview, or a row of its prizes.
struct GachaPreviewRow {
    enum Type { TEXT = 1, ITEMS = 2 };

    Type type = TEXT;
    std::string text;
    std::vector<rewardInfo> items;
};

/// Paragraphs and rows of eight prizes. The turntable's prize hint shows its prizes in its own cells.
class LIST_gacha_preview final : public ListOf<GachaPreviewRow> {
public:
    enum TYPE { GACHA = 1, TURNTABLE = 2 };

    static constexpr double kSlot = 80;
    static constexpr int kPerRow = 8;

    explicit LIST_gacha_preview(const engine::Rect& box);

    void setViewType(TYPE type);

    /// A slot row of `count` prizes.
    static double slotRowHeight(std::size_t count, TYPE type);

private:
    void onExit() override;
    std::string getCellName(int row) override;
    engine::Size getCellSize(int row) override;
    void onCellInit(UILayout& ui, const GachaPreviewRow& item, int index) override;

    double layOutText(UILayout& ui, const std::string& text) const;
    void placeSlots(UILayout& ui, const GachaPreviewRow& item, double height) const;

    TYPE viewType_ = GACHA;
};

/// The preview of a draw option: its description and the prizes of its drop libraries.
class FRAME_gacha_preview final : public UI_base {
public:
    static void open(const Row& option, Callback<void()> onClose = {});

    /// The rows, from the `desc_` and `item_` columns in the order of their numbers.
    static std::vector<GachaPreviewRow> rowsOf(const Row& option);

    explicit FRAME_gacha_preview(Row option);

private:
    void initUI() override;

    Row option_;
    Ref<LIST_gacha_preview> list_;
};
