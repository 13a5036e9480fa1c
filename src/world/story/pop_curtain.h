#pragma once

/// The letterbox of a story, with its skip button.
namespace POP_curtain {

/// With type 2 the bars cannot be seen, but still take taps. While there is one, only the type changes.
void open(int dramaType = 1);
void close();
/// Forgets it, when the scene goes.
void clear();

}

/// The button that skips the running story, after a question.
namespace POP_drama {

/// It comes down by `topHeight`, and works from then on.
void open(double topHeight);
void close();
void clear();

}
