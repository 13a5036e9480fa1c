#pragma once

#include <string_view>

/// What each fuzz target hands its bytes to. Bad input may throw `Error`; any other escape, a crash, a hang, a leak or
/// an allocation beyond the fuzzer's limit is a fault.
namespace fuzz {

/// Frames from the game server, raw and as damage done to a sound one.
void packages(std::string_view bytes);
/// Reads the game's schemas from the pack, or throws.
void readSchemas();
/// A sheet file, as a zlib stream or as the text inside one.
void sheets(std::string_view bytes);
void configurationText(std::string_view bytes);
void markup(std::string_view bytes);
void effectStrings(std::string_view bytes);
void storyScripts(std::string_view bytes);
void mapFiles(std::string_view bytes);
void updateLists(std::string_view bytes);
/// Stored arena teams, plain and packed.
void teamCopies(std::string_view bytes);
/// The pack of a chat message's link, as each kind of link.
void chatLinks(std::string_view bytes);
/// A camp player's team of looks, and one look.
void looks(std::string_view bytes);
void stallLooks(std::string_view bytes);
/// A home's furniture and its music.
void homeLayouts(std::string_view bytes);

/// The text inside `bytes` if they are a zlib stream, else `bytes` as they are.
std::string_view inflated(std::string_view bytes, std::string& buffer);

}
