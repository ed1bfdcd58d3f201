// SPDX-License-Identifier: MIT
#include "JsonReader.h"

#include <boost/json/array.hpp>
#include <boost/json/basic_parser_impl.hpp>
#include <boost/json/object.hpp>
#include <boost/json/string.hpp>

namespace receiver_selector::detail {
namespace {

using boost::json::error_code;

// Takes the one scalar that Boost.JSON's parser is started on. The reader opens every container
// itself, and the parser's options allow no comments, so the container and comment events never
// come; they refuse, should they ever.
class ScalarHandler {
public:
    // As in Boost.JSON's document parser. Its limits on the members of one container (2^31 - 2)
    // the reader does not count: every member takes at least two bytes of the text, and no text we
    // read comes near 4 GiB.
    static constexpr std::size_t max_string_size = boost::json::string::max_size();
    static constexpr std::size_t max_key_size = boost::json::string::max_size();
    static constexpr std::size_t max_array_size = boost::json::array::max_size();
    static constexpr std::size_t max_object_size = boost::json::object::max_size();

    explicit ScalarHandler(JsonScalar& scalar) : scalar_(scalar) {}

    void expect(bool keepText)
    {
        keepText_ = keepText;
        scalar_.text.clear();
    }

    bool on_document_begin(error_code& /*ec*/) { return true; }
    bool on_document_end(error_code& /*ec*/) { return true; }
    bool on_array_begin(error_code& /*ec*/) { return false; }
    bool on_array_end(std::size_t /*n*/, error_code& /*ec*/) { return false; }
    bool on_object_begin(error_code& /*ec*/) { return false; }
    bool on_object_end(std::size_t /*n*/, error_code& /*ec*/) { return false; }
    bool on_key_part(boost::json::string_view /*s*/, std::size_t /*n*/, error_code& /*ec*/) { return false; }
    bool on_key(boost::json::string_view /*s*/, std::size_t /*n*/, error_code& /*ec*/) { return false; }
    bool on_comment_part(boost::json::string_view /*s*/, error_code& /*ec*/) { return false; }
    bool on_comment(boost::json::string_view /*s*/, error_code& /*ec*/) { return false; }

    bool on_string_part(boost::json::string_view s, std::size_t /*n*/, error_code& /*ec*/)
    {
        if (keepText_)
            scalar_.text.append(s.data(), s.size());
        return true;
    }
    bool on_string(boost::json::string_view s, std::size_t n, error_code& ec)
    {
        on_string_part(s, n, ec);
        scalar_.kind = JsonScalar::Kind::string;
        return true;
    }
    bool on_number_part(boost::json::string_view /*s*/, error_code& /*ec*/) { return true; }
    bool on_int64(std::int64_t i, boost::json::string_view /*s*/, error_code& /*ec*/)
    {
        scalar_.kind = JsonScalar::Kind::int64;
        scalar_.int64 = i;
        return true;
    }
    bool on_uint64(std::uint64_t /*u*/, boost::json::string_view /*s*/, error_code& /*ec*/)
    {
        // Only a whole number above the signed range becomes one, and no record takes such a value.
        scalar_.kind = JsonScalar::Kind::uint64;
        return true;
    }
    bool on_double(double d, boost::json::string_view /*s*/, error_code& /*ec*/)
    {
        scalar_.kind = JsonScalar::Kind::double_;
        scalar_.double_ = d;
        return true;
    }
    bool on_bool(bool b, error_code& /*ec*/)
    {
        scalar_.kind = JsonScalar::Kind::boolean;
        scalar_.boolean = b;
        return true;
    }
    bool on_null(error_code& /*ec*/)
    {
        scalar_.kind = JsonScalar::Kind::null;
        return true;
    }

private:
    JsonScalar& scalar_;
    bool keepText_ = false;
};

bool isWhitespace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

} // namespace

struct JsonReader::ScalarParser {
    JsonScalar scalar;
    // Default options: strict RFC 8259, as the document parser is.
    boost::json::basic_parser<ScalarHandler> parser{boost::json::parse_options(), scalar};
};

JsonReader::JsonReader(std::string_view text)
    : front_(text.data()), end_(text.data() + text.size()), scalars_(std::make_unique<ScalarParser>())
{
    skipWhitespace();
}

JsonReader::~JsonReader() = default;

bool JsonReader::atObject() const
{
    return !failed_ && front_ != end_ && *front_ == '{';
}

bool JsonReader::atArray() const
{
    return !failed_ && front_ != end_ && *front_ == '[';
}

JsonScalar& JsonReader::scalar(bool keepText)
{
    JsonScalar& scalar = scalars_->scalar;
    scalar.kind = JsonScalar::Kind::null;
    if (failed_)
        return scalar;
    // The parser takes one value from the front and the whitespace after it, and stops there. It
    // sees the rest of the text as well, as it does when it parses the whole document, so that it
    // takes every number by the same path.
    boost::json::basic_parser<ScalarHandler>& parser = scalars_->parser;
    parser.reset();
    parser.handler().expect(keepText);
    error_code error;
    const std::size_t used = parser.write_some(false, front_, static_cast<std::size_t>(end_ - front_), error);
    if (error) {
        fail();
        scalar.kind = JsonScalar::Kind::null;
        return scalar;
    }
    front_ += used;
    return scalar;
}

void JsonReader::enter()
{
    if (failed_)
        return;
    if (open_.size() == maxJsonDepth) {
        fail();
        return;
    }
    open_.push_back({*front_ == '{' ? '}' : ']', true});
    ++front_;
    skipWhitespace();
}

bool JsonReader::next()
{
    if (failed_)
        return false;
    Open& open = open_.back();
    if (front_ != end_ && *front_ == open.closing) {
        ++front_;
        open_.pop_back();
        skipWhitespace();
        return false;
    }
    if (!open.empty) {
        if (front_ == end_ || *front_ != ',') {
            fail();
            return false;
        }
        ++front_;
        skipWhitespace();
    }
    open.empty = false;
    if (open.closing == ']')
        return true;

    // A member: its name, a colon, and the value at the front.
    if (front_ == end_ || *front_ != '"') {
        fail();
        return false;
    }
    const JsonScalar& name = scalar(true);
    if (failed_)
        return false;
    key_ = name.text;
    if (front_ == end_ || *front_ != ':') {
        fail();
        return false;
    }
    ++front_;
    skipWhitespace();
    return true;
}

void JsonReader::skip()
{
    // Containers are entered and left in a loop; only the stack of open ones grows with the depth.
    const std::size_t outside = open_.size();
    do {
        if (atContainer())
            enter();
        else
            scalar(false);
        while (!failed_ && open_.size() > outside && !next()) {
        }
    } while (!failed_ && open_.size() > outside);
}

bool JsonReader::finish() const
{
    return !failed_ && front_ == end_;
}

void JsonReader::fail()
{
    failed_ = true;
    front_ = end_;
}

void JsonReader::skipWhitespace()
{
    while (front_ != end_ && isWhitespace(*front_))
        ++front_;
}

} // namespace receiver_selector::detail
