#pragma once

#include "base/ref.h"
#include "ui/ui_base.h"

#include <cstdint>

class LIST_manual_fish;
class LIST_manual_fish_reward;

/// The fish codex: every fish by category, which are caught and which at king size, and the fish collection rewards.
class FRAME_manual_fish final : public UI_base {
public:
    static void open();

    FRAME_manual_fish() : UI_base("frame_manual_fish", BIG_TYPE::POP) {}

private:
    void initUI() override;
    void refresh() override;
    void subscribe() override;

    Ref<LIST_manual_fish> grid_;
    Ref<LIST_manual_fish_reward> rewards_;
};

/// One fish: the player's own best weight and count, or another player's showcased catch, and the server's record.
class FRAME_manual_fish_detail final : public UI_base {
public:
    /// The player's own catch.
    static void open(int fishID);
    /// Another player's showcased catch, as the card gives it: `base_id`, `weight` and `count`, which may be text.
    /// A fish that the sheet lacks opens nothing.
    static void openOnline(const Value& fishData, std::int64_t userID);

    struct Catch {
        int fishID = 0;
        std::optional<std::int64_t> weight;
        std::int64_t count = 0;
    };

    explicit FRAME_manual_fish_detail(Catch shown, std::int64_t userID = 0)
        : UI_base("frame_manual_fish_detail", BIG_TYPE::POP), shown_(shown), userID_(userID) {}

private:
    void initUI() override;

    Catch shown_;
    std::int64_t userID_;
};
