#pragma once

#include "runtime/icon_manager.h"
#include "ui/ui_base.h"

#include <array>

class List;

/// Composes a guild's flag from a pattern, its colours, an emblem and its colour, and hands it back on the confirm.
/// The caller's flag stays as it was until then, and when the editor is closed in any other way.
class FRAME_union_flag final : public UI_base {
public:
    using OnConfirm = Callback<void(const IconManager::FlagChoice& flag)>;

    static void open(const IconManager::FlagChoice& flag, OnConfirm onConfirm);

    FRAME_union_flag(IconManager::FlagChoice flag, OnConfirm onConfirm);

private:
    void initUI() override;
    void refresh() override;

    void randomize();
    void confirm();

    IconManager::FlagChoice flag_;
    OnConfirm onConfirm_;
    /// Pattern, its colours, emblem, its colour: the order of `icon1` to `icon4`.
    std::array<Ref<List>, 4> lists_;
};
