#include "driver/paths.h"
#include "engine/files.h"
#include "engine/image.h"
#include "tools/pack/pack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <optional>
#include <regex>
#include <sstream>

namespace {

/// The canvas of a figure, on which a character's head is drawn.
constexpr double kFigureWidth = 36;
constexpr double kFigureHeight = 52;

struct MapSize {
    double width = 0;
    double height = 0;
};

/// The size of the map `name` (or of the file's only map) in a pixel map file's text.
std::optional<MapSize> mapSize(const std::string& text, const std::string& name) {
    std::optional<MapSize> size;
    bool inside = false;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with('[')) {
            if (inside) break;
            inside = name.empty() || line == "[" + name + "]";
            if (inside) size = MapSize{};
        } else if (inside && !line.empty() && line[0] != '@' && line[0] != '#') {
            size->width = std::max(size->width, static_cast<double>(line.size()));
            size->height += 1;
        }
    }
    return size;
}

struct Model {
    std::string pattern;
    std::optional<std::string> size;
    std::string picture;
    std::string place;
    std::string folder;
};

/// How many of the model's pixels an art pixel of the picture's first layer covers, if that layer is a pixel map.
class ArtScales {
public:
    explicit ArtScales(const pack::Pack& pack) : root_(paths::project() + "/content/") {
        for (const pack::SourceFile& file : pack.sources("**.models")) {
            for (const pack::Block& block : file.blocks()) read(block, file);
        }
    }

    const std::map<std::string, Model>& models() const { return models_; }

    /// The size that the model's picture is fitted into, and the scale that its pattern gives a head.
    std::pair<MapSize, double> canvas(const std::string& name) const {
        for (std::string at = name; models_.contains(at); at = patternOf(at)) {
            if (at == "%character") return {{kFigureWidth, kFigureHeight}, headScale_};
            if (const auto& size = models_.at(at).size) {
                const auto x = size->find('x');
                if (x == std::string::npos) return {{std::stod(*size), std::stod(*size)}, 1};
                return {{std::stod(size->substr(0, x)), std::stod(size->substr(x + 1))}, 1};
            }
        }
        return {{48, 48}, 1};
    }

    bool isA(const std::string& name, const std::string& pattern) const {
        for (std::string at = name; models_.contains(at); at = patternOf(at)) {
            if (at == pattern) return true;
        }
        return false;
    }

    /// For each layer of the model's picture that is a pixel map.
    std::vector<double> artPixels(const std::string& name) const {
        const Model& model = models_.at(name);
        const std::regex layer(R"(^(\w+\.px)(?:#(\w+))?((?:\s+\S+)*)$)");
        const std::regex scaled(R"(\sscale=([\d.]+)(?:\s|$))");
        std::vector<double> pixels;
        for (const std::string& description : pack::split(model.picture, " + ")) {
            std::smatch found;
            if (!std::regex_match(description, found, layer)) continue;
            const auto size = mapSize(readMap(model.folder, found[1]), found[2]);
            if (!size || size->width == 0) continue;
            const auto [room, pattern] = canvas(name);
            std::smatch scale;
            const std::string options = found[3];
            const double own = std::regex_search(options, scale, scaled) ? std::stod(scale[1]) : 1;
            pixels.push_back(std::min(room.width / size->width, room.height / size->height) * pattern * own);
        }
        return pixels;
    }

private:
    /// A pattern is written without its "%"; any model can also be one.
    std::string patternOf(const std::string& name) const {
        const std::string& pattern = models_.at(name).pattern;
        return models_.contains("%" + pattern) ? "%" + pattern : pattern;
    }

    void read(const pack::Block& block, const pack::SourceFile& file) {
        const std::string& text = block.head.text;
        const std::string place = block.head.place.text();
        const std::regex head(R"(^(%?[\w@]+) (%?[\w@]+)((?: [^:]*)?)(?::\s*(.*))?$)");
        std::smatch found;
        if (!std::regex_match(text, found, head) || found[1] == "motion") return;
        Model model{.pattern = found[1], .picture = found[4], .place = place, .folder = file.folder()};
        const std::regex sized(R"(\s(\d+(?:x\d+)?)(?=\s|$))");
        std::smatch size;
        const std::string words = found[3];
        if (std::regex_search(words, size, sized)) model.size = size[1];
        const std::string name = found[2];
        models_[name] = model;
        if (name == "%character") {
            const std::regex headLine(R"(\.head: \$picture scale=([\d.]+))");
            std::smatch scale;
            const std::string whole = block.joined();
            if (std::regex_search(whole, scale, headLine)) headScale_ = std::stod(scale[1]);
        }
    }

    std::string readMap(const std::string& folder, const std::string& file) const {
        for (const std::string& path : {root_ + folder + "/" + file, root_ + "art/" + file}) {
            if (engine::files::exists(path)) return engine::files::readOrFail(path);
        }
        return {};
    }

    std::string root_;
    std::map<std::string, Model> models_;
    double headScale_ = 0;
};

// Heroes are drawn one art pixel to a pixel of the model, and so is every creature and person that stands beside
// them: a scale of 2, or of 2.5, would show them coarser, and one that is not whole would show uneven pixels.
TEST(PackArt, EveryCreatureAndPersonDrawnInPixelsHasTheHeroesArtPixel) {
    const pack::Pack pack({.content = paths::project() + "/content", .output = testing::TempDir() + "unbuilt-pack"});
    const ArtScales scales(pack);
    int checked = 0;
    for (const auto& [name, model] : scales.models()) {
        if (name.starts_with('%')) continue;
        const bool isLiving = scales.isA(name, "%creature") || scales.isA(name, "%character");
        if (!isLiving) continue;
        for (const double pixel : scales.artPixels(name)) {
            EXPECT_NEAR(pixel, 1, 0.002) << model.place << " " << name;
            ++checked;
        }
    }
    EXPECT_GT(checked, 30);
}

/// The height of the tallest upright stroke of the light title letters right of a banner's icon, in pixels of a
/// banner 60 high: a capital's or an ascender's height, whatever the descenders.
double titleStemHeight(const engine::Image& banner) {
    constexpr double kTitleFrom = 0.27;
    constexpr int kLight = 170;
    constexpr double kBannerHeight = 60;
    int tallest = 0;
    for (int x = static_cast<int>(banner.width() * kTitleFrom); x < banner.width(); ++x) {
        int run = 0;
        for (int y = 0; y < banner.height(); ++y) {
            const engine::Pixel& pixel = banner.at(x, y);
            run = std::min({pixel.r, pixel.g, pixel.b}) > kLight ? run + 1 : 0;
            tallest = std::max(tallest, run);
        }
    }
    return tallest * kBannerHeight / banner.height();
}

// The activities' banners in the camp write every English title at one letter size, a long one on two lines rather
// than in smaller letters.
TEST(PackArt, TheEnglishBannerTitlesShareOneLetterSize) {
    constexpr double kSpread = 2;
    std::map<std::string, double> heights;
    for (const auto& entry : std::filesystem::directory_iterator(paths::pack() + "/res/image/pic/actv")) {
        const std::string name = entry.path().filename().string();
        if (name.ends_with("_banner_en.png")) {
            heights[name] = titleStemHeight(engine::Image::load(entry.path().string()));
        }
    }
    ASSERT_GE(heights.size(), 8U);
    const auto [lowest, highest] =
        std::ranges::minmax_element(heights, {}, [](const auto& entry) { return entry.second; });
    EXPECT_LE(highest->second - lowest->second, kSpread)
        << lowest->first << " has letters " << lowest->second << " high, " << highest->first << " " << highest->second;
}

}
