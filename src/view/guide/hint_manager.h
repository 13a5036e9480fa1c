#pragma once

/// The hints by which tutorials point at things.
namespace HintManager {

/// Whether one is open.
bool opening();

}
