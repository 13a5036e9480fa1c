#pragma once

/// The tutorials.
namespace InfoGuide {

bool tryTrigger(int id);

}
