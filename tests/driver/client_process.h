#pragma once

#include "base/value.h"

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
/// Each call waits for the process to answer, and lets the stand-in take its turns meanwhile. Whatever fails in the
/// process fails the journey, with its message.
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
    };

    ClientProcess(ServerFixture& fixture, Options options);
    /// Lets the process end, and fails the journey if it does not end well.
    ~ClientProcess();
    ClientProcess(const ClientProcess&) = delete;
    ClientProcess& operator=(const ClientProcess&) = delete;

    // ---- What the process does, as `GameFixture` does it

    void launch();
    [[nodiscard]] bool reachesScene(const std::string& name);
    void tap(const std::string& path);
    void tapOutside();
    void settle();
    void wait(double seconds);
    void shot(const std::string& name);
    std::string text(const std::string& path);
    std::string topPopUp();

    /// One of the questions that the process answers, listed in `ServedClient::answer`: "scene", "camp", "team",
    /// "item 1001" ...
    std::string ask(const std::string& question);
    /// Steps until the answer to that question is "yes", for at most 15 s of game time, and tells whether it is.
    [[nodiscard]] bool waitUntil(const std::string& question);

    /// The test that the process runs, which serves the channel.
    static constexpr const char* kServeTest = "ServedClient.Serve";

private:
    std::string call(const std::string& command);
    void readAnswer(std::string& line);
    void sync(const std::string& line);

    ServerFixture& fixture_;
    pid_t pid_ = 0;
    int toChild_ = -1;
    int fromChild_ = -1;
    std::string buffered_;
};
