#pragma once

/// The heroes' expeditions. Changes are told as "travel".
namespace InfoTravel {

int countRedot();

}
