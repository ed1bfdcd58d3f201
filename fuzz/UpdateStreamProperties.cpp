// SPDX-License-Identifier: MIT
#include "UpdateStreamProperties.h"

#include "exchange/UpdateInput.h"

#include <algorithm>
#include <cstdint>
#include <expected>
#include <functional>
#include <vector>

namespace receiver_selector::fuzz {
namespace {

using Outcome = std::expected<Update, Failure>;

constexpr std::size_t steeringBytes = 9;
constexpr std::size_t runBelowBound = 64;

// An outcome of the stream and how many of its bytes must have arrived for it to be known.
struct Known {
    Outcome outcome;
    std::size_t after;
};

// Each line read whole, as it stands between its line feeds, up to the first failure.
std::vector<Known> readWhole(std::string_view bytes)
{
    std::vector<Known> outcomes;
    const auto refuse = [&](std::size_t after) { outcomes.push_back({std::unexpected(Failure::parseUpdate), after}); };
    std::size_t start = 0;
    for (;;) {
        const std::size_t lineFeed = bytes.find('\n', start);
        const std::size_t end = lineFeed == std::string_view::npos ? bytes.size() : lineFeed;
        // Too long is known at the first byte past the bound, line feed or not.
        if (end - start > longestUpdateLine) {
            refuse(start + longestUpdateLine + 1);
            return outcomes;
        }
        if (lineFeed == std::string_view::npos) {
            // A line the input ends in the middle of is known at the end, after every byte.
            if (start < bytes.size())
                refuse(bytes.size() + 1);
            return outcomes;
        }
        Outcome update = readUpdate(bytes.substr(start, lineFeed - start));
        const bool failed = !update.has_value();
        outcomes.push_back({std::move(update), lineFeed + 1});
        if (failed)
            return outcomes;
        start = lineFeed + 1;
    }
}

// Small and large pieces both, as reads of a pipe return them: mostly a few bytes, now and then a
// whole buffer or more.
class PieceLengths {
public:
    explicit PieceLengths(std::size_t seed) : state_(seed * 2654435761u + 1) {}

    std::size_t next()
    {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 7;
        state_ ^= state_ << 17;
        switch (state_ % 8) {
        case 0: return 65536;
        case 1: return 1 + (state_ >> 8) % 300000;
        case 2:
        case 3: return 1 + (state_ >> 8) % 4096;
        default: return 1 + (state_ >> 8) % 16;
        }
    }

private:
    std::uint64_t state_;
};

std::string describe(const Outcome& outcome)
{
    if (!outcome)
        return "a failure";
    if (std::holds_alternative<ReceiversUpdate>(*outcome))
        return "a list of receivers";
    if (std::holds_alternative<CastFailed>(*outcome))
        return "a failed cast";
    return "close";
}

// Reads `bytes` in the pieces `nextLength` cuts, as a live panel reads its standard input, against
// the outcomes of the whole lines.
std::optional<std::string> violatedByCutting(std::string_view bytes, const std::vector<Known>& whole,
                                             const std::function<std::size_t(std::size_t)>& nextLength)
{
    UpdateLines lines;
    std::size_t taken = 0; // outcomes the reader in pieces has given
    const auto takeAvailable = [&](std::size_t arrived) -> std::optional<std::string> {
        while (std::optional<Outcome> outcome = lines.next()) {
            if (taken == whole.size())
                return "reading in pieces gives " + describe(*outcome) + " after the whole lines are done";
            if (whole[taken].after > arrived)
                return "reading in pieces gives " + describe(*outcome) + " before its bytes have all arrived";
            if (*outcome != whole[taken].outcome)
                return "reading in pieces gives " + describe(*outcome) + " where the whole line gives " +
                       describe(whole[taken].outcome);
            ++taken;
        }
        if (taken < whole.size() && whole[taken].after <= arrived)
            return "reading in pieces holds back " + describe(whole[taken].outcome) + " whose bytes have all arrived";
        return std::nullopt;
    };
    std::size_t arrived = 0;
    while (arrived < bytes.size()) {
        const std::size_t length = std::clamp<std::size_t>(nextLength(arrived), 1, bytes.size() - arrived);
        lines.receive(bytes.substr(arrived, length));
        arrived += length;
        if (std::optional<std::string> violated = takeAvailable(arrived))
            return violated;
    }
    lines.end();
    if (std::optional<std::string> violated = takeAvailable(bytes.size() + 1))
        return violated;
    if (taken != whole.size())
        return "reading in pieces gives fewer outcomes than reading the whole lines";
    return std::nullopt;
}

} // namespace

UpdateStream UpdateStream::fromFuzzInput(std::string_view input)
{
    const auto steering = [&](std::size_t i) -> std::size_t {
        return i < input.size() ? static_cast<unsigned char>(input[i]) : 0;
    };
    UpdateStream stream;
    stream.pieceSeed = steering(0) | steering(1) << 8 | steering(2) << 16 | steering(3) << 24;
    stream.bytes = std::string(input.substr(std::min(input.size(), steeringBytes)));
    if (steering(4) >= 0x80) {
        const std::size_t length = longestUpdateLine - runBelowBound + (steering(4) & 0x7F);
        const std::size_t at = (steering(5) | steering(6) << 8 | steering(7) << 16) % (stream.bytes.size() + 1);
        stream.bytes.insert(at, length, static_cast<char>(steering(8)));
    }
    return stream;
}

std::optional<std::string> violatedByPieces(const UpdateStream& stream)
{
    const std::vector<Known> whole = readWhole(stream.bytes);
    const std::string_view bytes = stream.bytes;
    PieceLengths random(stream.pieceSeed);
    // Each way of cutting gives the length of the next piece once so many bytes have arrived.
    const struct {
        const char* what;
        std::function<std::size_t(std::size_t)> nextLength;
    } cuttings[] = {
        {"random pieces", [&](std::size_t) { return random.next(); }},
        {"one piece", [&](std::size_t) { return bytes.size(); }},
        // Every line without its line feed, then the line feed with the next line: a line of exactly
        // the bound then waits whole for its end.
        {"pieces that end before each line feed",
         [&](std::size_t arrived) {
             const std::size_t lineFeed = bytes.find('\n', arrived + 1);
             return lineFeed == std::string_view::npos ? bytes.size() - arrived : lineFeed - arrived;
         }},
    };
    for (const auto& cutting : cuttings) {
        if (std::optional<std::string> violated = violatedByCutting(bytes, whole, cutting.nextLength))
            return *violated + ", in " + cutting.what;
    }
    return std::nullopt;
}

bool isTakenWhole(const UpdateStream& stream)
{
    const std::vector<Known> whole = readWhole(stream.bytes);
    return std::ranges::all_of(whole, [](const Known& known) { return known.outcome.has_value(); });
}

} // namespace receiver_selector::fuzz
