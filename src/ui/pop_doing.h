#pragma once

#include <string>

/// The busy overlay, which takes every touch.
namespace POP_doing {

/// While there is one nothing changes, not even its text.
void open(const std::string& text = {});
void close();

}
