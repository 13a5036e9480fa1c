/*
 * Copies the resource files of every feature into the pack and writes the wire schemas, the file
 * list and the version files. Pictures are drawn to PNG, JSON is decoded and encoded anew, and
 * scripts and property lists are parsed only to catch errors, then written as they were. The file
 * list reads what the pack holds when it is called, so it has to come after everything it should
 * name.
 */
#include "tools/pack/files/files.h"

#include "base/json.h"
#include "tools/pack/pack.h"
#include "tools/pack/pictures/studio.h"
#include "tools/records/join.h"

#include <lua.hpp>
#include <pugixml.hpp>

#include <algorithm>

namespace pack {
namespace {

std::string checkedXml(const SourceFile& file) {
    std::string text = file.read();
    const pugi::xml_parse_result result = pugi::xml_document().load_buffer(text.data(), text.size());
    if (!result) {
        const auto line = std::count(text.begin(), text.begin() + result.offset, '\n') + 1;
        failAt({file.place().file, static_cast<int>(line)}, "{}", result.description());
    }
    return text;
}

/// The game would take a script that does not compile for none at all.
std::string checkedScript(const SourceFile& file) {
    std::string text = file.read();
    // A bare expression such as a table does not compile as a chunk, so "return " goes in front.
    // It adds no line break, so line numbers still match the file, and the text returned is
    // without it.
    const std::string chunk = text.starts_with("return") ? text : "return " + text;
    const std::unique_ptr<lua_State, void (*)(lua_State*)> lua(luaL_newstate(), lua_close);
    // Loading compiles the script without running it, and "t" refuses precompiled chunks.
    if (luaL_loadbufferx(lua.get(), chunk.data(), chunk.size(), "=", "t") != LUA_OK) {
        fail("{}{}", file.place().file, lua_tostring(lua.get(), -1)); // it begins with ":<line>:"
    }
    return text;
}

void copyFile(Pack& pack, const SourceFile& file) {
    // Takes off the feature's folder and its slash: "feast/res/ui/a.json" is packed as
    // "res/ui/a.json".
    const std::string path = file.name.substr(file.feature().size() + 1);
    const std::string extension = file.extension();
    const Place place = file.place();
    if (extension == ".svg" || extension == ".px") {
        const Picture picture = pack.studio().picture(file.name.substr(file.folder().size() + 1), place);
        writePicture(pack, path.substr(0, path.size() - extension.size()) + ".png", picture, place);
    } else if (extension == ".json") {
        pack.write(path, Json::encode(Json::decode(file.read(), place.file)), place);
    } else if (extension == ".lu") {
        pack.write(path, checkedScript(file), place);
    } else {
        pack.write(path, extension == ".plist" ? checkedXml(file) : file.read(), place);
    }
}

}

void copyFiles(Pack& pack) {
    for (const SourceFile& file : pack.sources("*/res/**")) copyFile(pack, file);
}

void writeSchemas(Pack& pack) {
    const wire::SchemaTexts texts = records::joinSchemas(pack.contentFolder());
    pack.write("res/proto/proto_struct.txt", texts.shared);
    pack.write("res/proto/proto_c2s.txt", texts.clientToServer);
    pack.write("res/proto/proto_s2c.txt", texts.serverToClient);
}

void writeFileList(Pack& pack) {
    // Two of the five columns stay empty, hence the two commas at the end of each row.
    std::string list = "name,md5,size,md5_64,size_64\n";
    for (const PackedFile& file : pack.files()) list += fmt::format("{},{},{},,\n", file.path, file.md5, file.size);
    // Written after the loop, so the list does not name itself, nor the version files that follow.
    pack.write("res/filever", list);

    const auto versionFile = pack.source("version.txt");
    if (!versionFile) fail("{}version.txt is missing", kContentFolder);
    for (const Line& line : versionFile->lines()) {
        const Option entry = parseOption(line.text);
        if (entry.name != "version" && entry.name != "mark") failAt(line.place, "expected version=... or mark=...");
        // The whole line goes into the file, key included, not just its value.
        pack.write("res/" + entry.name, line.text + "\r\n", line.place);
    }
    // Without a version line the pack would lack this file; a missing mark is accepted.
    pack.require({"res/version"}, versionFile->place());
}

}
