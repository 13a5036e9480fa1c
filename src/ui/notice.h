#pragma once

#include "ui/question.h"

/// The system's own boxes, which also work before the application object exists. One shows at a time: another that is
/// asked for meanwhile is dropped, except an error, which waits for its turn.
namespace Notice {

void open(const std::string& msg, Answers answers = {});
void err(const std::string& msg, Callback<void()> confirmFunc = {});
/// Asks whether to quit, and does so.
void exit();

}
