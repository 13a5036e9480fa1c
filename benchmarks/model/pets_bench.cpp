// Sorts of many pets: by score, and the menagerie's fusion list, which asks each pet for its twins.

#include "benchmarks/harness/target.h"
#include "driver/paths.h"
#include "engine/files.h"
#include "model/pet/info_pet.h"
#include "model/pet/pet_counts.h"
#include "runtime/csv_parser.h"
#include "view/pet/frame_pet_synth.h"

#include <numeric>

namespace {

// Fills the pet model with pets 1 to kPets, times one way of sorting them, and empties the model
// again. Beside the time, each benchmark counts how often the costly step behind the sort ran,
// divided by pets and iterations. The targets at the end put limits on those counts, not on the
// time, so they hold alike on slow and fast machines.
constexpr int kPets = 500;
/// The fire fox, which fusion lists from its second stage.
constexpr int kStage = 200011;
constexpr int kQualities = 6;
constexpr int kSeedStep = 131;

void fillPets() {
    engine::files::setSearchPaths({paths::pack(), paths::pack() + "/res"});
    proto::pet_sync push;
    for (int id = 1; id <= kPets; ++id) {
        // Stays within 0 to 65535, so that the subtraction for atk_seed cannot go negative. Pet 1
        // gets 131, 65404 and 65. Pet 500 gets 65500, just short of wrapping, so no two pets share
        // a seed.
        const int seed = id * kSeedStep % 65536;
        push.list.edit().push_back({.id = id,
                                    .base_id = kStage,
                                    .level = 20 + id % 30,
                                    .quality = id % kQualities,
                                    .pos = 0,
                                    .locked = 0,
                                    .hp_seed = seed,
                                    .atk_seed = 65535 - seed,
                                    .def_seed = seed / 2});
    }
    InfoPet::sync(push);
}

void forgetPets() {
    // Must name the same ids that fillPets gave out, 1 to kPets, or pets would stay behind for the
    // next benchmark.
    std::vector<std::int64_t> ids(kPets);
    std::iota(ids.begin(), ids.end(), 1);
    InfoPet::syncRemove({.list = ids});
}

void sortPetsByScore(benchmark::State& state) {
    fillPets();
    // Working out a pet's attributes looks up its level's row exactly once.
    double assemblies = 0;
    // The row is tested before its file is asked for, and a match adds 1. The lambda refers to a
    // local variable, so the check has to be cleared before this function returns.
    CsvParser::setCheckFunc([&](const Row& row) { assemblies += row && row.file() == "pet_base_num"; });
    for (auto _ : state) {
        InfoPet::buffScoreStart();
        // Each comparison asks for two scores, so a sort of 500 pets asks for thousands; the
        // target of one per pet leaves no room for working them out anew each time.
        benchmark::DoNotOptimize(InfoPet::getAll(
            {}, [](const auto& a, const auto& b) { return InfoPet::getScore(a) > InfoPet::getScore(b); }));
        InfoPet::buffScoreOver();
    }
    CsvParser::clearCheckFunc();
    state.counters["scoresPerPet"] = assemblies / kPets / state.iterations();
    forgetPets();
}

void sortFusionList(benchmark::State& state) {
    fillPets();
    // The counter runs on across calls, so only its growth during the loop is used.
    const std::int64_t before = InfoPet::synthListCount();
    for (auto _ : state) benchmark::DoNotOptimize(FRAME_pet_synth::getPetList());
    state.counters["twinListsPerPet"] =
        static_cast<double>(InfoPet::synthListCount() - before) / kPets / static_cast<double>(state.iterations());
    forgetPets();
}

BENCHMARK(sortPetsByScore)->Name("pets/sort");
BENCHMARK(sortFusionList)->Name("pets/fusion_list");

const bench::Target petSort{.what = "scores worked out for each pet of a sort of 500",
                            .measured = "pets/sort",
                            .counter = "scoresPerPet",
                            .atMost = 1};
const bench::Target fusion{.what = "twin lists worked out for each pet of the fusion list of 500",
                           .measured = "pets/fusion_list",
                           .counter = "twinListsPerPet",
                           .atMost = 1};

}
