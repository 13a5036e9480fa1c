#pragma once

#include "standin/frame/server.h"

namespace standin {

/// Answers `Request` with `handler` on a server in developer mode, and refuses it on any other.
template <class Request>
void onDeveloper(Server& server, Callback<void(Account&, const Request&, typename Request::Reply&)> handler) {
    server.on<Request>([handler](Account& account, const Request& request, typename Request::Reply& reply) {
        require(account.server().options().devMode, "gm_deny");
        handler(account, request, reply);
    });
}

/// Whether the developer has switched the abyss's item limits on for every drop of the account. The client keeps its
/// own switch for as long as its process runs, through a cut line, a reconnection, a change of line and a log-out
/// and in again to any account, and starts with it off; so that both go on limiting the same drops, each login gives
/// the account the switch of the process that logs in (`switchDropLimit`). It is not saved.
bool limitsEveryDrop(Account& account);
void switchDropLimit(Account& account, bool on);

}
