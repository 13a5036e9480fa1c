#pragma once

#include "proto/union.h"
#include "runtime/icon_manager.h"
#include "runtime/row.h"
#include "ui/ui_base.h"

#include <optional>

class LIST_union_type2;

/// Edits the own guild's name, notice, type and flag, for a member with the right to; such a member leaves the guild
/// here. Nothing is sent before the save or the leaving is confirmed.
class FRAME_union_modify final : public UI_base {
public:
    /// `onSaved` runs once a save has been confirmed and the screen has closed.
    static void open(const proto::union_info::Reply& view, Callback<void()> onSaved);

    FRAME_union_modify(proto::union_info::Reply view, Callback<void()> onSaved);

private:
    void initUI() override;

    void selectType(const Row& row);
    void save();
    void askToLeave();

    proto::union_info::Reply view_;
    Callback<void()> onSaved_;
    std::int64_t type_ = 0;
    IconManager::FlagChoice flag_;
    std::optional<double> lastSave_;
    Ref<LIST_union_type2> types_;
};
