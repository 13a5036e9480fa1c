#pragma once

#include "model/chat/online_chat.h"
#include "ui/ui_base.h"

/// The pop-up on a message's sender: the player card, a report of the message, or the blacklist.
class POP_chat final : public UI_base {
public:
    /// `pos` is on the screen.
    static void open(engine::Vec2 pos, Ref<const OnlineChat::Message> message);

    explicit POP_chat(Ref<const OnlineChat::Message> message) : UI_base("pop_chat", BIG_TYPE::POP), message_(message) {}

private:
    void initUI() override;
    void block();

    Ref<const OnlineChat::Message> message_;
    engine::Vec2 pos_;
};
