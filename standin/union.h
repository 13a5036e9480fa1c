#pragma once

#include "proto/records/union.h"
#include "proto/records/user.h"
#include "rules/gwar_core.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace standin {

class Account;
class Server;

/// The card of a member of a guild that the stand-in made up, who has no account: name, head, frame and guild, with
/// empty showcases. Nothing when no such member has that id.
std::optional<proto::publicCard> madeUpCard(Server& server, std::int64_t userID);

/// A cleared run of a normal stage of the guild boss month: the stage counts as passed, and its points go to the
/// member and the member's guild.
void passPveStage(Account& account, std::int64_t stageID);

/// The id of the sender's guild; refused with "union_none" without one.
std::int64_t requireGuildID(Account& account);
/// Refused with "union_no_right" unless the sender's role holds that right of "union_power".
void requireUnionRight(Account& account, const char* right);
/// The level of the guild's building of that tag; 0 for a guild or building that does not exist.
int guildBuildingLevel(Server& server, std::int64_t guildID, int tag);
/// Every guild, the made-up ones first.
std::vector<proto::unionGuild>& allGuilds(Server& server);
/// The sender's guild; none without one.
proto::unionGuild* guildOf(Account& account);

/// The guild battle's units of an army, as the guild-war scene builds them: numbered from `nextID` on in the army's
/// order, with the war's job factors of "union_config" on their figures.
TeamArr warUnits(const std::vector<proto::gwarHeroInfo>& heros, int camp, int& nextID);

}
