/*
 * Finds the table rows behind a piece's dust attributes and sends the dust requests.
 * `buildDustLookup` has to run before `getDustBase`, and so before `getDustLimitAttr`, can find a
 * row. The requests change no piece here; their outcome goes to the callbacks.
 */
#include "model/equip/info_equip.h"
#include "net/connection.h"
#include "runtime/csv_parser.h"
#include "runtime/game_config.h"

namespace InfoEquip {
namespace {

/// "dust_attr_base_num" by dust and level; of two equal rows, the later.
std::map<std::pair<std::int64_t, std::int64_t>, Row> dustBases;

}

void buildDustLookup() {
    // Cleared so that a rebuild keeps no row of the table read before.
    dustBases.clear();
    for (const Row& row : CsvParser::getCsvList("dust_attr_base_num")) {
        dustBases[{row.integer64("dust_id"), row.integer64("level")}] = row;
    }
}

Row getDustBase(const equipInfo& piece, int index) {
    // A piece with `dust_id` 3 and level 2 in this slot looks for {3, 2}. `find` adds no empty row
    // on a miss, as a subscript would.
    const auto found = dustBases.find({piece.dust_id, piece.dust_level[index]});
    return found != dustBases.end() ? found->second : Row();
}

Row getDustLimitAttr(const equipInfo& piece, int index) {
    const Row base = getDustBase(piece, index);
    if (!base) return {};
    // `dust_id_` holds the attribute in each slot, while `dust_id` is one value for the whole
    // piece. The limit comes from the base row, hence the early return without one.
    return CsvParser::getFilteredData("dust_attr_limit",
                                      {{"dust_attr_id", piece.dust_id_[index]}, {"limit", base["limit"]}});
}

int countDustAttr(const equipInfo& piece) {
    int filled = 0;
    // Slots count from 1, and each comparison adds 1 or 0: ids 7, 0 and 4 give 2.
    for (int index = 1; index <= GameConfig::equip_dust_max; ++index) filled += piece.dust_id_[index] > 0;
    return filled;
}

void dustRemake(EquipId equip_id, std::vector<std::int64_t> lock_arr, OnSuccess onSuccess, OnError onFailure) {
    Connection::request(proto::equip_dust_remake{.equip_id = equip_id, .lock_arr = std::move(lock_arr)}, onSuccess,
                        onFailure);
}

void dustReplace(const proto::dustMove& move, OnSuccess onSuccess, OnError onFailure) {
    Connection::request(proto::equip_dust_replace{move}, onSuccess, onFailure);
}

void dustDisplace(const proto::dustMove& move, OnSuccess onSuccess, OnError onFailure) {
    Connection::request(proto::equip_dust_displace{move}, onSuccess, onFailure);
}

void dustDisplaceEnhance(EquipId from_equip_id, EquipId to_equip_id, OnSuccess onSuccess, OnError onFailure) {
    // Both ids have the same type, so the compiler would not notice a swap; the field names keep
    // them apart.
    const proto::equip_dust_displace_enhance request{.from_equip_id = from_equip_id, .to_equip_id = to_equip_id};
    Connection::request(request, onSuccess, onFailure);
}

void refinePreview(EquipId equip_id, OnReply<proto::equip_dust_refine_preview> onSuccess, OnError onFailure) {
    Connection::request(proto::equip_dust_refine_preview{.equip_id = equip_id}, onSuccess, onFailure);
}

void refineConfirm(EquipId equip_id, OnSuccess onSuccess, OnError onFailure) {
    // Carries only the piece's id; nothing of the preview's reply is sent back.
    Connection::request(proto::equip_dust_refine_confirm{.equip_id = equip_id}, onSuccess, onFailure);
}

}
