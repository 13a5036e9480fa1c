#pragma once

#include "proto/chat.h"

#include <cstdint>
#include <string>

namespace standin {

class Account;

/// Whom a channel is pushed to: the name that its listeners join.
std::string channelName(std::int64_t channel);

/// Says something in a channel as `sender`, whether a player or a robot: the message gets its sender, channel and
/// index here, is kept in the channel's recent history and goes to everyone who has joined that channel. Give it its
/// `type` and what that kind carries (`msg`, or `id` and `pack` ...). Returns it as it was sent.
proto::chatMsg postChat(Account& sender, int channel, proto::chatMsg message);

/// Whether the account has taken up a duel that it has not reported yet.
bool inDuel(Account& account);

}
