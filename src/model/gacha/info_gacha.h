#pragma once

#include "runtime/row.h"

/// The lucky draws.
namespace InfoGacha {

int countRedot();

/// The open rows of "gacha" that belong to that festival, or to none.
std::vector<Row> getList(std::optional<int> festivalID = {});

}
