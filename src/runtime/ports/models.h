#pragma once

#include "runtime/cell.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// What the runtime and the connection read of the models. Answered by model/, in model/ports/models.cpp.
namespace ports {

// ---- The player

/// The player variable "language"; empty when it is not set.
std::string playerLanguage();
void setPlayerLanguage(const std::string& lang);
/// Whether the server's list of languages names this one as closed.
bool isLanguageClosed(const std::string& lang);

std::string nickName();
/// A field of the player's hero, from its record or else its row of "hero".
Cell playerHeroField(std::string_view field);
/// A field of the equipment that suits the player's hero, among those ids.
Cell playerEquipField(const std::vector<int>& equipIds, std::string_view field);
std::optional<int> currentDungeonId();

/// Drops what the dialogue lines, the attributes, the diamond shop and the abyss have built from sheet texts.
void clearTextCaches();

// ---- The login

bool isKick();
/// Starts the loading of the models.
void afterLogin();
/// Tells the server of a failed protection check.
void reportFailedCheck(int code);
/// Sends an error report to the server.
void sendError(const std::string& tag, const std::string& content);

// ---- What analytics reads of the models. Absent is "not loaded yet".

class AnalyticsModels {
public:
    struct Account {
        std::int64_t id = 0;
        /// The id and the server that the player had before a merge of servers; 0 if there was none.
        std::int64_t original_id = 0;
        std::int64_t server_id = 0;
    };

    struct Hero {
        std::int64_t id = 0;
        std::int64_t base_id = 0;
        std::int64_t quality = 0;
        std::int64_t level = 0;
        /// The ids of the pieces worn.
        std::vector<std::int64_t> equips;
    };

    virtual ~AnalyticsModels() = default;

    virtual Account account() const = 0;
    virtual std::optional<std::string> nickName() const = 0;
    virtual std::int64_t paidHundredths() const = 0;
    /// The id of the division for the player's points.
    virtual std::optional<int> arenaLevel() const = 0;
    virtual std::optional<double> teamScore() const = 0;
    /// In position order.
    virtual std::vector<Hero> team() const = 0;
    virtual std::optional<int> abyssMaxLevel() const = 0;
    virtual int abyssMaxLayer() const = 0;
    virtual std::optional<std::int64_t> itemCount(std::int64_t baseId) const = 0;
    virtual bool isMainGuideFinished() const = 0;
};

const AnalyticsModels& analyticsModels();

}
