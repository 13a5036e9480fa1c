#include "engine/socket.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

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
            if (!server_)
                server_ = listener_.accept({.onData = [this](std::string_view bytes) { atServer_ += bytes; }});
            client_->deliver();
            return server_ && client_->state() == Socket::State::Connected;
        }));
        ASSERT_TRUE(pollUntil(network::isSettled)) << "a fresh line has nothing on its way";
    }

    /// Polls the network and delivers to both ends until `done`, for at most a few seconds.
    bool pollUntil(const std::function<bool()>& done) {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done()) {
            if (std::chrono::steady_clock::now() > giveUp) return false;
            network::poll(0.001);
            client_->deliver();
            if (server_) server_->deliver();
        }
        return true;
    }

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
        EXPECT_FALSE(network::isSettled()) << "round " << round << ": the client has sent";
        EXPECT_FALSE(network::unsettled().empty());
        ASSERT_TRUE(pollUntil(network::isSettled)) << "round " << round;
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
    EXPECT_FALSE(network::isSettled());
    ASSERT_TRUE(pollUntil([this] { return network::isSettled() && server_->state() == Socket::State::Closed; }));
    EXPECT_EQ(atServer_, "last words") << "what was sent before the close still arrives";
}

}
