#pragma once

#include <exception>
#include <string>
#include <vector>

/// The update scene has restarted itself once in this process, from an updated update module.
inline bool updateModuleUpdated = false;

/// The first game code to run: installs the error hook, applies the pack descriptor and starts the update scene.
void startClient();

/// The hand-over at the end of the update: starts the application object.
void appentry();

/// The four items in which an error is printed: a rule, its text, its traceback and the rule again.
std::vector<std::string> errorBlock(const std::exception& error);
