#pragma once

#include <cstdint>
#include <string>

/// The banners over the map.
namespace BannerLinks {

void openMapName(const std::string& title, const std::string& subtitle);
void openQuestFinish();
void openTeamScore(std::int64_t from, std::int64_t to);

}
