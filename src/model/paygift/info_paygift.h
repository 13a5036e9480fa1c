#pragma once

#include <vector>

/// The gift packs that are sold for money, by label.
namespace InfoPaygift {

std::vector<int> getItems(int label);
int countNotSoldout(const std::vector<int>& gifts);
bool isNewList(int label);

}
