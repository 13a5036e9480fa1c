#pragma once

/// An invisible cover that takes every touch while a scripted sequence runs. One `close` undoes any number of `open`.
namespace POP_lock {

void open();
void close();

}
