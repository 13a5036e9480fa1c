/*
 * Splits a server error into a code and a display suffix, looks up the code's text in the sheet
 * and shows it.
 */
#include "net/err_code.h"

#include "runtime/config.h"
#include "runtime/csv_parser.h"
#include "runtime/global.h"
#include "runtime/localization.h"
#include "ui/alert.h"
#include "ui/pop_msg.h"

namespace ErrCode {

namespace {

constexpr std::string_view kSheet = "err_code";
constexpr std::string_view kNeverShown = "prepare event already_completed";

void show(const std::string& text, bool isBig) {
    if (isBig) {
        POP_msg::open(text, {.align = Style::Align::center});
    } else {
        Alert::open(text);
    }
}

}

std::optional<std::string> getDesc(const Row& row) {
    return row.textIf(Localization::getLang());
}

std::string getMsg(std::string_view code) {
    const Row row = CsvParser::findCsvData(kSheet, code);
    // A row without a cell for the language also gives "".
    return row ? getDesc(row).value_or("") : "";
}

void onErr(std::string_view error) {
    // "no_gold:big" gives the code "no_gold" and the rest ":big"; without a colon, find returns
    // npos and the whole string is the code.
    const std::string_view code = error.substr(0, error.find(':'));
    const std::string_view rest = error.substr(code.size());
    // ":big" must end there or meet another colon, so ":bigger" stays a toast.
    const bool isBig = rest == ":big" || rest.starts_with(":big:");
    if (global.isBenchmark || code == kNeverShown || !global.inScene) return;

    const Row row = CsvParser::findCsvData(kSheet, code);
    if (row && row.isSet(Localization::getLang())) {
        show(*getDesc(row), isBig);
    } else if (DEV_MODE) {
        show(std::string(code), isBig);
    }
}

}
