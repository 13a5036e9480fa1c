#pragma once

#include <string>

/// The developer's console: a hidden button over every scene, which a double tap reveals, and a window with the log,
/// a command line and the sheet editors' buttons. The log is kept in every build.
namespace Console {

/// Adds the button to the running scene.
void keyboard();
/// Opens the window, or closes it when it is open.
void console();
void consoleClose();
/// Forgets the window, when the scene goes.
void clear();
/// Hides the button again and forgets its red mark and the log, as a restart does.
void forget();

/// Whether the button has been revealed.
bool isGM();
void setMenuVisible(bool visible);
/// Turns the button red, now or once there is one.
void markError();
void clearMarkError();

/// The connection's state has no display here; kept as the one place that a state change reaches.
void refreshStat();

/// Appends the text's lines. The newest hundred are kept.
void log(const std::string& text);

/// Runs the newest command of the history again.
void repeatCommand();

// The commands are in console_commands.cpp.

/// False when the text is no command.
bool cmd(const std::string& text);
void showHelp();

}
