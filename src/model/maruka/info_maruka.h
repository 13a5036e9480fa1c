#pragma once

/// The daily hub.
namespace InfoMaruka {

struct Progress {
    int done = 0;
    int total = 0;
};

/// How much there is to claim.
int countRedot();
Progress getDailyProgress();

}
