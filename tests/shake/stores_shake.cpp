// The files that the client keeps in the player's folder, each written twice, the second time killed at each change it
// makes: the folder is kept as the kill would have left it, and a start from it must read what the first write left
// or what the second made, never less. A start is the store's own loader, with what the process held forgotten.

#include "base/json.h"
#include "devtools/emu/emu.h"
#include "driver/runtime_fixture.h"
#include "engine/desktop_operations.h"
#include "engine/files.h"
#include "engine/http.h"
#include "runtime/cookie.h"
#include "runtime/lag_record.h"
#include "runtime/pic_loader.h"
#include "standin/frame/web_server.h"

#include <chrono>
#include <filesystem>
#include <thread>

namespace files = engine::files;
namespace fs = std::filesystem;

namespace {

constexpr const char* kKey = "shake_round";
constexpr int kLagSamples = 100;
constexpr int kAccount = 42;
constexpr int kMostPollTurns = 5000;
constexpr int kNotFound = 404;

struct Store {
    const char* name;
    /// What the game writes in round 1 and in round 2.
    std::function<void(int round)> write;
    /// What a new start reads from the folder.
    std::function<std::string()> start;
};

Value host(const char* operation) {
    return engine::desktop_host::operations().at(operation)(Value());
}

/// The keys of a JSON object in the folder, or what the file holds that is no such object.
std::string keysOf(const std::string& name) {
    const auto text = files::read(files::writableFolder() + name);
    if (!text) return "no file";
    const auto value = Json::tryDecode(*text);
    if (!value || !value->isObject()) return "damaged: " + *text;
    std::string keys;
    for (const auto& [key, entry] : value->members()) keys += key + " ";
    return keys;
}

const Store kStores[] = {
    {"settings", [](int round) { Cookie::set(kKey, round, true); },
     [] {
         Cookie::set(kKey, Value(), false);
         Cookie::init();
         return Json::encode(Cookie::get(kKey));
     }},
    {"account values",
     [](int round) {
         UserCookie::init(kAccount);
         UserCookie::set(kKey, round, true);
     },
     [] {
         UserCookie::set(kKey, Value(), false);
         UserCookie::init(kAccount);
         return Json::encode(UserCookie::get(kKey));
     }},
    {"daily report counters",
     [](int round) {
         CookieReport::init();
         CookieReport::set(kKey, round, true);
     },
     [] {
         CookieReport::set(kKey, Value(), false);
         CookieReport::init();
         return Json::encode(CookieReport::get(kKey));
     }},
    {"request lag record",
     [](int round) {
         for (int sample = 0; sample < kLagSamples; ++sample) LagRecord::add(round * 10.0);
     },
     [] {
         LagRecord::init();
         return keysOf("lag_record.txt") + files::read(files::writableFolder() + "lag_record.txt").value_or("");
     }},
    // A guest that a start cannot find again is an account lost: the guest is made, then bound.
    {"guest login", [](int round) { host(round == 1 ? "Login" : "Bind"); },
     [] {
         const Value login = host("Login");
         return fmt::format("{} {} {}", login["rs"].text(), login["user_id"].text(), login["isGuest"].boolean());
     }},
};

/// Its search for the best gear of a level takes minutes in the checked build: it has a case of its own.
const Store kEmulatorGear{"emulator gear cache",
                          [](int round) {
                              Emu::init({});
                              Emu::getEquipMap(round);
                          },
                          [] {
                              Emu::init({});
                              return keysOf(std::string(Emu::kEquipFile));
                          }};

/// The cache of the pictures that the game downloads, such as other players' heads, each named for its address: a
/// start uses what it finds there. Round 1 fetches one picture and round 2 another; at a start the server answers no
/// more, so that what the start reads is only what the cache holds.
class PictureCache {
public:
    /// `frame` steps the game, which hands finished downloads to their callbacks.
    explicit PictureCache(std::function<void()> frame) : frame_(std::move(frame)) {
        web_.onPath("/", [this](const standin::WebRequest& request) {
            if (!isServing_) return standin::WebAnswer{.status = kNotFound};
            return standin::WebAnswer{.body = "picture " + request.path};
        });
    }

    Store store() {
        return {"picture cache",
                [this](int round) {
                    isServing_ = true;
                    PicLoader::load(url(round), {});
                    settle();
                },
                [this] {
                    isServing_ = false;
                    std::string found;
                    for (const int round : {1, 2}) {
                        PicLoader::load(url(round), [&found](const std::string& path) {
                            found += files::read(path).value_or("unreadable") + "; ";
                        });
                    }
                    settle();
                    return found.empty() ? std::string("nothing") : found;
                }};
    }

private:
    std::string url(int round) const { return fmt::format("http://{}/head_{}.png", web_.address(), round); }

    /// Lets every download end and its callbacks run.
    void settle() {
        for (int turn = 0; turn < kMostPollTurns && engine::http::poll() > 0; ++turn) {
            web_.poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        frame_();
    }

    std::function<void()> frame_;
    standin::WebServer web_{0};
    bool isServing_ = true;
};

class ShakeStores : public RuntimeFixture {
protected:
    void killedAtEachWrite(const Store& store) {
        const std::string& folder = files::writableFolder();
        store.write(1);
        const std::string first = store.start();
        std::vector<std::pair<std::string, std::string>> kills; // where the folder was kept, and what was to change
        files::observeChanges([&](std::string_view path) {
            const std::string kept = fmt::format("{}/kill-{}-{}", scratchFolder(), store.name, kills.size() + 1);
            fs::copy(folder, kept, fs::copy_options::recursive);
            kills.emplace_back(kept, path);
        });
        store.write(2);
        files::observeChanges({});
        const std::string second = store.start();
        ASSERT_NE(first, second) << store.name << ": the second write changed nothing that a start reads";
        ASSERT_FALSE(kills.empty()) << store.name << " made no change to the folder";
        for (std::size_t kill = 0; kill < kills.size(); ++kill) {
            fs::remove_all(folder);
            fs::copy(kills[kill].first, folder, fs::copy_options::recursive);
            const std::string found = store.start();
            fmt::print("shake: {} killed before changing {}: a start reads {}\n", store.name, kills[kill].second,
                       found == first    ? "the first write"
                       : found == second ? "the second"
                                         : found);
            EXPECT_TRUE(found == first || found == second)
                << store.name << ", killed at change " << kill + 1 << " of " << kills[kill].second << ": " << found
                << "; the first write left " << first << ", the second " << second;
        }
    }
};

TEST_F(ShakeStores, KilledAtEachWrite) {
    for (const Store& store : kStores) killedAtEachWrite(store);
    PictureCache pictures([this] { frames(); });
    killedAtEachWrite(pictures.store());
}

TEST_F(ShakeStores, TheEmulatorsGearCacheKilledAtEachWrite) {
    killedAtEachWrite(kEmulatorGear);
}

}
