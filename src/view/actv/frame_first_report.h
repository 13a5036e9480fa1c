#pragma once

#include "base/value.h"
#include "ui/ui_base.h"

#include <cstdint>
#include <vector>

class LIST_first_report;

/// What happened while the player was away, as the camp entry gathered it: the likes received, and the lost
/// valuables put into the warehouse. It only shows what it is given.
class FRAME_first_report final : public UI_base {
public:
    enum TYPE : int { LIKES = 1, DROP_CHECK = 2 };

    struct Entry {
        TYPE type = LIKES;
        /// Of `LIKES`: the likes harvest's reply, with its `likes_num`.
        Value data;
        /// Of `DROP_CHECK`: the item.
        std::int64_t base_id = 0;
    };

    /// In the order given; `onClose` runs when it closes.
    static void open(std::vector<Entry> entries, Callback<void()> onClose);

    explicit FRAME_first_report(std::vector<Entry> entries);

private:
    void initUI() override;

    std::vector<Entry> entries_;
    Ref<LIST_first_report> list_;
};
