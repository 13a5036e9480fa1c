/*
 * Chooses the language and supplies the game's words in it. `init` settles the choice among the
 * device, the cookie and the player's record, and fills the list of languages and the translation
 * tables. The lookups then find a row and read the column that `getLang` names; most fall back to
 * the source language or tell the caller that there is no translation. `languages` has to be
 * filled first, because `getLang` answers with the standard language for one that is not listed. A
 * change of language goes through `refreshLocalization`, which drops cached words and resets the
 * scene.
 */
#include "runtime/localization.h"

#include "base/utf8.h"
#include "engine/host.h"
#include "runtime/app.h"
#include "runtime/cell.h"
#include "runtime/config.h"
#include "runtime/cookie.h"
#include "runtime/csv_parser.h"
#include "runtime/game_config.h"
#include "runtime/global.h"
#include "runtime/log.h"
#include "runtime/ports/models.h"
#include "runtime/refresh_manager.h"
#include "runtime/sheet.h"

#include <algorithm>

namespace Localization {
namespace {

constexpr const char* kChoiceKey = "current_language";
constexpr const char* kFirstChoiceStoredKey = "STD_LANG_READY";

/// Rows with a column for each language.
using Translations = TextMap<Row>;

// Keeps the observer quiet until the tables are there, when every text would seem untranslated.
bool loaded = false;
// The languages open to this player as of the last `init`; `getLang` accepts no other.
std::vector<Row> languages;
/// By sheet, then by `cellKey`.
TextMap<Translations> sheetTexts;
// In this table and the next, the source text itself is the id.
Translations uiTexts;
Translations srcTexts;
Translations spHeroNames;
Translations robotNames;
// From a shown translation back to its original, filled by `getSheetText` in DEV_MODE only. Two
// cells with equal translations keep the original of the later one.
TextMap<std::string> sheetOriginals;
// By language, split from the sheet when `checkSubSymbol` first asks.
TextMap<std::vector<std::string>> subSymbols;
Callback<void(const std::string&)> untranslatedObserver;
/// The font that the chosen language names, kept through a later choice of one that names none.
std::optional<std::string> chosenFont;
/// The language of the last `init` or change, in which what is on screen was made.
std::string settledLang;

bool isIos() {
    return engine::platform() == engine::Platform::Ios;
}

Row find(const Translations& table, std::string_view key) {
    const auto found = table.find(key);
    return found == table.end() ? Row() : found->second;
}

Row languageRow(std::string_view lang) {
    const auto found = std::ranges::find(languages, lang, &Row::key);
    return found == languages.end() ? Row() : *found;
}

// The line break keeps pairs apart that would otherwise run together: "1" with "2x" and "12" with
// "x".
std::string cellKey(std::string_view id, std::string_view column) {
    return fmt::format("{}\n{}", id, column);
}

Translations loadById(std::string_view sheet) {
    Translations table;
    for (const Row& row : CsvParser::loadArr(sheet)) table[row.text("id")] = row;
    return table;
}

void loadTranslations() {
    // This table is filled in place, so it is emptied first; the others are replaced whole.
    sheetTexts.clear();
    for (const Row& row : CsvParser::loadArr("lang_sheet_text")) {
        sheetTexts[row.text("sheet")][cellKey(row.text("sheet_id"), row.text("column"))] = row;
    }
    uiTexts = loadById("lang_ui_text");
    srcTexts = loadById("lang_src_text");
    spHeroNames = loadById("lang_sphero_text");
    robotNames = loadById("lang_robot_name");
    loaded = true;
}

// Absent for the source language too, since the caller already holds the original text.
std::optional<std::string> translationIn(const Row& row) {
    if (!row) return std::nullopt;
    const std::string lang = getLang();
    return lang == GameConfig::default_lang ? std::nullopt : row.textIf(lang);
}

// One character from the block of CJK unified ideographs is enough. Kana and Latin letters do not
// count.
bool holdsChinese(std::string_view text) {
    return std::ranges::any_of(Utf8::decode(text), [](char32_t c) { return c >= U'\u4E00' && c <= U'\u9FFF'; });
}

std::optional<std::string> translate(const Translations& table, std::string_view text) {
    const Row row = find(table, text);
    // Reports a text that has no row, or a row without the standard language, whatever language is
    // chosen. The scan for Chinese comes last, as it decodes the whole text. Repeats are reported
    // again.
    if (untranslatedObserver && loaded && !(row && row.has(GameConfig::std_lang)) && holdsChinese(text)) {
        untranslatedObserver(std::string(text));
    }
    return translationIn(row);
}

/// What the source language shows of a text: "开启#unlock" is "开启", as the pack's row of it says.
std::string inSourceLang(const Translations& table, std::string_view key) {
    if (key.find('#') == std::string_view::npos) return std::string(key);
    const Row row = find(table, key);
    const auto source = row ? row.textIf(GameConfig::default_lang) : std::nullopt;
    return source.value_or(std::string(key));
}

std::string textOfRow(const Row& row) {
    if (!row) return "";
    const std::string lang = getLang();
    return row.text(row.isSet(lang) ? lang : GameConfig::default_lang);
}

// Absent only when there is no row; an empty cell does not fall back to another language.
std::optional<std::string> nameIn(const Translations& table, const TextId& id) {
    const Row row = find(table, id.view());
    return row ? std::optional(row.text(getLang())) : std::nullopt;
}

struct Locale {
    std::string language;
    std::string country;
};

// On iOS the language carries more than its code: "zh-Hant-HK" becomes "zh" with the country "TW",
// so every traditional Chinese device matches as Taiwan does. "en-GB" becomes "en" with the
// system's country.
Locale deviceLocale() {
    const std::string& language = CONFIG.lang_sys;
    if (!isIos()) return {language, CONFIG.country_sys};
    return {language.substr(0, 2), language.starts_with("zh-Hant") ? "TW" : CONFIG.country_sys};
}

// "sys" lists entries such as "en;pt-BR". "en" matches that language in any country, "pt-BR" only
// a device with both parts equal.
bool selects(const Locale& device, const Row& language) {
    return std::ranges::any_of(StringUtil::split(language.text("sys"), ";"), [&](const std::string& entry) {
        return !entry.empty() && (entry == device.language || entry == device.language + "-" + device.country);
    });
}

/// Repeated at every `init` until the player's variables exist, which is from the login screen on. An account that
/// already holds a choice, made on another device, keeps it: `settleStoredChoice` then takes it for this one.
void storeFirstChoice(Caller caller) {
    const std::string lang = getSysLang();
    Cookie::set(kChoiceKey, lang, true);
    // Leaving before the mark is stored is what makes the next `init` try again.
    if (caller < Caller::LoginScreen) return;
    if (ports::playerLanguage().empty()) ports::setPlayerLanguage(lang);
    Cookie::set(kFirstChoiceStoredKey, true, true);
}

// The player's record wins over the cookie. The device's language is used only when both are
// empty.
void settleStoredChoice() {
    const std::string onServer = ports::playerLanguage();
    const std::string stored = Cookie::get(kChoiceKey).text();
    if (!onServer.empty() && onServer != stored) Cookie::set(kChoiceKey, onServer, true);
    if (onServer.empty() && stored.empty()) Cookie::set(kChoiceKey, getSysLang());
}

std::optional<std::string> fontOf(const Row& language) {
    return language ? language.textIf(isIos() ? "font_ios" : "font") : std::nullopt;
}

}

std::string getSrcText(std::string_view text) {
    // The table's keys write a line break as a backslash and an "n". The result keeps that form,
    // unlike that of `getUiText`.
    const std::string key = StringUtil::replaceAll(text, "\n", "\\n");
    const auto translated = translate(srcTexts, key);
    return translated ? *translated : inSourceLang(srcTexts, key);
}

std::string getUiText(std::string_view text) {
    // In the source language the table is not searched for a translation, so the observer hears
    // nothing either.
    const auto translated = isSourceLang() ? std::nullopt : translate(uiTexts, text);
    return translated ? StringUtil::expandLineBreaks(*translated) : inSourceLang(uiTexts, text);
}

// Absent means that the caller should show the sheet's own cell.
std::optional<std::string> getSheetText(std::string_view sheet, std::string_view id, std::string_view column) {
    const auto table = sheetTexts.find(sheet);
    const Row row = table == sheetTexts.end() ? Row() : find(table->second, cellKey(id, column));
    const auto translated = translationIn(row);
    if (!translated) return std::nullopt;
    std::string text = StringUtil::expandLineBreaks(*translated);
    if (DEV_MODE) sheetOriginals[text] = row.text("text");
    return text;
}

bool hasSheetTexts(std::string_view sheet) {
    return sheetTexts.contains(sheet) && !isSourceLang();
}

std::string getSheetOrginal(std::string_view text) {
    if (!DEV_MODE) return "";
    const auto found = sheetOriginals.find(text);
    return found == sheetOriginals.end() ? std::string(text) : found->second;
}

// Picks from a text that holds several languages: "en:Time: 5|fr:Temps" gives "Time: 5" in "en",
// as only the first colon of a part divides it. Parts with nothing before or after that colon are
// skipped. Without a part for the chosen or the source language, the whole text comes back.
std::string getTextByLang(std::string_view text) {
    TextMap<std::string_view> parts;
    for (const std::string_view part : StringUtil::splitViews(text, "|")) {
        const std::size_t colon = part.find(':');
        if (colon == 0 || colon == std::string_view::npos || colon + 1 == part.size()) continue;
        parts[std::string(part.substr(0, colon))] = part.substr(colon + 1);
    }
    for (const std::string& lang : {getLang(), std::string(GameConfig::default_lang)}) {
        if (parts.contains(lang)) return std::string(parts[lang]);
    }
    return std::string(text);
}

std::string getLoneText(const TextId& id) {
    return textOfRow(CsvParser::findCsvData("lang_long_text", id));
}

std::string getUiLabel(const TextId& id) {
    return textOfRow(CsvParser::getCsvData("lang_ui_label", id));
}

std::optional<std::string> getSpHeroName(const TextId& id) {
    return nameIn(spHeroNames, id);
}

std::optional<std::string> getRobotName(const TextId& id) {
    return nameIn(robotNames, id);
}

// The order matters: `getLang` needs `languages`, and the font and `settledLang` need the settled
// choice. The first choice can come earlier, since `getSysLang` reads the sheet itself.
void init(Caller caller) {
    if (!Cookie::get(kFirstChoiceStoredKey).isSet()) storeFirstChoice(caller);
    languages = getLangArr();
    loadTranslations();
    settleStoredChoice();
    refreshFont();
    settledLang = getLang();
}

void reset() {
    loaded = false;
    languages.clear();
    sheetTexts.clear();
    uiTexts.clear();
    srcTexts.clear();
    spHeroNames.clear();
    robotNames.clear();
    sheetOriginals.clear();
    subSymbols.clear();
    untranslatedObserver = {};
    chosenFont.reset();
    settledLang.clear();
}

// Lags behind `getLang` after `setLangVar`, until the next refresh or `init`.
std::string shownLang() {
    return settledLang;
}

// Asks the player's record, then the cookie, then the configuration; `isUpdate` consults the first
// two even where `lang_multi` is off. Only the first language found is checked: if the record
// names a closed one, the standard language results, not the cookie's.
std::string getLang(bool isUpdate) {
    std::string lang;
    if (CONFIG.lang_multi || isUpdate) {
        lang = ports::playerLanguage();
        if (lang.empty()) lang = Cookie::get(kChoiceKey).text();
    }
    if (lang.empty()) lang = CONFIG.lang;
    return languageRow(lang) ? lang : GameConfig::std_lang;
}

bool isSourceLang() {
    return getLang() == GameConfig::default_lang;
}

std::string getSysLang() {
    const Locale device = deviceLocale();
    std::string lang = GameConfig::std_lang;
    for (const Row& language : getLangArr()) {
        // No break, so the last match wins: with "zh" in one row and "zh-TW" in a later one, a
        // Taiwanese device gets the later.
        if (selects(device, language)) lang = language.key();
    }
    return lang;
}

std::vector<Row> getLangArr() {
    // `rows` is a copy, so erasing from it leaves the sheet's own list whole.
    auto rows = CsvParser::loadArr("lang", true);
    std::erase_if(rows, [](const Row& language) {
        return (language.integer("is_dev") == 1 && !DEV_MODE) || ports::isLanguageClosed(language.key());
    });
    return rows;
}

std::vector<Row> getLangList() {
    return languages;
}

std::string getLangName(std::string_view lang) {
    const Row named = languageRow(lang);
    if (!named) return std::string(lang);
    const Row current = languageRow(getLang());
    // "font_name" lists the languages whose own names can be shown under the current one. With
    // "en,fr", French appears by its "name" and any unlisted language by its "name_en".
    const bool canShow = current && std::ranges::count(StringUtil::split(current.text("font_name"), ","), lang) > 0;
    return named.text(canShow ? "name" : "name_en");
}

// Reads the sheet rather than `languages`, so a language filtered out of the list is looked up
// too.
std::optional<std::string> getFont(std::string_view lang) {
    return fontOf(CsvParser::getCsvData("lang", lang));
}

bool isAlphabet() {
    const Row current = languageRow(getLang());
    return current && current.integer("is_alphabet") == 1;
}

bool checkSubSymbol(std::string_view character, std::string_view lang) {
    const std::string id = lang.empty() ? getLang() : std::string(lang);
    auto symbols = subSymbols.find(id);
    if (symbols == subSymbols.end()) {
        const Row language = languageRow(id);
        // Returns before anything is stored, so an unknown language leaves no empty entry behind.
        if (!language) return false;
        symbols = subSymbols.emplace(id, StringUtil::split(language.text("sub_symbol"), ",")).first;
    }
    return !character.empty() && std::ranges::count(symbols->second, character) > 0;
}

// Writes both places, since the player's record outranks the cookie. What is on screen stays as it
// was.
void setLangVar(std::string_view lang) {
    Cookie::set(kChoiceKey, lang, true);
    ports::setPlayerLanguage(std::string(lang));
}

void setLang(std::string_view lang) {
    // Choosing the current language again must not reset the scene.
    if (!languageRow(lang) || lang == getLang()) return;
    setLangVar(lang);
    refreshLocalization();
}

const std::optional<std::string>& languageFont() {
    return chosenFont;
}

void refreshFont() {
    const Row current = languageRow(getLang());
    if (!current) return;
    // A language without a font keeps the previous one, but the line offset below is always
    // replaced.
    if (const auto font = fontOf(current)) chosenFont = font;
    global.LINE_OFFSET = current.number(isIos() ? "ios_line_offset" : "line_offset");
}

// The caches go first and the scene last, so that it is rebuilt from words in the new language.
// The translation tables stay, as their rows hold every language.
void refreshLocalization() {
    Log::debug("Localization.refreshLocalization\t{}", getLang());
    RefreshManager::clearCache();
    CsvParser::clearCache();
    ports::clearTextCaches();
    refreshFont();
    settledLang = getLang();
    MyApp::resetScene();
}

// An empty callback turns the reports off.
void setUntranslatedObserver(Callback<void(const std::string& text)> observer) {
    untranslatedObserver = std::move(observer);
}

}
