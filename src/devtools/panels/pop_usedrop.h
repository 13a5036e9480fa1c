#pragma once

#include "ui/ui_base.h"

#include <optional>
#include <string>

class DropSlot;
class POP_msg;
class TextArea;
namespace proto {
struct gm_item_usedrop_ui_reply;
}

/// A developer's check of what an item gives when it is used: the server uses it many times, and the log sets what
/// fell beside what its drop row is configured to give.
class POP_usedrop final : public UI_base {
public:
    static void open();

    POP_usedrop();

    /// Rounded up to two decimals, in the shortest decimal form.
    static std::string percent(double share);

private:
    void initUI() override;
    void onSelectItem(int itemID);
    void start();
    void report(const proto::gm_item_usedrop_ui_reply& reply, int item, int count);
    void log(const std::string& line, std::optional<engine::Color> color = {});
    /// Logs why a run was refused or lost and takes the waiting message down.
    void failed(const Ref<POP_msg>& waiting, const std::string& err);

    std::optional<int> item_;
    Ref<DropSlot> slot_;
    Ref<TextArea> log_;
};
