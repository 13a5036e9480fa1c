#pragma once

#include "driver/paths.h"
#include "driver/server_fixture.h"
#include "proto/sample.h"
#include "tools/records/join.h"

/// A stand-in and a client that also speak the sample messages: each account has a purse to spend from.
class SampleFixture : public ServerFixture {
protected:
    static constexpr int kFirstCoins = 100;

    void SetUp() override {
        ServerFixture::SetUp();
        const auto game = records::joinSchemas(paths::project() + "/content");
        const auto sample = records::joinSchemas(paths::project() + "/tests/records/schemas");
        // Each file holds the game's text followed by the sample's, so messages of both can be
        // looked up.
        provideFile("res/proto/proto_struct.txt", game.shared + sample.shared);
        provideFile("res/proto/proto_c2s.txt", game.clientToServer + sample.clientToServer);
        provideFile("res/proto/proto_s2c.txt", game.serverToClient + sample.serverToClient);
        addPurse();
    }

    void addPurse() {
        using standin::Account;
        server().onNewAccount([](Account& account) { account.state<proto::samplePurse>().coins = kFirstCoins; });
        server().answerWithState<proto::sample_query, proto::samplePurse>();
        server().answerBatch<proto::sample_batch>();
        server().on<proto::sample_spend>([](Account& account, const auto& request, auto& reply) {
            auto& purse = account.state<proto::samplePurse>();
            // One expression charges the purse and reports the rest: spending 30 of 100 sets both
            // to 70. The check below therefore judges the balance after the charge.
            reply.left = purse.coins -= request.coins;
            account.push(proto::sample_sync{purse});
            standin::require(purse.coins >= 0, "too_poor");
        });
    }
};
