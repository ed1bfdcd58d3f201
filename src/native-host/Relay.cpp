// SPDX-License-Identifier: MIT
#include "Relay.h"

#include "HostMessages.h"

#include "exchange/UpdateInput.h"

#include "receiver-selector/records/Documents.h"

#include <poll.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <utility>
#include <vector>

namespace receiver_selector {

namespace {

// Chromium kills a host 2 s after its port closes, and Firefox sends SIGTERM at 3 s: the selector
// is gone well before, SIGKILL following SIGTERM after this long.
constexpr int terminationGraceMilliseconds = 1'000;

// The signals that end a program when a session or a browser closes; blocked, and taken in
// through a signalfd, so that the selector can be ended first. The selector starts with none
// blocked (SelectorProcess sets its mask).
sigset_t endingSignals()
{
    sigset_t signals;
    sigemptyset(&signals);
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        sigaddset(&signals, signal);
    return signals;
}

} // namespace

Relay::Relay(int input, int output, std::string selector)
    : input_(input), output_(output), selectorPath_(std::move(selector))
{
}

Relay::End Relay::run()
{
    const sigset_t signals = endingSignals();
    sigprocmask(SIG_BLOCK, &signals, nullptr);
    const int signalFd = signalfd(-1, &signals, SFD_CLOEXEC | SFD_NONBLOCK);
    // Without a descriptor for the signals there is none for the selector's pipes either.
    if (signalFd < 0) {
        sigprocmask(SIG_UNBLOCK, &signals, nullptr);
        return {.exitStatus = 1, .signal = 0};
    }
    End end;
    for (;;) {
        std::vector<pollfd> watched{{signalFd, POLLIN, 0}, {input_, POLLIN, 0}};
        if (selector_)
            for (const int fd : selector_->descriptorsToWatch())
                watched.push_back({fd, POLLIN, 0});
        if (poll(watched.data(), watched.size(), -1) < 0 && errno != EINTR)
            break;
        signalfd_siginfo info{};
        if (read(signalFd, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
            end.signal = static_cast<int>(info.ssi_signo);
            break;
        }
        if (relayOutcomes())
            break;
        if ((watched[1].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
            std::array<char, 65536> buffer;
            const ssize_t got = read(input_, buffer.data(), buffer.size());
            if (got > 0) {
                frames_.receive({buffer.data(), static_cast<std::size_t>(got)});
                while (std::optional<MessageFrames::Frame> frame = frames_.next())
                    handle(*frame);
                // A message may have opened the panel, or found it ended.
                if (relayOutcomes())
                    break;
            } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
                // The extension disconnected, or the browser is closing.
                break;
            }
        }
        if (outputGone_)
            break;
    }
    // Nobody is left to hear of a choice: the panel goes now.
    if (selector_)
        selector_->terminate(terminationGraceMilliseconds);
    close(signalFd);
    end.exitStatus = outputGone_ ? 1 : 0;
    return end;
}

void Relay::handle(const MessageFrames::Frame& frame)
{
    if (frame.tooLong) {
        refuse(RefusalCode::tooLong, "the message is longer than 1 MiB (1,048,576 bytes), which no input document "
                                     "and no update line is");
        return;
    }
    ExtensionMessage message = readExtensionMessage(frame.text);
    if (auto* refusal = std::get_if<Refusal>(&message))
        refuse(refusal->code, std::move(refusal->message));
    else if (const auto* request = std::get_if<OpenRequest>(&message))
        open(request->initData);
    else
        update(std::get<Update>(message));
}

void Relay::open(const InitData& initData)
{
    if (selector_) {
        refuse(RefusalCode::alreadyOpen, "a panel is open already, and a connection opens a single panel");
        return;
    }
    SelectorProcess selector = SelectorProcess::start(initData, selectorPath_);
    // A document longer than one argument is the extension's to shorten; nothing was started, and
    // another open may follow.
    if (selector.pid() < 0) {
        const std::optional<SelectorOutcome> outcome = selector.nextOutcomeWithin(0);
        const auto* failure = outcome ? std::get_if<SelectorFailure>(&*outcome) : nullptr;
        if (failure != nullptr && failure->error == std::errc::argument_list_too_long) {
            refuse(RefusalCode::documentTooLong, "the input document is longer than the 128 KiB (131,072 bytes) "
                                                 "one argument may be");
            return;
        }
    }
    selector_ = std::move(selector);
}

void Relay::update(const Update& update)
{
    if (!selector_) {
        refuse(RefusalCode::notOpen, R"(no panel is open: the first message is {"open": DOCUMENT})");
        return;
    }
    // The selector refuses, and ends on, a line longer than it takes. The line is longer than the
    // message only where the message held bytes that are not UTF-8, each then U+FFFD's three.
    if (const std::optional<std::string> line = writeUpdateLine(update); line && line->size() - 1 > longestUpdateLine) {
        refuse(RefusalCode::tooLong, "the update line would be longer than the 1 MiB (1,048,576 bytes) a live panel "
                                     "takes");
        return;
    }
    std::error_code sent;
    if (const auto* receivers = std::get_if<ReceiversUpdate>(&update))
        sent = selector_->updateReceivers(receivers->receivers);
    else if (const auto* failed = std::get_if<CastFailed>(&update))
        sent = selector_->reportCastFailure(failed->text);
    else
        sent = selector_->close();
    if (sent == std::errc::bad_file_descriptor)
        refuse(RefusalCode::notLive, R"(the panel is not live: its document did not ask for "liveUpdates": true)");
    else if (sent == std::errc::operation_not_permitted)
        refuse(RefusalCode::noCast, "no cast runs: castFailed answers a selection, once");
    // EPIPE: the selector has ended, which the next look at it tells the extension. EINVAL cannot
    // come, as every text was read as UTF-8.
}

bool Relay::relayOutcomes()
{
    if (!selector_)
        return false;
    while (std::optional<SelectorOutcome> outcome = selector_->nextOutcomeWithin(0)) {
        if (const auto* selection = std::get_if<ReceiverSelection>(&*outcome)) {
            send(selectionMessage(*selection));
            continue;
        }
        send(endedMessage(*outcome));
        return true;
    }
    return false;
}

void Relay::refuse(RefusalCode code, std::string message)
{
    send(errorMessage(Refusal{code, std::move(message)}));
}

bool Relay::send(std::string_view json)
{
    const std::string frame = framed(json);
    std::size_t written = 0;
    while (!outputGone_ && written < frame.size()) {
        const ssize_t count = write(output_, frame.data() + written, frame.size() - written);
        if (count > 0) {
            written += static_cast<std::size_t>(count);
        } else if (count < 0 && errno == EAGAIN) {
            // A browser may hand over a non-blocking pipe: a full one means wait.
            pollfd room{output_, POLLOUT, 0};
            poll(&room, 1, -1);
        } else if (count < 0 && errno != EINTR) {
            outputGone_ = true;
        }
    }
    return !outputGone_;
}

} // namespace receiver_selector
