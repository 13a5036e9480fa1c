#pragma once

#include "base/callback.h"
#include "runtime/row.h"
#include "ui/ui_base.h"

#include <string>
#include <vector>

class DropSlot;
class LIST_first_achieve;
class LIST_first_achieve_day;

/// The window of the first week's targets: a tab for each day, the selected day's targets and pack, and the point
/// track with its free and paid rewards. It redraws on the pushes of the targets and of the orders; claims and
/// purchases change nothing here by themselves.
class FRAME_first_achieve final : public UI_base {
public:
    static void open(Callback<void()> onClose = {});

    FRAME_first_achieve();

    /// Walks the player to the building of that tag, or opens the wild map for "#1"; nothing without a way there.
    void goBuilding(const std::string& location);

private:
    void initUI() override;
    void refresh() override;
    void subscribe() override;

    void onDay(int day);
    void refreshDays();
    void refreshPack();
    void refreshTrack();
    void refreshPaidUnlock();
    void placeMarkers(bool isPaid, double end, std::int64_t total);
    void onMarker(const Row& row, bool isPaid, bool claimed, bool reached);

    int selectedDay_ = 1;
    Ref<LIST_first_achieve> list_;
    Ref<LIST_first_achieve_day> days_;
    std::vector<Ref<DropSlot>> packSlots_;
    std::vector<Ref<UILayout>> markers_;
    bool hasBar_ = false;
};
