#pragma once

#include "engine/color.h"
#include "runtime/cell.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

/// The paths of the pictures under "image/pic/". Each prefers a hot-updated copy, and gives a default picture for one
/// that does not exist, so that a missing picture never leaves a hole.
namespace IconManager {

inline constexpr const char* kDefaultIcon = "image/pic/0.png";

/// The resolved path of the first candidate that is present, or else of the default, which is not tested.
std::string checkPath(const std::string& path, const std::string& defaultIcon = kDefaultIcon);
std::string checkPath(const std::vector<std::string>& paths, const std::string& defaultIcon = kDefaultIcon);
std::string getIcon(const std::string& path);

/// The box of a picture's visible content, in pixels from its top left corner.
struct ImageRect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
};
/// By resolved path, as the getters return it.
std::optional<ImageRect> getImageRect(const std::string& path);

// By sheet row.

std::string getEquipIcon(const TextId& id);
std::string getSkillIcon(const TextId& id);
std::string getSkillMinicon(const TextId& id);
std::string getCardIcon(const TextId& id);
std::string getCardPic(const TextId& id);
std::string getQuestIcon(const TextId& id);
std::string getBuffIcon(const TextId& id);
std::string getUnionBuffIcon(const TextId& id);
std::string getMirrorIcon(const TextId& id);
std::string getAchieveIcon(const TextId& id);
std::string getActvAchieveIcon(const TextId& id);
std::string getWildPic(const TextId& id);
std::string getWildIcon(const TextId& id);
std::string getGachaPic(const TextId& id);
std::string getArenaDivisionIcon(const TextId& id);
std::string getArenaDivisionStar(const TextId& id);
std::string getArenaTargetIcon(const TextId& id);
std::string getAbyssTerrainPic(const TextId& id);
std::string getAbyssAreaIcon(const TextId& id);
std::string getNarakaIcon(const TextId& id);
std::string getNarakaMode(const TextId& id);
std::string getFishingPic(const TextId& id);
std::string getBookIcon(const TextId& id);
std::string getSpheroStand(const TextId& id);
std::string getFaqPic(const TextId& id);
std::string getSnsIcon(const TextId& id);
/// Looks among the equipment's pictures too.
std::string getItemIcon(const TextId& id);
/// Emoji 0 is the plain head, number 1.
std::string getHead(const TextId& id, int emoji = 0);
/// These two are absent when the row names no picture.
std::optional<std::string> getUnionFlagPic(const TextId& id);
std::optional<std::string> getBpIcon(const TextId& id);

// By picture name.

std::string getSkillIconPath(const std::string& pic);
std::string getBuffIconPic(const std::string& pic);
std::string getAchievePic(const std::string& pic);
std::string getCampaignPic(const std::string& pic);
std::string getDustPic(const std::string& pic);
std::string getItemPic(const std::string& pic);
std::string getUnionFlagRaw(const std::string& pic);
std::string getBpPic(const std::string& pic);
std::string getHeroIcon(const std::string& pic);
std::string getArtifactIcon(const std::string& pic);
std::string getArtifactPic(const std::string& pic);
std::string getCorePic(const std::string& pic);

// By picture name, without a default: "" when there is no such file.

std::string getHeadPic(const std::string& name);
std::string getMiscIcon(const std::string& name);
std::string getMiscFarm(const std::string& name);

// Guild flags.

/// The ids that a guild's record holds. Drawn, an absent id or 0 takes the default; the flag editor tells them apart.
struct FlagChoice {
    std::optional<std::int64_t> icon1; ///< background
    std::optional<std::int64_t> icon2; ///< its colours
    std::optional<std::int64_t> icon3; ///< emblem
    std::optional<std::int64_t> icon4; ///< its colour
};

struct UnionFlag {
    std::optional<std::string> background;
    std::string emblem;
    std::optional<engine::Color> backgroundColor1;
    std::optional<engine::Color> backgroundColor2;
    std::optional<engine::Color> emblemColor;
};

UnionFlag getUnionFlag(const FlagChoice& flag);

}
