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

/// Whether the developer has switched the abyss's item limits on for every drop of the account. The switch belongs to
/// the line that set it, as the client's belongs to its process: a client that starts again, or comes back on a new
/// line, finds it off, so that the server never limits a drop that the client does not.
bool limitsEveryDrop(Account& account);

}
