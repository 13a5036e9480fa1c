#pragma once

#include "base/ref.h"
#include "net/reply.h"
#include "runtime/event_listener.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

/// The stories of other players' deeds, which the server hands out one at a time. The caller keeps the record; a like
/// changes it in place.
namespace InfoBard {

namespace TYPE {
enum : int { BOSS = 1, ELITE = 2, TREASURE = 3 };
}

/// A like adds the player's own name only while fewer names are listed.
inline constexpr int MAX_LIKE_NAMES = 3;

struct Story {
    std::int64_t id = 0;
    std::string hash;
    int type = 0;
    std::int64_t seed = 0;
    /// JSON text of {dunID, monID, name}.
    std::string pack;
    /// Absent when the server sent none, or text that is not a JSON list.
    std::optional<std::vector<std::string>> like_names;
    std::int64_t likes = 0;
    int liked = 0;
};
using StoryRef = Ref<Story>;

/// Carries an absent story when the server had none.
inline constexpr Signal<StoryRef> kListen{"bard_listen"};

using OnStory = Callback<void(const StoryRef& story)>;

/// Raises `kListen` before `onSuccess`.
void listen(OnStory onSuccess, OnError onFailure);
/// Changes nothing here: the story screen adds the like to its record.
void like(std::int64_t id, const std::string& hash, OnSuccess onSuccess, OnError onFailure);

/// The long text of the record's story with its names put in, as markup in which the player's name is plain text.
/// Nothing for a treasure, for a record whose abyss, monster or terrain row is missing, and when no story fits.
std::optional<std::string> parseLong(const Story& story);
std::optional<std::string> parseShort(const Story& story);

/// The template's own tags filled in one pass; what a value brings is not scanned again. A tag without a value becomes
/// its bare word.
std::string fillTags(std::string_view text, const std::map<std::string, std::string, std::less<>>& values);

}
