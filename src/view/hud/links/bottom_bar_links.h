#pragma once

/// The screens that the bottom bar's buttons open.
namespace BottomBarLinks {

void openMaruka();
void openEmoji();
void openPaygift();
void openTeam();
void openPetTeam();
void openUnion();
void openDust();
void openDustPass();
bool hasDustPassReward();
void openDustTeam();
void openHomeDevices();
void openHomeManager();
void openHomeShop();
void openPetFeed();

/// The leader's bag, or with a fixed team only the leader.
void openBag();

}
