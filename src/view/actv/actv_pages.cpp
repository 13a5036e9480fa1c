/*
 * Keeps two tables: page factories by class name, and the rows that describe the sub-tabs. The
 * class name in a sub-tab's row is the key with which build() finds the factory, so a class named
 * there must also be in pages(), or build() returns null and no page appears. Some pages, such as
 * FRAME_actv_main and the two record pages, are in the first table only. Both tables are local
 * statics, built on the first call and kept until the program ends, so the pointers and references
 * handed out stay valid.
 */
#include "view/actv/actv_page.h"

#include "model/actv/info_actv_achieve.h"
#include "model/actv/info_actv_monster.h"
#include "model/actv/info_actv_record.h"
#include "model/actv/info_actv_stage.h"
#include "model/actv/info_actv_turntable.h"
#include "model/charge/info_charge.h"
#include "model/probup/info_probup.h"
#include "runtime/game_config.h"
#include "runtime/localization.h"
#include "view/actv/frame_actv.h"
#include "view/actv/frame_actv_achieve.h"
#include "view/actv/frame_actv_monster.h"
#include "view/actv/frame_actv_sign.h"
#include "view/actv/frame_actv_stage.h"
#include "view/actv/frame_actv_turntable.h"
#include "view/charge/frame_charge_gift.h"
#include "view/probup/frame_probup.h"
#include "view/record/frame_record.h"

#include <fmt/format.h>

#include <map>

void ActvPage::resetData(const ActvTabData&) {}

namespace ActvPages {
namespace {

namespace ACTV_TYPE = GameConfig::ACTV_TYPE;

// Shared by the daily and the whole-period targets, which differ only in the type passed. An open
// activity without targets of that type gets no tab.
bool targetsShown(int actvID, int type) {
    return InfoActvAchieve::checkOpening(actvID, type) && !InfoActvAchieve::getTargetList(actvID, type).empty();
}

/// Every page that the activities window and the campaign hub build, by class. A kind adds its page here.
const std::map<std::string, ActvPageFactory, std::less<>>& pages() {
    // std::less<> lets find() look up a string_view directly, without building a std::string for
    // each search.
    static const std::map<std::string, ActvPageFactory, std::less<>> table = {
        {"FRAME_actv_main", makePage<FRAME_actv_main>},
        {"FRAME_actv_stage", makePage<FRAME_actv_stage>},
        {"FRAME_actv_achieve", makePage<FRAME_actv_achieve>},
        {"FRAME_actv_sign", makePage<FRAME_actv_sign>},
        {"FRAME_charge_gift", makePage<FRAME_charge_gift>},
        {"FRAME_actv_monster", makePage<FRAME_actv_monster>},
        {"FRAME_probup_campaign", makePage<FRAME_probup_campaign>},
        {"FRAME_actv_turntable", makePage<FRAME_actv_turntable>},
        {"FRAME_record_week", makePage<FRAME_record_week>},
        {"FRAME_record_month", makePage<FRAME_record_month>},
    };
    return table;
}

}

const ActvPageFactory* find(std::string_view uiClass) {
    // The lookup is by exact name. The pointer returned refers to the table's own entry, so the
    // caller does not own it and may keep it.
    const auto found = pages().find(uiClass);
    return found != pages().end() ? &found->second : nullptr;
}

Ref<ActvPage> build(std::string_view uiClass, const std::optional<std::string>& uiName, const ActvTabData& data) {
    const ActvPageFactory* factory = find(uiClass);
    if (!factory) return nullptr;
    Ref<ActvPage> page = (*factory)(uiName, data);
    // Set only after the factory returns, so a page's constructor still sees an empty uiClass and
    // must not depend on it.
    page->uiClass = std::string(uiClass);
    return page;
}

/// A row for each kind, in the window's order: stage, daily targets, sign-in, whole-period targets, charge gifts,
/// monster hunt, probability-up, turntable. The festival has no sub-tab: it shows through the main page's go button.
const std::vector<ActvSubTab>& subTabs() {
    namespace ACTV_TYPE = GameConfig::ACTV_TYPE;
    // Each isShown asks the open test first and reads the content only when that holds. Fields
    // left out keep the defaults of ActvSubTab: the monster row, for example, gives neither
    // countRedot nor topic, so its tab has no red dots and no data change of its own renews the
    // tabs. The two targets rows name the same class and differ in actvType, which tells the page
    // whose targets to show.
    static const std::vector<ActvSubTab> table = {
        {.type = GameConfig::ACTV_TYPE::stage,
         .uiName = "iframe_actv_stage",
         .uiClass = "FRAME_actv_stage",
         .isShown =
             [](int actvID) {
                 // The cast turns the row into a yes or no: an empty row, meaning no current
                 // stage, hides the tab even while the activity is open.
                 return InfoActvStage::checkOpening(actvID) && static_cast<bool>(InfoActvStage::getCurrentCSV(actvID));
             },
         .countRedot = InfoActvStage::countRedot,
         .label = [](int actvID) -> std::string {
             const Row stage = InfoActvStage::getCurrentCSV(actvID);
             // The row is tested before its type is read, so without a current stage the ordinary
             // label below is used. Only a trial stage gets a text of its own.
             if (stage && stage.integer("type") == static_cast<int>(InfoActvStage::Kind::TRIAL))
                 return Localization::getSrcText("试玩副本");
             // Builds the same key that a tab without a label function uses, since giving one
             // replaces that default for the ordinary stages too.
             return Localization::getUiLabel(fmt::format("FRAME_actv.list_{}", GameConfig::ACTV_TYPE::stage));
         }},
        {.type = ACTV_TYPE::achieve,
         .uiClass = "FRAME_actv_achieve",
         .isShown = [](int id) { return targetsShown(id, ACTV_TYPE::achieve); },
         .countRedot = [](int id) { return InfoActvAchieve::countRedot(id, ACTV_TYPE::achieve); },
         .actvType = ACTV_TYPE::achieve,
         .topic = InfoActvAchieve::kTopic},
        {.type = ACTV_TYPE::record,
         .uiName = "iframe_actv_sign",
         .uiClass = "FRAME_actv_sign",
         .isShown = [](int id) { return InfoActvRecord::checkOpening(id) && InfoActvRecord::getData(id); },
         .countRedot = InfoActvRecord::countRedot,
         .topic = InfoActvRecord::kTopic},
        {.type = ACTV_TYPE::achieve_full,
         .uiClass = "FRAME_actv_achieve",
         .isShown = [](int id) { return targetsShown(id, ACTV_TYPE::achieve_full); },
         .countRedot = [](int id) { return InfoActvAchieve::countRedot(id, ACTV_TYPE::achieve_full); },
         .actvType = ACTV_TYPE::achieve_full,
         .topic = InfoActvAchieve::kTopic},
        {.type = ACTV_TYPE::charge,
         .uiClass = "FRAME_charge_gift",
         .isShown = [](int id) { return InfoCharge::checkOpening(id) && !InfoCharge::getList(id).empty(); },
         .countRedot = InfoCharge::countRedot,
         .topic = InfoCharge::kTopic},
        {.type = ACTV_TYPE::monster,
         .uiClass = "FRAME_actv_monster",
         .isShown =
             [](int id) { return InfoActvMonster::checkOpening(id) && !InfoActvMonster::getMonsterList(id).empty(); }},
        {.type = ACTV_TYPE::probup,
         .uiName = "iframe_probup_campaign",
         .uiClass = "FRAME_probup_campaign",
         .isShown =
             [](int id) { return InfoProbup::checkOpening(id) && !InfoProbup::getList(std::nullopt, id).empty(); }},
        {.type = ACTV_TYPE::turntable,
         .uiName = "iframe_actv_turntable",
         .uiClass = "FRAME_actv_turntable",
         .isShown = [](int id) { return InfoActvTurntable::checkOpening(id) && InfoActvTurntable::getData(id); },
         .countRedot = InfoActvTurntable::countRedot,
         .topic = InfoActvTurntable::kTopic,
         .topicShowsPage = false},
    };
    return table;
}

}
