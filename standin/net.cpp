/*
 * Greets each new connection with the server's settings, answers the client's echo of its login,
 * and sends a heartbeat to the connected clients at a fixed interval.
 */
#include "proto/net.h"
#include "standin/frame/server.h"
#include "standin/order.h"

namespace standin {

namespace {

constexpr double kHeartbeatSeconds = 10;

void keepBeating(Server& server) {
    server.after(kHeartbeatSeconds, [&server] {
        for (Client* client : server.clients()) client->push(proto::heartbeat{.time = server.now()});
        // Each beat schedules the next one, which keeps the chain going. The server is captured by
        // reference, so it must outlive the pending timer.
        keepBeating(server);
    });
}

}

void addNet(Server& server) {
    server.onConnect([](Client& client) {
        const Options& options = client.server().options();
        client.push(proto::auth_ready{.dev_mode = options.devMode,
                                      .server_id = options.serverId,
                                      .pay_open = isPayOpen(client.server()) ? 1 : 0,
                                      .currency = "CNY"});
    });
    // The echo of the push that accepts a login.
    server.onAnyClient<proto::auth_ok>([](Client& client, const auto&, auto&) {
        // An echo from a connection that has no account gets no answer.
        if (client.account()) client.push(proto::load_ok{});
    });
    keepBeating(server);
}

}
