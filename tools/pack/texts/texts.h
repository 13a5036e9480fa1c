#pragma once

#include "tools/pack/source.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace pack {

class Pack;

/// A text as it is written anywhere under content/: `金币 // Gold`, or only `金币`.
struct Phrase {
    std::string source;
    std::optional<std::string> english;
};

/// Either side may stand in quotes, and so may both together.
Phrase parsePhrase(std::string_view text);

bool hasChinese(std::string_view text);

/// A text may name one of its meanings after "#", in small letters: "开启#unlock" is "开启" on the screen.
std::string_view withoutContext(std::string_view text);

/// The English of the game's texts.
class Texts {
public:
    /// A text of the code. Two features may translate the same text, but only in the same way.
    void addSourceText(const Phrase& phrase, const Place& place);
    /// A text that a layout shows.
    void addLayoutText(const Phrase& phrase, const Place& place);
    void addCell(const std::string& sheet, const std::string& id, const std::string& column, const Phrase& phrase,
                 const Place& place);

    /// The phrase's own English, else that of the same text in a texts file. A text without Chinese needs none;
    /// any other stops the build.
    std::optional<std::string> englishOf(const Phrase& phrase, const Place& place) const;

    void write(Pack& pack) const;

private:
    struct English {
        std::string text;
        Place place;
    };
    using Table = std::map<std::string, English>;

    /// Stops at a text that already has another English in the same table, which no lookup could tell apart.
    static void add(Table& table, const std::string& source, const std::string& english, const Place& place);

    Table sourceTexts_;
    Table layoutTexts_;
    std::vector<std::vector<std::string>> cells_;
};

void readTexts(Pack& pack);
void writeTexts(Pack& pack);

}
