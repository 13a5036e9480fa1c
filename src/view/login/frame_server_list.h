#pragma once

#include "proto/login.h"
#include "ui/ui_base.h"

class LIST_server;

/// The choice of a server, in world mode.
class FRAME_server_list : public UI_base {
public:
    using OnSelect = Callback<void(const proto::serverEntry&)>;

    /// Only with `isChange` can the player leave without choosing.
    static void open(std::vector<proto::serverEntry> servers, OnSelect onSelect, bool isChange = false,
                     const std::optional<proto::serverEntry>& currentData = {});

    FRAME_server_list(OnSelect onSelect, bool isChange);

private:
    void initUI() override;
    void refresh() override;
    void enter();

    OnSelect onSelect_;
    bool isChange_;
    Ref<LIST_server> list_;
};

/// The login screen's server box, as a pop-up.
namespace FRAME_server_mini {
void open();
}
