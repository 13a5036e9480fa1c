#pragma once

/// The groups of maps that the HUD tells apart, beyond those that the run and guild models name.
namespace MapKind {

/// The camp, the guild map and the dust season's preparation stage, which have the row of feature buttons.
bool isHub();
/// A hub or a home: no floor of a run.
bool isPeaceful();

}
