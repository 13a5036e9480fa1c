/*
 * Runs HTTP transfers without blocking, on one libcurl multi handle that they all share. `send`
 * hands each transfer to a timer of its own, which calls `advance` every frame. That moves the
 * bytes of all transfers through `poll`, so one may be finished by another's timer, but its
 * callbacks still run from its own. Cancelling the timer drops the transfer, whose destructor
 * takes it off the multi handle.
 */
#include "engine/http.h"

#include "engine/clock.h"
#include "engine/scheduler.h"

#include <curl/curl.h>
#include <fmt/format.h>

#include <memory>

namespace engine::http {

namespace {

constexpr std::size_t kMaxBody = 256 << 20;
constexpr long kMaxRedirects = 5;

CURLM* multi() {
    static CURLM* const handle = curl_multi_init();
    return handle;
}

class Transfer {
public:
    // Only queues the transfer: no byte moves before the next `poll`. The deadline counts from
    // here, so time spent connecting is part of it.
    Transfer(const Request& request, Callback<void(const Response&)> onDone, Callback<void(Progress)> onProgress)
        : onDone(std::move(onDone)), onProgress(std::move(onProgress)),
          deadline_(clock::monotonic() + request.timeoutSeconds) {
        setAddressAndForm(request);
        curl_easy_setopt(easy_, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy_, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(easy_, CURLOPT_MAXREDIRS, kMaxRedirects);
        // A request that began as https cannot be redirected to plain http; one that began as http
        // may go to either.
        curl_easy_setopt(easy_, CURLOPT_REDIR_PROTOCOLS_STR,
                         request.url.starts_with("https:") ? "https" : "http,https");
        curl_easy_setopt(easy_, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(easy_, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &Transfer::receive);
        curl_easy_setopt(easy_, CURLOPT_WRITEDATA, this);
        curl_easy_setopt(easy_, CURLOPT_PRIVATE, this);
        curl_multi_add_handle(multi(), easy_);
    }

    // libcurl holds `this` for the write callback and for `of`, so a transfer must stay at its
    // address.
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;

    ~Transfer() {
        // libcurl wants the handle off the multi handle before it is cleaned up.
        curl_multi_remove_handle(multi(), easy_);
        curl_easy_cleanup(easy_);
    }

    static Transfer& of(CURL* easy) {
        char* transfer = nullptr;
        curl_easy_getinfo(easy, CURLINFO_PRIVATE, &transfer);
        return *reinterpret_cast<Transfer*>(transfer);
    }

    // An error replaces the whole response, so a body received in part is dropped and the status
    // is 0. An answer such as 404 is no error here: it arrives with its status and body.
    void finish(CURLcode result) {
        isDone_ = true;
        if (result != CURLE_OK) {
            response_ = {.errorCode = result, .errorMessage = curl_easy_strerror(result)};
            return;
        }
        long status = 0;
        curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &status);
        response_.status = static_cast<int>(status);
    }

    bool isDone() const { return isDone_; }
    /// By the engine's clock, which a test can step, and not by the library's.
    bool isOverdue() const { return clock::monotonic() >= deadline_; }
    bool wasSent() const { return info(CURLINFO_PRETRANSFER_TIME_T) > 0; }
    Progress progress() const { return {info(CURLINFO_SIZE_DOWNLOAD_T), info(CURLINFO_CONTENT_LENGTH_DOWNLOAD_T)}; }
    const Response& response() const { return response_; }

    const Callback<void(const Response&)> onDone;
    const Callback<void(Progress)> onProgress;

private:
    void setAddressAndForm(const Request& request) {
        std::string form;
        for (const auto& [name, value] : request.form) {
            form += fmt::format("{}{}={}", form.empty() ? "" : "&", escape(name), escape(value));
        }
        std::string url = request.url;
        if (request.method != "GET") {
            // The option copies the form, which is a local string, and also turns the request into
            // a POST. Other methods therefore need their name set on top.
            curl_easy_setopt(easy_, CURLOPT_COPYPOSTFIELDS, form.c_str());
            if (request.method != "POST") curl_easy_setopt(easy_, CURLOPT_CUSTOMREQUEST, request.method.c_str());
        } else if (!form.empty()) {
            // With a form of y=2, an address ending in "?x=1" goes on as "?x=1&y=2".
            url += (url.find('?') == std::string::npos ? "?" : "&") + form;
        }
        curl_easy_setopt(easy_, CURLOPT_URL, url.c_str());
        // A proxy named by the environment cannot reach this machine's loopback.
        if (url.starts_with("http://127.0.0.1:")) curl_easy_setopt(easy_, CURLOPT_PROXY, "");
    }

    std::int64_t info(CURLINFO what) const {
        curl_off_t value = 0;
        curl_easy_getinfo(easy_, what, &value);
        // libcurl gives -1 for an unknown length, which becomes the 0 that `Progress` promises.
        return std::max<curl_off_t>(value, 0);
    }

    static std::size_t receive(char* bytes, std::size_t, std::size_t size, void* transfer) {
        std::string& body = static_cast<Transfer*>(transfer)->response_.body;
        // Any return value other than `size` makes libcurl abort the transfer, which then ends in
        // `finish` with a write error.
        if (body.size() + size > kMaxBody) return CURL_WRITEFUNC_ERROR;
        body.append(bytes, size);
        return size;
    }

    CURL* easy_ = curl_easy_init();
    double deadline_;
    Response response_;
    bool isDone_ = false;
};

bool isUrl(const std::string& text) {
    const std::unique_ptr<CURLU, void (*)(CURLU*)> url(curl_url(), curl_url_cleanup);
    return curl_url_set(url.get(), CURLUPART_URL, text.c_str(), CURLU_GUESS_SCHEME) == CURLUE_OK;
}

/// A transfer belongs to its timer, and goes when that is cancelled.
void advance(int timer, std::shared_ptr<Transfer> transfer) {
    // Polling comes before the deadline check, so an answer completed in this very frame still
    // counts, even if late.
    poll();
    if (!transfer->isDone() && transfer->isOverdue()) transfer->finish(CURLE_OPERATION_TIMEDOUT);
    if (transfer->isDone()) {
        // Cancelling may destroy the closure that called this. The transfer and the id are passed
        // by value, so both outlive it until `onDone` returns.
        Scheduler::cancel(timer);
        transfer->onDone(transfer->response());
    } else if (transfer->wasSent()) {
        transfer->onProgress(transfer->progress());
    }
}

}

int send(const Request& request, Callback<void(const Response&)> onDone, Callback<void(Progress)> onProgress) {
    if (!isUrl(request.url)) return 0;
    const auto transfer = std::make_shared<Transfer>(request, std::move(onDone), std::move(onProgress));
    // The id is known only once `everyFrame` returns, yet the closure needs it, so both share this
    // number.
    const auto timer = std::make_shared<int>();
    *timer = Scheduler::everyFrame([timer, transfer] { advance(*timer, transfer); });
    return *timer;
}

void cancel(int id) {
    Scheduler::cancel(id);
}

std::string escape(std::string_view text) {
    // For a length of 0 libcurl would measure the text itself up to a zero byte, which a view need
    // not have.
    if (text.empty()) return {};
    const std::unique_ptr<char, void (*)(void*)> escaped(
        curl_easy_escape(nullptr, text.data(), static_cast<int>(text.size())), curl_free);
    return escaped.get();
}

int poll() {
    int running = 0;
    curl_multi_perform(multi(), &running);
    int waiting = 0;
    while (const CURLMsg* message = curl_multi_info_read(multi(), &waiting)) {
        if (message->msg == CURLMSG_DONE) Transfer::of(message->easy_handle).finish(message->data.result);
    }
    return running;
}

}
