/*
 * Talks to the test server through the bare engine socket: the callback gathers bytes, the frame
 * reader cuts them up, and the protocol opens them as packages in order of arrival. The test
 * relies on that order to show that the push caused by a request comes ahead of its reply.
 */
#include "engine/socket.h"
#include "net/protocol.h"
#include "records/sample_fixture.h"

using EngineJourneyWire = SampleFixture;

TEST_F(EngineJourneyWire, APushArrivesBeforeTheReplyOverTheBareSocket) {
    const wire::Protocol& protocol = net::protocol();
    wire::FrameReader received;
    engine::Socket socket("127.0.0.1", server().port(), {.onData = [&](auto bytes) { received.append(bytes); }});
    const auto nextPackage = [&] { return protocol.open(received.next().value()); };
    const auto messageOf = [&](const wire::Package& push) {
        return protocol.serverToClient().messageOfTag(push.header.type);
    };

    socket.connect();
    frames();
    ASSERT_EQ(socket.state(), engine::Socket::State::Connected);
    EXPECT_EQ(messageOf(nextPackage()).name, "auth_ready");

    server().clients().at(0)->signIn(server().createAccount("ada"));
    socket.send(protocol.request("sample_spend", 7, proto::sample_spend{.coins = 30}));
    frames();

    const wire::Package first = nextPackage();
    ASSERT_EQ(messageOf(first).name, "sample_sync");
    proto::sample_sync push;
    first.read(messageOf(first).request, push);
    EXPECT_EQ(push.coins, 70);

    const wire::Package second = nextPackage();
    proto::sample_spend::Reply reply;
    second.read(protocol.clientToServer().message("sample_spend").response, reply);
    // A reply carries no type, so the echoed session 7 is what ties it to the request and tells
    // which response to read.
    EXPECT_FALSE(second.header.type.has());
    EXPECT_EQ(second.header.session, 7);
    EXPECT_EQ(toJson(reply), R"({"left":70})");
}
