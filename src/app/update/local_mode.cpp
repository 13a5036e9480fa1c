/*
 * Finds a configuration in a local file and passes it to the caller's callback. A file with
 * "base_url" is passed on at once; otherwise its numbered servers fill a picker, and the tapped
 * one is turned into a configuration. Separately, schemas from a neighbouring server folder are
 * copied and registered under the resource names of the packed ones.
 */
#include "app/update/local_mode.h"

#include "base/json.h"
#include "engine/files.h"
#include "runtime/conf_parser.h"
#include "runtime/config.h"
#include "runtime/resources.h"
#include "runtime/string_util.h"
#include "ui/layer_config.h"
#include "ui/ui_manager.h"
#include "view/common/server_select_list.h"

namespace files = engine::files;

namespace update {
namespace {

// Numbering starts at 1 and ends at the first gap: with server_1, server_2 and server_4 the list
// holds two.
std::vector<Value> serversOf(const Value& local) {
    std::vector<Value> servers;
    for (int n = 1; local.has(fmt::format("server_{}", n)); ++n) {
        const std::string key = fmt::format("server_{}", n);
        servers.push_back(Json::decode(local[key].text(), key));
    }
    return servers;
}

Value configFor(const Value& server) {
    Value config = server;
    const auto address = StringUtil::split(server["server"].text(), ":");
    const bool isAddress = address.size() == 2;
    // Exactly one colon makes an address: "host:8080" gives "host" and the integer 8080, while
    // "host" leaves both fields empty.
    config.set("server_host", isAddress ? address[0] : "");
    config.set("server_port", isAddress ? Value(Cell(address[1]).integer()) : Value(""));
    config.set("lang_multi", true);
    return config;
}

}

void adoptServerSchemas() {
    for (const char* name : {"proto_struct.txt", "proto_c2s.txt", "proto_s2c.txt"}) {
        const auto schema = files::read(fmt::format("../server/proto/{}", name));
        const std::string copy = fmt::format("{}src/app/proto/{}", files::writableFolder(), name);
        // The copy is registered only once it is written, so an absent schema or a failed write
        // leaves the map as it was.
        if (schema && files::write(copy, *schema)) Resources::updatedFilesMap[fmt::format("res/proto/{}", name)] = copy;
    }
}

void checkLocalMode(Callback<void(const Value&)> loadConfig) {
    Value local = ConfParser::getLocalData(files::writableFolder() + "game_config.txt").value_or(Value::object());
    if (local.has("base_url")) {
        local.set("lang_multi", true);
        return loadConfig(local);
    }
    const auto picker = UIManager::getUI("pop_server_select");
    picker->blockTouches("mask")->setOpacity(0);
    const auto list = picker->createListOnFlag<ServerSelectList>("flag_list");
    list->addTap([picker = picker.get(), loadConfig](const auto& tap) {
        if (tap.data["emu"].isSet()) QUICK_TEST_SCENE = "EmuScene";
        if (tap.data["benchmark"].isSet()) QUICK_TEST_SCENE = "Benchmark";
        loadConfig(configFor(tap.data));
        CONFIG.is_ta = true;
        picker->removeFromParent();
    });
    list->setItems(serversOf(local));
    LayerConfig::addToScene(picker, LayerConfig::sys);
}

}
