// Both ends of the control channel: the journey's, and the process's, which is this test binary running one test.
//
// The journey writes a command a line, and the process answers each with one line: "ok" and the answer, or "fail"
// and what failed. Line breaks inside either are written as "\n". Before each of its frames the process writes
// "frame", and for each of its connections to the stand-in the port and the bytes that it has sent: "frame PORT SENT
// ...". The journey lets the stand-in take its turns until they have all come, steps one frame of its own, so that its
// clock and the stand-in's timers keep pace with the process, and answers "synced RECEIVED ...", all that the stand-in
// has sent back on each. Once that has come too the frame runs: as in one process, what the client sends in one frame
// it hears of in the next.

#include "driver/client_process.h"

#include "runtime/cookie.h"

#include "app/my_app.h"
#include "base/error.h"
#include "base/json.h"
#include "driver/run_fixture.h"
#include "engine/clock.h"
#include "engine/director.h"
#include "engine/files.h"
#include "engine/socket.h"
#include "engine/traffic.h"
#include "model/dungeon/dungeon_lifecycle.h"
#include "model/dungeon/info_dungeon.h"
#include "model/equip/info_equip.h"
#include "model/guide/info_guide.h"
#include "model/hero/info_hero.h"
#include "model/item/info_item.h"
#include "net/connection.h"
#include "runtime/global.h"
#include "runtime/string_util.h"
#include "standin/frame/server.h"
#include "standin/login.h"
#include "view/guide/hint_manager.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <map>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

/// Where the process finds its end of the channel, and what it is to be.
constexpr int kCommandsFd = 3;
constexpr int kAnswersFd = 4;
constexpr const char* kSetUpVariable = "TORCHWAY_CLIENT_PROCESS";
/// Wall time, as the stand-in's own patience: the process runs beside the other tests.
constexpr std::chrono::seconds kPatience{60};

std::string escaped(const std::string& text) {
    return StringUtil::replaceAll(StringUtil::replaceAll(text, "\\", "\\\\"), "\n", "\\n");
}

std::string unescaped(const std::string& text) {
    std::string plain;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] == '\\' && at + 1 < text.size()) {
            plain += text[++at] == 'n' ? '\n' : text[at];
        } else {
            plain += text[at];
        }
    }
    return plain;
}

void writeLine(int fd, const std::string& line) {
    const std::string framed = escaped(line) + "\n";
    for (std::size_t sent = 0; sent < framed.size();) {
        const ssize_t wrote = ::write(fd, framed.data() + sent, framed.size() - sent);
        if (wrote <= 0) fail("the control channel is closed");
        sent += static_cast<std::size_t>(wrote);
    }
}

/// Takes one line off the front of `buffered`, if a whole one is there.
std::optional<std::string> takeLine(std::string& buffered) {
    const std::size_t end = buffered.find('\n');
    if (end == std::string::npos) return std::nullopt;
    std::string line = unescaped(buffered.substr(0, end));
    buffered.erase(0, end + 1);
    return line;
}

std::pair<std::string, std::string> splitCommand(const std::string& line) {
    const std::size_t space = line.find(' ');
    if (space == std::string::npos) return {line, ""};
    return {line.substr(0, space), line.substr(space + 1)};
}

using Answer = std::function<std::string(GameFixture& player, const std::string& argument)>;

/// What journeys add, by name. Both processes fill it alike, as they start.
std::map<std::string, Answer>& addedQuestions() {
    static std::map<std::string, Answer> questions;
    return questions;
}

}

ClientProcess::Question::Question(std::string name, Answer answer) {
    if (!addedQuestions().emplace(name, std::move(answer)).second) fail("the question {} is there twice", name);
}

ClientProcess::Question::Question(std::string name, const std::function<std::string(const std::string&)>& answer)
    : Question(std::move(name), [answer](GameFixture&, const std::string& argument) { return answer(argument); }) {}

ClientProcess::Options ClientProcess::secondPlayer(const std::string& userId, const std::string& lang) {
    const std::filesystem::path own = engine::files::writableFolder();
    return {.lang = lang, .userId = userId, .writableFolder = (own.parent_path() / ("player-" + userId)).string()};
}

// ---- The journey's end

ClientProcess::ClientProcess(ServerFixture& fixture, Options options) : fixture_(fixture), userId_(options.userId) {
    if (!options.config.has("server_host")) options.config.set("server_host", "127.0.0.1");
    if (!options.config.has("server_port")) options.config.set("server_port", fixture.server().port());
    if (options.writableFolder.empty()) options.writableFolder = engine::files::writableFolder();
    std::filesystem::create_directories(options.writableFolder);
    Value search = Value::array();
    for (const std::string& folder : engine::files::searchPaths()) search.push(folder);
    Value setUp = Value::object({{"config", options.config},
                                 {"lang", options.lang},
                                 {"userId", options.userId},
                                 {"writable", options.writableFolder},
                                 {"search", search}});
    if (options.clockGoesOn) setUp.set("wall", engine::clock::wall());

    int commands[2];
    int answers[2];
    if (::pipe2(commands, O_CLOEXEC) != 0 || ::pipe2(answers, O_CLOEXEC) != 0) fail("cannot make the channel");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, commands[0], kCommandsFd);
    posix_spawn_file_actions_adddup2(&actions, answers[1], kAnswersFd);

    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry) {
        if (!std::string_view(*entry).starts_with(kSetUpVariable)) environment.emplace_back(*entry);
    }
    environment.push_back(fmt::format("{}={}", kSetUpVariable, Json::encode(setUp)));
    std::vector<char*> envp;
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string self = "/proc/self/exe";
    std::string filter = fmt::format("--gtest_filter={}", kServeTest);
    std::vector<char*> argv{self.data(), filter.data(), nullptr};
    const int spawned = posix_spawn(&pid_, self.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(commands[0]);
    ::close(answers[1]);
    toChild_ = commands[1];
    fromChild_ = answers[0];
    if (spawned != 0) fail("cannot start the client process: {}", std::strerror(spawned));
}

ClientProcess::~ClientProcess() {
    if (toChild_ >= 0) {
        try {
            call("quit");
        } catch (const Error& error) {
            ADD_FAILURE() << error.what();
        }
        ::close(toChild_);
    }
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    int status = 0;
    while (::waitpid(pid_, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &status, 0);
            ADD_FAILURE() << "the client process did not end";
            break;
        }
        fixture_.server().poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (fromChild_ >= 0) ::close(fromChild_);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the client process ended with " << status;
}

std::pair<std::string, std::string> ClientProcess::answerTo(const std::string& command) {
    writeLine(toChild_, command);
    std::string line;
    readAnswer(line);
    return splitCommand(line);
}

std::string ClientProcess::call(const std::string& command) {
    const auto [verdict, rest] = answerTo(command);
    if (verdict == "fail") ADD_FAILURE() << "In the client process, at " << command << ": " << rest;
    return rest;
}

std::string ClientProcess::require(const std::string& command) {
    const auto [verdict, rest] = answerTo(command);
    if (verdict == "fail") fail("In the client process, at {}: {}", command, rest);
    return rest;
}

void ClientProcess::readAnswer(std::string& line) {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    for (;;) {
        if (auto whole = takeLine(buffered_)) {
            if (*whole != "frame" && !whole->starts_with("frame ")) {
                line = std::move(*whole);
                return;
            }
            syncFrame(*whole);
            continue;
        }
        // The stand-in answers the process while the journey waits.
        fixture_.server().poll();
        pollfd channel{.fd = fromChild_, .events = POLLIN, .revents = 0};
        if (::poll(&channel, 1, 1) > 0) {
            char bytes[4096];
            const ssize_t got = ::read(fromChild_, bytes, sizeof bytes);
            if (got <= 0) fail("the client process ended without an answer");
            buffered_.append(bytes, static_cast<std::size_t>(got));
        }
        if (std::chrono::steady_clock::now() > deadline) fail("the client process does not answer");
    }
}

void ClientProcess::syncFrame(const std::string& line) {
    std::istringstream counts(line.substr(std::string_view("frame").size()));
    std::vector<int> ports;
    int port = 0;
    std::size_t sent = 0;
    const int ours = fixture_.server().port();
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (counts >> port >> sent) {
        ports.push_back(port);
        while (engine::network::trafficBetween(ours, port).received < sent) {
            fixture_.server().poll();
            if (std::chrono::steady_clock::now() > deadline) fail("what the client process sent does not arrive");
        }
    }
    if (!counts.eof()) fail("the client process says {}", line);
    // The journey's frame also serves what has come, and runs what falls due meanwhile. A client that has quit only
    // lets the time pass, as the player's device would for the stand-in.
    if (engine::Director::isQuitting()) {
        engine::clock::advance(EngineFixture::kFrameSeconds);
        fixture_.server().poll();
    } else {
        fixture_.frames();
    }
    std::string answer = "synced";
    for (const int from : ports) answer += fmt::format(" {}", engine::network::trafficBetween(ours, from).sent);
    writeLine(toChild_, answer);
}

void ClientProcess::launch() {
    call("launch");
}

void ClientProcess::standInCamp() {
    GameFixture::prepareForCamp(standin::channelAccount(fixture_.server(), userId_));
    call("camp");
}

void ClientProcess::tapText(const std::string& whole) {
    call("tap-text " + whole);
}

void ClientProcess::tapAt(double x, double y) {
    call(fmt::format("tap-at {} {}", x, y));
}

void ClientProcess::type(const std::string& text) {
    call("type " + text);
}

std::string ClientProcess::takeToasts() {
    return call("toasts");
}

bool ClientProcess::reachesScene(const std::string& name) {
    return call("reaches " + name) == "yes";
}

void ClientProcess::tap(const std::string& path) {
    call("tap " + path);
}

void ClientProcess::tapOutside() {
    call("tap-outside");
}

void ClientProcess::settle() {
    call("settle");
}

void ClientProcess::wait(double seconds) {
    call(fmt::format("wait {}", seconds));
}

void ClientProcess::shot(const std::string& name) {
    call("shot " + name);
}

std::string ClientProcess::text(const std::string& path) {
    return call("text " + path);
}

std::string ClientProcess::topPopUp() {
    return call("top");
}

std::string ClientProcess::rowShowing(const std::string& list, const std::string& tag, const std::string& shown) {
    return require(fmt::format("row-showing {} {} {}", list, tag, shown));
}

std::string ClientProcess::ask(const std::string& question) {
    return call("ask " + question);
}

bool ClientProcess::waitUntil(const std::string& question, double seconds) {
    return call(fmt::format("until {} {}", seconds, question)) == "yes";
}

// ---- The process's end

namespace {

/// The client that the journey drives. Its frames wait for the replies to what it has asked, from the stand-in of the
/// journey's process, which this one cannot see.
class ServedClient : public RunFixture {
public:
    void serve() {
        isServing_ = true;
        for (;;) {
            const std::string line = nextCommand();
            const auto [command, argument] = splitCommand(line);
            if (command == "quit") {
                isServing_ = false;
                writeLine(kAnswersFd, "ok");
                return;
            }
            std::string answer;
            try {
                answer = "ok " + carryOut(command, argument);
            } catch (const Error& error) {
                answer = fmt::format("fail {}\n{}", error.what(), tracebackOf(error));
            }
            if (!failures_.empty()) answer = "fail " + StringUtil::join(std::exchange(failures_, {}), "\n");
            writeLine(kAnswersFd, answer);
        }
    }

    void noteFailure(const std::string& message) { failures_.push_back(message); }

protected:
    void SetUp() override {
        const char* given = std::getenv(kSetUpVariable);
        if (!given) GTEST_SKIP() << "a client process that a journey starts";
        const Value setUp = Json::decode(given, kSetUpVariable);
        RunFixture::SetUp();
        if (setUp.has("wall")) engine::clock::setWall(setUp["wall"].number());
        config = setUp["config"];
        userId = setUp["userId"].text();
        setLanguage(setUp["lang"].text());
        engine::files::setWritableFolder(setUp["writable"].text());
        // What the device stored is read as a start reads it, not what the set-up above found elsewhere.
        Cookie::init();
        std::vector<std::string> search;
        for (const Value& folder : setUp["search"].items()) search.push_back(folder.text());
        engine::files::setSearchPaths(search);
    }

    /// In place of the stand-in's turn: all that the stand-in has sent in answer to what came before arrives, and the
    /// journey's world has stepped a frame too.
    void beforeFrame() override {
        if (!isServing_) return;
        const int server = static_cast<int>(config["server_port"].number());
        const std::vector<int> ports = engine::network::portsConnectedTo(server);
        std::string counts = "frame";
        for (const int port : ports)
            counts += fmt::format(" {} {}", port, engine::network::trafficBetween(port, server).sent);
        writeLine(kAnswersFd, counts);
        const std::string answer = nextCommand();
        std::istringstream coming(answer);
        std::string word;
        if (!(coming >> word) || word != "synced") fail("the journey says {}", answer);
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        for (const int port : ports) {
            std::size_t bytes = 0;
            if (!(coming >> bytes)) fail("the journey says {}", answer);
            while (engine::network::trafficBetween(port, server).received < bytes) {
                engine::network::poll(0.001);
                if (std::chrono::steady_clock::now() > deadline) fail("what the stand-in sent does not arrive");
            }
        }
    }

private:
    std::string nextCommand() {
        for (;;) {
            if (auto line = takeLine(buffered_)) return *line;
            char bytes[4096];
            const ssize_t got = ::read(kCommandsFd, bytes, sizeof bytes);
            if (got <= 0) return "quit";
            buffered_.append(bytes, static_cast<std::size_t>(got));
        }
    }

    std::string carryOut(const std::string& command, const std::string& argument) {
        const std::map<std::string, std::function<std::string()>> commands{
            {"launch", [&] { return launch(), ""; }},
            {"camp", [&] { return enterCamp(), ""; }},
            {"tap-text", [&] { return tapText(argument), ""; }},
            {"tap-at",
             [&] {
                 double x = 0;
                 double y = 0;
                 if (std::sscanf(argument.c_str(), "%lf %lf", &x, &y) != 2) fail("no point in {}", argument);
                 return EngineFixture::tap(engine::Vec2{x, y}), "";
             }},
            {"type", [&] { return type(argument), ""; }},
            {"toasts", [&] { return StringUtil::join(takeToasts(), "\n"); }},
            {"reaches", [&] { return reachesScene(argument) ? "yes" : "no"; }},
            {"tap", [&] { return tap(argument), ""; }},
            {"tap-outside", [&] { return tapOutside(), ""; }},
            {"settle", [&] { return settle(), ""; }},
            {"wait", [&] { return wait(std::stod(argument)), ""; }},
            {"shot", [&] { return shot(argument), ""; }},
            {"text", [&] { return text(argument); }},
            {"top", [&] { return topPopUp(); }},
            {"row-showing",
             [&] {
                 std::istringstream words(argument);
                 std::string list;
                 std::string tag;
                 if (!(words >> list >> tag)) fail("no list and tag in {}", argument);
                 words.ignore(1);
                 return rowShowing(list, tag, std::string(std::istreambuf_iterator<char>(words), {}));
             }},
            {"ask", [&] { return answer(argument); }},
            {"until",
             [&] {
                 const auto [seconds, question] = splitCommand(argument);
                 return waitUntil([&] { return answer(question) == "yes"; }, std::stod(seconds)) ? "yes" : "no";
             }},
        };
        const auto found = commands.find(command);
        if (found == commands.end()) fail("no command {}", command);
        return found->second();
    }

    /// What a journey may ask of the game in the process.
    std::string answer(const std::string& question) {
        const auto [name, argument] = splitCommand(question);
        const auto yes = [](bool isSo) { return std::string(isSo ? "yes" : "no"); };
        const std::map<std::string, std::function<std::string()>> questions{
            {"scene", [] { return MyApp::sceneName(); }},
            {"shown", [&] { return yes(isShown(argument)); }},
            {"login-shown", [&] { return yes(global.loginLoadOver); }},
            {"camp", [&] { return yes(InfoDungeon::isCamp()); }},
            {"tutorial-done", [&] { return yes(InfoGuide::isFin()); }},
            {"hint", [] { return HintManager::getHintID().value_or(""); }},
            {"team", [] { return std::to_string(InfoHero::countTeam()); }},
            {"item", [&] { return std::to_string(InfoItem::getNum(std::stoi(argument))); }},
            {"enhanced",
             [] {
                 const auto isEnhanced = [](const proto::equipInfo& piece) { return piece.enhance_level > 0; };
                 return std::to_string(InfoEquip::select(isEnhanced).size());
             }},
            {"chinese",
             [&] {
                 const auto none = showsNoChinese();
                 return none ? std::string("none") : std::string(none.message());
             }},
            {"abyss-map", [&] { return openAbyssMap(), topPopUp(); }},
        };
        if (const auto found = questions.find(name); found != questions.end()) return found->second();
        if (const auto added = addedQuestions().find(name); added != addedQuestions().end())
            return added->second(*this, argument);
        fail("no question {}", name);
    }

    /// As `standInCamp`, but for the account, which the journey has prepared at its stand-in.
    void enterCamp() {
        logIn();
        InfoDungeon::enterCamp();
        awaitParty();
    }

    bool isServing_ = false;
    std::string buffered_;
    std::vector<std::string> failures_;
};

/// Hands what fails in the process to the journey, in the answer to the command that was running.
class FailureRelay : public testing::EmptyTestEventListener {
public:
    explicit FailureRelay(ServedClient& client) : client_(client) {}
    void OnTestPartResult(const testing::TestPartResult& result) override {
        if (result.failed())
            client_.noteFailure(fmt::format("{}:{}: {}", result.file_name() ? result.file_name() : "",
                                            result.line_number(), result.message()));
    }

private:
    ServedClient& client_;
};

}

TEST_F(ServedClient, Serve) {
    auto& listeners = testing::UnitTest::GetInstance()->listeners();
    auto* relay = new FailureRelay(*this);
    listeners.Append(relay);
    serve();
    delete listeners.Release(relay);
}
