// SPDX-License-Identifier: MIT
#include "ResidentClient.h"

#include "Wire.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

extern char** environ;

namespace receiver_selector::resident {
namespace {

using Clock = std::chrono::steady_clock;

// The selector's failure status, as the process contract has it.
constexpr int failureStatus = 1;

// The panel went away while it was shown, or stopped answering: the host is told with a failure,
// as of a selector that could not go on.
[[noreturn]] void endForLostPanel(const char* what)
{
    std::fprintf(stderr, "receiver-selector: the resident panel %s\n", what);
    std::exit(failureStatus);
}

Descriptor connectToServer()
{
    const std::optional<std::string> path = socketPath();
    sockaddr_un address{};
    if (!path || path->size() >= sizeof(address.sun_path))
        return {};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path->c_str(), path->size() + 1);
    Descriptor server(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    // No server (no socket, or a stale one that nobody listens on) is the usual case, not a failure.
    if (!server || connect(server.get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0)
        return {};
    // The descriptors go to another user's process nowhere, whatever the runtime directory is.
    const std::optional<Peer> peer = peerOf(server.get());
    if (!peer || peer->uid != geteuid())
        return {};
    return server;
}

std::string hello(const std::string& moduleIdentity)
{
    Fields fields;
    fields.add(moduleIdentity);
    for (const std::string& variable : lastingEnvironment(environ))
        fields.add(variable);
    return std::string(helloMagic) + fields.framed();
}

std::string request(const std::string& document, mode_t mask)
{
    Fields fields;
    fields.add(document);
    const char* startupId = std::getenv(std::string(startupIdVariable).c_str());
    const char* activationToken = std::getenv(std::string(activationTokenVariable).c_str());
    fields.add(startupId != nullptr ? std::string_view(startupId) : std::string_view());
    fields.add(activationToken != nullptr ? std::string_view(activationToken) : std::string_view());
    for (int resource = 0; resource < RLIM_NLIMITS; ++resource) {
        rlimit limit{RLIM_INFINITY, RLIM_INFINITY};
        getrlimit(static_cast<__rlimit_resource>(resource), &limit);
        fields.add(static_cast<std::uint64_t>(limit.rlim_cur));
        fields.add(static_cast<std::uint64_t>(limit.rlim_max));
    }
    fields.add(static_cast<std::uint64_t>(mask));
    return fields.framed();
}

// Waits on the served panel until it ends, and ends as it did.
[[noreturn]] void followServedPanel(int server)
{
    for (;;) {
        pollfd heard{server, POLLIN, 0};
        const int ready = poll(&heard, 1, static_cast<int>(silenceLimit.count()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready == 0)
            endForLostPanel("stopped answering");
        const std::optional<char> word = receiveWord(server, Clock::now() + silenceLimit);
        if (!word)
            endForLostPanel("ended unexpectedly");
        if (*word == word::beat)
            continue;
        if (*word == word::ended) {
            const std::optional<char> status = receiveWord(server, Clock::now() + silenceLimit);
            if (!status)
                endForLostPanel("ended unexpectedly");
            std::exit(static_cast<unsigned char>(*status));
        }
        endForLostPanel("ended unexpectedly");
    }
}

} // namespace

void offerToResidentPanel(const std::string& document, const std::string& moduleIdentity)
{
    Descriptor server = connectToServer();
    if (!server)
        return;
    // The mask can only be read by setting it.
    const mode_t mask = umask(0);
    umask(mask);
    // The panel works in the selector's directory; one that cannot be opened is handed as none.
    Descriptor directory(open(".", O_PATH | O_DIRECTORY | O_CLOEXEC));
    std::vector<int> handed{STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO};
    if (directory)
        handed.push_back(directory.get());
    const std::string requestBytes = request(document, mask);
    if (!sendAll(server.get(), hello(moduleIdentity)) || !sendAll(server.get(), requestBytes, handed))
        return;
    // Until the panel says it is ready, nothing is on screen: a server that turns the selector
    // away, ends or does not answer in time leaves it to show the panel itself.
    const std::optional<char> answer = receiveWord(server.get(), Clock::now() + silenceLimit);
    if (!answer || *answer != word::ready || !sendAll(server.get(), std::string_view(&word::go, 1)))
        return;
    followServedPanel(server.get());
}

} // namespace receiver_selector::resident
