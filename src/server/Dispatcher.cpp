// SPDX-License-Identifier: MIT
#include "Dispatcher.h"

#include "resident/HandOver.h"

#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

namespace receiver_selector::server {

using namespace resident;

namespace {

// Bounds on what the server holds at once, whatever its selectors do: hellos being read, panels
// shown, and environments (displays, say) with a standby of their own. A selector past a bound
// shows its panel itself.
constexpr std::size_t mostArriving = 32;
constexpr std::size_t mostServed = 64;
constexpr std::size_t mostEnvironments = 4;
// The next standby starts a moment after one is handed out, out of the way of the panel's first
// frames, which it would otherwise compete with for the processor and the display server.
constexpr std::chrono::milliseconds respawnDelay{300};

void sendWord(int connection, char word)
{
    // Sent at most once and the result dropped: a selector that has gone or does not read must not
    // hold up the loop that serves the others.
    [[maybe_unused]] const ssize_t sent = send(connection, &word, 1, MSG_NOSIGNAL | MSG_DONTWAIT);
}

} // namespace

Dispatcher::Dispatcher(Descriptor listening, DispatcherOptions options)
    : listening_(std::move(listening)), options_(std::move(options)), lastSelector_(Clock::now())
{
    sigset_t child;
    sigemptyset(&child);
    sigaddset(&child, SIGCHLD);
    // Blocked, SIGCHLD stays pending for the signalfd to report; unblocked, its default action
    // would discard it and run() would not wake for a dead child. Forked children inherit this
    // mask.
    sigprocmask(SIG_BLOCK, &child, nullptr);
    children_ = Descriptor(signalfd(-1, &child, SFD_CLOEXEC | SFD_NONBLOCK));
}

void Dispatcher::log(const std::string& line) const
{
    std::fprintf(stderr, "receiver-selector-server: %s\n", line.c_str());
}

// A single thread does everything in turn: it sleeps in poll(), reads hellos (which may hand
// selectors over), hears standbys, reaps children, accepts, and starts the standbys that are due.
int Dispatcher::run()
{
    if (options_.ownEnvironment) {
        // Environments are compared as whole vectors, and readHello() sorts the selector's;
        // unsorted, this one would match only by luck.
        std::sort(options_.ownEnvironment->begin(), options_.ownEnvironment->end());
        spawn(*options_.ownEnvironment);
    }
    for (;;) {
        const Clock::time_point now = Clock::now();
        Clock::time_point wake = lastSelector_ + options_.quietPeriod;
        for (const Arriving& selector : arriving_)
            wake = std::min(wake, selector.deadline);
        for (const Respawn& respawn : respawns_)
            wake = std::min(wake, respawn.at);
        // Quiet: no selector for the whole period, none being served, none knocking.
        if (now >= lastSelector_ + options_.quietPeriod && served_.empty() && arriving_.empty()) {
            // A look without waiting: a selector already in the listening queue keeps the server
            // running for another round, where ending now would drop it.
            pollfd knocking{listening_.get(), POLLIN, 0};
            if (poll(&knocking, 1, 0) == 0) {
                if (options_.verbose)
                    log("quiet for the whole period, ending");
                return 0;
            }
        }

        std::vector<pollfd> watched{{listening_.get(), POLLIN, 0}, {children_.get(), POLLIN, 0}};
        for (const Arriving& selector : arriving_)
            watched.push_back({selector.connection.get(), POLLIN, 0});
        // A standby whose control socket was closed gives -1 here, which poll() ignores.
        for (const Standby& standby : standbys_)
            watched.push_back({standby.control.get(), POLLIN, 0});
        const auto timeout = std::chrono::duration_cast<std::chrono::milliseconds>(wake - now).count();
        const int ready =
            poll(watched.data(), watched.size(), static_cast<int>(std::clamp<long long>(timeout, 0, 60'000)));
        // After a signal, ready is -1 and the poll results are not looked at, but deadlines and
        // due respawns still are.
        if (ready < 0 && errno != EINTR)
            return 1;

        std::size_t index = 2;
        // The index moves on for an erased selector as well, because its entry in watched stays.
        for (auto selector = arriving_.begin(); selector != arriving_.end(); ++index) {
            const bool readable = ready > 0 && watched[index].revents != 0;
            // The deadline counts only when there was nothing to read. Erasing closes the
            // connection unless dispatch() has moved it into served_, which leaves an empty
            // Descriptor here.
            if ((readable && !readHello(*selector)) || (!readable && Clock::now() >= selector->deadline))
                selector = arriving_.erase(selector);
            else
                ++selector;
        }
        for (auto standby = standbys_.begin(); standby != standbys_.end(); ++index, ++standby) {
            if (ready <= 0 || watched[index].revents == 0)
                continue;
            char said = 0;
            // Its end is heard once it has been reaped; until then it is no longer offered.
            if (read(standby->control.get(), &said, 1) == 1 && said == word::warm) {
                standby->warm = true;
                if (options_.verbose)
                    log("a panel is ready (pid " + std::to_string(standby->pid) + ")");
            } else {
                standby->warm = false;
                // An ended socket stays readable, so keeping it open would wake poll() at once in
                // each round until the child is reaped.
                standby->control.reset();
            }
        }
        if (ready > 0 && watched[1].revents != 0)
            reapChildren();
        // Accepting comes after the walk over arriving_, so that walk meets no selector without an
        // entry in watched.
        if (ready > 0 && watched[0].revents != 0)
            accept();

        // The time is read again since the steps above may have taken a while: handing over to a
        // standby can wait up to silenceLimit.
        const Clock::time_point after = Clock::now();
        for (auto respawn = respawns_.begin(); respawn != respawns_.end();) {
            if (respawn->at > after) {
                ++respawn;
                continue;
            }
            std::vector<std::string> environment = std::move(respawn->environment);
            respawn = respawns_.erase(respawn);
            spawn(environment);
        }
    }
}

void Dispatcher::accept()
{
    Descriptor connection(accept4(listening_.get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
    if (!connection)
        return;
    const std::optional<Peer> peer = peerOf(connection.get());
    // Only this user's selectors: another's would hand its descriptors to a process it does not own.
    if (!peer || peer->uid != geteuid()) {
        log("refused a connection from user " + (peer ? std::to_string(peer->uid) : std::string("unknown")));
        return;
    }
    // Counts for the quiet period even if this selector is then turned away.
    lastSelector_ = Clock::now();
    // With 32 hellos pending the next connection is closed without a word as it goes out of scope.
    if (arriving_.size() >= mostArriving)
        return;
    // The first goal is the magic's 29 bytes and 4 of length, 33 in all; readHello() raises it
    // once the length is known. The whole hello has one second to arrive.
    arriving_.push_back({std::move(connection), peer->pid, {}, helloMagic.size() + 4, lastSelector_ + silenceLimit});
}

// Called whenever bytes arrive, it gathers the hello in two stages, first magic and length, then
// the body, and keeps its progress in received and wanted. A complete hello goes to dispatch().
bool Dispatcher::readHello(Arriving& selector)
{
    // Exactly the hello's bytes: the request behind it, with the selector's descriptors, is the
    // panel's to read.
    std::string part(selector.wanted - selector.received.size(), '\0');
    const ssize_t count = recv(selector.connection.get(), part.data(), part.size(), MSG_DONTWAIT);
    // Nothing to read yet is no failure; the entry stays until its deadline.
    if (count < 0 && (errno == EAGAIN || errno == EINTR))
        return true;
    if (count <= 0)
        return false;
    selector.received.append(part, 0, static_cast<std::size_t>(count));
    if (selector.received.size() < selector.wanted)
        return true;
    if (!selector.received.starts_with(helloMagic)) {
        // Another release's selector: it shows its panel itself.
        sendWord(selector.connection.get(), word::direct);
        return false;
    }
    // An unraised wanted marks the first stage. A length of 100 lifts it from 33 to 133, and the
    // body is then tried at once, without another poll().
    if (selector.wanted == helloMagic.size() + 4) {
        std::uint32_t length = 0;
        for (int byte = 3; byte >= 0; --byte)
            length = (length << 8) |
                     static_cast<unsigned char>(selector.received[helloMagic.size() + static_cast<std::size_t>(byte)]);
        if (length > largestMessage)
            return false;
        selector.wanted += length;
        return selector.wanted > selector.received.size() || readHello(selector);
    }
    Fields fields(selector.received.substr(helloMagic.size() + 4));
    std::string identity;
    std::vector<std::string> environment;
    if (!fields.next(identity))
        return false;
    // The first field was the module identity; the fields after it are variables, up to the first
    // that is missing or cut.
    for (std::string variable; fields.next(variable);)
        environment.push_back(std::move(variable));
    std::sort(environment.begin(), environment.end());
    dispatch(selector, std::move(identity), std::move(environment));
    return false;
}

void Dispatcher::dispatch(Arriving& selector, std::string identity, std::vector<std::string> environment)
{
    // Asked anew for each selector, so a module replaced while the server runs is noticed here.
    const std::string installed = options_.moduleIdentity();
    // Standbys of a module since replaced would show the old panel: they go.
    for (auto standby = standbys_.begin(); standby != standbys_.end();) {
        if (standby->moduleIdentity != installed) {
            // The killed child leaves the list now but is collected later, by the waitpid() in
            // reapChildren().
            kill(standby->pid, SIGKILL);
            standby = standbys_.erase(standby);
        } else {
            ++standby;
        }
    }
    auto standby = std::find_if(standbys_.begin(), standbys_.end(),
                                [&](const Standby& candidate) { return candidate.environment == environment; });
    // Noted even when the standby is not warm yet, because spawn() evicts by this time.
    if (standby != standbys_.end())
        standby->used = Clock::now();
    // The order matters: the list's end is ruled out before standby is used, and sendAll() comes
    // last so that the connection is passed on only when all else holds. If the sending fails, the
    // selector is told to show its own panel.
    if (identity != installed || served_.size() >= mostServed || standby == standbys_.end() || !standby->warm ||
        !sendAll(standby->control.get(), forwardedSelector(selector.pid), {selector.connection.get()})) {
        sendWord(selector.connection.get(), word::direct);
        // A standby that exists but is still starting is left to finish; a selector of another
        // module identity starts none.
        if (identity == installed && standby == standbys_.end())
            spawn(environment);
        return;
    }
    if (options_.verbose)
        log("served selector " + std::to_string(selector.pid) + " by panel " + std::to_string(standby->pid));
    // The server keeps its own copy of the connection under the panel's pid, for reapChildren() to
    // report the end on. This must come before the erase, which invalidates standby.
    served_.emplace(standby->pid, std::move(selector.connection));
    standbys_.erase(standby);
    respawns_.push_back({Clock::now() + respawnDelay, std::move(environment)});
}

void Dispatcher::spawn(const std::vector<std::string>& environment)
{
    // Also covers a respawn that comes due after another selector has already caused a standby for
    // the same environment.
    if (std::any_of(standbys_.begin(), standbys_.end(),
                    [&](const Standby& standby) { return standby.environment == environment; }))
        return;
    // Evicting at four before adding one keeps the list at four.
    if (standbys_.size() >= mostEnvironments) {
        // The environment used longest ago makes room.
        auto oldest = std::min_element(standbys_.begin(), standbys_.end(),
                                       [](const Standby& a, const Standby& b) { return a.used < b.used; });
        kill(oldest->pid, SIGKILL);
        standbys_.erase(oldest);
    }
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        return;
    Descriptor ours(ends[0]);
    // Closed on return, whatever happens: if the server kept this end open, it would not see the
    // end of file on its own when the panel dies.
    Descriptor theirs(ends[1]);
    const pid_t pid = options_.startStandby(theirs.get(), environment);
    if (pid <= 0)
        return;
    // Not warm until the panel says so on its control socket; until then dispatch() turns
    // selectors away.
    standbys_.push_back({pid, std::move(ours), environment, options_.moduleIdentity(), false, Clock::now()});
}

void Dispatcher::reapChildren()
{
    signalfd_siginfo information;
    // Only empties the signalfd. Several SIGCHLD can merge into one, so the records do not tell
    // how many children ended; the waitpid() loop below finds them all.
    while (read(children_.get(), &information, sizeof(information)) == sizeof(information)) {
    }
    int status = 0;
    for (pid_t pid; (pid = waitpid(-1, &status, WNOHANG)) > 0;) {
        if (auto served = served_.find(pid); served != served_.end()) {
            // A selector gone already never reads this.
            if (WIFEXITED(status)) {
                // Both bytes go in one send: an exit status of 3 travels as 'E' and then the byte
                // 3.
                const char ending[] = {word::ended, static_cast<char>(WEXITSTATUS(status))};
                [[maybe_unused]] const ssize_t sent =
                    send(served->second.get(), ending, sizeof(ending), MSG_NOSIGNAL | MSG_DONTWAIT);
            } else {
                sendWord(served->second.get(), word::killed);
            }
            served_.erase(served);
            // The quiet period starts over when a panel ends, not only when a selector connects.
            lastSelector_ = Clock::now();
        }
        // A standby that died unused is not replaced here; the next selector from its environment
        // is sent off to show its own panel and starts a new one.
        std::erase_if(standbys_, [pid](const Standby& standby) { return standby.pid == pid; });
    }
}

} // namespace receiver_selector::server
