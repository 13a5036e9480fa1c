#pragma once

#include "runtime/event_name.h"

#include <vector>

/// The gift packs that are sold for money, by label.
namespace InfoPaygift {

/// What its changes are told under.
inline constexpr DataTopic kTopic{"paygift"};

std::vector<int> getItems(int label);
int countNotSoldout(const std::vector<int>& gifts);
bool isNewList(int label);

}
