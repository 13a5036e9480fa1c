/*
 * Lays the caller's style, with noLocal set, over the language's font.
 */
#include "view/common/entered_text.h"

LabelStyle enteredTextStyle(const std::string& lang, const LabelStyle& style) {
    return Style::getFontLang(lang).with(style.with({.noLocal = true}));
}
