// SPDX-License-Identifier: MIT
#include "HandOver.h"

#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <thread>

namespace receiver_selector::resident {
namespace {

using Clock = std::chrono::steady_clock;

// The selector's limits, as far as this process may take them: a limit above this process's own
// hard one cannot be had without privilege, and the panel then is not the selector's equal.
bool takeLimits(Fields& fields)
{
    for (int resource = 0; resource < RLIM_NLIMITS; ++resource) {
        std::uint64_t current = 0;
        std::uint64_t maximum = 0;
        if (!fields.next(current) || !fields.next(maximum))
            return false;
        const rlimit limit{static_cast<rlim_t>(current), static_cast<rlim_t>(maximum)};
        if (setrlimit(static_cast<__rlimit_resource>(resource), &limit) != 0)
            return false;
    }
    return true;
}

} // namespace

std::string forwardedSelector(pid_t pid)
{
    Fields fields;
    fields.add(static_cast<std::uint64_t>(pid));
    return fields.framed();
}

std::optional<HandedSelector> takeOverSelector(int control)
{
    HandedSelector selector;
    std::vector<Descriptor> connection;
    std::optional<std::string> forwarded = receiveMessage(control, &connection, Clock::now() + silenceLimit);
    std::uint64_t pid = 0;
    if (!forwarded || connection.size() != 1 || !Fields(std::move(*forwarded)).next(pid))
        return std::nullopt;
    selector.connection = std::move(connection[0]);
    selector.pid = static_cast<pid_t>(pid);

    std::vector<Descriptor> descriptors;
    std::optional<std::string> request =
        receiveMessage(selector.connection.get(), &descriptors, Clock::now() + silenceLimit);
    if (!request || descriptors.size() < 3 || descriptors.size() > 4)
        return std::nullopt;
    Fields fields(std::move(*request));
    std::uint64_t mask = 0;
    if (!fields.next(selector.document) || !fields.next(selector.startupId) || !fields.next(selector.activationToken) ||
        !takeLimits(fields) || !fields.next(mask))
        return std::nullopt;
    for (int stream = STDIN_FILENO; stream <= STDERR_FILENO; ++stream) {
        if (dup2(descriptors[static_cast<std::size_t>(stream)].get(), stream) != stream)
            return std::nullopt;
    }
    if (descriptors.size() == 4 && fchdir(descriptors[3].get()) != 0)
        return std::nullopt;
    umask(static_cast<mode_t>(mask));
    return selector;
}

bool confirmReady(int connection)
{
    if (!sendAll(connection, std::string_view(&word::ready, 1)))
        return false;
    const std::optional<char> answer = receiveWord(connection, Clock::now() + silenceLimit);
    return answer == word::go;
}

void keepSelectorInformed(Descriptor connection)
{
    std::thread([connection = std::move(connection)] {
        for (;;) {
            // The selector sends nothing after going on: anything readable is its end.
            pollfd selector{connection.get(), POLLIN, 0};
            if (poll(&selector, 1, static_cast<int>(heartbeatInterval.count())) > 0)
                std::_Exit(0);
            // A selector stopped (by its host's job control, say) reads nothing; its buffer holds
            // days of beats, and a full one is not its end.
            if (send(connection.get(), &word::beat, 1, MSG_NOSIGNAL | MSG_DONTWAIT) < 0 && errno != EAGAIN &&
                errno != EINTR)
                std::_Exit(0);
        }
    }).detach();
}

} // namespace receiver_selector::resident
