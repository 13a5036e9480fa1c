/*
 * Offers the actions on a message's sender: open the player card, report the message or block the
 * player. Each action closes this pop-up first and goes on in the close callback, which works on
 * copied values and not on the pop-up.
 */
#include "view/chat/pop_chat.h"

#include "runtime/localization.h"
#include "ui/alert.h"
#include "ui/pop_manager.h"
#include "view/chat/pop_user_info.h"
#include "view/common/floating_pop_up.h"
#include "view/service/frame_report.h"

void POP_chat::open(engine::Vec2 pos, Ref<const OnlineChat::Message> message) {
    const auto popUp = make<POP_chat>(message);
    popUp->pos_ = pos;
    placeNearPoint(*popUp, pos);
    openFloating(popUp);
}

void POP_chat::initUI() {
    blockTouches("bg");
    const proto::chatUser& sender = message_->user_info;
    createLabelOnFlag("flag_name", *sender.nickname, Style::getFontLang(sender.nicklang).with({.noLocal = true}));
    button("bt_info", [this] {
        // The id and the position are copied before closing, so the card can open at the same
        // point without this object.
        const std::int64_t user = message_->user_info->user_id;
        const engine::Vec2 at = pos_;
        PopManager::close([user, at] { POP_user_info::open(at, user); });
    });
    button("bt_report", [this] {
        const bool isOwn = OnlineChat::isOwn(*message_);
        PopManager::close([isOwn, message = message_] {
            if (isOwn) return Alert::open(getSrcText("无法举报自己"));
            FRAME_report::open(message);
        });
    });
    button("bt_black", [this] { block(); });
}

// A sender already on the list is answered at once and nothing is sent. Blocking oneself is
// refused after the close, and success is announced when addBlack calls back.
void POP_chat::block() {
    const std::int64_t sender = message_->user_info->user_id;
    if (OnlineChat::inBlack(sender)) {
        Alert::open(getSrcText("已在屏蔽列表中"));
        return PopManager::close();
    }
    const bool isOwn = OnlineChat::isOwn(*message_);
    PopManager::close([sender, isOwn] {
        if (isOwn) return Alert::open(getSrcText("无法屏蔽自己"));
        OnlineChat::addBlack(sender, true, [] { Alert::open(getSrcText("添加成功")); });
    });
}
