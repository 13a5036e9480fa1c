#pragma once

#include "base/wire/protocol.h"

#include <filesystem>

namespace records {

struct Model;

/// The three packaged texts for the schema files "<feature>/*.schema" of the folder. Anything wrong in them is an
/// `Error` that names the file and the line.
wire::SchemaTexts joinSchemas(const std::filesystem::path& contentFolder);

wire::SchemaTexts joinSchemas(const Model& model);

}
