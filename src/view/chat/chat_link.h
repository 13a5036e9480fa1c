#pragma once

#include "engine/color.h"
#include "model/chat/online_chat.h"
#include "model/drop/reward_info.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace proto {
struct cardInfo;
struct equipInfo;
struct heroInfo;
struct petInfo;
}

/// What the link of a chat message names, rebuilt from its pack, which the sender's client wrote.
struct ChatLink {
    /// Absent when the pack does not parse, holds values of the wrong kind or names a row that this client lacks: the
    /// cell then shows an empty slot with the plain name.
    std::optional<rewardInfo> entry;
    /// As the cell shows it, which is never markup.
    std::string name;
    engine::Color color;
    /// A pet that bears its species' name shows it in the player's own font.
    bool isOwnFont = false;
};

namespace ChatLinks {

/// Whether the sheet has a row of this id, which another player's client may have made up.
bool hasRow(std::string_view sheet, std::int64_t id);

/// Of a message of the kinds `HERO`, `PET`, `EQUIP` and `CARD`.
ChatLink read(const OnlineChat::Message& message);

/// The packs that the player's client sends: a "name" and the "info" array that `read` takes.
std::string packOf(const proto::equipInfo& piece);
std::string packOf(const proto::cardInfo& card);
std::string packOf(const proto::heroInfo& hero);
std::string packOf(const proto::petInfo& pet);

}
