/*
 * Turns a sheet row's id or a picture's name into the path of a picture to draw. The getters by
 * row read a cell, join it to a folder with `pathOf` and mostly end in `checkPath`, which takes
 * the first candidate that `resolvePresent` finds, or else a default. A few by name skip that
 * test, and two return nothing for a row without a picture. Nothing here loads an image. The table
 * of content boxes is keyed by the same resolved paths, so a getter's result can be handed
 * straight to `getImageRect`.
 */
#include "runtime/icon_manager.h"

#include "engine/files.h"
#include "runtime/color_util.h"
#include "runtime/csv_parser.h"
#include "runtime/misc_config.h"
#include "runtime/resources.h"
#include "runtime/sheets_kept.h"
#include "runtime/string_util.h"

#include <map>

namespace IconManager {
namespace {

// Joins `folder` and `pic` with nothing between them, so a folder must bring its own final slash.
// This also lets it end in the start of a file name: "arena/division/star" and "3" give
// "image/pic/arena/division/star3.png".
std::string pathOf(std::string_view folder, const std::string& pic) {
    return fmt::format("image/pic/{}{}.png", folder, pic);
}

// A path that `getFinalRes` changes counts as present unless the result is empty. One that comes
// back unchanged has to exist under "res/", so `path` is given without that prefix.
std::optional<std::string> resolvePresent(const std::string& path) {
    const std::string resolved = Resources::getFinalRes(path);
    const bool present = resolved != path ? !resolved.empty() : engine::files::exists("res/" + path);
    return present ? std::optional(resolved) : std::nullopt;
}

/// Empty when the sheet has no such row.
std::string cellOf(std::string_view sheet, const TextId& id, const Column& column = "pic") {
    const Row row = CsvParser::findCsvData(sheet, id);
    return row ? row.text(column) : "";
}

std::string byName(std::string_view folder, const std::string& pic) {
    return getIcon(pathOf(folder, pic));
}

// A missing row or an empty cell leaves only ".png" after the folder. Normally no such file
// exists, and the default picture results.
std::string byRow(std::string_view sheet, const TextId& id, std::string_view folder, const Column& column = "pic") {
    return byName(folder, cellOf(sheet, id, column));
}

// Absent only when the cell is not set. A name whose file is missing still gives the default
// picture, as in `byName`.
std::optional<std::string> unlessEmpty(std::string_view folder, const std::string& pic) {
    return Cell::parse(pic).isSet() ? std::optional(byName(folder, pic)) : std::nullopt;
}

// Passes the path on with "res/" already in front and without `resolvePresent`, so no default
// steps in for a missing file.
std::string untested(std::string_view folder, const std::string& pic) {
    return Resources::getFinalRes("res/" + pathOf(folder, pic));
}

// Reads lines of a path below "image/" and four numbers: "pic/a.png,4,6,50,40" gives the box x 4,
// y 6, w 50, h 40. A line without exactly five fields is skipped, and a missing file gives an
// empty table.
std::map<std::string, ImageRect> readRects() {
    std::map<std::string, ImageRect> rects;
    const std::string text = Resources::getFileString("res/image/rects.txt").value_or("");
    for (const std::string_view line : StringUtil::splitViews(text, "\n")) {
        const auto fields = StringUtil::split(line, ",");
        if (fields.size() != 5) continue;
        const auto number = [&](std::size_t index) { return Cell(fields[index]).integer(); };
        const auto path = resolvePresent("image/" + fields[0]);
        // The key is the resolved path, since that is what callers hold. Pictures that are not
        // present get no entry, and a repeated path keeps its last box.
        if (path) rects[*path] = {number(1), number(2), number(3), number(4)};
    }
    return rects;
}

// Absent when the sheet has no row for `id`; there is no default colour at this level.
std::optional<engine::Color> flagColor(std::int64_t id, const Column& column) {
    const Row row = CsvParser::findCsvData("union_flag_color", id);
    return row ? std::optional(ColorUtil::getC3B(row.text(column))) : std::nullopt;
}

}

std::string checkPath(const std::string& path, const std::string& defaultIcon) {
    return checkPath(std::vector{path}, defaultIcon);
}

// The order of `paths` is the order of preference. An empty list goes straight to the default.
std::string checkPath(const std::vector<std::string>& paths, const std::string& defaultIcon) {
    for (const std::string& path : paths) {
        if (auto resolved = resolvePresent(path)) return std::move(*resolved);
    }
    return Resources::getFinalRes(defaultIcon);
}

std::string getIcon(const std::string& path) {
    return checkPath(path);
}

// Absent for a picture that the table does not list. An unresolved path misses too, wherever
// resolving changes it.
std::optional<ImageRect> getImageRect(const std::string& path) {
    const auto& rects = CsvParser::kept([] { return readRects(); });
    const auto found = rects.find(path);
    return found == rects.end() ? std::nullopt : std::optional(found->second);
}

// clang-format off
std::string getEquipIcon(const TextId& id) { return byRow("equip", id, "equip/icon/"); }
std::string getSkillIcon(const TextId& id) { return byRow("skill", id, "skill/icon/"); }
// The icon and the large picture share one cell, so both files must bear the same name in their
// two folders. The wild spots work the same way.
std::string getCardIcon(const TextId& id) { return byRow("card", id, "card/icon/"); }
std::string getCardPic(const TextId& id) { return byRow("card", id, "card/pic/"); }
std::string getQuestIcon(const TextId& id) { return byRow("quest", id, "quest/icon/"); }
std::string getBuffIcon(const TextId& id) { return byRow("buff", id, "buff/icon/"); }
// Guild buffs draw from the same folder as ordinary buffs, under the names in their own sheet.
std::string getUnionBuffIcon(const TextId& id) { return byRow("union_buff", id, "buff/icon/"); }
std::string getMirrorIcon(const TextId& id) { return byRow("mirror_skill", id, "mirror/icon/"); }
std::string getAchieveIcon(const TextId& id) { return byRow("achievement", id, "achieve/icon/"); }
std::string getActvAchieveIcon(const TextId& id) { return byRow("actv_achieve", id, "achieve/icon/"); }
std::string getWildPic(const TextId& id) { return byRow("wild_spot", id, "wild/pic/"); }
std::string getWildIcon(const TextId& id) { return byRow("wild_spot", id, "wild/icon/"); }
std::string getGachaPic(const TextId& id) { return byRow("gacha", id, "gacha/pic/"); }
std::string getArenaDivisionIcon(const TextId& id) { return byRow("arena_division", id, "arena/division/"); }
// The folder here ends in the start of the file name, and the "star" cell supplies the rest.
std::string getArenaDivisionStar(const TextId& id) { return byRow("arena_division", id, "arena/division/star", "star"); }
std::string getArenaTargetIcon(const TextId& id) { return byRow("arena_target", id, "arena/target/"); }
std::string getAbyssTerrainPic(const TextId& id) { return byRow("abyss_terrain", id, "abyss/terrain/"); }
std::string getAbyssAreaIcon(const TextId& id) { return byRow("abyss_area", id, "abyss/area/icon/"); }
std::string getNarakaMode(const TextId& id) { return byRow("naraka_mode", id, "abyss/naraka_mode/"); }
std::string getFishingPic(const TextId& id) { return byRow("fishing_spot", id, "fishing/pic/"); }
std::string getBookIcon(const TextId& id) { return byRow("books_catalog", id, "book/icon/"); }
std::string getSpheroStand(const TextId& id) { return byRow("hero_sp", id, "stand/sp/"); }
std::string getFaqPic(const TextId& id) { return byRow("service_faq", id, "faq/pic/"); }
std::string getSnsIcon(const TextId& id) { return byRow("service_sns", id, "sns/icon/"); }

std::string getSkillIconPath(const std::string& pic) { return byName("skill/icon/", pic); }
std::string getBuffIconPic(const std::string& pic) { return byName("buff/icon/", pic); }
std::string getAchievePic(const std::string& pic) { return byName("achieve/icon/", pic); }
std::string getCampaignPic(const std::string& pic) { return byName("campaign/pic/", pic); }
std::string getDustPic(const std::string& pic) { return byName("dust/pic/", pic); }
std::string getItemPic(const std::string& pic) { return byName("item/icon/", pic); }
std::string getUnionFlagRaw(const std::string& pic) { return byName("union/flag/", pic); }
std::string getBpPic(const std::string& pic) { return byName("bp/pic/", pic); }
std::string getHeroIcon(const std::string& pic) { return byName("hero/icon/", pic); }
std::string getArtifactIcon(const std::string& pic) { return byName("artifact/icon/", pic); }
std::string getArtifactPic(const std::string& pic) { return byName("artifact/pic/", pic); }
std::string getCorePic(const std::string& pic) { return byName("core/pic/", pic); }

std::string getHeadPic(const std::string& name) { return untested("head/", name); }
std::string getMiscIcon(const std::string& name) { return untested("misc/icon/", name); }
std::string getMiscFarm(const std::string& name) { return untested("misc/farm/", name); }
// clang-format on

std::string getSkillMinicon(const TextId& id) {
    // Has a default of its own, as the usual one is not a minicon.
    return checkPath(pathOf("skill/minicon/", cellOf("skill", id)), "image/pic/minicon_default.png");
}

// Takes two lookups: the stage's "abyss_area" cell is itself an id, and that area's row names the
// picture.
std::string getNarakaIcon(const TextId& id) {
    return getAbyssAreaIcon(cellOf("naraka_stage", id, "abyss_area"));
}

std::string getItemIcon(const TextId& id) {
    const std::string pic = cellOf("item", id);
    // Both candidates use the item's own "pic" cell. The item folder wins when both hold the file.
    return checkPath(std::vector{pathOf("item/icon/", pic), pathOf("equip/icon/", pic)});
}

// Each emoji has a column of its own: 0 and 1 both read number 1, and 3 reads number 3.
std::string getHead(const TextId& id, int emoji) {
    return byRow("head", id, "head/", {"emoji_", emoji != 0 ? emoji : 1});
}

std::optional<std::string> getUnionFlagPic(const TextId& id) {
    return unlessEmpty("union/flag/", cellOf("union_flag", id));
}

std::optional<std::string> getBpIcon(const TextId& id) {
    return unlessEmpty("bp/icon/", cellOf("bp", id, "icon"));
}

// An id that is set but has no row is not replaced by the default id: its background or colour is
// then absent, while the emblem, which goes through `byRow`, gets the default picture.
UnionFlag getUnionFlag(const FlagChoice& flag) {
    const auto chosen = [](std::optional<std::int64_t> id, std::int64_t fallback) {
        // Testing `value_or(0)` covers absent and 0 at once, so `*id` is read only when there is
        // an id: 5 stays 5.
        return id.value_or(0) != 0 ? *id : fallback;
    };
    // One id gives both background colours, from two columns of the same row; the emblem's id
    // gives just the first.
    const std::int64_t backgroundColors = chosen(flag.icon2, MiscConfig::default_union_color_bg);
    return {.background = getUnionFlagPic(chosen(flag.icon1, MiscConfig::default_union_flag_bg)),
            .emblem = byRow("union_flag", chosen(flag.icon3, MiscConfig::default_union_flag_icon), "union/flag/"),
            .backgroundColor1 = flagColor(backgroundColors, "color_1"),
            .backgroundColor2 = flagColor(backgroundColors, "color_2"),
            .emblemColor = flagColor(chosen(flag.icon4, MiscConfig::default_union_color_icon), "color_1")};
}

}
