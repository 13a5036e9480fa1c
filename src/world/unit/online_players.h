#pragma once

#include "base/ref.h"
#include "engine/geometry.h"
#include "net/reply.h"
#include "runtime/event_name.h"

#include <cstdint>
#include <map>
#include <vector>

class Hero;
class OnlinePlayer;
namespace proto {
struct campPlayer;
}

/// The map's half of the presence: the units of the other players who share the map, driven by the server's pushes.
/// `model/online/online_camp.h` holds the requests, the records and the server's figures.
namespace OnlineCamp {

/// A player has been shown on the map, or has left it.
inline constexpr EventName kPlayerChange{"online_player_change"};

/// Listens for the pushes that move the other players' units.
void initPlayers();
/// Forgets the units, which go with the map.
void clearUnitsOnScene();

/// Shows the player to the others on this map, once every shown player has been taken off: in the camp, in a home
/// and on the guild's base, with the switch on and the first tutorial done. The callers check that the map is shared.
void tryEnter(OnSuccess onSuccess = {}, OnError onFailure = {});
/// Takes every other player off the map.
void clearAll();
/// The records of the players shown, highest abyss level first.
std::vector<Ref<const proto::campPlayer>> getOnlinePlayers();
/// The leader of a shown player.
Ref<OnlinePlayer> getLeader(std::int64_t userId);
/// By user id.
const std::map<std::int64_t, Ref<OnlinePlayer>>& shownPlayers();
/// Another hero leads the team now; none takes the player off the list, its units left to the caller.
void setLeader(std::int64_t userId, const Ref<OnlinePlayer>& leader);
/// On the screen: the name plates of the players shown, and of the figures whose plates are kept.
std::vector<engine::Rect> plateBoxes();
/// A figure that stands for another player without being on the line, such as a market stall's seller: for as long
/// as it lives on this map, its name plate stacks with the players' and comes down below the HUD's strips as theirs do.
void keepPlate(const Ref<OnlinePlayer>& figure);
/// The name plate over a leader, from its player's record.
void showTitle(OnlinePlayer& unit);
/// Shows an emoji of the sheet "emoji" over a unit, in place of the one it showed.
void showEmoji(Hero& unit, int emojiID);

/// Asks for the shared stage's figures where the party came in, and applies the answer.
void summon(int x, int y);
/// Lets the other players' heroes who fight that event jump into the running battle's area; without `units`, all
/// those shown who stand outside it.
void jumpIntoBattle(int eventIndex, std::vector<Ref<OnlinePlayer>> units = {});

}
