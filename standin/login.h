#pragma once

#include <string>

namespace standin {

class Account;
class Server;

/// The account of a channel's user, which is made if it is new.
Account& channelAccount(Server& server, const std::string& userId);

}
