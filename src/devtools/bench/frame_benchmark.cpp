/*
 * Drives the load test from one loop. A frame either writes the statistics or creates at most one
 * player, updates all players and adds what they report to `sums_`. A block of statistics is built
 * from those sums, which are then emptied, so it covers the time since the block before. Pausing
 * stops only the creation; the players already made go on.
 */
#include "devtools/bench/frame_benchmark.h"

#include "devtools/bench/benchmark.h"
#include "runtime/localization.h"
#include "runtime/looper.h"
#include "runtime/time.h"
#include "ui/text_area.h"
#include "ui/ui_component.h"

#include <fmt/format.h>

#include <cmath>

namespace {

constexpr double kLogSpace = 5;
constexpr int kMillisecondsPerSecond = 1000;
const std::string kBlockRule(35, '-');

}

FRAME_benchmark::FRAME_benchmark(Benchmark&, BenchParams params, BenchEventMap eventMap,
                                 std::vector<BenchEvent> eventArr)
    : UI_base("frame_benchmark", BIG_TYPE::FULL), params_(std::move(params)), eventMap_(std::move(eventMap)),
      eventArr_(std::move(eventArr)), lastBlock_(Time::time()) {}

FRAME_benchmark::~FRAME_benchmark() = default;

void FRAME_benchmark::initUI() {
    log_ = createTextAreaOnFlag("flag_list");
    log_->setSpace(kLogSpace, kLogSpace);
    log_->setHolders({component("holder")}, false, kLogSpace);
    log_->setMax(params_.logMax);
    button("bt_pause", [this] { togglePause(); });
    startReference_ = Time::time() * params_.speed;
    Looper::startLoop(this, [this](const Tick&) { onFrame(); });
    log(getSrcText("::开始"));
}

std::vector<std::string> FRAME_benchmark::logEntries() const {
    std::vector<std::string> entries;
    for (const TextRow& row : log_->items()) entries.push_back(row.text);
    return entries;
}

void FRAME_benchmark::log(const std::string& entry) {
    // Read before the entry is added, because the new row moves the end. A reader who has scrolled
    // up is left where they are.
    const bool wasAtEnd = log_->items().empty() || log_->isMax();
    log_->addText(entry, {.noLocal = true});
    if (wasAtEnd) log_->scrollToMax(true);
}

void FRAME_benchmark::onFrame() {
    const double now = Time::time();
    // The frame that writes a block updates no player; what the players have counted stays with
    // them and goes into the next block.
    if (lastBlock_ + params_.logInterval <= now) {
        writeStatistics();
        sums_.clear();
        lastBlock_ = now;
        return;
    }
    // The difference is the number of players due by now. At speed 2, three seconds after the
    // start it is 6, so a sixth player may be made but not a seventh. As one frame makes one
    // player, the frame rate bounds the speed.
    const bool mayCreate = std::ssize(players_) < params_.max && isCreating_ &&
                           static_cast<double>(players_.size()) < now * params_.speed - startReference_;
    if (mayCreate) {
        const int index = static_cast<int>(players_.size()) + 1;
        players_.push_back(std::make_unique<BenchUnit>(params_.code, index, params_, eventMap_));
    }
    int connected = 0;
    int loginReady = 0;
    int heroReady = 0;
    for (const auto& player : players_) {
        const BenchUnit::Counts counts = player->update();
        for (const auto& [id, count] : counts.counts) sums_[id].count += count;
        for (const auto& [id, lags] : counts.lags) {
            for (const double lag : lags) {
                sums_[id].lag += lag;
                sums_[id].lags += 1;
            }
        }
        if (player->getStat() == "connected") ++connected;
        if (player->isLoginReady()) ++loginReady;
        if (player->isHeroReady()) ++heroReady;
    }
    createLabelOnFlag("flag_total", fmt::format("{}/{}", players_.size(), params_.max), {.noLocal = true});
    createLabelOnFlag("flag_connected", std::to_string(connected), {.noLocal = true});
    createLabelOnFlag("flag_login_ready", std::to_string(loginReady), {.noLocal = true});
    createLabelOnFlag("flag_hero_ready", std::to_string(heroReady), {.noLocal = true});
    // Kept for the next block, whose frame returns before it counts the connections.
    connected_ = connected;
}

void FRAME_benchmark::writeStatistics() {
    std::string block = fmt::format("{}\n{}{}", kBlockRule, getSrcText("连接数:"), connected_);
    for (const BenchEvent& event : eventArr_) {
        const auto found = sums_.find(event.id);
        const Sums sums = found == sums_.end() ? Sums{} : found->second;
        // The mean lag in whole milliseconds: lags of 0.1 and 0.15 seconds give 125. An event
        // without lags shows 0 instead of dividing by zero.
        const int lag =
            sums.lags == 0 ? 0 : static_cast<int>(std::floor(sums.lag / sums.lags * kMillisecondsPerSecond));
        block += fmt::format("\n└{} times:{} lag:{}", getSrcText(event.name), sums.count, lag);
    }
    log(block);
}

void FRAME_benchmark::togglePause() {
    isCreating_ = !isCreating_;
    if (isCreating_) {
        // Moves the reference so that the players due equal those that exist. With 40 players at
        // speed 2 and the clock at 100 it becomes 160, and 200 - 160 is 40. Otherwise the paused
        // time would count as players owed, made one a frame.
        startReference_ = Time::time() * params_.speed - static_cast<double>(players_.size());
        log(getSrcText("::继续创建"));
        component("bt_pause")->addLabel(getSrcText("暂停创建"));
    } else {
        log(getSrcText("::暂停创建"));
        component("bt_pause")->addLabel(getSrcText("继续创建"));
    }
}
