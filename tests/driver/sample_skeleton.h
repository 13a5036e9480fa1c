#pragma once

class EngineFixture;

/// Provides the skeleton "crane" and the set "cranes". Its 20-unit squares are a red base at the origin and, 60 to the
/// right on the bone "arm", the slot "load", green at first. "swing" turns the arm a quarter anticlockwise in half a
/// second, with the events "attack" at 0.25 and "over" at 0.5; "idle" lasts a second. The atlas also has "blue".
void provideSampleSkeleton(EngineFixture& fixture);
