/*
 * Lays the developer's menu button, the frame rate and the command window over a scene. The button
 * stays invisible until two quick taps turn the developer mode on; from then on a tap opens the
 * window. Logged lines go to a bounded buffer whether or not the window is open, and the window
 * fills itself from that buffer when it is refreshed. The overlay and the window are held weakly
 * and tested before use, while the mode, the error mark and the buffer live on without them.
 */
#include "devtools/console/console.h"

#include "base/utf8.h"
#include "devtools/sheet/frame_sheet.h"
#include "engine/clock.h"
#include "engine/edit_box.h"
#include "net/connection.h"
#include "runtime/config.h"
#include "runtime/cookie.h"
#include "runtime/global.h"
#include "runtime/host_bridge.h"
#include "runtime/localization.h"
#include "runtime/looper.h"
#include "ui/layer_config.h"
#include "ui/text_area.h"
#include "ui/ui_base.h"
#include "world/battle/war_machine.h"

#include <deque>

namespace Console {
namespace {

constexpr std::size_t logMax = 100;
constexpr std::size_t kHistoryMax = 12;
constexpr const char* kHistoryKey = "console_command_history";
constexpr double kDoubleTapSeconds = 0.5;
constexpr double kButtonRoom = 40;
constexpr double kFpsLeft = 4;
constexpr double kWarLeft = 114;
constexpr double kMaskOpacity = 240;
constexpr double kHistoryOpacity = 50;
constexpr double kTextSpace = 5;

/// The sheet editors. The button of each is "btn_gm_" and its code.
constexpr const char* kTools[] = {"axis",       "hero",  "pet",      "item",    "quest", "guide",
                                  "guide_free", "drop",  "building", "mission", "attrs", "mine",
                                  "mirror",     "abyss", "book",     "arena",   "union"};

bool gmVisible = false;
bool errorMarked = false;
double gmCheckTime = 0;
// Oldest line first; `log` trims it to `logMax` from the front.
std::deque<std::string> consoleLogStack;

bool isWindowOpen();

void openSheetEditor(const std::string& code) {
    FRAME_sheet::open(code);
}

void closeSheetEditor() {
    FRAME_sheet::close();
}

/// The menu button, and the frame rate beside it.
class Overlay final : public UI_base {
public:
    Overlay() : UI_base("com_keyboard", BIG_TYPE::POP) {}

    // The button is made transparent rather than hidden, as it must still take the two taps that
    // bring it back. The labels make room for it: the frame rate stands at 4 without the button
    // and at 44 with it.
    void setButtonVisible(bool visible) {
        component("menu_pb")->setOpacity(visible ? 255 : 0);
        flag("flag_fps").x = kFpsLeft + (visible ? kButtonRoom : 0);
        flag("flag_war").x = kWarLeft + (visible ? kButtonRoom : 0);
        refreshFps();
    }

    void refresh() override { component("menu_pb")->setColor(errorMarked ? Style::pureRed : Style::white); }

    void refreshFps() {
        if (!DEV_MODE) return;
        // The loop runs only with the mode on, the window closed and the interface shown, so this
        // has to be called after a change to one of these. The counters restart from zero, as the
        // frames counted before a stop belong to another second.
        if (gmVisible && !isWindowOpen() && !global.hideui) {
            frameCountTime_ = 0;
            frameCount_ = 0;
            Looper::startLoop(this, &Overlay::fpsLoop);
            return;
        }
        Looper::stopLoop(this, &Overlay::fpsLoop);
        removeLabelOnFlag("flag_fps");
        removeLabelOnFlag("flag_war");
    }

private:
    void initUI() override { blockTouches("menu_pb")->addTap(onMenuTap); }

    static void onMenuTap() {
        if (gmVisible) return console();
        const double now = engine::clock::wall();
        // Taps at 10.0 and 10.4 seconds turn the mode on. A second tap at 10.7 is too late and
        // counts as a new first tap.
        if (now - gmCheckTime > kDoubleTapSeconds) {
            gmCheckTime = now;
            return;
        }
        gmVisible = true;
        setMenuVisible(true);
    }

    void fpsLoop(const Tick& tick) {
        // When the second changes, the frames counted in the one before become the figure on show
        // and the count restarts. The current frame is added afterwards, so it belongs to the new
        // second.
        if (const double second = std::floor(engine::clock::wall()); second != frameCountTime_) {
            frameCountTime_ = second;
            frameCountValue_ = std::exchange(frameCount_, 0);
        }
        ++frameCount_;
        // The rate of this frame alone: a tick whose `passed` is 2 gives half of
        // `kFramesPerSecond`. The test keeps a tick of zero from dividing.
        const double rate = tick.passed > 0 ? FrameLooper::kFramesPerSecond / tick.passed : 0;
        createLabelOnFlag("flag_fps", fmt::format("fps:{:.0f}|{}", rate, frameCountValue_));
        // The battle's timing goes with the battle: figures left over it would lie over the run's own rows.
        if (WarMachine::on()) {
            createLabelOnFlag("flag_war", WarMachine::getBenchmark(), {.noLocal = true});
        } else if (!getLabelsOnFlag("flag_war").empty()) {
            removeLabelOnFlag("flag_war");
        }
    }

    double frameCountTime_ = 0;
    int frameCount_ = 0;
    int frameCountValue_ = 0;
};

class ConsoleHistoryList final : public ListOf<Value> {
public:
    explicit ConsoleHistoryList(const engine::Rect& box)
        : ListOf(box, {.cell = "cell_console_history", .extent = 50, .noEmptyText = true}) {}

private:
    void onCellInit(UILayout& ui, const Value& command, int) override {
        ui.component("bg")->setOpacity(kHistoryOpacity);
        ui.createLabelOnFlag("flag_msg", command.text(), {.noLocal = true});
    }
};

// Erasing an equal entry first moves a repeated command to the end instead of listing it twice.
// One entry is added at a time, so dropping the oldest one is enough to hold the limit of 12.
void addConsoleHistory(const std::string& text) {
    Value::Array history = Cookie::get(kHistoryKey).items();
    std::erase(history, Value(text));
    history.emplace_back(text);
    if (history.size() > kHistoryMax) history.erase(history.begin());
    Cookie::set(kHistoryKey, history, true);
}

class Window final : public UI_base {
public:
    Window() : UI_base("com_console", BIG_TYPE::POP) {}

    void refresh() override {
        // Lines logged while the window was closed went only to the buffer, so the text is built
        // again from it.
        text_->setItems({});
        for (const std::string& line : consoleLogStack) addLine(line);
        refreshConsoleHistory();
    }

    void addLine(const std::string& line) {
        text_->addText(line, {.size = 20, .wrap = true, .noLocal = true});
        text_->scrollToMax();
    }

private:
    void initUI() override {
        blockTouches("mask")->setOpacity(kMaskOpacity);
        text_ = createTextAreaOnFlag("flag_text");
        text_->setSpace(kTextSpace);
        text_->setHolders({component("holder")}, false, kTextSpace);
        text_->addTap([](const auto& tap) { HostBridge::call("SetClipBoard", tap.data.text); });
        createEditBoxOnComponent("input_bg", [this](engine::EditEvent event, engine::EditBox& box) {
            // The box is emptied only when the command was accepted; a refused one stays there to
            // be corrected.
            if (event == engine::EditEvent::Ended && !box.getText().empty() && run(box.getText())) box.setText("");
        });
        history_ = createListOnFlag<ConsoleHistoryList>("flag_history");
        history_->addTap([this](const auto& tap) { run(tap.data.text()); });
        wireButtons();
    }

    void wireButtons() {
        for (const std::string code : kTools) {
            button("btn_gm_" + code, [code] {
                // The window closes before the editor opens, and `console` closes the editor
                // before it shows the window, so the two do not cover each other.
                consoleClose();
                openSheetEditor(code);
            });
        }
        button("btn_close", consoleClose);
        button("btn_hide", [this] { refreshTools(!history_->isVisible()); });
        button("btn_hide_gm", [] {
            // The flag falls first. `console` then finds the window open and closes it, and the
            // refresh that follows must see the mode off, or the frame rate would start again.
            gmVisible = false;
            setMenuVisible(false);
            console();
        });
        button("btn_help", showHelp);
        button("btn_red_close", clearMarkError);
        button("bt_reconn", Connection::disConnect);
    }

    bool run(const std::string& command) {
        // A refused command never enters the history.
        if (!cmd(command)) return false;
        addConsoleHistory(command);
        refreshConsoleHistory();
        return true;
    }

    void refreshConsoleHistory() { history_->setItems(Cookie::get(kHistoryKey).items()); }

    void refreshTools(bool visible) {
        history_->setVisible(visible);
        for (const std::string code : kTools) show("btn_gm_" + code, visible);
    }

    Ref<TextArea> text_;
    Ref<ConsoleHistoryList> history_;
};

Weak<Overlay> gmUI;
Weak<Window> consoleUI;

bool isWindowOpen() {
    return consoleUI && consoleUI->isVisible();
}

void setErrorMark(bool isMarked) {
    errorMarked = isMarked;
    if (gmUI) gmUI->refresh();
}

}

void keyboard() {
    const auto overlay = make<Overlay>();
    // Set before `setMenuVisible`, which reaches the overlay through it. As the mode outlives the
    // overlay, a new one shows its button at once if the mode was on.
    gmUI = overlay;
    LayerConfig::addToScene(overlay, LayerConfig::consoleKey);
    setMenuVisible(gmVisible && !global.hideui);
    refreshStat();
}

void refreshStat() {}

void console() {
    // The same call opens and closes. Closing only hides the window, so a later opening reuses it
    // and refreshes it with the lines it missed.
    if (isWindowOpen()) return consoleClose();
    closeSheetEditor();
    if (consoleUI) {
        consoleUI->setVisible(true);
        consoleUI->refresh();
    } else {
        // The local reference keeps the new window alive until the scene has it, since `consoleUI`
        // is weak.
        const auto window = make<Window>();
        consoleUI = window;
        LayerConfig::addToScene(window, LayerConfig::console);
    }
    if (gmUI) gmUI->refreshFps();
}

void consoleClose() {
    if (consoleUI) consoleUI->setVisible(false);
    if (gmUI) gmUI->refreshFps();
}

void clear() {
    // Only the references are dropped; the mode and the logged lines stay, unlike in `forget`.
    consoleUI = {};
    gmUI = {};
}

void forget() {
    clear();
    gmVisible = false;
    errorMarked = false;
    gmCheckTime = 0;
    consoleLogStack.clear();
}

bool isGM() {
    return gmVisible;
}

void setMenuVisible(bool visible) {
    if (gmUI) gmUI->setButtonVisible(visible);
}

void markError() {
    setErrorMark(true);
}

void clearMarkError() {
    setErrorMark(false);
}

void log(const std::string& text) {
    // Carriage returns split the text only when it holds no newline: "a\rb" becomes two lines.
    const char* lineEnd = text.find('\n') != std::string::npos ? "\n" : "\r";
    for (const std::string& line : StringUtil::split(Utf8::repaired(text), lineEnd)) {
        consoleLogStack.push_back(line);
        if (isWindowOpen()) consoleUI->addLine(line);
    }
    while (consoleLogStack.size() > logMax) consoleLogStack.pop_front();
}

void repeatCommand() {
    const Value history = Cookie::get(kHistoryKey);
    // The newest command is the last one. It goes straight to `cmd`, as it already stands at the
    // end of the history.
    if (!history.items().empty()) cmd(history.items().back().text());
}

}
