// SPDX-License-Identifier: MIT
// What must hold for every stream of bytes a host can write to a live panel's standard input, cut
// into whatever pieces its reads return: the property the update-line fuzzer checks on every input
// it makes, and the regression test on its seed corpus.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace receiver_selector::fuzz {

// A fuzzer's input as a stream and the pieces it arrives in. The first bytes steer, the rest is
// the stream, NUL bytes and all (a byte the input is too short for counts as 0):
// - bytes 0 to 3, the seed of the lengths of the pieces, from one byte to 64 KiB and more;
// - byte 4, a run of one byte put into the stream, so that lines about the 1 MiB bound are within
//   the fuzzer's reach: none below 0x80, else 1 MiB - 64 bytes plus the low seven bits;
// - bytes 5 to 7, where the run goes (little-endian, taken modulo the length of the stream + 1);
// - byte 8, the byte the run is made of.
struct UpdateStream {
    std::string bytes;
    std::size_t pieceSeed = 0;

    static UpdateStream fromFuzzInput(std::string_view input);
};

// Reads the stream as a live panel does, in pieces, and each of its lines whole, and checks that
// the two give the same updates and the same failure in the same order, each as soon as the bytes
// it depends on have arrived and none after a failure. Gives what did not hold, or no value.
std::optional<std::string> violatedByPieces(const UpdateStream& stream);

// Whether a live panel reading the stream to its end is still open: every line an update (the
// panel's state aside, which a castFailed line also depends on) and no line left unfinished.
bool isTakenWhole(const UpdateStream& stream);

} // namespace receiver_selector::fuzz
