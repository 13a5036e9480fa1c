#pragma once

#include "runtime/row.h"
#include "ui/ui_base.h"

class LIST_abyss_gift;
class Unit;
namespace proto {
struct serverReward;
}

/// The gift meter, and the rewards of which a full one buys one a day.
class FRAME_abyss_gift final : public UI_base {
public:
    /// Beside the gate of the abyss.
    static void open(const Ref<Unit>& npc);

    explicit FRAME_abyss_gift(Ref<Unit> npc);

private:
    void initUI() override;
    void refresh() override;
    void subscribe() override;
    void onOpen();
    void onClose();
    void claim(const Row& reward);
    void dropChest(const Row& reward, const std::vector<proto::serverReward>& rewards);

    const Ref<Unit> npc_;
    Ref<LIST_abyss_gift> list_;
};
