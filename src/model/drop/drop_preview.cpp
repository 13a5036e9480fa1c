/*
 * Works out what a drop can give and how likely each thing is. The three public functions all end
 * in getDropQueue, which turns a cell into entries with shares, an entry into its library's
 * candidates, and a candidate into a sample piece with its probability. Two flags gathered on the
 * way, whether chance decides and whether nothing may come out, settle which group the cell's
 * pieces join.
 */
#include "model/artifact/info_artifact.h"
#include "model/drop/drop_manager.h"
#include "model/equip/info_equip.h"
#include "model/sigil/info_sigil.h"
#include "proto/records/card.h"
#include "runtime/csv_parser.h"
#include "runtime/sheet_util.h"
#include "runtime/string_util.h"

#include <algorithm>

namespace DropManager {
namespace {

constexpr double kEvenWeight = 100;

struct WeightedEntry {
    std::string entry;
    double weight = kEvenWeight;
};

/// What one cell of a drop can give.
struct CellPreview {
    std::vector<DropPreview> entries;
    bool mayBeZero = false;
    bool byChance = false;
};

std::vector<WeightedEntry> entriesOf(const Cell& cell) {
    const auto parts = StringUtil::split(cell.text(), ";");
    std::vector<WeightedEntry> entries;
    for (const std::string& part : parts) {
        if (part.empty()) continue;
        const auto halves = StringUtil::split(part, ":");
        // A lone entry needs no weight, its share being 1 whatever is written. In "5,1:300;6,1"
        // the first weighs 300 and the second the even 100, so their shares are 0.75 and 0.25.
        const bool isWeighted = parts.size() > 1 && halves.size() > 1;
        entries.push_back({halves[0], isWeighted ? Cell(halves[1]).number() : kEvenWeight});
    }
    return entries;
}

RewardThing sampleEquip(int baseID, const Row& library) {
    auto piece = make<proto::equipInfo>(InfoEquip::getSampleEquip(baseID, true));
    // Of a level that is rolled, the lowest stands for all.
    if (library.isSet("equip_level")) piece->level = SheetUtil::getMinMax(library["equip_level"]).value().min;
    return EquipRef(piece);
}

RewardThing sampleSigil(int baseID, const Row& library) {
    auto sigil = make<proto::sigilInfo>(InfoSigil::getSampleSigil(baseID, true));
    // What the library leaves unset stays as the sample has it.
    if (library.isSet("sigil_level")) sigil->level = library.integer("sigil_level");
    if (library.isSet("sigil_quality")) sigil->quality = library.integer("sigil_quality");
    return Ref<const proto::sigilInfo>(sigil);
}

RewardThing sampleOf(int baseID, const Row& library) {
    switch (library.integer("type")) {
    case TYPE::EQUIP: return sampleEquip(baseID, library);
    case TYPE::SIGIL: return sampleSigil(baseID, library);
    case TYPE::ARTIFACT:
        return Ref<const proto::artifactInfo>(make<proto::artifactInfo>(InfoArtifact::getSample(baseID)));
    case TYPE::CARD: {
        auto card = make<proto::cardInfo>();
        card->base_id = baseID;
        card->level = card->star = card->exp = card->level_limit = 1;
        return Ref<const proto::cardInfo>(card);
    }
    default: return ItemCount{baseID, library.integer64("num")};
    }
}

void addLibrary(CellPreview& preview, const Row& library, double share, int level, double rarity) {
    const std::string_view sheet = Loot::sheetOfGoods(library.integer("type"));
    if (sheet.empty() || !library.isSet("base_1")) return;
    const auto candidates = getBaseIDList(sheet, rarity, Loot::conditionsOf(library, "base_", {{"level", level}}));
    for (const auto& candidate : candidates.list) {
        const rewardInfo entry{.type = library.integer("type"),
                               .info = sampleOf(candidate.base_id, library),
                               .numText = library.text("num")};
        // With a share of 0.5 and a power of 30 out of a total of 120, the candidate gets 0.5 * 30
        // / 120 = 0.125. Multiplying by the share first keeps the division in floating point.
        preview.entries.push_back({entry, share * candidate.power / candidates.total});
    }
    // Even an entry that is sure to come leaves a choice when its library has several candidates.
    if (candidates.list.size() > 1) preview.byChance = true;
}

CellPreview previewOf(const Cell& cell, int level, double rarity) {
    const auto entries = entriesOf(cell);
    double total = 0;
    for (const auto& entry : entries) total += entry.weight;

    CellPreview preview;
    for (const auto& [entry, weight] : entries) {
        const auto runs = Loot::rollEntry(entry, {});
        const double share = weight / total;
        if (runs.count > 0) {
            addLibrary(preview, CsvParser::getCsvData("drop_lib", runs.libID), share, level, rarity);
        } else {
            // An entry that runs no times gives nothing, yet its weight has counted in the total,
            // so the others keep their true shares.
            preview.mayBeZero = true;
        }
        if (share < 1) preview.byChance = true;
    }
    return preview;
}

int sortQuality(const DropPreview& entry) {
    // Other kinds count as 0 and so keep their order among equally likely ones.
    if (entry.type != TYPE::ITEM && entry.type != TYPE::CARD) return 0;
    return CsvParser::getCsvData(Loot::sheetOfGoods(entry.type), entry.baseId()).integer("quality");
}

}

std::vector<DropPreviewGroup> getDropList(int dropID, int level, double rarity) {
    return getDropQueue(SheetUtil::getColumnValueList(CsvParser::getCsvData("drop", dropID), "lib_id"), level, rarity);
}

std::vector<DropPreviewGroup> getDropLibList(int libID, int level, double rarity) {
    // Written as a cell with a single entry, so that one library takes the same path as a drop
    // row.
    return getDropQueue({fmt::format("{},1", libID)}, level, rarity);
}

std::vector<DropPreviewGroup> getDropQueue(const std::vector<Cell>& queue, int level, double rarity) {
    DropPreviewGroup certain;
    std::vector<DropPreviewGroup> groups;
    for (const Cell& cell : queue) {
        CellPreview preview = previewOf(cell, level, rarity);
        if (preview.byChance) {
            const auto type = preview.mayBeZero ? DropPreviewGroup::kOneOrNone : DropPreviewGroup::kOne;
            groups.push_back({type, std::move(preview.entries)});
        } else if (!preview.mayBeZero) {
            // Things that are sure to come are gathered from all such cells into one group. A cell
            // that can only give nothing joins no group.
            std::ranges::move(preview.entries, std::back_inserter(certain.arr));
        }
    }
    if (!certain.arr.empty()) groups.insert(groups.begin(), std::move(certain));

    // Quality is negated so that, at equal probability, the better comes first: quality 4 sorts as
    // -4, ahead of 2 as -2. The sort is stable, so full ties stay in the order in which they were
    // added.
    const auto leastLikelyFirst = [](const DropPreview& entry) { return std::pair(entry.prob, -sortQuality(entry)); };
    for (auto& group : groups) std::ranges::stable_sort(group.arr, {}, leastLikelyFirst);
    return groups;
}

}
