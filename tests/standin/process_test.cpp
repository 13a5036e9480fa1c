// The stand-in as its own process, as ./play and the players here run it.

#include "base/md5.h"
#include "driver/engine_fixture.h"
#include "driver/paths.h"
#include "engine/files.h"
#include "model/user/login_flow.h"
#include "net/protocol.h"
#include "proto/login.h"
#include "proto/user.h"

#include <gmock/gmock.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <sstream>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kFlooders = 20;
/// A second, with room for a busy machine: before, it took a minute.
constexpr double kStopSeconds = 3;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

int connectTo(int port) {
    const int line = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{.sin_family = AF_INET, .sin_port = htons(static_cast<std::uint16_t>(port)), .sin_addr = {}};
    inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
    if (connect(line, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) fail("cannot connect to {}", port);
    return line;
}

/// Reads until the peer closes, `isEnough` holds or `seconds` have passed, running `meanwhile` between reads.
std::string readFor(
    int line, double seconds, const std::function<void()>& meanwhile,
    const std::function<bool(const std::string&)>& isEnough = [](const std::string&) { return false; }) {
    std::string text;
    const auto start = Clock::now();
    while (secondsSince(start) < seconds && !isEnough(text)) {
        pollfd waiting{.fd = line, .events = POLLIN, .revents = 0};
        if (poll(&waiting, 1, 10) > 0) {
            char buffer[4096];
            const auto got = read(line, buffer, sizeof buffer);
            if (got <= 0) break;
            text.append(buffer, static_cast<std::size_t>(got));
        }
        meanwhile();
    }
    return text;
}

class StandInProcess : public EngineFixture {
protected:
    void TearDown() override {
        for (const int line : flooders_) close(line);
        if (pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        EngineFixture::TearDown();
    }

    /// Returns the ports of the game and of the web.
    std::pair<int, int> start() {
        int output[2];
        if (pipe(output) != 0) fail("cannot make a pipe");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, output[0]);
        const std::string program = paths::build() + "/torchway_standin";
        std::vector<std::string> arguments{program, "--pack",      paths::pack(),       "--data",
                                           data(),  "--no-robots", "--password-rounds", "2"};
        std::vector<char*> argv;
        for (std::string& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        const int failed = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(output[1]);
        if (failed != 0) fail("cannot start {}", program);

        const std::string said =
            readFor(output[0], 60, [] {}, [](const std::string& text) { return text.find('\n') != text.npos; });
        close(output[0]);
        std::istringstream words(said);
        std::string ready;
        std::pair<int, int> ports;
        words >> ready >> ports.first >> ports.second;
        if (ready != "ready") fail("the stand-in said {}", said);
        return ports;
    }

    std::string data() const { return scratchFolder() + "/standin"; }

    /// Clients that ask and ask and never read an answer.
    void flood(int gamePort) {
        const wire::Protocol protocol(net::readSchemaTexts());
        for (int request = 0; request < 1000; ++request) {
            burst_ += protocol.request(proto::user_query::kName, request + 1, proto::user_query{});
        }
        for (int count = 0; count < kFlooders; ++count) {
            flooders_.push_back(connectTo(gamePort));
            fcntl(flooders_.back(), F_SETFL, O_NONBLOCK);
        }
        keepFlooding();
    }

    void keepFlooding() {
        for (const int line : flooders_) {
            while (send(line, burst_.data(), burst_.size(), MSG_NOSIGNAL) > 0) {
            }
        }
    }

    pid_t pid_ = 0;
    std::vector<int> flooders_;
    std::string burst_;
};

}

TEST_F(StandInProcess, AFloodOfClientsThatNeverReadDelaysNeitherALoginNorTheStopAndItsSave) {
    const auto [gamePort, webPort] = start();
    flood(gamePort);
    const auto floodOn = [this] { keepFlooding(); };
    readFor(-1, 0.5, floodOn);

    proto::loginRequest login{
        .username = "ada", .password = Md5::hex("secret"), .appBuild = "1", .ran = 7, .local_time = 5};
    const std::string query = fmt::format("cmd=auth_register&username=ada&password={}&appBuild=1&ran=7&local_time=5"
                                          "&magi={}",
                                          *login.password, InfoUser::signatureOf(login));
    const int web = connectTo(webPort);
    const std::string asked = fmt::format("GET /?{} HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n", query);
    ASSERT_EQ(write(web, asked.data(), asked.size()), std::ssize(asked));
    const auto asking = Clock::now();
    const std::string answer = readFor(web, 20, floodOn);
    const double answerSeconds = secondsSince(asking);
    close(web);
    EXPECT_THAT(answer, testing::HasSubstr("\"token\"")) << "after " << answerSeconds << " s";

    const auto stopping = Clock::now();
    kill(pid_, SIGTERM);
    int status = -1;
    while (waitpid(pid_, &status, WNOHANG) == 0 && secondsSince(stopping) < 20) readFor(-1, 0.001, floodOn);
    const double stopSeconds = secondsSince(stopping);
    EXPECT_LT(stopSeconds, kStopSeconds);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    fmt::print("the stand-in answered the login in {:.2f} s and stopped in {:.2f} s\n", answerSeconds, stopSeconds);

    const auto saved = engine::files::read(data() + "/accounts/100001.json");
    ASSERT_TRUE(saved.has_value());
    EXPECT_THAT(*saved, testing::HasSubstr("\"ada\""));
}
