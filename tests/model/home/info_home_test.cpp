#include "driver/game_fixture.h"
#include "engine/audio.h"
#include "model/home/info_home.h"
#include "model/user/info_user.h"
#include "proto/home.h"
#include "proto/user.h"
#include "standin/item.h"

#include <gmock/gmock.h>

namespace {

constexpr int kDeed = 6300001;
constexpr int kChair = 6302001;
constexpr int kTable = 6302002;
constexpr int kLantern = 6303001;
constexpr int kFarAway = 6304002;

class HomeModel : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // Done for all tests, because entering a home or visiting one waits for the party with
        // awaitParty().
        hireParty();
    }

    /// Another player, with a home of the given furniture and music.
    standin::Account& host(const std::string& name, int is_public) {
        standin::Account& other = server().createAccount(name);
        other.state<proto::userInfo>().nickname = name;
        proto::homeAccount& home = other.state<proto::homeAccount>();
        home.info.edit().is_public = is_public;
        return other;
    }

    /// The error of `act`'s request, or "" on success.
    std::string outcome(const std::function<void(const OnError&)>& act) {
        // Holds an error if one came. An empty outcome therefore means that no error was reported,
        // not that a success was seen.
        std::optional<std::string> result;
        act([&](const std::string& err) { result = err; });
        settle();
        return result.value_or("");
    }

    void enterOwnHome() {
        const auto deed = InfoHome::getCurrentMapItem();
        ASSERT_EQ(deed, kDeed);
        // The dereference relies on the assertion above, which leaves the helper when there is no
        // deed.
        InfoHome::enter(*deed);
        awaitParty();
        InfoHome::mapInit();
        // The history starts after the saved furniture is loaded, so an undo cannot go back past
        // the state that the home was entered in.
        InfoHome::resetHistory();
    }
};

TEST_F(HomeModel, FurnitureSavedAtHomeIsThereOnTheNextEnterAndEditsUndoUntilThen) {
    logIn();
    enterOwnHome();
    ASSERT_TRUE(InfoHome::isSelf());
    EXPECT_EQ(InfoHome::getOnlineMapName(), "home_1_" + std::to_string(*InfoUser::getID()));
    // The home may hold furniture already, so sizes are compared with this count instead of a
    // fixed one.
    const std::size_t before = InfoHome::getDeviceData().size();

    InfoHome::addDevice(kChair, 8, 5);
    InfoHome::addDevice(kLantern, 10, 6);
    EXPECT_EQ(InfoHome::turnDevice(kChair, 8, 5, 90), 90);
    // The turn is recorded as a step here, so undo() drops the angle and redo() brings the 90
    // back.
    InfoHome::addHistory();
    InfoHome::undo();
    EXPECT_FALSE(InfoHome::getDeviceData().back().angle.has()) << "the undo takes the turn back";
    InfoHome::redo();
    EXPECT_EQ(InfoHome::findDeviceData(kChair)->angle, 90);
    EXPECT_EQ(outcome([](const OnError& failed) { InfoHome::saveDevice({}, failed); }), "");

    InfoHome::addDevice(kTable, 6, 3);
    // The table is unsaved and goes, while the chair and lantern stay: a cancel returns to the
    // last save, not to the state at entering.
    InfoHome::cancelReset();
    EXPECT_EQ(InfoHome::getDeviceData().size(), before + 2) << "a cancel returns to the saved state";

    // Entering anew takes the furniture from the server, which shows that the save kept the
    // chair's angle as well as its place.
    enterOwnHome();
    ASSERT_EQ(InfoHome::getDeviceData().size(), before + 2);
    EXPECT_EQ(InfoHome::findDeviceData(kChair)->angle, 90);
    EXPECT_THAT(*account().state<proto::homeAccount>().device_str, testing::HasSubstr("6303001"));
}

TEST_F(HomeModel, AVisitToAPrivateHomeIsRefusedAndChangesNothing) {
    standin::Account& open = host("Open", 1);
    standin::Account& closed = host("Closed", 0);
    logIn();
    EXPECT_EQ(outcome([&](const OnError& failed) { InfoHome::visit(closed.id(), {}, failed); }), "home_private");
    EXPECT_FALSE(InfoHome::inMap());

    InfoHome::visit(open.id());
    awaitParty();
    EXPECT_TRUE(InfoHome::inMap());
    EXPECT_FALSE(InfoHome::isSelf());
    EXPECT_EQ(InfoHome::getHosterName(), "Open");
    // The visit is recorded on the host's account, not on the visitor's.
    EXPECT_EQ(open.state<proto::homeAccount>().visitors->at(0).visitor_id, account().id());

    // The push of the new flag comes before the reply, which reads it.
    std::optional<bool> publicAtReply;
    InfoHome::setPublic(0, [&] { publicAtReply = InfoHome::isPublic(); });
    settle();
    EXPECT_EQ(publicAtReply, false);
    // Now the other way round: a robot playing the host asks for this player's home, so the
    // refusal comes from the server and not from a check in this client.
    EXPECT_EQ(server().ask(server().addRobot(open), proto::home_visit{.user_id = account().id()}).err, "home_private");
}

TEST_F(HomeModel, AnEmptiedPlaylistGivesTheMapItsOwnMusicBack) {
    standin::grant(account(), {{kFarAway, 1}});
    logIn();
    enterOwnHome();
    InfoHome::setMusicList({kFarAway});
    EXPECT_EQ(outcome([](const OnError& failed) { InfoHome::saveMusic({}, failed); }), "");
    frames(3);
    EXPECT_THAT(engine::audio::playingMusic(), testing::HasSubstr("overworld"));

    InfoHome::setMusicList({});
    EXPECT_EQ(outcome([](const OnError& failed) { InfoHome::saveMusic({}, failed); }), "");
    // The change of track is not immediate, so a few frames pass before the playing file is looked
    // at.
    frames(3);
    EXPECT_THAT(engine::audio::playingMusic(), testing::HasSubstr("camp"));
}

struct BadText {
    const char* devices;
    std::size_t devicesKept;
    const char* music;
    std::vector<int> songsKept;
};

TEST_F(HomeModel, AnotherPlayersListsThatDoNotParseKeepWhatIsValid) {
    // In the third row just the first device survives: the others have a text for an id, are no
    // object, name an item that is not accepted as furniture, or have a text for an angle. Its
    // song list loses the chair's id and the "x". In the fourth, a list given as text yields no
    // songs. The checks below pick rows by index, so new rows belong at the end.
    const BadText cases[] = {
        {"{}", 0, "[]", {}},
        {"not json", 0, "not json", {}},
        {R"([{"base_id":6302001,"x":8,"y":5},{"base_id":"chair"},7,{"base_id":100100,"x":8,"y":6},{"base_id":6302002,"x":6,"y":3,"angle":"up"}])",
         1,
         R"({"list":[6304001,6302001,"x",6304002],"order":2})",
         {6304001, 6304002}},
        {R"([{"base_id":6302001,"x":8,"y":5,"angle":360}])", 1, R"({"list":"6304001"})", {}},
    };
    logIn();
    for (const BadText& each : cases) {
        EXPECT_EQ(InfoHome::decodeDevices(each.devices).size(), each.devicesKept) << each.devices;
        EXPECT_EQ(InfoHome::decodeMusic(each.music).list, each.songsKept) << each.music;
    }
    EXPECT_EQ(InfoHome::decodeDevices(cases[3].devices).at(0).angle, 360);
    EXPECT_EQ(InfoHome::decodeMusic(cases[2].music).order, InfoHome::kOrderShuffled);

    // A host whose lists are broken is shown with what is valid in them.
    standin::Account& broken = host("{2}", 1);
    // Written straight into the host's state, since these texts are not something that a normal
    // save would produce.
    broken.state<proto::homeAccount>().device_str = cases[2].devices;
    broken.state<proto::homeAccount>().music_str = cases[2].music;
    InfoHome::visit(broken.id());
    awaitParty();
    InfoHome::mapInit();
    EXPECT_EQ(InfoHome::getDeviceData().size(), 1U);
    EXPECT_EQ(InfoHome::getMusicData().list, (std::vector<int>{6304001, 6304002}));
    EXPECT_EQ(InfoHome::getHosterName(), "{2}");
}

TEST_F(HomeModel, TurningWrapsAtAFullTurnAndKeepsThreeHundredSixty) {
    logIn();
    enterOwnHome();
    InfoHome::addDevice(kChair, 8, 5);
    std::vector<int> right;
    std::vector<int> left;
    for (int i = 0; i < 5; ++i) right.push_back(*InfoHome::turnDevice(kChair, 8, 5, 90));
    InfoHome::addDevice(kLantern, 10, 6);
    for (int i = 0; i < 5; ++i) left.push_back(*InfoHome::turnDevice(kLantern, 10, 6, -90));
    // 360 is kept as it is, and the next step wraps: 360 + 90 = 450 reads as 90. Turning left
    // stops at 0 in the same way, and 0 - 90 reads as 270.
    EXPECT_EQ(right, (std::vector<int>{90, 180, 270, 360, 90}));
    EXPECT_EQ(left, (std::vector<int>{270, 180, 90, 0, 270}));
    // The chair stands elsewhere, so nothing matches the position and no angle comes back.
    EXPECT_FALSE(InfoHome::turnDevice(kChair, 1, 1, 90));
}

}
