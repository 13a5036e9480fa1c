#pragma once

/// The sign-in events.
namespace InfoActvRecord {

/// Signs those that are not signed for today.
void trySign();

}
