/*
 * Sends the player's hero actions to the server, one request per call. Most functions hand both
 * callbacks straight to the connection; where something must follow on this side, onSuccess is
 * wrapped in a lambda that does that work first and calls it last. Failures go to onFailure with
 * nothing done here. Arguments are not checked before sending.
 */
#include "model/hero/info_hero.h"
#include "model/online/online_camp.h"
#include "runtime/ports/map_state.h"

#include "base/callback.h"
#include "model/hero/hero_ref.h"
#include "net/connection.h"
#include "runtime/csv_parser.h"
#include "runtime/ta_helper.h"

namespace InfoHero {

void transfer(HeroId id, int enc, OnSuccess onSuccess, OnError onFailure) {
    // Captured by value, because the reply comes after this function has returned and its
    // parameters are gone.
    const auto advanced = [=] {
        ports::refreshTeam();
        // The new job comes with "hero_sync" before the reply; a hero that is gone has no job to report.
        if (const HeroRef hero = getHero(id)) {
            // What is reported as after_level is the job level, not the hero's level.
            const int jobLevel = getJob(*hero).integer("job_level");
            TaHelper::taTrack("hero_starup", Value::object({{"hero_id", id}, {"after_level", jobLevel}}));
        }
        // Called even if the hero is gone, and last, so that the caller finds the team already
        // refreshed.
        onSuccess();
    };
    Connection::request(proto::hero_transfer{.id = id, .enc = enc}, advanced, onFailure);
}

void reborn(HeroId id, Branches enc_list, OnSuccess onSuccess, OnError onFailure) {
    // The lambda uses only id and onSuccess, so only these are copied and enc_list is free to be
    // moved into the request below.
    const auto changed = [=] {
        ports::refreshTeam();
        TaHelper::taTrack("hero_reborn", Value::object({{"hero_id", id}}));
        onSuccess();
    };
    Connection::request(proto::hero_reborn{.id = id, .enc_list = std::move(enc_list)}, changed, onFailure);
}

void dustSelect(HeroId id, Branches enc_list, OnSuccess onSuccess, OnError onFailure) {
    Connection::request(proto::hero_dust_skill{.id = id, .enc_list = std::move(enc_list)}, onSuccess, onFailure);
}

void setAutoSkill(HeroId id, bool isAuto, OnSuccess onSuccess, OnError onFailure) {
    const auto accepted = [=] {
        // Marked only once the server has accepted, so a refused request leaves the mark as it
        // was.
        markAutoSkill(id, isAuto);
        onSuccess();
    };
    Connection::request(proto::hero_auto_skill{.id = id, .is_auto = isAuto}, accepted, onFailure);
}

// The caller receives the reply itself here, not just word of success.
void dismiss(HeroId id, OnReply<proto::hero_dismiss> onSuccess, OnError onFailure) {
    Connection::request(proto::hero_dismiss{.id = id}, onSuccess, onFailure);
}

void setName(HeroId id, const std::string& name, OnSuccess onSuccess, OnError onFailure) {
    Connection::request(proto::hero_set_name{.id = id, .name = name}, onSuccess, onFailure);
}

// The preview comes back in the reply, so onSuccess has to take it from there.
void washPreview(HeroId id, OnReply<proto::hero_wash_preview> onSuccess, OnError onFailure) {
    Connection::request(proto::hero_wash_preview{.id = id}, onSuccess, onFailure);
}

// Names only the hero and carries no previewed values.
void washConfirm(HeroId id, OnSuccess onSuccess, OnError onFailure) {
    Connection::request(proto::hero_wash_confirm{.id = id}, onSuccess, onFailure);
}

// Both heroes are plain ids of the same type, so the compiler does not notice if they are swapped.
void exchange(HeroId id_low, HeroId id_high, Branches enc_list, OnSuccess onSuccess, OnError onFailure) {
    Connection::request(proto::hero_exchange{.id_low = id_low, .id_high = id_high, .enc_list = std::move(enc_list)},
                        onSuccess, onFailure);
}

// An affix and an item are both plain ints; keep their order when calling.
void setAffix(HeroId id, int affix_id, int item_id, OnSuccess onSuccess, OnError onFailure) {
    Connection::request(proto::hero_set_affix{.id = id, .affix_id = affix_id, .item_id = item_id}, onSuccess,
                        onFailure);
}

void setAvatarHide(HeroId id, int pos, OnSuccess onSuccess, OnError onFailure) {
    const auto changed = [=] {
        // The appearance in the online camp is updated after the server has agreed and before the
        // caller goes on.
        OnlineCamp::updateAppear(id);
        onSuccess();
    };
    Connection::request(proto::hero_avatar_hide{.id = id, .pos = pos}, changed, onFailure);
}

void lock(HeroId id, OnSuccess onSuccess, OnError onFailure) {
    // Sends no wanted state, only which hero is meant.
    Connection::request(proto::hero_lock{.hero_id = id}, onSuccess, onFailure);
}

void peakUp(HeroId id, OnSuccess onSuccess, OnError onFailure) {
    Connection::request(proto::hero_peak_up{.hero_id = id}, onSuccess, onFailure);
}

void perkSelect(HeroId id, int perkID, OnSuccess onSuccess, OnError onFailure) {
    Connection::request(proto::hero_perk_select{.hero_id = id, .perk_id = perkID}, onSuccess, onFailure);
}

void setSigilColor(HeroId id, int pos, OnSuccess onSuccess, OnError onFailure) {
    Connection::request(proto::hero_sigil_color{.hero_id = id, .pos = pos}, onSuccess, onFailure);
}

std::vector<ItemCount> getRebornCost(const heroInfo& hero) {
    // The price depends on the present job level, which is the row id in "hero_reborn". Items and
    // amounts are read from numbered column pairs.
    return itemCounts(CsvParser::getCsvData("hero_reborn", getJob(hero)["job_level"]), "cost_id_", "cost_num_");
}

}
