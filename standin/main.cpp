/*
 * Reads the command line into the server's options, then runs the server on this one thread until
 * a signal asks it to stop. main() checks the options and turns paths into absolute ones; run()
 * prepares folder, log and file search before it builds the server and adds the features. The loop
 * then takes turns between the network and the server's own work. The signal handler shares a
 * single flag with that loop, and the accounts are saved after the loop has ended.
 */
#include "engine/files.h"
#include "engine/socket.h"
#include "runtime/log.h"
#include "standin/features.h"
#include "standin/frame/server.h"

#include <CLI/CLI.hpp>

#include <csignal>
#include <filesystem>
#include <limits>
#include <random>

namespace {

// The longest wait for traffic when no work is left over, so the server's own poll gets its turn
// about a hundred times a second on quiet lines.
constexpr double kPollSeconds = 0.01;
/// Files that the stand-in may hold open: the lines of a full load test and some to spare.
constexpr long kOpenFiles = 4096;

// A signal handler may do little more than write to an object of this type. So it just sets the
// flag, and the loop in run() does the rest.
volatile std::sig_atomic_t isStopping = 0;

void run(const standin::Options& options, const std::string& pack, bool verbose) {
    // Its terminal is the player's too: only warnings reach it unless asked, and every line goes to its log file.
    Log::setQuiet(!verbose);
    // The folder has to exist before the log file can be opened in it. A log that can't be written
    // is only warned of, and the server runs on.
    if (!options.folder.empty()) {
        std::filesystem::create_directories(options.folder);
        if (!Log::openFile(options.folder + "/standin.log")) Log::warn("cannot write the stand-in's log file");
    }
    engine::files::setSearchPaths({pack, pack + "/res"});
    engine::files::setWritableFolder(options.folder);
    standin::Server server(options);
    standin::addFeatures(server);

    // Set before the "ready" line goes out, so that whoever waits for that line can stop the
    // process at once and still have it save.
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) std::signal(signal, [](int) { isStopping = 1; });
    // Writing to a line that the other side has closed would otherwise end the whole process; now
    // the write fails with an error instead.
    std::signal(SIGPIPE, SIG_IGN);
    // Without line buffering, "ready" would stay in the buffer when the output is a pipe. The
    // ports are asked of the server, since the options may have left the choice open.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    fmt::print("ready {} {}\n", server.port(), server.web().port());

    // When the server is behind, the network is polled without waiting, so that the leftover work
    // goes on at once.
    while (!isStopping) {
        // Each poll does a bounded amount of work, so a stop is answered within one, however busy the lines are.
        engine::network::poll(server.isBehind() ? 0 : kPollSeconds);
        server.poll();
    }
    server.save();
}

}

int main(int argc, char** argv) {
    // A new seed for each run, unless --seed replaces it below.
    standin::Options options{.seed = std::random_device()()};
    std::string pack;
    bool verbose = false;
    std::string clock;
    const CLI::Range ports(0, 65535);
    CLI::App app("Stands in for the game's servers, on loopback. Prints \"ready GAME_PORT WEB_PORT\" once it listens.");
    app.add_option("--pack", pack, "The pack's folder")->required()->check(CLI::ExistingDirectory);
    app.add_option("--data", options.folder, "Where the accounts are kept")->required();
    app.add_option("--port", options.gamePort, "The game server's port; any free one by default")->check(ports);
    app.add_option("--web-port", options.webPort, "The HTTP servers' port; any free one by default")->check(ports);
    app.add_option("--seed", options.seed, "Makes the rolls repeatable");
    app.add_option("--password-rounds", options.passwordRounds, "Of the key derivation that keeps passwords")
        ->check(CLI::Range(1, std::numeric_limits<int>::max()));
    // The text is parsed twice: here to refuse a bad one with a message, where an empty string
    // means that it passed, and again after the parsing to set the start time.
    app.add_option("--clock", clock,
                   "Starts the clock at that moment, \"YYYY-MM-DD HH:MM\" on the server's clock or seconds since 1970, "
                   "so that a season can be played; it runs on from there")
        ->check([&options](const std::string& text) {
            return standin::parseMoment(text, options.zoneOffset) ? "" : "not a moment: " + text;
        });
    app.add_flag("--past-first-hour", options.pastFirstHour,
                 "Each new account starts past the first hour: its lessons done, the camp built as far as the side "
                 "modes need, a party down to the fifth layer, and some of what the side modes spend");
    app.add_flag("--past-third-area", options.pastThirdArea,
                 "As --past-first-hour, and the party goes on down past the third area's boss to the rest on the "
                 "39th layer, where the dust season opens");
    CLI::Option* const beforeBoss =
        app.add_flag("--before-first-boss", options.beforeFirstBoss,
                     "Each new account starts as a newcomer stands before the first area's boss: its lessons done but "
                     "that of the boss's layer, the forge and the tavern built, the tutorial's party at level 7 with "
                     "the lesson's piece on, and the abyss passed down to the fourth layer");
    // CLI11 applies an exclusion in both directions. The two "past" flags don't exclude each other
    // and may be given together.
    app.get_option("--past-first-hour")->excludes(beforeBoss);
    app.get_option("--past-third-area")->excludes(beforeBoss);
    app.add_flag("--dev", options.devMode, "Lets a client that was started in developer mode keep it");
    // The leading "!" makes the flag store false, so giving it turns the robots off.
    app.add_flag("!--no-robots", options.robots, "Leaves the camp to the players on lines");
    app.add_flag("--verbose", verbose, "Every log line on the terminal; otherwise only warnings and errors");
    // On a bad option, and also for --help, this macro prints its text and returns from main()
    // with CLI11's exit code.
    CLI11_PARSE(app, argc, argv);
    if (!clock.empty()) options.startTime = standin::parseMoment(clock, options.zoneOffset);

    // The limit on open files is raised before run() opens any line. Errors thrown from here on
    // end as one line on stderr and exit code 1.
    try {
        // A load test brings a thousand players, each on a line of its own.
        engine::network::allowOpenFiles(kOpenFiles);
        options.folder = std::filesystem::absolute(options.folder);
        run(options, std::filesystem::absolute(pack), verbose);
        return 0;
    } catch (const std::exception& error) {
        fmt::print(stderr, "The stand-in stopped: {}\n", error.what());
        return 1;
    }
}
