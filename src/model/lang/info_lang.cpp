#include "model/lang/info_lang.h"

#include "model/load_then.h"
#include "net/connection.h"
#include "proto/lang.h"
#include "runtime/localization.h"
#include "runtime/manager_info.h"

#include <set>

namespace InfoLang {
namespace {

std::set<std::string> closed;

void take(const proto::langList& all, Localization::Caller caller) {
    const std::string shown = Localization::shownLang();
    closed.clear();
    for (const proto::langSwitch& lang : all.list) {
        if (lang.open.valueOr(1) != 1) closed.insert(lang.id);
    }
    Localization::init(caller);
    // The answer may turn the game to another language: the account's own choice, known since its variables came,
    // or another one where it closes the current. What was made in the one before is then made again, as a change
    // in the settings does.
    if (!shown.empty() && Localization::getLang() != shown) Localization::refreshLocalization();
}

}

void init() {
    Connection::listen<proto::lang_sync>(sync);
}

void query(OnSuccess onSuccess, OnError onFailure) {
    Connection::request(proto::lang_query{}, loadThen(onQuery, onSuccess), onFailure);
}

void onQuery(const proto::langList& all) {
    take(all, Localization::Caller::LangQuery);
}

void sync(const proto::langList& all) {
    take(all, Localization::Caller::LangSync);
    ManagerInfo::dataChange(InfoLang::kTopic);
}

bool getOpen(const std::string& id) {
    return !closed.contains(id);
}

}
