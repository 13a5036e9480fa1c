#pragma once

#include "model/item/item_count.h"

#include <string>
#include <vector>

namespace standin {

class Account;
class Server;

/// Writes a letter of the template row `temp` of "mail_person" for the player, open for `days`, and pushes it.
void sendPersonMail(Account& account, int temp, const std::string& values, const std::vector<ItemCount>& award,
                    int days = 30);
/// Posts a letter of the operators to every player, and pushes it to those who are on line.
void postLetter(Server& server, const std::string& title, const std::string& content,
                const std::vector<ItemCount>& award, int limitLevel = 0, int days = 30);

}
