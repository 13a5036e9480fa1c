#pragma once

#include "net/reply.h"
#include "runtime/event_listener.h"
#include <optional>
#include <string>

/// The stories of other players' deeds, which the server hands out.
namespace InfoBard {

struct Story {
    int id = 0;
};

/// Carries nothing when the server had no story.
inline constexpr Signal<std::optional<Story>> kListen{"bard_listen"};

/// Raises `kListen` before `onSuccess`.
void listen(OnSuccess onSuccess, OnError onFailure);
std::optional<std::string> parseLong(const Story& story);

}
