/*
 * Lists the conditions on a map and offers a slider for the atmosphere setting. `open` writes the
 * text before it hands the popup to `PopManager`. The slider goes through `onSlide`, which stores
 * the level, updates its label and, once released, tints the running dungeon scene again.
 */
#include "view/dungeon/frame_abyss_mutate.h"

#include "model/dungeon/dungeon_where.h"
#include "runtime/csv_parser.h"
#include "runtime/localization.h"
#include "runtime/sound.h"
#include "ui/pop_manager.h"
#include "ui/text_area.h"
#include "ui/ui_manager.h"
#include "view/dungeon/dungeon_scene.h"

namespace {

constexpr double kTextMargin = 10;
constexpr double kDescSize = 22;
// Indexed by `Sound::getAtomsLevel`, so the order matters: 0 is the strongest and 2 the weakest.
// `at` throws for any other level.
constexpr std::array kLevelNames{"高", "中", "低"};

/// The rows whose names and descriptions are shown.
std::vector<Row> conditionsOf(const Row& mutation, const Row& terrain) {
    // Terrain comes first. In a stage the mutation row itself is listed; in the abyss the rows
    // that its `map_id` and `monster_id` point to are listed instead. Other dungeon types show the
    // terrain alone.
    std::vector<Row> rows;
    if (terrain) rows.push_back(terrain);
    if (!mutation) return rows;
    if (InfoDungeon::getType() == InfoDungeon::TYPE::STAGE) rows.push_back(mutation);
    if (InfoDungeon::getType() != InfoDungeon::TYPE::ABYSS) return rows;
    if (mutation.isSet("map_id")) rows.push_back(CsvParser::getCsvData("abyss_mutate_map", mutation["map_id"]));
    if (mutation.isSet("monster_id"))
        rows.push_back(CsvParser::getCsvData("abyss_mutate_monster", mutation["monster_id"]));
    return rows;
}

}

void FRAME_abyss_mutate::open(const Row& dungeon, const Row& mutation, const Row& terrain) {
    const auto popUp = make<FRAME_abyss_mutate>();
    popUp->createLabelOnFlag("flag_title", dungeon.text("name"));
    const auto text = popUp->createTextAreaOnFlag("flag_text");
    text->setSpace(kTextMargin, kTextMargin);
    for (const Row& condition : conditionsOf(mutation, terrain)) {
        text->addText(condition.text("name"), {.color = Style::golden});
        text->addText(condition.text("desc"), {.size = kDescSize});
    }
    PopManager::open(popUp);
}

void FRAME_abyss_mutate::initUI() {
    blockTouches("bg");
    createScrollerByTag("display_vol", "flag_display",
                        [this](double position, bool isReleased) { onSlide(position, isReleased); });
    setScollerProgressByTag("flag_display", Sound::getAtomsVolume());
}

void FRAME_abyss_mutate::refresh() {
    createLabelOnFlag("label_display_level", getSrcText(kLevelNames.at(Sound::getAtomsLevel())));
}

// While the slider is dragged, only the level and its label follow. The click sound and the new
// tint wait for the release.
void FRAME_abyss_mutate::onSlide(double position, bool isReleased) {
    Sound::setAtomsLevel(position, isReleased);
    refresh();
    if (!isReleased) return;
    UIManager::callTapGroup("button_click");
    // The volume is read back after it was stored, so the slider rests at the value in force and
    // not where the finger left it.
    setScollerProgressByTag("flag_display", Sound::getAtomsVolume());
    // There may be no dungeon scene running; the setting is then stored without a tint to renew.
    if (const auto scene = DungeonScene::running()) scene->recoverLight();
}
