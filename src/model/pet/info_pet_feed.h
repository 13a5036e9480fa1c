#pragma once

/// The feeding of pets at home.
namespace InfoPetFeed {

/// At the player's own home, fetches and shows what visitors have fed.
void onVisitFeed();

}
