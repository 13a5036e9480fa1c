#pragma once

#include "tools/records/model.h"

namespace records {

/// The C++ of every feature, by path: "<feature>.h" has its messages, "records/<feature>.h" its record types (apart,
/// so that the messages of two features may use each other's records), and "<feature>.cpp" the tables of both.
std::map<std::string, std::string> generate(const Model& model);

}
