#pragma once

#include "base/callback.h"
#include "runtime/row.h"
#include "runtime/string_util.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// The current language, and every text that the player sees in it. What has no translation shows as its source text.
namespace Localization {

/// A source text in the current language. Line breaks come out as backslash-n, which labels turn back. A text may
/// name one of its meanings after "#" (`getSrcText("开启#unlock")`); the pack gives each its own translation.
std::string getSrcText(std::string_view text);

/// The same with its printf-style placeholders filled: `getSrcText("%d天前", days)`. For "{1}" see
/// `StringUtil::replace`.
template <class... Args>
    requires(sizeof...(Args) > 0)
std::string getSrcText(std::string_view text, const Args&... args) {
    return StringUtil::format(getSrcText(text), args...);
}

/// A text of the layout file, which may also name its meaning after "#".
std::string getUiText(std::string_view text);
/// The translation of one sheet cell, if it has one.
std::optional<std::string> getSheetText(std::string_view sheet, std::string_view id, std::string_view column);
/// Whether any cell of the sheet may have one.
bool hasSheetTexts(std::string_view sheet);
/// In developer mode the source of a translated cell (else the text itself); otherwise empty.
std::string getSheetOrginal(std::string_view text);
/// Cells are translated as their sheet loads, so this changes nothing.
inline std::string getText(std::string_view text) {
    return std::string(text);
}
/// The current language's part of "cn:你好|en:Hello".
std::string getTextByLang(std::string_view text);
/// A row of "lang_long_text"; empty when there is none.
std::string getLoneText(const TextId& id);
/// A row of "lang_ui_label"; empty when there is none.
std::string getUiLabel(const TextId& id);
std::optional<std::string> getSpHeroName(const TextId& id);
std::optional<std::string> getRobotName(const TextId& id);

enum class Caller { Updater = 1, Application, LoginScreen, LangQuery, LangSync };

/// Loads the languages and the translations, settles the stored choice and applies the font.
void init(Caller caller = Caller::Application);

/// Forgets what `init` loaded and the observer, as before the first `init`: texts show in the source language.
void reset();

/// The language of the last `init` or change of language, in which the screen was made; empty before the first.
std::string shownLang();
/// The id of the current language. `isUpdate` heeds the player's choice even in a build that offers none.
std::string getLang(bool isUpdate = false);
bool isSourceLang();
/// The language that the device's own selects.
std::string getSysLang();
/// The rows of "lang" that are open to this player, read afresh.
std::vector<Row> getLangArr();
/// The same as of the last `init`.
std::vector<Row> getLangList();
/// The language's own name if the current font can show it, else its English one.
std::string getLangName(std::string_view lang);
std::optional<std::string> getFont(std::string_view lang);
bool isAlphabet();
/// Whether the character attaches to the one before it, in `lang` or else the current language.
bool checkSubSymbol(std::string_view character, std::string_view lang = {});

/// Stores the choice, here and on the server.
void setLangVar(std::string_view lang);
/// Stores the choice and changes to it. Nothing for the current language or an unknown one.
void setLang(std::string_view lang);
void refreshFont();
/// The font of the last language chosen that names one; absent before.
const std::optional<std::string>& languageFont();
/// Drops whatever holds texts of the language before, and rebuilds the screen.
void refreshLocalization();

/// `observer` hears of each source or layout text with Chinese in it that is asked for and has no English:
/// of source texts in every language, of layout texts (which may be composed ones) outside the source language.
void setUntranslatedObserver(Callback<void(const std::string& text)> observer);

}

using Localization::getSrcText;
