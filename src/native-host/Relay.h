// SPDX-License-Identifier: MIT
// The native messaging host's one run: the extension's messages from standard input to the
// selector, and what the selector does back to the extension on standard output, as it happens.
#pragma once

#include "ExtensionMessage.h"
#include "MessageFrames.h"

#include "receiver-selector/host/SelectorProcess.h"

#include <optional>
#include <string>
#include <string_view>

namespace receiver_selector {

class Relay {
public:
    // `input` and `output` are the browser's pipes; `selector` the program to start.
    Relay(int input, int output, std::string selector);

    // Relays until the extension has heard of the selector's end; the extension going, or SIGTERM,
    // SIGINT or SIGHUP, ends the selector at once. Gives the exit status, or the signal to end by.
    struct End {
        int exitStatus = 0;
        int signal = 0;
    };
    End run();

private:
    void handle(const MessageFrames::Frame& frame);
    void open(const InitData& initData);
    void update(const Update& update);
    // Gives the extension what the selector has done, if one runs; whether it has ended and that
    // was said.
    bool relayOutcomes();
    void refuse(RefusalCode code, std::string message);
    // Writes one message whole; false once the extension no longer reads.
    bool send(std::string_view json);

    int input_;
    int output_;
    std::string selectorPath_;
    std::optional<SelectorProcess> selector_;
    MessageFrames frames_;
    bool outputGone_ = false;
};

} // namespace receiver_selector
