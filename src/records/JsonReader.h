// SPDX-License-Identifier: MIT
// Reads one JSON text from the front without recursion: containers live on a stack of its own, so
// deep nesting costs no thread stack. Each scalar is parsed by Boost.JSON's basic_parser where it
// stands, so escapes, UTF-8 and numbers (their syntax, kind and value) are exactly Boost.JSON's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace receiver_selector::detail {

// Containers may nest this deep, whether a record reads them or they are skipped; a deeper
// document is not JSON to the reader. Far beyond what any record holds, so that a host's own data
// in a member we ignore is not refused.
inline constexpr std::size_t maxJsonDepth = 4096;

// One string, number or literal, as Boost.JSON's parser gives it.
struct JsonScalar {
    enum class Kind { null, boolean, string, int64, uint64, double_ };

    Kind kind = Kind::null;
    bool boolean = false;   // for boolean
    std::int64_t int64 = 0; // for int64
    double double_ = 0;     // for double_
    std::string text;       // for string, when kept
};

class JsonReader {
public:
    explicit JsonReader(std::string_view text);
    JsonReader(const JsonReader&) = delete;
    JsonReader& operator=(const JsonReader&) = delete;
    ~JsonReader();

    // Whether an object or an array starts at the front.
    bool atObject() const;
    bool atArray() const;
    bool atContainer() const { return atObject() || atArray(); }

    // Takes the scalar at the front, which must not be a container. A string's text is kept only
    // when asked for. The result is the reader's own and lives until the next scalar or key.
    JsonScalar& scalar(bool keepText);

    // Opens the object or array at the front; then next() moves from member to member.
    void enter();
    // Moves to the next member or element of the innermost open container; false at its end, which
    // it closes. In an object the member's name is then key() and the value is at the front.
    bool next();
    std::string_view key() const { return key_; }

    // Passes over the value at the front, checked as JSON but not kept.
    void skip();

    // Whether the text was one JSON value and nothing after it but whitespace. Until the text turns
    // out not to be JSON, the reader keeps going, so that what a caller read up to that point can
    // be thrown away then.
    bool finish() const;

private:
    struct ScalarParser;
    struct Open {
        char closing;
        bool empty; // no member or element taken yet
    };

    void fail();
    void skipWhitespace();

    const char* front_;
    const char* end_;
    bool failed_ = false;
    std::vector<Open> open_;
    std::string key_;
    std::unique_ptr<ScalarParser> scalars_;
};

} // namespace receiver_selector::detail
