// A hot update that is killed at each change it makes to the player's folder: before each write, each move into place
// and each removal. The folder is kept as the kill would have left it, and a later start from it must end with the old
// files or the new ones, never some of each.

#include "app/entry.h"
#include "app/update/update_scene.h"
#include "driver/update_fixture.h"
#include "engine/desktop_host.h"
#include "engine/files.h"
#include "runtime/resources.h"
#include "runtime/string_util.h"

#include <filesystem>
#include <map>

namespace files = engine::files;
namespace fs = std::filesystem;

namespace {

constexpr const char* kCoinIcon = "res/image/pic/item/icon/100100.png";

class ShakeUpdate : public UpdateFixture {
protected:
    void publish(const std::string& name, const std::string& bytes) {
        UpdateFixture::publish(name, bytes);
        newer_[name] = bytes;
        older_[name] = files::read(name);
    }

    /// Starts the program as far as the hand-over, taking the update if one is offered, and tells whether it got there.
    bool startsUp() {
        // What a new process starts with.
        isHandedOver_ = false;
        updateModuleUpdated = false;
        Resources::reset();
        if (isShown("com_err")) find("com_err")->removeFromParent();
        engine::desktop_host::setConfig(config);
        UpdateScene::start([this] { isHandedOver_ = true; });
        return waitUntil(
                   [&] {
                       if (isShown("com_notice.confirm_pb") && !isShown("frame_brand")) tap("com_notice.confirm_pb");
                       return isHandedOver_ || isShown("com_err");
                   },
                   30) &&
               isHandedOver_;
    }

    /// "old", "new", or what is mixed.
    std::string installed() const {
        int olds = 0;
        int news = 0;
        std::string mixed;
        for (const auto& [name, bytes] : newer_) {
            const auto found = Resources::getFileString(name);
            if (found == bytes) {
                ++news;
            } else if (found == older_.at(name)) {
                ++olds;
            }
            mixed += fmt::format("{}: {}; ", name,
                                 found == bytes             ? "new"
                                 : found == older_.at(name) ? "old"
                                                            : "neither");
        }
        if (news == int(newer_.size())) return "new";
        if (olds == int(newer_.size())) return "old";
        return mixed;
    }

    std::map<std::string, std::string> newer_;
    std::map<std::string, std::optional<std::string>> older_;
    bool isHandedOver_ = false;
};

TEST_F(ShakeUpdate, KilledAtEachWrite) {
    publish(kCoinIcon, files::readOrFail("res/image/pic/head/keeper.png"));
    for (const char* name : {"res/more/a.txt", "res/more/b.txt", "src/update.bin"}) {
        publish(name, name == std::string("src/update.bin") ? R"({"script/answer.lu": "42"})" : name);
    }
    const std::string& folder = files::writableFolder();
    std::vector<std::pair<std::string, std::string>> kills; // where the folder was kept, and what was about to change
    files::observeChanges([&](std::string_view path) {
        const std::string kept = fmt::format("{}/kill-{}", scratchFolder(), kills.size() + 1);
        fs::copy(folder, kept, fs::copy_options::recursive);
        kills.emplace_back(kept, path);
    });
    ASSERT_TRUE(startsUp());
    files::observeChanges({});
    ASSERT_EQ(installed(), "new");
    ASSERT_GT(kills.size(), 8);

    for (size_t kill = 0; kill < kills.size(); ++kill) {
        fs::remove_all(folder);
        fs::copy(kills[kill].first, folder, fs::copy_options::recursive);
        const bool isUp = startsUp();
        const std::string found = installed();
        fmt::print("shake: killed before changing {}: the next start {}, with the {} files\n", kills[kill].second,
                   isUp ? "goes on" : "ends with " + StringUtil::join(visibleTexts(), " "), found);
        EXPECT_TRUE(isUp) << "after a kill at change " << kill + 1 << ", of " << kills[kill].second;
        EXPECT_TRUE(found == "new" || found == "old")
            << "after a kill at change " << kill + 1 << ", of " << kills[kill].second << ": " << found;
    }
    fmt::print("shake: the update was killed at {} changes\n", kills.size());
}

}
