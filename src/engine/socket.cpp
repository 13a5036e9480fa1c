#include "engine/socket.h"
#include "engine/traffic.h"

#include "base/error.h"
#include "engine/clock.h"
#include "engine/scheduler.h"

#include <asio/connect.hpp>
#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/write.hpp>
#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <set>
#include <unordered_map>
#include <unordered_set>

namespace engine {

namespace {

using asio::ip::tcp;

constexpr std::size_t kReadSize = 8192;
/// Reading pauses while this much waits for delivery, so that a peer cannot fill the memory.
constexpr std::size_t kMaxWaiting = 4 << 20;
constexpr int kMaxPort = 65535;

class Stream;

struct Network {
    asio::io_context io;
    asio::executor_work_guard<asio::io_context::executor_type> keepWaiting = asio::make_work_guard(io);
    /// Those that are connecting or open.
    std::set<const Stream*> streams;
    /// Those of `streams` that may have something on its way: each has sent since it was last found settled, or
    /// something it is measured by has changed. The others are settled, so that a wait looks only at these.
    std::unordered_set<const Stream*> unsure;
    /// The open ones by their local and remote ports (`portPair`), so that either end of a line in this process finds
    /// the other.
    std::unordered_map<std::int64_t, const Stream*> byPorts;
    std::set<int> listenedPorts;
    /// The lines that this process has opened, by their local and remote ports, to tell its clients from those of
    /// others. One stays while either end is here: another process may connect from the same port later.
    std::unordered_set<std::int64_t> clientLines;
    /// Counts what a delivery may find new: bytes read, a line opened or ended. While it stands, a socket that has
    /// delivered all it had finds nothing more.
    long long changes = 0;
};

std::int64_t portPair(int local, int remote) {
    constexpr std::int64_t kPorts = 65536;
    return local * kPorts + remote;
}

/// Never destroyed: sockets that live in static objects still need it at exit.
Network& theNetwork() {
    static auto* network = new Network;
    return *network;
}

/// One connection, or the attempt to make it. Its pending operations own it, so its last bytes outlive its socket.
class Stream : public std::enable_shared_from_this<Stream> {
public:
    Stream() {
        theNetwork().streams.insert(this);
        theNetwork().unsure.insert(this);
    }
    ~Stream() { forget(); }

    void connect(const std::string& host, int port) {
        if (port <= 0 || port > kMaxPort) return end();
        asio::error_code isName;
        const auto address = asio::ip::make_address(host, isName);
        if (!isName) return connectTo(std::vector{tcp::endpoint(address, static_cast<asio::ip::port_type>(port))});
        resolver_.async_resolve(host, std::to_string(port), [self = shared_from_this()](auto error, const auto& found) {
            if (error || self->hasEnded_) return self->end();
            self->connectTo(found);
        });
    }

    void adopt(tcp::socket accepted) {
        socket_ = std::move(accepted);
        open();
    }

    void send(std::string_view bytes) {
        if (hasEnded_) return;
        sent_ += bytes.size();
        theNetwork().unsure.insert(this);
        outbox_ += bytes;
        if (maxUnsent_ > 0 && outbox_.size() + writing_.size() > maxUnsent_) return end();
        write();
    }

    void limitUnsent(std::size_t bytes) { maxUnsent_ = bytes; }

    void close() {
        isClosing_ = true;
        if (writing_.empty()) end();
    }

    bool wasOpened() const { return localPort_ != 0; }
    bool hasEnded() const { return hasEnded_; }
    bool hasData() const { return !inbox_.empty(); }

    std::string takeData() {
        const bool wasPaused = inbox_.size() >= kMaxWaiting;
        if (wasPaused && !hasEnded_) read();
        return std::exchange(inbox_, {});
    }

    int localPort() const { return localPort_; }
    int remotePort() const { return remotePort_; }
    std::size_t sentBytes() const { return sent_; }
    std::size_t receivedBytes() const { return received_; }

    bool isSettled() const {
        if (!wasOpened()) return false;
        const Network& network = theNetwork();
        const bool isAccepted = network.listenedPorts.contains(localPort_);
        if (!isAccepted && !network.listenedPorts.contains(remotePort_)) return true;
        const Stream* peer = this->peer();
        // A client in another process is out of sight: what goes to it cannot be followed from here.
        if (!peer) return isAccepted && !network.clientLines.contains(portPair(remotePort_, localPort_));
        return peer->received_ == sent_;
    }

    std::string describe() const {
        if (!wasOpened()) return "a connection that is still being made";
        const Stream* peer = this->peer();
        return fmt::format("{} to {}: {} bytes sent, {}", localPort_, remotePort_, sent_,
                           peer ? fmt::format("{} received", peer->received_) : "no peer in this process");
    }

private:
    const Stream* peer() const {
        const auto& byPorts = theNetwork().byPorts;
        const auto found = byPorts.find(portPair(remotePort_, localPort_));
        return found == byPorts.end() ? nullptr : found->second;
    }

    void forget() {
        Network& network = theNetwork();
        network.streams.erase(this);
        network.unsure.erase(this);
        const auto found = network.byPorts.find(portPair(localPort_, remotePort_));
        if (found != network.byPorts.end() && found->second == this) network.byPorts.erase(found);
        // Its other end waits for it no more, or waits in vain.
        const Stream* peer = this->peer();
        if (peer && peer != this) network.unsure.insert(peer);
        // A line of this process is known as one until both its ends have gone.
        if (!std::exchange(isForgotten_, true) && localPort_ != 0 && !peer) {
            network.clientLines.erase(isClient_ ? portPair(localPort_, remotePort_)
                                                : portPair(remotePort_, localPort_));
        }
    }

    template <class Endpoints>
    void connectTo(const Endpoints& endpoints) {
        asio::async_connect(socket_, endpoints, [self = shared_from_this()](auto error, const tcp::endpoint&) {
            if (error || self->hasEnded_) return self->end();
            self->isClient_ = true;
            self->open();
            theNetwork().clientLines.insert(portPair(self->localPort_, self->remotePort_));
        });
    }

    void open() {
        asio::error_code ignored; // a connection that has broken already shows in the first read
        socket_.set_option(tcp::no_delay(true), ignored);
        localPort_ = socket_.local_endpoint(ignored).port();
        remotePort_ = socket_.remote_endpoint(ignored).port();
        Network& network = theNetwork();
        network.byPorts[portPair(localPort_, remotePort_)] = this;
        network.unsure.insert(this);
        ++network.changes;
        if (const Stream* peer = this->peer()) network.unsure.insert(peer);
        read();
    }

    void read() {
        socket_.async_read_some(asio::buffer(buffer_), [self = shared_from_this()](auto error, std::size_t size) {
            if (error) return self->end();
            ++theNetwork().changes;
            self->received_ += size;
            self->inbox_.append(self->buffer_.data(), size);
            if (self->inbox_.size() < kMaxWaiting) self->read();
        });
    }

    void write() {
        if (!writing_.empty() || outbox_.empty()) return;
        writing_.swap(outbox_);
        asio::async_write(socket_, asio::buffer(writing_), [self = shared_from_this()](auto error, std::size_t) {
            self->writing_.clear();
            if (error || (self->isClosing_ && self->outbox_.empty())) return self->end();
            self->write();
        });
    }

    void end() {
        hasEnded_ = true;
        ++theNetwork().changes;
        outbox_.clear();
        forget();
        resolver_.cancel();
        asio::error_code ignored;
        socket_.close(ignored);
    }

    tcp::resolver resolver_{theNetwork().io};
    tcp::socket socket_{theNetwork().io};
    std::array<char, kReadSize> buffer_;
    std::string inbox_;
    std::string outbox_;
    std::string writing_;
    int localPort_ = 0;
    int remotePort_ = 0;
    std::size_t sent_ = 0;
    std::size_t received_ = 0;
    std::size_t maxUnsent_ = 0;
    bool isClosing_ = false;
    bool hasEnded_ = false;
    bool isClient_ = false;
    bool isForgotten_ = false;
};

/// The client sockets, which one timer delivers each frame.
struct Deliveries {
    /// In the order they were made; null where one went during a walk, until the walk ends.
    std::vector<Socket*> sockets;
    int live = 0;
    int timer = 0;
    bool isWalking = false;
    bool hasGaps = false;
    /// The network's changes as the last walk began.
    long long walked = -1;
    /// Whether some socket may have something to deliver while the network stands: a state to announce, a connection
    /// under way, or a socket made during the last walk.
    bool isAwake = true;
};

/// Never destroyed, like the network.
Deliveries& theDeliveries() {
    static auto* deliveries = new Deliveries;
    return *deliveries;
}

}

struct Socket::Core {
    std::string host;
    int port = 0;
    Events events;
    State state = State::Idle;
    std::deque<State> unannounced;
    std::shared_ptr<Stream> stream;
    std::size_t maxUnsent = 0;
    double deadline = 0;
    /// The socket that keeps a copy of the state, until it goes.
    Socket* owner = nullptr;

    void enter(State next) {
        state = next;
        unannounced.push_back(next);
        if (owner) owner->onEntered(next);
    }

    void drop(State next) {
        std::exchange(stream, nullptr)->close();
        enter(next);
    }

    void announce() {
        for (auto count = unannounced.size(); count > 0; --count) {
            const State next = unannounced.front();
            unannounced.pop_front();
            protect([&] { events.onState(next); });
        }
    }

    /// Each handler may close or reopen the socket, so every step looks at it afresh.
    void deliver() {
        announce();
        if (!unannounced.empty()) return;
        if (state == State::Connecting) {
            if (stream->wasOpened()) {
                enter(State::Connected);
            } else if (stream->hasEnded() || clock::monotonic() >= deadline) {
                drop(State::Failed);
            }
            announce();
        }
        if (state == State::Connected && stream->hasData()) protect([this] { events.onData(stream->takeData()); });
        if (state == State::Connected && stream->hasEnded()) {
            drop(State::Closed);
            announce();
        }
    }
};

Socket::Socket(std::shared_ptr<Core> core) : core_(std::move(core)), state_(core_->state) {
    core_->owner = this;
}

Socket::Socket(std::string host, int port, Events events)
    : core_(new Core{.host = std::move(host), .port = port, .events = std::move(events)}) {
    core_->owner = this;
    madeInPass_ = Scheduler::passes();
    Deliveries& deliveries = theDeliveries();
    deliveries.sockets.push_back(this);
    ++deliveries.live;
    deliveries.isAwake = true;
    if (!Scheduler::isSet(deliveries.timer)) deliveries.timer = Scheduler::everyFrame([] { deliverAll(); });
}

Socket::~Socket() {
    if (madeInPass_) {
        Deliveries& deliveries = theDeliveries();
        const auto found = std::ranges::find(deliveries.sockets, this);
        if (deliveries.isWalking) {
            *found = nullptr;
            deliveries.hasGaps = true;
        } else {
            deliveries.sockets.erase(found);
        }
        // The timer goes with the last socket, so that the next one delivers where its own timer would stand.
        if (--deliveries.live == 0) Scheduler::cancel(std::exchange(deliveries.timer, 0));
    }
    core_->owner = nullptr;
    core_->events = {};
    if (core_->stream) core_->drop(State::Closed);
}

void Socket::connect() {
    if (core_->stream) return;
    core_->stream = std::make_shared<Stream>();
    core_->stream->limitUnsent(core_->maxUnsent);
    core_->deadline = clock::monotonic() + kConnectSeconds;
    core_->enter(State::Connecting);
    core_->stream->connect(core_->host, core_->port);
}

void Socket::close() {
    if (state() == State::Connected) core_->drop(State::Closed);
}

void Socket::send(std::string_view bytes) {
    if (state() == State::Connected) core_->stream->send(bytes);
}

void Socket::limitUnsent(std::size_t bytes) {
    core_->maxUnsent = bytes;
    if (core_->stream) core_->stream->limitUnsent(bytes);
}

Socket::State Socket::state() const {
    return state_;
}

bool Socket::isBroken() const {
    return core_->stream && core_->stream->hasEnded();
}

void Socket::deliver() {
    // A quiet socket is not looked into: many stay quiet for most frames.
    const long long changes = theNetwork().changes;
    if (changes == delivered_ && state_ != State::Connecting) return;
    delivered_ = changes;
    // A handler may destroy this socket: nothing of it is used after the delivery.
    const std::shared_ptr<Core> core = core_;
    core->deliver();
}

void Socket::onEntered(State next) {
    state_ = next;
    // Until it is announced, a delivery has something to do.
    delivered_ = -1;
    theDeliveries().isAwake = true;
}

bool Socket::isAwaiting() const {
    return delivered_ == -1 || state_ == State::Connecting;
}

void Socket::deliverAll() {
    // One poll moves the bytes of every socket: a frame makes it once, however many sockets are open.
    network::poll();
    Deliveries& deliveries = theDeliveries();
    const long long changes = theNetwork().changes;
    if (changes == deliveries.walked && !deliveries.isAwake) return;
    deliveries.walked = changes;
    deliveries.isAwake = false;
    deliveries.isWalking = true;
    const long long pass = Scheduler::passes();
    // A handler may make or destroy sockets: one made now waits for the next pass, as a timer set now would.
    for (std::size_t index = 0; index < deliveries.sockets.size(); ++index) {
        Socket* socket = deliveries.sockets[index];
        if (socket == nullptr) continue;
        if (socket->madeInPass_ != pass) socket->deliver();
        socket = deliveries.sockets[index];
        if (socket != nullptr && (socket->madeInPass_ == pass || socket->isAwaiting())) deliveries.isAwake = true;
    }
    deliveries.isWalking = false;
    if (std::exchange(deliveries.hasGaps, false)) std::erase(deliveries.sockets, nullptr);
}

struct Listener::Core {
    tcp::acceptor acceptor{theNetwork().io};
};

Listener::Listener(int port) : core_(new Core) {
    try {
        const tcp::endpoint loopback(asio::ip::address_v4::loopback(), static_cast<asio::ip::port_type>(port));
        core_->acceptor = tcp::acceptor(theNetwork().io, loopback);
        core_->acceptor.non_blocking(true);
    } catch (const std::system_error& error) {
        fail("cannot listen on port {}: {}", port, error.code().message());
    }
    Network& network = theNetwork();
    network.listenedPorts.insert(this->port());
    // Which lines reach into this process has changed: every one is looked at again.
    network.unsure.insert(network.streams.begin(), network.streams.end());
}

Listener::~Listener() = default;

int Listener::port() const {
    return core_->acceptor.local_endpoint().port();
}

std::unique_ptr<Socket> Listener::accept(Socket::Events events) {
    asio::error_code error;
    tcp::socket accepted(theNetwork().io);
    core_->acceptor.accept(accepted, error);
    if (error) return nullptr;

    const std::shared_ptr<Socket::Core> core(new Socket::Core{
        .events = std::move(events), .state = Socket::State::Connected, .stream = std::make_shared<Stream>()});
    core->stream->adopt(std::move(accepted));
    return std::unique_ptr<Socket>(new Socket(core));
}

void network::poll(double seconds) {
    asio::io_context& io = theNetwork().io;
    if (seconds > 0) io.run_one_for(std::chrono::microseconds(std::lround(seconds * 1e6)));
    io.poll();
}

long network::allowOpenFiles(long wanted) {
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) != 0) return 0;
    const auto want = static_cast<rlim_t>(wanted);
    if (files.rlim_cur < want && files.rlim_cur != RLIM_INFINITY) {
        rlimit raised = files;
        raised.rlim_cur = files.rlim_max == RLIM_INFINITY ? want : std::min(want, files.rlim_max);
        if (setrlimit(RLIMIT_NOFILE, &raised) == 0) files = raised;
    }
    return files.rlim_cur == RLIM_INFINITY ? wanted : static_cast<long>(files.rlim_cur);
}

network::Traffic network::trafficBetween(int localPort, int peerPort) {
    Traffic traffic;
    for (const Stream* stream : theNetwork().streams) {
        if (stream->localPort() != localPort || stream->remotePort() != peerPort) continue;
        traffic.sent += stream->sentBytes();
        traffic.received += stream->receivedBytes();
    }
    return traffic;
}

std::vector<int> network::portsConnectedTo(int peerPort) {
    std::vector<int> ports;
    for (const Stream* stream : theNetwork().streams) {
        if (stream->remotePort() == peerPort && stream->localPort() != 0) ports.push_back(stream->localPort());
    }
    std::ranges::sort(ports);
    return ports;
}

long long network::changes() {
    return theNetwork().changes;
}

bool network::isSettled() {
    auto& unsure = theNetwork().unsure;
    for (auto stream = unsure.begin(); stream != unsure.end();) {
        if (!(*stream)->isSettled()) return false;
        stream = unsure.erase(stream);
    }
    return true;
}

std::vector<std::string> network::unsettled() {
    std::vector<std::string> found;
    for (const Stream* stream : theNetwork().streams) {
        if (!stream->isSettled()) found.push_back(stream->describe());
    }
    return found;
}

}
