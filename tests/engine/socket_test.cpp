/*
 * Checks the engine's sockets over real loopback connections, with both ends in this process.
 * Nothing arrives by itself: bytes reach a handler only when the network is polled and the socket
 * is delivered. SocketTest does both by hand and watches when the network counts as settled,
 * meaning that nothing sent is still on its way. SocketFrames leaves the client sockets to the
 * scheduler's frames and delivers only the listener's ends itself. Both wait in loops that give up
 * after five seconds, so a lost byte fails a test instead of hanging it.
 */
#include "engine/socket.h"

#include "engine/scheduler.h"
#include "engine/traffic.h"

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <gmock/gmock.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using engine::Listener;
using engine::Socket;
namespace network = engine::network;

/// A client and the listener's end of its line, both in this process.
class SocketTest : public testing::Test {
protected:
    void SetUp() override {
        client_ =
            std::make_unique<Socket>("127.0.0.1", listener_.port(),
                                     Socket::Events{.onData = [this](std::string_view bytes) { atClient_ += bytes; }});
        client_->connect();
        ASSERT_TRUE(pollUntil([this] {
            // accept() gives null until the line has come in. Once there is one it must not be
            // called again, or its result would replace the accepted end.
            if (!server_)
                server_ = listener_.accept({.onData = [this](std::string_view bytes) { atServer_ += bytes; }});
            client_->deliver();
            return server_ && client_->state() == Socket::State::Connected;
        }));
        // Otherwise an unsettled line in a test could be a remnant of the connecting and not the
        // test's own send.
        ASSERT_TRUE(pollUntil(network::isSettled)) << "a fresh line has nothing on its way";
    }

    /// Polls the network and delivers to both ends until `done`, for at most a few seconds.
    bool pollUntil(const std::function<bool()>& done) {
        // A steady clock, so that a change of the system's date cannot cut the wait short or
        // stretch it.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // Asked before each round, so a condition that already holds returns without any polling.
        while (!done()) {
            if (std::chrono::steady_clock::now() > giveUp) return false;
            network::poll(0.001);
            if (client_) client_->deliver();
            if (server_) server_->deliver();
        }
        return true;
    }

    // Port 0 lets the system pick a free port, which port() then tells, so tests that run side by
    // side do not clash.
    Listener listener_{0};
    std::unique_ptr<Socket> client_;
    std::unique_ptr<Socket> server_;
    std::string atClient_;
    std::string atServer_;
};

TEST_F(SocketTest, ALineIsUnsettledFromEachSendUntilItsBytesHaveArrived) {
    // Each round follows a line that was found settled before, so that one found settled once is looked at again.
    for (int round = 1; round <= 3; ++round) {
        const std::string bytes(static_cast<std::size_t>(round) * 1000, 'a');
        client_->send(bytes);
        // No poll has run since the send, so the send itself must mark the line as unsettled.
        EXPECT_FALSE(network::isSettled()) << "round " << round << ": the client has sent";
        EXPECT_FALSE(network::unsettled().empty());
        ASSERT_TRUE(pollUntil(network::isSettled)) << "round " << round;
        // Nothing is delivered between the check that found the line settled and this comparison,
        // so settled has to mean that the bytes were handed over and not merely that they were
        // sent.
        EXPECT_EQ(atServer_, bytes) << "round " << round;
        atServer_.clear();

        server_->send("reply");
        EXPECT_FALSE(network::isSettled()) << "round " << round << ": the listener's end has sent";
        ASSERT_TRUE(pollUntil(network::isSettled)) << "round " << round;
        EXPECT_EQ(atClient_, "reply") << "round " << round;
        atClient_.clear();
    }
    EXPECT_TRUE(network::unsettled().empty());
}

TEST_F(SocketTest, AClosedLineLeavesNothingToWaitFor) {
    client_->send("last words");
    client_->close();
    // Closing must not hide the bytes still under way.
    EXPECT_FALSE(network::isSettled());
    ASSERT_TRUE(pollUntil([this] { return network::isSettled() && server_->state() == Socket::State::Closed; }));
    EXPECT_EQ(atServer_, "last words") << "what was sent before the close still arrives";
}

TEST_F(SocketTest, AnotherProcessThatConnectsFromThePortOfAnEndedLineIsNotWaitedFor) {
    // The client's own port, which the foreign socket takes over below.
    const std::vector<int> ports = network::portsConnectedTo(listener_.port());
    ASSERT_EQ(ports.size(), 1U);
    // In TCP the side that closes first keeps the ended line for a while. Closing the listener's
    // end first leaves that to it, so the client's port can be bound again.
    server_->close();
    ASSERT_TRUE(pollUntil([this] { return network::isSettled() && client_->state() == Socket::State::Closed; }));
    client_.reset();
    server_.reset();

    // Another process's line, from the port that the ended one had, to a listener here. Its bytes go out of sight.
    Listener other(0);
    const int foreign = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(foreign, 0);
    // Lets the port be bound although it was in use a moment ago.
    const int reuse = 1;
    ::setsockopt(foreign, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    // Loopback addresses only, with port and address in network byte order as the socket calls
    // expect.
    const auto address = [](int port) {
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_port = htons(static_cast<std::uint16_t>(port));
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return at;
    };
    const sockaddr_in from = address(ports[0]);
    const sockaddr_in to = address(other.port());
    // Binding before connecting fixes the port that the line comes from; otherwise the system
    // would choose another.
    ASSERT_EQ(::bind(foreign, reinterpret_cast<const sockaddr*>(&from), sizeof from), 0) << std::strerror(errno);
    // This blocking call returns although nobody has accepted yet, because the system completes
    // the connection on behalf of a listening socket.
    ASSERT_EQ(::connect(foreign, reinterpret_cast<const sockaddr*>(&to), sizeof to), 0) << std::strerror(errno);
    std::unique_ptr<Socket> accepted;
    ASSERT_TRUE(pollUntil([&] {
        if (!accepted) accepted = other.accept({});
        return accepted != nullptr;
    }));
    accepted->send("to the other process");
    // The foreign socket has read nothing at this point, and the engine never sees its reading. A
    // record of the ended line under the same port must not make the network wait for it.
    EXPECT_TRUE(pollUntil(network::isSettled)) << fmt::format("{}", fmt::join(network::unsettled(), "; "));
    char received[64] = {};
    // One byte of the zeroed buffer stays free as the end of the string. The text sent is 20
    // characters long.
    EXPECT_EQ(::recv(foreign, received, sizeof received - 1, 0), 20);
    EXPECT_STREQ(received, "to the other process");
    ::close(foreign);
}

namespace Scheduler = engine::Scheduler;

constexpr double kFrameSeconds = 1.0 / 60;

/// Client sockets that the frames deliver, as the game's are; the listener's ends are delivered by the test.
class SocketFrames : public testing::Test {
protected:
    // The handler writes through the pointer, so the string must outlive the socket. The states of
    // all sockets opened here go into one list.
    std::unique_ptr<Socket> open(std::string* received) {
        auto socket = std::make_unique<Socket>(
            "127.0.0.1", listener_.port(),
            Socket::Events{.onState = [this](Socket::State state) { states_.push_back(state); },
                           .onData = [received](std::string_view bytes) { *received += bytes; }});
        socket->connect();
        return socket;
    }

    /// Frames, taking in new lines at the listener, until `done` or a few seconds have passed.
    bool frameUntil(const std::function<bool()>& done) {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done()) {
            if (std::chrono::steady_clock::now() > giveUp) return false;
            frame();
        }
        return true;
    }

    // The scheduler's frame delivers the client sockets; the listener's ends follow by hand. At
    // most one new line is taken in per frame, and its bytes are dropped because it has no
    // handlers.
    void frame() {
        Scheduler::advance(kFrameSeconds);
        if (auto accepted = listener_.accept({})) ends_.push_back(std::move(accepted));
        for (const auto& end : ends_) end->deliver();
    }

    Listener listener_{0};
    std::vector<std::unique_ptr<Socket>> ends_;
    std::vector<Socket::State> states_;
};

TEST_F(SocketFrames, BytesAfterALongQuietSpellStillArrive) {
    std::string received;
    const auto client = open(&received);
    ASSERT_TRUE(frameUntil([&] { return client->state() == Socket::State::Connected && ends_.size() == 1; }));
    // A hundred frames in which nothing comes in; the socket must still be looked at afterwards.
    for (int quiet = 0; quiet < 100; ++quiet) frame();
    ends_[0]->send("after the quiet");
    ASSERT_TRUE(frameUntil([&] { return received == "after the quiet"; }));
    EXPECT_THAT(states_, testing::ElementsAre(Socket::State::Connecting, Socket::State::Connected))
        << "each state is told once";
}

TEST_F(SocketFrames, AHandlerMayReplaceItsOwnSocketWhichThenConnectsAndHears) {
    std::string received;
    std::string receivedAgain;
    std::unique_ptr<Socket> client;
    // The reset destroys the socket whose handler is running at that moment. Delivery must
    // therefore not touch the socket after the call, and must keep the handler itself alive until
    // it returns, as it still uses its captures to open the next one.
    client = std::make_unique<Socket>("127.0.0.1", listener_.port(), Socket::Events{.onData = [&](std::string_view) {
                                          client.reset();
                                          client = open(&receivedAgain);
                                      }});
    client->connect();
    ASSERT_TRUE(frameUntil([&] { return ends_.size() == 1 && client->state() == Socket::State::Connected; }));
    ends_[0]->send("again");
    // The first end stays in the list after its line has gone, so the new line is the second.
    ASSERT_TRUE(frameUntil([&] { return ends_.size() == 2 && client->state() == Socket::State::Connected; }));
    ends_[1]->send("to the new one");
    EXPECT_TRUE(frameUntil([&] { return receivedAgain == "to the new one"; }));
}

TEST_F(SocketFrames, ASocketMadeDuringAFrameIsFirstDeliveredInTheNext) {
    std::unique_ptr<Socket> late;
    std::vector<long long> toldIn;
    // The count runs on through the whole process, so only the difference tells which pass of this
    // test it is.
    const long long before = Scheduler::passes(); // what earlier frames of the process counted
    // Set before any socket, so that it runs ahead of the frames' deliveries.
    Scheduler::everyFrame([&] {
        // Makes the socket once, in the third pass, and does nothing in any other.
        if (late || Scheduler::passes() - before < 3) return;
        late = std::make_unique<Socket>("127.0.0.1", listener_.port(), Socket::Events{.onState = [&](Socket::State) {
                                            toldIn.push_back(Scheduler::passes() - before);
                                        }});
        late->connect();
    });
    std::string received;
    // Gives the third pass a delivery of its own to do after the late socket was made. Were the
    // late one taken into that same round, it would be told its first state in pass 3.
    const auto first = open(&received);
    ASSERT_TRUE(frameUntil([&] { return !toldIn.empty(); }));
    EXPECT_EQ(toldIn.front(), 4) << "made in the third pass";
}

}
