#pragma once

#include "model/chat/online_chat.h"
#include "ui/ui_base.h"

class LIST_chat;
class LIST_chat_channel;

/// The chat screen: the messages of one channel, the input line, the attachment buttons and the send points. The full
/// form, which the map HUD's chat strip opens, has the channel tabs; the embedded form is a child of another screen.
/// While it exists the player is online in the chat.
class FRAME_chat final : public UI_base {
public:
    /// The full form, sliding in from the right; `onClose` runs when it has left the pop-up stack.
    static void open(Callback<void()> onClose = {});

    explicit FRAME_chat(bool isSolo = false);

    /// Shows that channel's messages and joins it. A failed join goes back to the current channel.
    void setChannel(OnlineChat::CHANNEL channel);

protected:
    void onExit() override;

private:
    void initUI() override;
    void refresh() override;
    void subscribe() override;

    void initControls();
    void initTabs();
    void say();
    void onAdded(const OnlineChat::Added& added);
    void showStack(OnlineChat::CHANNEL channel);
    void refreshLength();
    void refreshMute();
    void startCooldown();
    void showCooldown();
    void refreshEmpty();
    void tapAttachment(OnlineChat::TYPE type);
    void showMuted();
    /// Asks whether to spend the duel item on an invitation, once the player holds one.
    void postDuel();
    void selectTab(OnlineChat::CHANNEL channel);

    const bool isSolo_;
    Ref<LIST_chat> list_;
    Ref<LIST_chat_channel> tabs_;
};
