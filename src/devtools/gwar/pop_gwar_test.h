#pragma once

#include "ui/ui_base.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class TextArea;
struct GwarWarRecord;
namespace proto {
struct gwarHeroInfo;
}

/// What the developer's guild battle panels share: fields kept in Cookie keys, the test units made of the team's
/// first three heroes, the series statistics and the log.
class GwarTestPanel : public UI_base {
public:
    /// How often each camp won, and over its wins the rounds and the winner's losses; a boss series also the score.
    struct Statistics {
        struct Camp {
            int wins = 0;
            double rounds = 0;
            double leastRounds = 0;
            double mostRounds = 0;
            double losses = 0;
            double leastLoss = 0;
            double mostLoss = 0;
        };
        std::map<int, Camp> camps;
        double score = 0;
        double leastScore = 0;
        double mostScore = 0;
        int battles = 0;

        void addWin(int camp, int round, double loss);
        void addScore(double value);
    };

    /// Entries of a team text that read as numbers: the copies of team positions 1, 2 and 3.
    static std::vector<int> parseTeam(const std::string& text);
    /// The buff ids, or the first entry that names no row.
    struct Buffs {
        std::vector<int> ids;
        std::optional<std::string> unknown;
    };
    static Buffs parseBuffs(const std::string& text);
    /// The summary lines of a series.
    static std::vector<std::string> summary(const Statistics& stats, int count, double seconds, bool withScore);

protected:
    GwarTestPanel(std::string layout, std::string cookiePrefix, std::vector<std::string> fields);

    void initUI() override;
    virtual void initButtons() = 0;

    std::string field(const std::string& name) const;
    bool isReal() const;
    /// The war units of team positions 1 to 3, made once per action.
    static std::vector<std::shared_ptr<const proto::gwarHeroInfo>> testUnits();
    void clearLog();
    void log(const std::string& line);
    /// Shows the toast of an unknown buff, and tells whether there was one.
    static bool refuseUnknown(const Buffs& buffs);

    std::string cookieKey(const std::string& name) const;

    std::string cookiePrefix_;
    std::vector<std::string> fields_;
    Ref<TextArea> log_;
};

/// The developer's guild versus guild battle tests: one battle in the playback scene, or a series run at once.
class POP_gwar_test final : public GwarTestPanel {
public:
    static void open();
    POP_gwar_test();

private:
    void initButtons() override;
    void runSeries();
    void playScene();
    void replay();
    void runBattles(const std::vector<std::shared_ptr<const proto::gwarHeroInfo>>& first,
                    const std::vector<std::shared_ptr<const proto::gwarHeroInfo>>& second,
                    const std::vector<int>& firstBuffs, const std::vector<int>& secondBuffs, int battles);
    /// "battle id,side" of a team field in real mode.
    static std::optional<std::pair<std::int64_t, int>> recordedSide(const std::string& text);
    /// Real mode: both team fields name a recorded battle and a side, whose armies make one battle.
    void assembleReal(Callback<void(const GwarWarRecord&)> ready);
};

/// The developer's guild boss battle tests against a row of "gwar_monster_create".
class POP_gwar_pve_test final : public GwarTestPanel {
public:
    static void open();
    POP_gwar_pve_test();

private:
    void initButtons() override;
    void runSeries();
    void playScene();
    void showBattle();
};
