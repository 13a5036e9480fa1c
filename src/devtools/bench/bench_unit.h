#pragma once

#include "base/value.h"
#include "devtools/bench/conn_bench.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace proto {
struct dungeonRun;
}

/// One of the load test's events: what a player does at its interval once it is ready.
struct BenchEvent {
    std::string id;
    std::string name;
    double defaultInterval = 0;
    /// The event whose switch governs this one; empty for one that has its own.
    std::string with;
    /// The interval in force.
    double interval = 0;
};

/// Looked up by the event's id as a literal, without making a text of it.
using BenchEventMap = std::map<std::string, BenchEvent, std::less<>>;

/// The settings of a load-test run.
struct BenchParams {
    std::string code;
    int max = 1000;
    double speed = 1;
    double logInterval = 10;
    int logMax = 100;
};

/// One simulated player of the load test, on a connection of its own. It signs in under its own name (making the
/// account when there is none), prepares the account through developer requests and plays the enabled events at their
/// intervals. It keeps only what its next requests need, and counts its successes and their lag.
class BenchUnit {
public:
    /// What a player has done since the last `update`, by event id.
    struct Counts {
        std::map<std::string, int> counts;
        std::map<std::string, std::vector<double>> lags;
    };

    /// How long a step that was refused for good waits before it runs again.
    static constexpr double kRetrySeconds = 5;

    BenchUnit(std::string code, int index, const BenchParams& params, BenchEventMap eventMap);
    ~BenchUnit();
    BenchUnit(const BenchUnit&) = delete;
    BenchUnit& operator=(const BenchUnit&) = delete;

    /// At most one pass of the player's steps; returns what was counted since the last call, and starts afresh.
    Counts update();

    /// The code, "_" and the index: the account's name.
    std::string getName() const;
    std::string getStat() const;
    bool isLoginReady() const { return playerID_.has_value(); }
    bool isHeroReady() const;

    /// Whether the developer has set the load test's password, in the configuration or the environment.
    static bool hasPassword();
    /// A layer to enter: one of the distinct layers of the abyss rows that are no entrance, picked at random.
    static int getAbyssLayer();

private:
    struct OpenEvent {
        std::string tag;
        int fin = 0;
    };
    struct OpenRun {
        std::vector<std::vector<OpenEvent>> maps;
        int mapIndex = 1;
    };

    void login();
    void loginDirect();
    void loginCentre(const std::string& cmd);
    void onCentreAnswer(const Value& answer, const std::string& cmd);
    void loginGate(const std::string& token);
    void guideStep();
    void heroStep();
    void hire();
    void queryHeroes();
    void abyssLayerStep();
    void playEvents();
    void abyssBattle();
    void enterRun();
    void tavernRefresh();
    void campMove();

    bool isDue(std::string_view id) const;
    void countEvent(const std::string& id, double lag);
    void buildRun(const proto::dungeonRun& run);
    static std::string password();

    // What every update reads comes first and lies together, up to the connection's socket and send lock: a thousand
    // quiet players are mostly the records that a frame reads of each.
    bool isBusy_ = false;
    bool isLoggingIn_ = false;
    bool isInCamp_ = false;
    /// A step that was refused for good runs again no sooner than this.
    std::optional<double> retryAt_;
    std::optional<std::int64_t> playerID_;
    std::optional<std::int64_t> guideID_;
    /// The heroes of the last "hero_query"; absent before the first.
    std::optional<int> heroCount_;
    std::optional<int> topLayer_;
    BenchEventMap eventMap_;
    Counts counts_;
    ConnBench connection_;

    std::string code_;
    int index_;
    BenchParams params_;
    /// Lets a web reply that comes after the player is gone do nothing.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::optional<OpenRun> run_;
    std::vector<int> anchors_;
    std::map<std::string, double, std::less<>> dueAt_;
};
