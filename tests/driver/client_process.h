#pragma once

#include "base/value.h"
#include "driver/game_fixture.h"

#include <functional>
#include <string>

#include <sys/types.h>

class ServerFixture;

/// The real client in a process of its own, against the stand-in of the journey that starts it, and driven from that
/// journey: a restart as the player's device makes one, or a second player. It plays on a hand-stepped clock of its
/// own, whose frames wait for the replies to what it has asked, as the journey's own do.
///
///     ClientProcess again(*this, {.config = config, .lang = "en"});
///     again.launch();
///     again.tap("frame_login.bt_start");
///     EXPECT_EQ(again.ask("team"), "3");
///
/// A second player is another account, with files of its own, that plays beside the journey's own client:
///
///     ClientProcess bob(*this, ClientProcess::secondPlayer("bob"));
///     bob.standInCamp();
///     bob.tapAt(point);
///
/// Each call waits for the process to answer. Meanwhile the journey steps a frame of its own for each of the process's,
/// so the stand-in's timers run and its pushes reach both clients, and the journey's client plays on. Whatever fails
/// in the process fails the journey, with its message.
class ClientProcess {
public:
    struct Options {
        /// The host's configuration, as `GameFixture::config`; the stand-in's address is added.
        Value config = Value::object();
        std::string lang = "cn";
        /// Whom the host's channel login names.
        std::string userId = "tester";
        /// The player's files, those of the journey's own client unless given: a restart keeps them.
        std::string writableFolder;
        /// The device's clock starts where the journey's stands now, as a restart's does later on the same device;
        /// else at the journeys' fixed start.
        bool clockGoesOn = false;
    };

    /// Another player: its own channel user and a folder of its own beside the journey's.
    static Options secondPlayer(const std::string& userId, const std::string& lang = "cn");

    /// What a journey adds to what the process can be asked, as a constant at file scope, which both processes make:
    ///
    ///     const ClientProcess::Question kLines{"chat-lines", [](GameFixture&, const std::string&) { return ...; }};
    ///
    /// Its function runs in the process, between frames, and may read and call the game there, and find rows through
    /// the process's fixture.
    struct Question {
        Question(std::string name, std::function<std::string(GameFixture& player, const std::string& argument)> answer);
        /// For one that needs no fixture.
        Question(std::string name, const std::function<std::string(const std::string& argument)>& answer);
    };

    /// A test of a list's items for `rowWhere`, run in the process with the argument that the journey gives. Like a
    /// `Question` it is a constant at file scope, which both processes make:
    ///
    ///     const ClientProcess::RowTest<Row> kEmoji{"emoji", [](const Row& emoji, const std::string& model) { ... }};
    ///     ada.tap(ada.rowWhere("frame_emoji.flag_list", kEmoji, "emoji_wave") + ".bg");
    template <class Item>
    class RowTest {
    public:
        RowTest(const std::string& name, std::function<bool(const Item& item, const std::string& argument)> matches)
            : question_(kRowQuestion + name,
                        [matches](GameFixture& player, const std::string& listAndArgument) {
                            const auto space = listAndArgument.find(' ');
                            const std::string argument =
                                space == std::string::npos ? "" : listAndArgument.substr(space + 1);
                            return player.rowWhere<Item>(listAndArgument.substr(0, space),
                                                         [&](const Item& item) { return matches(item, argument); });
                        }),
              name_(name) {}
        const std::string& name() const { return name_; }

    private:
        Question question_;
        std::string name_;
    };

    ClientProcess(ServerFixture& fixture, Options options);
    /// Lets the process end, and fails the journey if it does not end well.
    ~ClientProcess();
    ClientProcess(const ClientProcess&) = delete;
    ClientProcess& operator=(const ClientProcess&) = delete;

    // ---- What the process does, as `GameFixture` does it

    void launch();
    /// Logs in by the real messages, from an empty scene, and waits until the party stands in the camp. The journey
    /// gives the account a party first if it has none, as `GameFixture::standInCamp` does.
    void standInCamp();
    [[nodiscard]] bool reachesScene(const std::string& name);
    void tap(const std::string& path);
    /// A text by the whole of it.
    void tapText(const std::string& whole);
    /// A point of the screen, in design units.
    void tapAt(double x, double y);
    void tapOutside();
    /// Into the text field that has the focus.
    void type(const std::string& text);
    /// The toasts shown since the last call, one a line.
    std::string takeToasts();
    void settle();
    void wait(double seconds);
    void shot(const std::string& name);
    std::string text(const std::string& path);
    std::string topPopUp();

    /// The path of the process's row for which the test holds, brought into the window: `ScreenFixture::rowWhere`
    /// finds it there.
    template <class Item>
    std::string rowWhere(const std::string& list, const RowTest<Item>& test, const std::string& argument = "") {
        return require(fmt::format("ask {}{} {} {}", kRowQuestion, test.name(), list, argument));
    }
    /// The path of the process's row that shows exactly `shown` at that tag, as `ScreenFixture::rowShowing` finds it.
    std::string rowShowing(const std::string& list, const std::string& tag, const std::string& shown);

    /// One of the questions that the process answers, listed in `ServedClient::answer`: "scene", "camp", "team",
    /// "item 1001" ..., or one that a `Question` adds.
    std::string ask(const std::string& question);
    /// Steps until the answer to that question is "yes", for at most that long in game time, and tells whether it is.
    [[nodiscard]] bool waitUntil(const std::string& question, double seconds = 15);

    /// The test that the process runs, which serves the channel.
    static constexpr const char* kServeTest = "ServedClient.Serve";

private:
    static constexpr const char* kRowQuestion = "row-where-";

    /// What the process answers; what failed there fails the journey.
    std::string call(const std::string& command);
    /// The same, for an answer without which the journey cannot go on.
    std::string require(const std::string& command);
    std::pair<std::string, std::string> answerTo(const std::string& command);
    void readAnswer(std::string& line);
    void syncFrame(const std::string& line);

    ServerFixture& fixture_;
    std::string userId_;
    pid_t pid_ = 0;
    int toChild_ = -1;
    int fromChild_ = -1;
    std::string buffered_;
};
