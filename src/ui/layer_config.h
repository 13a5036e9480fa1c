#pragma once

#include "base/ref.h"
#include "runtime/event_name.h"

#include <string>

namespace engine {
class Node;
}

/// What is drawn over what in the running scene, and whether something modal is showing.
namespace LayerConfig {

/// The last tag of the pop lock has gone.
inline constexpr EventName kPopClear{"pop_clear"};
/// The last tag of "the stack holds something" has gone.
inline constexpr EventName kUiClear{"ui_clear"};

inline constexpr int battleResult = 80;
inline constexpr int mainUI = 90;
/// The top pop-up. The shared mask lies one below it, the covered pop-ups two.
inline constexpr int sys = 100;
inline constexpr int resource = 110;
inline constexpr int nav = 130;
inline constexpr int pop = 140;
inline constexpr int curtain = 150;
inline constexpr int mask = 200;
inline constexpr int focus = 300;
inline constexpr int hint = 350;
inline constexpr int read = 355;
inline constexpr int lock = 360;
inline constexpr int dialog = 400;
inline constexpr int finger = 450;
inline constexpr int aside = 500;
inline constexpr int drama = 550;
inline constexpr int notify = 600;
inline constexpr int marquee = 700;
inline constexpr int transition = 900;
inline constexpr int console = 1000;
inline constexpr int consoleSheet = 1100;
inline constexpr int notice = 1500;
inline constexpr int alert = 1600;
inline constexpr int pickCell = 2000;
inline constexpr int conn_alert = 2500;
inline constexpr int notice_exit = 3000;
inline constexpr int consoleKey = 5200;

/// Adds an overlay to the running scene at one of the depths above.
void addToScene(const Ref<engine::Node>& node, int depth);

/// The pop lock is held by tags, one for each kind of story, tutorial or modal element. Every unlock that leaves no tag
/// raises "pop_clear", also that of a tag that was never set: tutorials resume on it.
void setPopLocked(const std::string& tag, bool locked);
/// Raises nothing.
void clearPopLocked();
bool isPopLocked();

/// The same for "the pop-up stack holds something", with the event "ui_clear".
void setUiExist(const std::string& tag, bool exist);
void clearUiExist();
bool isUiExist();

}
