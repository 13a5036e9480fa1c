// The growth grades ("Common", "Legendary" ...) on every screen that writes one.

#include "driver/screen_fixture.h"
#include "model/hero/info_hero.h"
#include "runtime/csv_parser.h"
#include "ui/labels.h"
#include "ui/ui_layout.h"
#include "ui/ui_manager.h"
#include "view/hero/hero_screen_common.h"

#include <map>
#include <set>

namespace {

/// How the screens write a grade on its flag.
enum class Written {
    /// The grade alone, in the flag's style.
    Alone,
    /// The grade with its growth value after it, by `HeroScreen::showGradeWithGrowth`.
    WithGrowth,
    /// The grades of the lowest and the highest roll, in the flag's text "{1}~{2}".
    AsRange,
};

struct GradeFlags {
    Written written = Written::Alone;
    /// The tags of the flags, or the start of those tags.
    std::vector<std::string> tags{"flag_attr_rank_"};
};

/// Every layout on which a grade is written. Any other that has a flag "flag_attr_rank_..." fails the test until it is
/// listed.
const std::map<std::string, GradeFlags>& gradedLayouts() {
    using enum Written;
    static const std::map<std::string, GradeFlags> layouts{
        {"frame_hero", {}},
        {"frame_hero_detail", {}},
        {"frame_tavern_preview", {}},
        {"frame_drop_hero", {}},
        {"frame_hero_preview", {AsRange}},
        {"frame_hero_transfer_side", {}},
        {"cell_hero_transfer_attr", {}},
        {"com_hero_exchange", {}},
        {"com_peak_attr", {}},
        {"com_peak_max", {}},
        {"cell_hero_attr", {WithGrowth, {"flag_growth"}}},
        {"com_hero_wash", {WithGrowth, {"flag_growth_"}}},
        {"com_hero_wash_up", {WithGrowth, {"flag_growth_", "flag_new_growth_"}}},
        {"cell_arena_look", {}},
        {"cell_arena_look_pet", {WithGrowth}},
        {"frame_pet", {WithGrowth}},
        {"frame_pet_detail", {WithGrowth}},
        {"pop_pet_born", {}},
        {"cell_pet_transfer_attr", {}},
        {"frame_pet_transfer_side", {}},
        {"cell_pet_synth", {}},
        {"com_pet_synth", {WithGrowth}},
        {"com_pet_synth_up", {WithGrowth}},
        {"com_pet_quality_one", {WithGrowth}},
    };
    return layouts;
}

bool isGradeFlag(const std::string& tag, const GradeFlags& flags) {
    return std::ranges::any_of(flags.tags, [&](const std::string& start) { return tag.starts_with(start); });
}

/// The grade names of heroes and pets, in the language of the moment.
std::vector<std::string> gradeNames() {
    std::set<std::string> names;
    for (const char* sheet : {"hero_quality", "pet_quality"}) {
        for (const Row& grade : CsvParser::getCsvList(sheet)) names.insert(grade.text("name"));
    }
    return {names.begin(), names.end()};
}

/// The widest that a growth value is written.
constexpr const char* kWidestGrowth = "8.88";

/// Writes `grade` on the flag as the screens do, and returns how much smaller than asked its pieces were drawn, the
/// least of them: 1 when none shrank.
double drawnScale(UILayout& layout, const std::string& tag, Written written, const std::string& grade) {
    const LabelStyle asGiven{.noLocal = true};
    switch (written) {
    case Written::Alone: {
        const auto label = layout.createLabelOnFlag(tag, grade, asGiven);
        return label->getStyle().size / label->style.size.value_or(label->getStyle().size);
    }
    case Written::WithGrowth:
        HeroScreen::showGradeWithGrowth(layout, tag, {grade, Style::golden}, kWidestGrowth, Style::font3);
        break;
    case Written::AsRange: layout.replaceLabelGroupOnFlag(tag, {{grade, asGiven}, {grade, asGiven}}); break;
    }
    double least = 1;
    for (const Ref<engine::Node>& piece : layout.getLabelsOnFlag(tag)) least = std::min(least, piece->getScale());
    return least;
}

using PackedLayouts = ScreenFixture;

/// A label that shrinks its text to fit would write "Legendary" smaller than "Epic" beside it: every grade, of heroes
/// and pets, in both languages, is written at the size that its screen gives it, on every layout that writes one and at
/// every shape of the view.
TEST_F(PackedLayouts, EveryGrowthGradeFitsItsLabelOnEveryScreen) {
    for (const std::string& name : UIManager::layoutNames()) {
        if (gradedLayouts().contains(name)) continue;
        const auto layout = scene()->add<UILayout>(name);
        for (const auto& [tag, flag] : layout->tagmap_Flag) {
            EXPECT_FALSE(tag.starts_with("flag_attr_rank_")) << name << "." << tag << " is a grade's flag not listed";
        }
        layout->removeFromParent();
    }

    // The last is a window narrower than the design's shape, which keeps that shape between bars.
    const std::vector<std::pair<int, int>> windows{{960, 640}, {1136, 640}, {1422, 640}, {720, 720}};
    for (const auto& [width, height] : windows) {
        setWindowSize(width, height);
        for (const char* language : {"cn", "en"}) {
            setLanguage(language);
            const std::vector<std::string> grades = gradeNames();
            ASSERT_GE(grades.size(), 6u);
            for (const auto& [name, flags] : gradedLayouts()) {
                const auto layout = scene()->add<UILayout>(name);
                int found = 0;
                for (const auto& [tag, flag] : std::map(layout->tagmap_Flag)) {
                    if (!isGradeFlag(tag, flags)) continue;
                    ++found;
                    for (const std::string& grade : grades) {
                        EXPECT_EQ(drawnScale(*layout, tag, flags.written, grade), 1)
                            << width << "x" << height << ", " << language << ": " << grade << " is drawn smaller in "
                            << name << "." << tag << " (" << flag->rect().width << " wide)";
                    }
                }
                EXPECT_GE(found, 1) << name << " has no grade's flag";
                layout->removeFromParent();
            }
        }
    }
}

}
