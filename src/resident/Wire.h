// SPDX-License-Identifier: MIT
// What the selector, the resident server and its panels say to each other over a Unix socket:
// messages of length-prefixed fields, some carrying descriptors (SCM_RIGHTS), and the one-byte
// words of a served panel's life. Nothing here knows of Qt.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace receiver_selector::resident {

// Owns one descriptor and closes it when it goes.
class Descriptor {
public:
    Descriptor() = default;
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept
    {
        std::swap(fd_, other.fd_);
        return *this;
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() { reset(); }

    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    int release() { return std::exchange(fd_, -1); }
    void reset();

private:
    int fd_ = -1;
};

// The socket in the user's runtime directory, or nothing where that directory is not set as a
// full path.
std::optional<std::string> socketPath();

// The one-byte words, each alone on the connection.
namespace word {
inline constexpr char direct = 'D'; // server to selector: show the panel yourself
inline constexpr char ready = 'R';  // panel to selector: I hold your document and descriptors
inline constexpr char go = 'G';     // selector to panel: show it; I wait for you from now on
inline constexpr char beat = 'H';   // panel to selector, every heartbeatInterval: still here
inline constexpr char ended = 'E';  // server to selector, followed by the panel's exit status
inline constexpr char killed = 'K'; // server to selector: the panel died by a signal
inline constexpr char warm = 'W';   // standby panel to server: ready to be handed a selector
} // namespace word

// How often a served panel says it is alive, and how long a selector waits for any word before it
// takes the other end for dead or hung.
inline constexpr std::chrono::milliseconds heartbeatInterval{250};
inline constexpr std::chrono::milliseconds silenceLimit{1000};

// Opens a hello: the protocol's name and version, so that a server and a selector of different
// releases never take each other's messages.
inline constexpr std::string_view helloMagic = "receiver-selector resident 1\n";

// The largest hello or request taken: an argument is at most 128 KiB and the environment at
// most a few MiB (ARG_MAX).
inline constexpr std::size_t largestMessage = std::size_t{8} * 1024 * 1024;

// A message as fields, each a 32-bit length and its bytes.
class Fields {
public:
    void add(std::string_view field);
    void add(std::uint64_t number);
    // The whole message: its length, then the fields.
    std::string framed() const;

    // Reads the fields of a message body, in order; false once one is missing or cut.
    explicit Fields(std::string body = {}) : bytes_(std::move(body)) {}
    bool next(std::string& field);
    bool next(std::uint64_t& number);

private:
    std::string bytes_;
    std::size_t read_ = 0;
};

// Sends all of `bytes`, the descriptors with its first byte; false when the peer is gone or the
// timeout passes first (a peer that reads nothing).
bool sendAll(int socket, std::string_view bytes, const std::vector<int>& descriptors = {},
             std::chrono::milliseconds timeout = silenceLimit);

// Reads exactly `size` bytes and the descriptors that came with them (close-on-exec), waiting
// until the deadline at most; nothing when the peer ends first or the deadline passes.
std::optional<std::string> receiveExactly(int socket, std::size_t size, std::vector<Descriptor>* descriptors,
                                          std::chrono::steady_clock::time_point deadline);

// Reads one framed message (see Fields::framed) and its descriptors.
std::optional<std::string> receiveMessage(int socket, std::vector<Descriptor>* descriptors,
                                          std::chrono::steady_clock::time_point deadline);

// Waits for one byte until the deadline: the byte, or nothing when the peer ended or went silent.
std::optional<char> receiveWord(int socket, std::chrono::steady_clock::time_point deadline);

// The user and process at the other end of a connected Unix socket.
struct Peer {
    uid_t uid = 0;
    pid_t pid = 0;
};
std::optional<Peer> peerOf(int socket);

// The environment as the served panel's process gets it: every variable but the launch's own
// startup notification id and activation token, which are handed over with each document.
std::vector<std::string> lastingEnvironment(char** environment);
inline constexpr std::string_view startupIdVariable = "DESKTOP_STARTUP_ID";
inline constexpr std::string_view activationTokenVariable = "XDG_ACTIVATION_TOKEN";

} // namespace receiver_selector::resident
