// SPDX-License-Identifier: MIT
// A live panel's standard input: update lines from the host, each one JSON object that ends with a
// line feed, taken as they arrive without ever waiting for one. Only a panel whose document asks
// for live updates reads standard input at all.
#pragma once

#include "ProcessContract.h"
#include "receiver-selector/records/Update.h"
#include "records/JsonMapping.h"

#include <cstddef>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace receiver_selector {

// The longest update line taken, its line feed not counted: 1 MiB.
inline constexpr std::size_t longestUpdateLine = std::size_t{1024} * 1024;

// Why a line is no update: longer than longestUpdateLine, or what the reader refused in it.
struct UpdateRefusal {
    bool tooLong = false;
    detail::ReadError error; // when not too long
};

// One update line without its line feed, read as the first argument is read: its bytes taken as
// UTF-8, each ill-formed sequence and each escape of half a surrogate pair standing for U+FFFD.
std::expected<Update, UpdateRefusal> readUpdateLine(std::string_view line);

// As readUpdateLine, with the failure the selector ends with.
std::expected<Update, Failure> readUpdate(std::string_view line);

// Cuts what arrives into lines and reads each one.
class UpdateLines {
public:
    // Bytes as they arrived, in any pieces.
    void receive(std::string_view bytes);
    // Nothing more will arrive.
    void end();

    // The next update in line order, or the failure ending the stream: no update, longer than
    // longestUpdateLine (known once that much came without a line feed), or cut by the input's end.
    // No value while the next line is coming, or after the input ended cleanly.
    std::optional<std::expected<Update, Failure>> next();

private:
    std::string pending_;
    std::size_t scanned_ = 0; // pending_ holds no line feed before this
    bool ended_ = false;
    bool failed_ = false;
};

// Reads standard input, or another descriptor, without waiting: meant to be called when the
// descriptor is readable, as an event loop tells.
class UpdateInput {
public:
    explicit UpdateInput(int fd);
    UpdateInput(const UpdateInput&) = delete;
    UpdateInput& operator=(const UpdateInput&) = delete;
    ~UpdateInput();

    // The descriptor to watch for reading.
    int descriptor() const { return fd_; }

    // Hands what has arrived to `lines`; false once the input has ended (its end, or an error
    // reading it, which means no more will come), after which `lines` has been told so. A terminal
    // this process may not read from, as a background job, is such an end; it is never stopped.
    bool readAvailable(UpdateLines& lines);

private:
    int fd_;
    bool own_ = false;      // fd_ was opened here
    bool socket_ = false;   // read with MSG_DONTWAIT
    bool terminal_ = false; // read with SIGTTIN blocked
};

} // namespace receiver_selector
