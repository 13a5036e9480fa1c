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

/// Whether the developer has switched the abyss's item limits on for every drop of the account. The switch is the
/// account's while this server runs, not its line's: the client keeps its own for as long as its process runs, through
/// a cut line and a reconnection, so that both go on limiting the same drops. A client starts with its own off, so a
/// fresh login turns the account's off too (`forgetDropLimit`). It is not saved.
bool limitsEveryDrop(Account& account);
/// The account's switch goes off, as a client's is when it starts.
void forgetDropLimit(Account& account);

}
