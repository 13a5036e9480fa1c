#pragma once

#include "base/callback.h"

#include <string>
#include <string_view>
#include <vector>

/// Downloads pictures into a folder where they stay for good. A download that fails calls nobody back.
namespace PicLoader {

/// Calls back at once for a picture that is there already. Requests for one address share a download.
void load(std::string_view url, Callback<void(const std::string& path)> onLoaded);
/// One after another; the paths come in the order of the addresses.
void loadArr(std::vector<std::string> urls, Callback<void(const std::vector<std::string>& paths)> onLoaded);

}
