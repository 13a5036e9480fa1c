// The rebate that the server owes an account: told at each login while it is owed, and paid by mail to the character
// that claims it first.

#include "proto/rebate.h"
#include "standin/frame/server.h"
#include "standin/mail.h"

namespace standin {
namespace {

constexpr int kRebateLetter = 1090;
constexpr int kDiamond = 100200;
/// Diamonds for each unit of the rebate.
constexpr int kDiamondsPerUnit = 10;

}

void addRebate(Server& server) {
    // The login's part comes first in its batch, so the push goes before the batch's reply.
    server.on<proto::rebate_query>([](Account& account, const auto&, auto&) {
        const proto::rebateOwed& owed = account.state<proto::rebateOwed>();
        if (owed.rebate_num.get() > 0 && !owed.claimed.get())
            account.push(proto::rebate_push{{.rebate_num = owed.rebate_num.get()}});
    });
    server.on<proto::rebate_req>([](Account& account, const auto&, auto&) {
        proto::rebateOwed& owed = account.state<proto::rebateOwed>();
        require(owed.rebate_num.get() > 0 && !owed.claimed.get(), "rebate_none");
        owed.claimed = true;
        sendPersonMail(account, kRebateLetter, "", {{kDiamond, owed.rebate_num.get() * kDiamondsPerUnit}});
        account.push(proto::rebate_push{{.rebate_num = 0}});
    });
}

}
