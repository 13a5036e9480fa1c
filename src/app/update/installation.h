#pragma once

#include "app/update/file_list.h"

namespace update {

/// How an update ends. The player sees the number of an error.
enum class OVER_CODE : std::uint8_t {
    FINISH = 1,
    RIGHT,
    DIRECT,
    ERR_WRITABLE = 11,
    ERR_MARK,
    ERR_LIST,
    ERR_LIST_WRITE,
    ERR_VERSION_WRITE,
    ERR_FILE_MD5,
    ERR_INPACK,
    ERR_REQUEST,
    ERR_RESPONSE,
    ERR_FINAL_CHECK,
};

/// The package whose arrival starts the update over.
inline constexpr std::string_view kUpdatePackage = "src/update.bin";

/// What is on this device: the pack, and over it the update in the folder "upd/".
class Installation {
public:
    /// Makes the folder and reads the lists. An update that is no newer than the pack is dropped.
    std::optional<OVER_CODE> open();
    /// Lets the update's files take the place of the pack's. Code is verified first; all else by `finalCheck`.
    void applyOverrides() const;
    /// Whether the update holds a sound update package that differs from the pack's.
    bool overridesUpdatePackage() const;
    /// Verifies every file of the update and applies it. If one fails none applies, and the update is dropped.
    bool finalCheck();

    /// The entries that neither the pack nor the update has.
    FileList missingOf(const FileList& wanted) const;
    /// Makes the pending list and version those of the update, and the downloaded files its files.
    OVER_CODE updateFiles(const FileList& downloaded);

    std::string pathOf(std::string_view storedName) const;
    /// Where a file waits until it is installed.
    std::string pendingPathOf(std::string_view storedName) const;

    std::string mark;
    std::string inpackVersion;
    /// The version in effect when it was opened.
    std::string version;

private:
    void dropUpdate();
    FileList overrides() const;

    FileList packaged_;
    FileList local_;
};

}
