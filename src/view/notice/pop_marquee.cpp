/*
 * Queues announcements and scrolls them from right to left through a clipped strip. The queue
 * lives outside the strip, so a new strip goes on with what an old one left. add queues an entry
 * and wakes the strip; scroll then starts, moves and removes lines on each frame, and switches
 * itself off when nothing is on screen or due.
 */
#include "view/notice/pop_marquee.h"

#include "engine/action.h"
#include "engine/clip_node.h"
#include "model/notice/info_notify.h"
#include "runtime/localization.h"
#include "runtime/time.h"
#include "ui/layer_config.h"
#include "ui/ui_base.h"
#include "ui/ui_manager.h"

#include <algorithm>
#include <deque>

namespace POP_marquee {
namespace {

constexpr double kGap = 100;
constexpr double kPixelsPerSecond = 120;
constexpr double kBackdropOpacity = 150;
constexpr double kFadeSeconds = 0.2;

struct Announcement {
    std::string msg;
    /// When it expires.
    std::optional<double> time;
    /// How often it has started.
    int count = 0;
    /// When it was queued, or last started.
    double quequeTime = 0;
};

std::vector<Announcement> queue;

/// Null when nothing is due.
Announcement* getNextMarq(double now) {
    // Timed entries go once their time has passed, the others as soon as they have started once. A
    // line already on screen keeps scrolling, since it holds no link to its entry. The returned
    // pointer is valid until the queue next changes.
    std::erase_if(queue, [now](const Announcement& entry) { return entry.time ? *entry.time < now : entry.count > 0; });
    // The entry that has waited longest wins. As a start renews quequeTime, timed entries take
    // turns: with A queued at 0 and B at 1, A starting at 2 leaves B next, then A again.
    return queue.empty() ? nullptr : &*std::ranges::min_element(queue, {}, &Announcement::quequeTime);
}

class Strip final : public UI_base {
public:
    Strip() : UI_base("pop_marquee", BIG_TYPE::TOP) {}

    void start() {
        if (queue.empty() || hasEnterFrame("scroll")) return;
        fadeBackdrop(kBackdropOpacity);
        addEnterFrame("scroll", [this](double seconds) { scroll(seconds); });
    }

private:
    struct Line {
        Ref<UILayout> ui;
        double width = 0;

        double left() const { return ui->getPosition().x; }
        double right() const { return left() + width; }
    };

    void initUI() override {
        component("bg")->setOpacity(0);
        strip_ = flag("flag_rect").rect();
        clip_ = add<engine::RectClip>(engine::Rect(strip_.x, strip_.y, strip_.width + 1, strip_.height + 1));
        clip_->setDepth(kListDepth);
    }

    void subscribe() override {
        notify::safeRegister(this, InfoNotify::kMarquee, [](const proto::marqueeInfo& marquee) {
            // Needs the namespace, because a plain add would find the member function that the
            // strip inherits.
            POP_marquee::add(marquee.msg, marquee.time.optional());
        });
    }

    void fadeBackdrop(double opacity) {
        component("bg")->stopAllActions();
        component("bg")->runAction(engine::action::fadeTo(kFadeSeconds, opacity));
    }

    // The last line must have reached the left edge, and its end plus the gap must lie in the left
    // half. In a strip from 0 to 600 its right end must be at 200 or less: a text 150 wide waits
    // until it touches the left edge, one 500 wide until its left is at -300.
    bool hasRoom() const {
        return lines_.empty() ||
               (lines_.back().left() <= strip_.x && lines_.back().right() + kGap <= strip_.center().x);
    }

    void startLine(Announcement& entry) {
        ++entry.count;
        entry.quequeTime = Time::now();
        const auto line = UIManager::getUI("pop_marquee_one");
        const RichText text = line->createUbbOnFlag("flag_text", Localization::getTextByLang(entry.msg),
                                                    {.align = Style::left, .valign = Style::vcenter});
        line->setPosition(strip_.right(), strip_.y);
        clip_->addChild(line);
        lines_.push_back({line, text.width});
    }

    void scroll(double seconds) {
        if (Announcement* entry = hasRoom() ? getNextMarq(Time::now()) : nullptr) startLine(*entry);
        for (const Line& line : lines_) line.ui->setPositionX(line.left() - kPixelsPerSecond * seconds);
        // Lines enter at the right and move at one speed, so the front one is the leftmost and
        // checking from the front is enough.
        while (!lines_.empty() && lines_.front().right() < strip_.x) {
            lines_.front().ui->removeFromParent();
            lines_.pop_front();
        }
        // A timed entry that has not expired keeps the frame handler alive, and starts again on
        // the next frame.
        if (!lines_.empty() || getNextMarq(Time::now())) return;
        fadeBackdrop(0);
        removeEnterFrame("scroll");
    }

    engine::Rect strip_;
    Ref<engine::Node> clip_;
    std::deque<Line> lines_;
};

Weak<Strip> instance;

}

void create() {
    const auto strip = make<Strip>();
    instance = strip;
    LayerConfig::addToScene(strip, LayerConfig::marquee);
    strip->start();
}

void add(const std::string& msg, std::optional<double> time) {
    const double now = Time::now();
    // Turns the duration into a moment: 30 seconds added at 1000 expire after 1030. The push comes
    // before the strip is woken, because start returns at once on an empty queue.
    queue.push_back({.msg = msg, .time = time ? std::optional(now + *time) : std::nullopt, .quequeTime = now});
    const auto strip = instance.lock();
    strip && !strip->isCleanedUp() ? strip->start() : create();
}

}
