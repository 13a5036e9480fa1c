/*
 * Holds the latest rebate push until clear, and lets checkReward offer it in a pop-up. The request
 * goes out from the pop-up's confirm function, and its success shows a toast.
 */
#include "model/rebate/info_rebate.h"

#include "net/connection.h"
#include "proto/rebate.h"
#include "runtime/localization.h"
#include "runtime/ports/screens.h"
#include "ui/pop_notice.h"

#include <optional>

namespace InfoRebate {
namespace {

std::optional<proto::rebateInfo> record;

}

void init() {
    Connection::listen<proto::rebate_push>([](const proto::rebate_push& push) { onPush(push); });
}

void onPush(const proto::rebateInfo& push) {
    record = push;
}

void onQuery(const proto::rebateInfo&) {}

void clear() {
    record.reset();
}

void checkReward() {
    // No pop-up opens before a push has arrived, or when its rebate_num is zero or less.
    if (!record || record->rebate_num.get() <= 0) return;
    POP_notice::open(getSrcText("返利奖励只能领取一次，是否使用本角色领取？"), {.confirmFunc = [] {
                         Connection::request(
                             proto::rebate_req{},
                             [](const auto&) { ports::showToast(getSrcText("奖励已通过邮件发送，感谢您的支持！")); },
                             OnError{});
                     }});
}

}
