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

/// The English of the game's texts.
class Texts {
public:
    /// A text of the code. Of two features that translate the same text, the first in the alphabet holds.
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
    std::map<std::string, std::string> sourceTexts_;
    std::map<std::string, std::string> layoutTexts_;
    std::vector<std::vector<std::string>> cells_;
};

void readTexts(Pack& pack);
void writeTexts(Pack& pack);

}
