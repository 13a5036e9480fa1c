/*
 * Reads the picture lists block by block and sends each described picture either straight to a PNG
 * file or to a sprite sheet. Directives change the reader's state and hold for the blocks after
 * them in the same file, so their order matters. Sheets are gathered across the files and written
 * only after the last one is read, because lists that name the same prefix share one sheet.
 */
#include "tools/pack/pictures/picture_list.h"

#include "tools/pack/formula.h"
#include "tools/pack/pack.h"
#include "tools/pack/pictures/studio.h"

namespace pack {
namespace {

/// By the start of their files' paths.
using SpriteSheets = std::map<std::string, std::vector<SpriteFrame>>;

class ListReader {
public:
    ListReader(Pack& pack, SpriteSheets& sheets) : pack_(pack), sheets_(sheets) {}

    void read(const Block& block) {
        const std::string text = block.joined();
        const Place& place = block.head.place;
        if (text.starts_with('@')) return readDirective(text, place);
        // The search starts at the second character, so a name has at least one.
        const auto colon = text.find(':', 1);
        if (colon == std::string::npos) failAt(place, "expected \"name: description\"");
        readPictures(text.substr(0, colon), text.substr(colon + 1), place);
    }

private:
    void readDirective(const std::string& text, const Place& place) {
        const std::string directive = words(text).front();
        const std::string value(trimmed(std::string_view(text).substr(directive.size())));
        if (directive == "@folder" || directive == "@sheet") {
            toSheet_ = directive == "@sheet";
            prefix_ = "res/" + value;
            // A folder always ends in a slash, but a sheet's prefix stays as written because file
            // names are appended to it directly: "@sheet ui/icons_" leads to
            // res/ui/icons_texture.png.
            if (!toSheet_ && !prefix_.ends_with('/')) prefix_ += '/';
        } else if (directive == "@size") {
            size_ = value == "auto" ? std::nullopt : std::optional(parseSize(value, place));
        } else if (directive == "@each") {
            options_ = value;
        } else if (directive != "@part") {
            failAt(place, "expected @folder, @sheet, @size, @each or @part");
        }
    }

    /// "star{1..5}" stands for five pictures.
    void readPictures(const std::string& name, const std::string& description, const Place& place) {
        const auto open = name.find('{');
        const auto close = name.find('}', open);
        const auto range =
            close == std::string::npos ? std::nullopt : parseRange(name.substr(open + 1, close - open - 1), place);
        // Without a range the description is passed on as it is; formulas are expanded only for
        // numbered pictures, where "n" is the number.
        if (!range) return add(name, description, place);
        for (int offset = 0; offset <= range->last - range->first; ++offset) {
            const std::string number = std::to_string(range->first + offset);
            const auto variables = [&](const std::string& variable) {
                return variable == "n" ? std::optional(number) : std::nullopt;
            };
            // For "star{1..5}" the third round adds "star3" and expands its description with n =
            // 3.
            add(name.substr(0, open) + number + name.substr(close + 1), expandFormulas(description, variables, place),
                place);
        }
    }

    void add(const std::string& name, const std::string& description, const Place& place) {
        if (prefix_.empty()) failAt(place, "say first where the pictures go, with @folder or @sheet");
        // The common options go to the end and so to the last layer. As the first of two equal
        // options holds, what the description says itself wins over "@each".
        Picture picture = pack_.studio().picture(description + ' ' + options_, place, size_);
        if (toSheet_) {
            sheets_[prefix_].push_back({name, std::move(picture), place});
        } else {
            writePicture(pack_, prefix_ + name + ".png", picture, place);
        }
    }

    Pack& pack_;
    SpriteSheets& sheets_;
    std::string prefix_;
    bool toSheet_ = false;
    std::optional<Size> size_;
    std::string options_;
};

}

void buildPictures(Pack& pack) {
    SpriteSheets sheets;
    for (const SourceFile& list : pack.sources("**.pics")) {
        // A new reader for each file keeps the folder, size and options of one list from reaching
        // the next.
        ListReader reader(pack, sheets);
        for (const Block& block : list.blocks()) reader.read(block);
    }
    for (const auto& [prefix, frames] : sheets) {
        // A prefix that is a folder gives texture.plist, any other adds sprites.plist:
        // "res/ui/icons_" becomes res/ui/icons_sprites.plist.
        const std::string plist = prefix + (prefix.ends_with('/') ? "texture.plist" : "sprites.plist");
        // front() exists because a sheet is entered only together with its first frame.
        writeSpriteSheet(pack, prefix + "texture.png", plist, frames, frames.front().place);
    }
}

void writePictureBoxes(Pack& pack) {
    constexpr std::string_view kFolder = "res/image/";
    std::string boxes;
    for (const PackedFile& file : pack.files()) {
        // Entries without a note, such as atlases, have no single visible box to list.
        if (!file.path.starts_with(kFolder) || file.note.empty()) continue;
        // A line reads like "hero/idle.png,4,2,56,60". The break goes before each line but the
        // first, so the text does not end in one.
        boxes += fmt::format("{}{},{}", boxes.empty() ? "" : "\n", file.path.substr(kFolder.size()), file.note);
    }
    pack.write("res/image/rects.txt", boxes);
}

}
