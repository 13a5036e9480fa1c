// Every push that the client listens to, as a hostile server would send it: numbers at the ends of 64 bits, strings
// that are no JSON or very long, lists empty or long, frames with damaged bytes; each sent twice at once and again
// later. The game may refuse or fail a push, but must not exhaust memory, freeze, or do what the sanitizers catch, and
// it must still answer afterwards. Odd seeds play it in the camp, even ones in a run. TORCHWAY_SHAKE_PUSH names the one
// type to send, which repeats what the seed sent of it among all the others.

#include "base/wire/protocol.h"
#include "driver/soak_fixture.h"
#include "model/user/info_user.h"
#include "net/connection.h"
#include "net/protocol.h"
#include "shake/shake.h"
#include "shake/shake_fixture.h"
#include "standin/frame/client.h"

#include <chrono>
#include <cstdlib>
#include <functional>
#include <limits>
#include <random>
#include <set>

namespace {

/// Records of each type, each pushed twice at once and once more later.
constexpr int kRecordsAlone = 2;
constexpr int kFramesBetween = 2;
constexpr int kFramesUntilLate = 30;
/// Wall-clock seconds that one push may hold the game's thread in the checked build, besides reading tracebacks.
constexpr double kMostSecondsOfOnePush = 2;
constexpr double kMostHeapGrowthBytes = 300e6;
constexpr int kDeepestRecord = 3;
constexpr int kLongestList = 40;

/// Those that start or end a session: their faults are the faults pass's.
const std::set<std::string> kSessionPushes = {"heartbeat", "auth_ready", "auth_ok", "load_ok", "user_kick"};

constexpr std::int64_t kLowest = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kHighest = std::numeric_limits<std::int64_t>::max();
const std::int64_t kNumbers[] = {
    kLowest,       kHighest,       kLowest + 1, kHighest - 1,    -1,     0,      1,    2, 3, 2'000'000'000,
    2'147'483'648, -2'147'483'649, 1LL << 53,   (1LL << 53) + 1, 100100, 990001, 86400};
const std::string kTexts[] = {"",
                              "x",
                              "{",
                              "[1,",
                              "{\"a\":",
                              "null",
                              "-1",
                              "1e309",
                              "%s%n%x",
                              "\xff\xfe",
                              "../../x",
                              "99999999999999999999999",
                              "[[[[[[[[",
                              std::string(3000, 'a'),
                              "{\"1\":{\"fin\":1,\"set_index\":-9223372036854775808}}"};

class ShakePushes : public ShakeFixture {
protected:
    void SetUp() override {
        ShakeFixture::SetUp();
        Connection::observeDiscardedErrors([this](const std::exception& error) { noteError(error); });
    }

    void play() {
        // A hostile push may fail its handler, which the game survives: that is allowed. The game reads the traceback
        // of each error that it reports, and so does this, on the clock: the first read of each way to an error goes
        // through the program's debug information, which takes seconds on a busy machine in either build.
        setErrorHook([this](const std::exception& error) {
            noteError(error);
            const auto start = std::chrono::steady_clock::now();
            (void)tracebackOf(error);
            readingSeconds_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        });
        const auto pushes = Connection::instance().listenedPushes();
        const int records = shake::size(kRecordsAlone);
        const double heapBefore = Census::now().heapBytes;
        int sent = 0;
        const char* only = std::getenv("TORCHWAY_SHAKE_PUSH");
        for (const auto& [name, type] : pushes) {
            if (kSessionPushes.contains(name) || (only && name != only)) continue;
            // Each type draws from its own stream, so that one of them alone repeats what it did among all.
            std::seed_seq streamOf{shake::seed(), static_cast<int>(std::hash<std::string>()(name))};
            random_.seed(streamOf);
            for (int index = 0; index < records && !HasFailure(); ++index) {
                const wire::AnyRecord record(*type);
                fill(record.edit(), 0);
                const bool isDamaged = chance(0.2);
                send(name, record, isDamaged, 2);
                expectQuick(name, kFramesBetween);
                send(name, record, isDamaged, 1);
                expectQuick(name, kFramesUntilLate);
                sent += 3;
            }
        }
        const double growth = Census::now().heapBytes - heapBefore;
        fmt::print("shake: seed {} sent {} pushes of {} types; {} errors were reported, the heap grew by {:.1f} MB\n",
                   shake::seed(), sent, pushes.size() - kSessionPushes.size(), errors_, growth / 1e6);
        if (!firstError_.empty()) fmt::print("shake: the first error: {}\n", firstError_);
        EXPECT_LT(growth, kMostHeapGrowthBytes);
        EXPECT_TRUE(stillAnswers());
    }

private:
    bool chance(double probability) { return std::bernoulli_distribution(probability)(random_); }
    std::size_t below(std::size_t count) { return std::uniform_int_distribution<std::size_t>(0, count - 1)(random_); }

    std::int64_t anyNumber() {
        if (chance(0.2)) return std::uniform_int_distribution<std::int64_t>(kLowest, kHighest)(random_);
        return kNumbers[below(std::size(kNumbers))];
    }

    void fillElement(const wire::FieldInfo& field, void* element, int depth) {
        switch (field.kind) {
        case wire::Kind::Integer: *static_cast<std::int64_t*>(element) = anyNumber(); break;
        case wire::Kind::Boolean: *static_cast<bool*>(element) = chance(0.5); break;
        case wire::Kind::String: *static_cast<std::string*>(element) = kTexts[below(std::size(kTexts))]; break;
        case wire::Kind::Record: fill({*field.record, element}, depth + 1); break;
        }
    }

    void fill(wire::RecordRef record, int depth) {
        for (const wire::FieldInfo& field : record.type->fields) {
            if (chance(depth < kDeepestRecord ? 0.15 : 0.7)) continue;
            field.reset(record.data, true);
            if (field.kind == wire::Kind::Record && depth >= kDeepestRecord) continue;
            if (!field.isArray) {
                fillElement(field, field.append(record.data), depth);
                continue;
            }
            const int length = chance(0.1) ? kLongestList : static_cast<int>(below(4));
            // A list of the same element, as a server that repeats itself sends it.
            const bool isRepeated = chance(0.3);
            for (int element = 0; element < length; ++element) {
                void* added = field.append(record.data);
                if (isRepeated && element > 0 && field.kind == wire::Kind::Integer) {
                    *static_cast<std::int64_t*>(added) = *static_cast<const std::int64_t*>(field.at(record.data, 0));
                } else {
                    fillElement(field, added, depth);
                }
            }
        }
    }

    /// Frames whose bytes after the length are damaged still arrive as frames, and may decode as anything.
    void send(const std::string& name, wire::RecordView record, bool isDamaged, int times) {
        std::string frame;
        try {
            frame = net::protocol().push(name, record);
        } catch (const Error&) {
            return; // too long for a frame: no server can send it
        }
        constexpr std::size_t kLengthBytes = 2;
        if (isDamaged && frame.size() > kLengthBytes) {
            for (int flips = 1 + static_cast<int>(below(3)); flips > 0; --flips) {
                frame[kLengthBytes + below(frame.size() - kLengthBytes)] ^= static_cast<char>(1 + below(255));
            }
        }
        for (int time = 0; time < times; ++time) {
            for (standin::Client* client : server().clients()) client->write(frame);
        }
    }

    /// The time that the tracebacks of errors took to read is not the push's.
    void expectQuick(const std::string& name, int count) {
        const double readBefore = readingSeconds_;
        const auto start = std::chrono::steady_clock::now();
        frames(count);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() -
                               (readingSeconds_ - readBefore);
        EXPECT_LT(seconds, kMostSecondsOfOnePush * count / kFramesBetween) << "the game froze on " << name;
    }

    /// The connection still carries a request and its reply, unless a push took the player out of the game.
    bool stillAnswers() {
        if (hasLeftTheGame()) return true;
        bool isAnswered = false;
        InfoUser::query([&] { isAnswered = true; }, [&](const std::string&) { isAnswered = true; });
        return waitUntil([&] { return isAnswered || hasLeftTheGame(); }, 60);
    }

    void noteError(const std::exception& error) {
        if (errors_++ == 0) firstError_ = error.what();
        if (std::getenv("TORCHWAY_SHAKE_PUSH")) fmt::print("shake: error: {}\n{}", error.what(), tracebackOf(error));
    }

    std::mt19937_64 random_;
    int errors_ = 0;
    double readingSeconds_ = 0;
    std::string firstError_;
};

TEST_F(ShakePushes, EveryTypeAtItsExtremes) {
    hireVeterans(5);
    shake::seed() % 2 == 1 ? standInCamp() : standInAbyss();
    play();
}

}
