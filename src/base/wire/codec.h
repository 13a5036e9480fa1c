#pragma once

#include "base/wire/schema.h"

/// Records as bytes; docs/wire-format.md has the layout.
namespace wire {

/// Writes the fields that are present in `record` and declared by `schema`.
std::string encode(const SchemaRecord& schema, RecordView record);

/// Reads a record from the front of `bytes` and returns how many it took. Bytes that are not one are an `Error`.
std::size_t decode(const SchemaRecord& schema, std::string_view bytes, RecordRef into);

/// Zero-run packing.
std::string pack(std::string_view bytes);

/// The result keeps the padding, and is at most eight times as long. A cut-off group is an `Error`.
std::string unpack(std::string_view packed);

}
