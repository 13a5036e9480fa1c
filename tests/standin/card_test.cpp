// The stand-in's answers to card requests that name what is not the player's to spend.

#include "driver/scripted_player.h"
#include "driver/server_fixture.h"
#include "proto/card.h"
#include "standin/card.h"
#include "standin/hero.h"
#include "standin/item.h"
#include "standin/login.h"

#include <functional>
#include <memory>

namespace {

// Cards are put straight into the accounts of two players, and one of them then sends requests
// over a real connection that must be refused. The tests compare the error text and then check
// that the refused requests took nothing from the account. Payment is granted beforehand, so that
// a refusal speaks of the card and not of an empty purse.
constexpr int kWolfCard = 5004, kRatCard = 5001, kToadCard = 5002;
constexpr int kTrace = 500104, kSwapCharm = 500105;

class StandInCard : public ServerFixture {
protected:
    void SetUp() override {
        ServerFixture::SetUp();
        player_ = std::make_unique<ScriptedPlayer>(server().port(), [this] { frames(); });
        player_->login("tester");
        // A temporary player that is gone at the end of this line: it logs in only so that
        // `other()` has an account to find.
        ScriptedPlayer(server().port(), [this] { frames(); }).login("other");
    }

    standin::Account& tester() { return standin::channelAccount(server(), "tester"); }
    standin::Account& other() { return standin::channelAccount(server(), "other"); }

    // Rolls a card of the kind and lays the fields of `more` over it, so that a test fixes only
    // the values it depends on. Returns the id that requests name the card by.
    std::int64_t addCard(standin::Account& account, int kind, const proto::cardInfo& more = {}) {
        proto::cardInfo card = standin::rollCard(account, kind);
        proto::merge(card, more);
        return standin::addCard(account, card);
    }

    template <class Request>
    std::string refusalOf(const Request& request) {
        // An accepted request has no error and gives an empty text.
        return player_->send(request).err.valueOr("");
    }

private:
    std::unique_ptr<ScriptedPlayer> player_;
};

TEST_F(StandInCard, MaterialThatIsLockedWornOrAnothersIsRefused) {
    standin::grant(tester(), {{kTrace, 5}, {kSwapCharm, 20}});
    // Growth of 100 against a limit of 800 leaves room in all three attributes, so "gear_at_max"
    // cannot hide the refusals expected below.
    const auto target = addCard(tester(), kWolfCard, {.growth = {100, 100, 100}, .limit = {800, 800, 800}});
    const auto locked = addCard(tester(), kWolfCard, {.locked = 1});
    // The hero comes first, as the worn card needs its id.
    const auto hero = standin::addHero(tester(), standin::rollHero(tester(), 1));
    const auto worn = addCard(tester(), kWolfCard, {.hero_id = hero, .pos = 1});
    const auto theirs = addCard(other(), kWolfCard);
    const auto rat = addCard(tester(), kRatCard);

    // `send` is a function so that each request goes out inside the loop, under its own trace. The
    // lambdas hold the local ids by reference, so the cases must not outlive this test.
    struct Case {
        const char* what;
        std::function<std::string()> send;
        const char* err;
    };
    const std::vector<Case> cases{
        {"a locked twin", [&] { return refusalOf(proto::card_growthup{.card_id = target, .mat_card_id = locked}); },
         "gear_in_use"},
        {"a worn twin", [&] { return refusalOf(proto::card_growthup{.card_id = target, .mat_card_id = worn}); },
         "gear_in_use"},
        {"another's twin", [&] { return refusalOf(proto::card_growthup{.card_id = target, .mat_card_id = theirs}); },
         "gear_unknown"},
        {"a locked card to feed",
         [&] {
             return refusalOf(
                 proto::card_levelup{.card_id = target, .mats = std::vector<proto::cardMaterial>{{.id = locked}}});
         },
         "gear_in_use"},
        {"another's card to swap",
         [&] { return refusalOf(proto::card_exchange{.card_id_1 = target, .card_id_2 = theirs}); }, "gear_unknown"},
    };
    for (const Case& refused : cases) {
        SCOPED_TRACE(refused.what);
        EXPECT_EQ(refused.send(), refused.err);
    }
    EXPECT_FALSE(refusalOf(proto::card_exchange{.card_id_1 = target, .card_id_2 = rat}).empty())
        << "two qualities do not swap";
    EXPECT_EQ(standin::held(tester(), kSwapCharm), 20) << "nothing was charged";
}

TEST_F(StandInCard, AnAttributeThatTheKindLeavesEmptyIsNoRoomToGrow) {
    standin::grant(tester(), {{kTrace, 5}});
    // The first two attributes are full at 1000 of 1000. The third shows 100 of 500, but this kind
    // leaves it empty, so the 400 between them must not count as room.
    const auto toad = addCard(tester(), kToadCard, {.growth = {1000, 1000, 100}, .limit = {1000, 1000, 500}});
    // Neither locked nor worn, so it would pass as material if the toad had room.
    const auto twin = addCard(tester(), kToadCard);
    EXPECT_EQ(refusalOf(proto::card_growthup{.card_id = toad, .mat_item_id = kTrace}), "gear_at_max");
    EXPECT_EQ(refusalOf(proto::card_growthup{.card_id = toad, .mat_card_id = twin}), "gear_at_max");
    EXPECT_EQ(standin::held(tester(), kTrace), 5);
}

}
