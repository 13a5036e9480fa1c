#pragma once

#include <string>

/// Analytics.
namespace TaHelper {

/// Opens the record of the item changes that the request `id` brings, in place of any that is open.
void startAsset(const std::string& id);
/// Reports and closes it.
void endAsset();

}
