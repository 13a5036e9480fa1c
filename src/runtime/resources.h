#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

/// Every packaged file is read through here, so that a file that the hot update installed takes its place.
namespace Resources {

/// From a listed name to the path of the file that overrides it. Names are tried as given, then after "res/".
inline std::map<std::string, std::string, std::less<>> updatedFilesMap;

// Published when the update ends.

inline std::string mark;
/// The resource version in effect.
inline std::string version;
inline std::string inpackVersion = "0.0.0.0";

/// Forgets the overriding files, and all that was published.
void reset();

/// The full path of the overriding file, else of the packaged one.
std::string getFinalRes(std::string_view path);
bool isFileExist(std::string_view path);
/// Absent when the file cannot be read, even if that is only the overriding one.
std::optional<std::string> getFileString(std::string_view path);
/// Falls back on the packaged file when the overriding one cannot be read.
std::optional<std::string> getFileData(std::string_view path);

}
