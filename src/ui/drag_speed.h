#pragma once

/// A finger's speed along one axis, smoothed over the last moments.
struct DragSpeed {
    double position = 0;
    double time = 0;
    double value = 0;

    /// Times are in seconds, and `stdDragTime`, the smoothing time, is in hundredths of one.
    void follow(double newPosition, double now, double stdDragTime) {
        const double smoothing = stdDragTime / 100;
        if (now > time) value = smoothing * (value + newPosition - position) / (now - time + smoothing);
        position = newPosition;
        time = now;
    }
};
