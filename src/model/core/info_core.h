#pragma once

/// The weekly wave challenge.
namespace InfoCore {

void battleStart();

}
