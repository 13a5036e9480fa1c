/*
 * Draws a strip of three coloured squares and provides it with the frame list, atlas, skeleton and
 * set that refer to it. The files hang together by name: a slot asks for "red", the atlas puts
 * "crane_" before it, and the frame list holds "crane_red". Renaming one means renaming the
 * others.
 */
#include "driver/sample_skeleton.h"

#include "driver/engine_fixture.h"

#include <fmt/format.h>

void provideSampleSkeleton(EngineFixture& fixture) {
    constexpr int kSide = 20;
    const std::pair<const char*, engine::Pixel> squares[] = {
        {"red", {255, 0, 0, 255}}, {"green", {0, 255, 0, 255}}, {"blue", {0, 0, 255, 255}}};
    engine::Image sheet(3 * kSide, kSide);
    std::string frames;
    // The left edge of each square: 0, 20 and 40, so green's frame reads {{20,0},{20,20}}.
    for (int x = 0; const auto& [name, color] : squares) {
        sheet.paste({kSide, kSide, color}, x, 0);
        frames += fmt::format("<key>crane_{}</key><dict><key>frame</key>", name);
        // Joined by hand, since fmt would turn each doubled brace into a single one. The size is
        // written out and must follow `kSide`.
        frames += "<string>{{" + std::to_string(x) + ",0},{20,20}}</string></dict>";
        x += kSide;
    }
    fixture.provideFile("res/spine/crane/texture.png", sheet.encodePng());
    fixture.provideFile("res/spine/crane/texture.plist",
                        "<plist><dict><key>frames</key><dict>" + frames + "</dict></dict></plist>");
    fixture.provideFile("res/spine/crane/skeleton.atlas",
                        R"({"sheets": ["res/spine/crane/texture"], "prefix": "crane_"})");
    // The events stand out of time order here: "over" at 0.5 comes before "attack" at 0.25.
    fixture.provideFile("res/spine/crane/skeleton.json", R"({
        "bones": [{"name": "root"}, {"name": "arm", "parent": "root"}],
        "slots": [{"name": "base", "bone": "root", "attachment": "red"},
                  {"name": "load", "bone": "arm", "attachment": "green", "x": 60}],
        "animations": {
            "idle": {"duration": 1},
            "swing": {"bones": {"arm": {"rotation": [[0, 0], [0.5, -90, "outSine"]]}},
                      "events": [{"name": "over", "time": 0.5}, {"name": "attack", "time": 0.25}]}}})");
    fixture.provideFile("res/spine_set/cranes.json",
                        R"({"spines": [{"name": "crane", "scale": 0.5, "yoff": 4, "zoffset": -1, "layer": 2}]})");
}
