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

}
