#pragma once

#include "engine/geometry.h"

#include <vector>

/// What the HUD of a map takes of the screen, in screen boxes.
struct HudArea {
    /// Which of the lists a reader asks for; the others are left empty. The parts and the drawn are each a walk over
    /// the whole HUD; the strips and the rows take none, and come with the parts too.
    enum class Only { All, Parts, Strips, Drawn };

    /// Every part of it that draws over the map: strips, bars, slots, buttons and the corner map by its whole window,
    /// but for surfaces as large as much of the view and for the open ring. What the rings keep clear of.
    std::vector<engine::Rect> parts;
    /// All that it draws over the map: the same parts, and the words and counts written beside them (a floor's name,
    /// the count under a button) and the chat strip along the foot. What the camera leaves nothing of the map under.
    std::vector<engine::Rect> drawn;
    /// Of the parts, the strips along the edges that words stand clear of, each as a whole: the heads at the upper left
    /// with the hints below them, the resource counters, the camp's right-hand column and a home's top strip.
    std::vector<engine::Rect> strips;
    /// The camp's rows along the top at their whole reach: the row of offers as wide as it is with every offer shown,
    /// and the activities' banner while it shows. However many offers show, a ring keeps below them.
    std::vector<engine::Rect> topRows;
    /// The buttons along the bottom edge, with the captions and counts written over them, and the chat strip along
    /// the foot: what words rise above.
    std::vector<engine::Rect> bottomRow;
};
