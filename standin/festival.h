#pragma once

#include <cstdint>
#include <vector>

// What the festivals give beyond their own requests.
namespace standin {

class Account;
class Server;

/// From now on the activity carries that festival, in place of what its row of the schedule says.
void setFestival(Server& server, std::int64_t actvID, std::int64_t festivalID);
/// The drops that lucky monsters add while the festivals that bring them are open.
std::vector<int> openFestivalDrops(Account& account);
/// Sends the account which festival each activity carries.
void pushFestivals(Account& account);

}
