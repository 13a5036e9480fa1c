#pragma once

#include "base/zlib.h"
#include "driver/engine_fixture.h"
#include "runtime/config.h"
#include "runtime/csv_parser.h"
#include "runtime/localization.h"
#include "runtime/log.h"

#include <gmock/gmock.h>

/// Lets a test bring its own sheets, and keeps what is logged.
class RuntimeFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Log::setOutput([this](const std::string& line) { logged += line + "\n"; });
    }

    /// The log must not write into a test that is over, when several tests share a process.
    void TearDown() override {
        Log::setOutput({});
        EngineFixture::TearDown();
    }

    void provideSheet(const std::string& name, std::string_view text, const std::string& folder = "data") {
        provideFile("res/" + folder + "/" + name + ".csv", Zlib::compress(text, Zlib::Framing::Wrapped));
    }

    static void speak(const std::string& lang) {
        CONFIG.lang = lang;
        Localization::init();
        CsvParser::clearCache();
    }

    /// The message of the `Error` that `action` throws; empty if it throws none.
    static std::string errorOf(const std::function<void()>& action) {
        try {
            action();
            return "";
        } catch (const Error& error) {
            return error.what();
        }
    }

    std::string logged;
};
