#pragma once

#include "app/update/installation.h"
#include "base/callback.h"
#include "base/ref.h"

namespace update {

/// The talk with the resource server: its mark, its version and its list, and then the files.
class Updater : public Object {
public:
    struct Progress {
        int filesDone = 0;
        int files = 0;
        double bytesDone = 0;
        double bytes = 0;
    };

    struct Listeners {
        /// There is something to download. Nothing more happens until `startUpdate`.
        Callback<void(const Progress&)> onFound;
        Callback<void(const Progress&)> onProgress;
        /// All files are there and sound.
        Callback<void(const Progress&)> onDownloaded;
        /// Runs once. What arrives afterwards is ignored.
        Callback<void(OVER_CODE)> onOver;
    };

    Updater(Ref<Installation> device, Listeners listeners)
        : device_(std::move(device)), listeners_(std::move(listeners)) {}

    void prepareUpdate();
    void startUpdate();

    /// Absent until it has been fetched.
    const std::optional<std::string>& serverVersion() const { return serverVersion_; }
    bool bringsUpdatePackage() const;

private:
    using OnBody = Callback<void(const std::string& body)>;

    void fetch(const std::string& name, int retries, OnBody onBody);
    void onVersion(const std::string& body);
    void onList(const std::string& body);
    void takeEntries();
    void onFile(const FileEntry& entry, const std::string& body);
    void countDone(const FileEntry& entry);
    void end(OVER_CODE code);

    Ref<Installation> device_;
    Listeners listeners_;
    std::optional<std::string> serverVersion_;
    FileList downloads_;
    /// Those that wait for the installation.
    FileList downloaded_;
    Progress progress_;
    std::size_t taken_ = 0;
    int inFlight_ = 0;
    bool isOver_ = false;
};

}
