// A large sheet of random numbers and names: loading it against inflating it, a look-up against a plain hash map.

#include "base/zlib.h"
#include "benchmarks/harness/target.h"
#include "driver/paths.h"
#include "engine/files.h"
#include "runtime/csv_parser.h"

#include <random>
#include <unordered_map>

namespace {

// Builds one compressed sheet of 20,000 rows in memory, writes it to the build folder once, and
// times four things: inflating its bytes, loading it through CsvParser, finding each row by id,
// and finding the same keys in a standard hash map. The inflating and the map serve as yardsticks,
// so the first two targets are ratios. The third allows look-ups by id no allocation at all.
constexpr int kRows = 20'000;
constexpr int kColumns = 30;
constexpr int kFirstId = 100'000;

// Column 1 holds whole numbers, column 2 numbers with a point, column 3 names of 4 to 11 letters,
// and so on in turns of three.
std::string randomCell(std::mt19937& random, int column) {
    if (column % 3 == 1) return std::to_string(random() % 100'000);
    if (column % 3 == 2) return fmt::format("{}.{}", random() % 1000, random() % 100);
    std::string name(4 + random() % 8, ' ');
    for (char& letter : name) letter = static_cast<char>('a' + random() % 26);
    return name;
}

std::string makeSheetFile() {
    // A default-constructed engine starts from the same seed each time, so the sheet does not vary
    // from run to run.
    std::mt19937 random;
    std::string text = "id";
    for (int column = 1; column < kColumns; ++column) text += fmt::format(",column_{}", column);
    for (int row = 0; row < kRows; ++row) {
        // The line break comes before each row, so the text ends without one. Ids run from 100000
        // to 119999.
        text += fmt::format("\n{}", kFirstId + row);
        for (int column = 1; column < kColumns; ++column) text += "," + randomCell(random, column);
    }
    return Zlib::compress(text, Zlib::Framing::Wrapped);
}

/// The bytes of the sheet "large", which is then on the search path, even if another benchmark has set the paths anew.
const std::string& sheetFile() {
    static const std::string folder = paths::build() + "/bench_sheets";
    // Runs on the first call only, so the cost of making and compressing the sheet is paid once
    // per process.
    static const std::string bytes = [] {
        std::string made = makeSheetFile();
        if (!engine::files::write(folder + "/res/data/large.csv", made)) fail("cannot write to {}", folder);
        return made;
    }();
    // Kept out of the initialiser above, since it has to happen on every call.
    engine::files::addSearchPath(folder);
    return bytes;
}

std::vector<std::string> shuffledKeys() {
    std::vector<std::string> keys;
    for (int row = 0; row < kRows; ++row) keys.push_back(std::to_string(kFirstId + row));
    // Shuffled so that look-ups do not follow the order of insertion, and with a fixed seed so
    // that the map and the sheet are asked for the same ids in the same order.
    std::ranges::shuffle(keys, std::mt19937());
    return keys;
}

void inflate(benchmark::State& state) {
    const std::string& bytes = sheetFile();
    for (auto _ : state) benchmark::DoNotOptimize(Zlib::decompress(bytes, Zlib::Framing::Wrapped));
}

void load(benchmark::State& state) {
    // Called for its effect, before the timing starts: the file is written and can be found.
    sheetFile();
    for (auto _ : state) {
        // Without this, only the first iteration would load the sheet and the rest would time a
        // look-up.
        CsvParser::clearCache();
        benchmark::DoNotOptimize(CsvParser::getCsvData("large", kFirstId));
    }
}

void lookUpInMap(benchmark::State& state) {
    const auto keys = shuffledKeys();
    std::unordered_map<std::string, int> map;
    for (int row = 0; row < kRows; ++row) map[std::to_string(kFirstId + row)] = row;
    for (auto _ : state) {
        // Every key was inserted above, so the result of find can be dereferenced unchecked.
        for (const std::string& key : keys) benchmark::DoNotOptimize(map.find(key)->second);
    }
}

/// By number, as the game mostly does, so turning the id into text counts too.
void lookUpRow(benchmark::State& state) {
    sheetFile();
    std::vector<int> ids;
    for (const std::string& key : shuffledKeys()) ids.push_back(std::stoi(key));
    // Besides proving that the sheet is complete, this loads it before the loop, so that neither
    // the time nor the allocations of loading count.
    if (!CsvParser::getCsvData("large", kFirstId + kRows - 1)) fail("the sheet lacks its last row");
    long long allocations = 0;
    for (auto _ : state) {
        const long long before = bench::allocationCount();
        for (const int id : ids) benchmark::DoNotOptimize(CsvParser::getCsvData("large", id));
        allocations += bench::allocationCount() - before;
    }
    // A total over all iterations, not an average, so a single allocation anywhere exceeds the
    // limit of 0.
    state.counters["allocations"] = static_cast<double>(allocations);
}

BENCHMARK(inflate)->Name("sheets/inflate")->Unit(benchmark::kMillisecond);
BENCHMARK(load)->Name("sheets/load")->Unit(benchmark::kMillisecond);
BENCHMARK(lookUpInMap)->Name("sheets/map")->Unit(benchmark::kMicrosecond);
BENCHMARK(lookUpRow)->Name("sheets/row")->Unit(benchmark::kMicrosecond);

const bench::Target loading{.what = "loading a sheet against inflating it",
                            .measured = "sheets/load",
                            .against = "sheets/inflate",
                            .atMost = 4};
const bench::Target lookUp{
    .what = "a row by id against a hash map", .measured = "sheets/row", .against = "sheets/map", .atMost = 2};
const bench::Target allocations{
    .what = "allocations of look-ups by id", .measured = "sheets/row", .counter = "allocations", .atMost = 0};

}
