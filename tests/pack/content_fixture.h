#pragma once

#include "base/zlib.h"
#include "engine/files.h"
#include "tools/pack/pack.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

/// A content folder and a pack of the test's own.
class ContentFixture : public testing::Test {
protected:
    using Files = std::map<std::string, std::string>;

    explicit ContentFixture(std::vector<pack::Step> steps) : steps_(std::move(steps)) {
        if (!mkdtemp(root_.data())) fail("cannot make {}", root_);
    }
    ~ContentFixture() override { engine::files::remove(root_); }

    std::string contentPath(const std::string& name) const { return root_ + "/content/" + name; }
    std::string packPath(const std::string& path) const { return root_ + "/pack/" + path; }
    std::string packed(const std::string& path) const { return engine::files::readOrFail(packPath(path)); }

    /// Adds or replaces these sources, builds, and returns the number of files written.
    int build(const Files& files = {}) {
        for (const auto& [name, text] : files) EXPECT_TRUE(engine::files::write(contentPath(name), text));
        return pack::Pack({.content = root_ + "/content", .output = root_ + "/pack"}).build(steps_);
    }

    struct Fault {
        Files files;
        std::string message;
    };

    /// Each set of files, added alone, must stop the build with its message.
    void expectFaults(const std::vector<Fault>& faults) {
        for (const auto& [files, message] : faults) {
            EXPECT_THAT([&] { build(files); }, testing::ThrowsMessage<Error>(testing::HasSubstr(message)));
            for (const auto& [name, text] : files) engine::files::remove(contentPath(name));
        }
    }

private:
    std::vector<pack::Step> steps_;
    std::string root_ = testing::TempDir() + "torchway-pack-XXXXXX";
};
