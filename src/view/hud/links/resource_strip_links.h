#pragma once

/// The screens that the resource strip opens.
namespace ResourceStripLinks {

void openSetup();
void openMail();
void openDiamondShop();

}
