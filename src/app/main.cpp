/*
 * Reads the command line, opens the devices and runs the client until it quits. The options become
 * the host's configuration, which has to be in place before `startClient`, as do the search paths
 * and the window. In check mode the same client runs under a watch that quits at the ready login
 * screen or after a time limit. Exceptions that reach `main` end the process with status 1.
 */
#include "app/entry.h"
#include "base/error.h"
#include "engine/audio.h"
#include "engine/credentials.h"
#include "engine/desktop_host.h"
#include "engine/director.h"
#include "engine/files.h"
#include "engine/host.h"
#include "engine/scheduler.h"
#include "runtime/conf_parser.h"
#include "runtime/config.h"
#include "runtime/global.h"
#include "runtime/log.h"

#include <CLI/CLI.hpp>

#include <csignal>
#include <filesystem>

namespace {

constexpr int kSmallestSide = 240;
constexpr int kLargestSide = 8192;
/// In the player's folder: every line of the log of the last session.
constexpr char kLogFile[] = "torchway.log";
/// How long `--check` waits for the ready login screen.
constexpr double kCheckSeconds = 60;

struct Options {
    std::string pack;
    std::string data;
    std::string server = "127.0.0.1:8888";
    std::pair<int, int> size{engine::WindowOptions().width, engine::WindowOptions().height};
    std::string lang;
    std::string platform = "android";
    bool dev = false;
    bool check = false;
    bool verbose = false;
    /// A developer's scene to start in, in place of the login.
    std::string scene;
    /// Entries "key=value" of the host's configuration.
    std::vector<std::string> settings;
};

// The parser keeps references to the fields, so `options` must live until parsing is over. A field
// whose option is not given keeps its default.
void describe(CLI::App& app, Options& options) {
    app.add_option("--pack", options.pack, "The pack's folder")->required()->check(CLI::ExistingDirectory);
    app.add_option("--data", options.data, "The folder of the player's files")->required();
    app.add_option("--server", options.server, "HOST:PORT of the game server");
    // "1280x720" becomes the pair 1280 and 720, and the range is checked for each number.
    app.add_option("--size", options.size, "The window's WIDTHxHEIGHT")
        ->delimiter('x')
        ->check(CLI::Range(kSmallestSide, kLargestSide));
    app.add_option("--lang", options.lang, "The language, in place of the player's choice")
        ->check(CLI::IsMember({"cn", "en"}));
    app.add_option("--platform", options.platform, "Whose paths the game takes")
        ->check(CLI::IsMember({"android", "ios", "windows"}));
    app.add_flag("--dev", options.dev, "Developer mode");
    app.add_option("--set", options.settings, "KEY=VALUE in the host's configuration");
    app.add_flag("--check", options.check, "Quit at the ready login screen; fail if there is none, or an error");
    app.add_option("--scene", options.scene, "With --dev, start in the battle emulator in place of the login")
        ->check(CLI::IsMember({"EmuScene"}));
    app.add_flag("--verbose", options.verbose, "Every log line on the terminal; otherwise only warnings and errors");
}

Value hostConfiguration(const Options& options) {
    // The last colon splits the text, so "::1:8888" gives the host "::1" and the port "8888". The
    // port is stored as text.
    const std::size_t colon = options.server.rfind(':');
    if (colon == std::string::npos) fail("the server \"{}\" is not of the form HOST:PORT", options.server);
    Value config = Value::object({{"server_host", options.server.substr(0, colon)},
                                  {"server_port", options.server.substr(colon + 1)},
                                  {"dev_mode", options.dev},
                                  {"is_sdk_login", true},
                                  {"is_sdk_logout", true},
                                  {"lang_multi", options.lang.empty()},
                                  {"appVersion", "1.0"},
                                  {"appBuild", "1"}});
    // A language given here also turns `lang_multi` off above.
    if (!options.lang.empty()) config.set("lang", options.lang);
    // Applied last, so a setting replaces an entry of the same key from above, and of two settings
    // with one key the later wins.
    for (const std::string& setting : options.settings) {
        const Value entries = ConfParser::parse(setting);
        for (const auto& [key, value] : entries.members()) config.set(key, value);
    }
    return config;
}

void openDevices(const Options& options) {
    const std::string pack = std::filesystem::absolute(options.pack);
    engine::files::setSearchPaths({pack, pack + "/res"});
    engine::files::setWritableFolder(std::filesystem::absolute(options.data).string());
    // The log's path is built from the writable folder, which therefore has to be set first. A log
    // that cannot be opened gives a warning, and the start goes on.
    const std::string logFile = engine::files::writableFolder() + kLogFile;
    if (!Log::openFile(logFile)) Log::warn("cannot write the log file {}", logFile);
    Log::setQuiet(!options.verbose);
    engine::setPlatformName(options.platform);
    engine::desktop_host::setConfig(hostConfiguration(options));
    engine::desktop_host::allowBrowser(true);
    engine::credentials::useKeyring(engine::files::writableFolder());
    engine::Director::openWindow({.title = "Torchway", .width = options.size.first, .height = options.size.second});
    engine::audio::open();
}

/// Runs until the login screen is ready, and tells whether it got there without an error.
bool checkStart() {
    bool hasFailed = false;
    // Setting an empty hook hands back the current one, which the new hook then wraps. It is
    // called without a test, so `startClient` must have installed its own before.
    const ErrorHook print = setErrorHook({});
    setErrorHook([&](const std::exception& error) {
        hasFailed = true;
        print(error);
    });
    // On a timeout `loginLoadOver` is still false, so the check fails. Both the limit and the
    // watch are scheduled before `run`, which returns only after the quit.
    engine::Scheduler::after(kCheckSeconds, engine::Director::quit);
    engine::Scheduler::everyFrame([] {
        if (global.loginLoadOver) engine::Director::quit();
    });
    engine::Director::run();
    // The hook refers to the local `hasFailed` and must be gone before this function returns.
    setErrorHook({});
    // An error on the way fails the check even if the login screen became ready.
    return global.loginLoadOver && !hasFailed;
}

}

int main(int argc, char** argv) {
    Options options;
    CLI::App app("The client of Torchway. ./play starts it together with a server.");
    describe(app, options);
    // On `--help` or a bad argument this returns from `main` at once, before any device is opened.
    CLI11_PARSE(app, argc, argv);

    // Writing to a connection that the other side has closed then returns an error in place of
    // ending the process.
    std::signal(SIGPIPE, SIG_IGN);
    try {
        openDevices(options);
        // Read when the first scene is chosen, so it is set before the client starts. Without
        // `--dev` the option has no effect.
        if (options.dev && !options.scene.empty()) QUICK_TEST_SCENE = options.scene;
        startClient();
        if (!options.check) {
            engine::Director::run();
        } else if (!checkStart()) {
            // Ends in the handler below, so a failed check exits with status 1.
            fail("the login screen did not get ready without an error");
        }
        engine::audio::close();
        return 0;
    } catch (const std::exception& error) {
        fmt::print(stderr, "Torchway stopped: {}\n", error.what());
        return 1;
    }
}
