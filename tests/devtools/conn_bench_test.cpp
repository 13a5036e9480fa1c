/*
 * Drives one bench connection against the local test server: requests made before the line is up
 * must wait and then leave, and a repeated init must replace the socket. Progress comes from
 * waitUntil and frames, so callbacks run while the test waits.
 */
#include "devtools/bench/conn_bench.h"
#include "driver/server_fixture.h"
#include "proto/hero.h"

#include <gmock/gmock.h>

#include <filesystem>

namespace {

// Linux lists a process's open descriptors in this folder. The listing opens one itself, but it
// does so at each call, so two counts can still be compared.
int openDescriptors() {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
    return count;
}

class BenchConnection : public ServerFixture {};

TEST_F(BenchConnection, RepliesComeWithTheirLagAndQueuedRequestsLeaveOnceConnected) {
    ConnBench connection;
    EXPECT_EQ(connection.getStat(), "no socket");
    connection.init("127.0.0.1", server().port());
    std::vector<double> lags;
    std::vector<std::string> errs;
    // Both requests are made before the line is connected. The callbacks write to locals by
    // reference, so the test waits for both replies before it reads the lists.
    for (int sent = 0; sent < 2; ++sent) {
        connection.request(proto::hero_query{}, [&](const proto::hero_query::Reply& reply, double lag) {
            lags.push_back(lag);
            errs.push_back(*reply.err);
        });
    }
    ASSERT_TRUE(waitUntil([&] { return lags.size() == 2; }));
    EXPECT_EQ(connection.getStat(), "connected");
    EXPECT_GE(lags[0], 0);
    EXPECT_GE(lags[1], lags[0]) << "the second waited in the queue for the first";
    EXPECT_FALSE(errs[0].empty()) << "a request before any login is refused, and the caller reads err";
}

TEST_F(BenchConnection, ASecondInitClosesTheOldSocketAndKeepsOnePump) {
    ConnBench connection;
    connection.init("127.0.0.1", server().port());
    ASSERT_TRUE(waitUntil([&] { return connection.getStat() == "connected"; }));
    // The count is taken with one line connected, so it already includes what a single connection
    // costs.
    const int before = openDescriptors();
    for (int again = 0; again < 5; ++again) {
        connection.init("127.0.0.1", server().port());
        ASSERT_TRUE(waitUntil([&] { return connection.getStat() == "connected"; }));
    }
    // A few frames let the closing of the old lines finish before the descriptors are counted
    // again.
    frames(10);
    EXPECT_LE(openDescriptors(), before) << "each new line replaces the old one";
    bool answered = false;
    connection.request(proto::hero_query{}, [&](const auto&, double) { answered = true; });
    EXPECT_TRUE(waitUntil([&] { return answered; })) << "the new line carries the requests";
}

}
