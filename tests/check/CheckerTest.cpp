// SPDX-License-Identifier: MIT
// The checker as a host's author runs it: a document or an update line as its argument or on its
// standard input, the first fault on standard output with its place, and its statuses.
#include "Samples.h"
#include "Subprocess.h"
#include "UniqueFd.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

namespace receiver_selector::test {
namespace {

// Cases compare output whole, so any change to the checker's wording has to be made here too.
// Misuse expects this text on standard error after a line giving the reason, with status 2; --help
// expects it alone on standard output, with status 0.
const std::string usage = "usage: receiver-selector-check [--] DOCUMENT\n"
                          "       receiver-selector-check --update [--] LINE\n"
                          "DOCUMENT or LINE - is read from standard input.\n";

// One run of the checker and all that it must leave behind. The table fills these by position, so
// a field added or moved in the middle shifts the meaning of every row.
struct Case {
    const char* what;
    std::vector<std::string> arguments;
    // A std::string carries its own length, so this can hold a NUL byte. Rows that pass their text
    // as an argument leave it empty, and the checker then gets an empty file.
    std::string standardInput;
    int status;
    std::string standardOutput;
    // Only the misuse rows set this. The others keep the empty default, which is still compared,
    // so a fault reported with status 1 must leave standard error silent.
    std::string standardError = "";
};

// The sample document with its one occurrence of `from` replaced by `to`.
std::string documentWith(std::string_view from, std::string_view to)
{
    // A single receiver, because a member such as its port would occur twice with two, and the
    // check below would throw. It is also why the expected places say receivers[0].
    std::string document = documentFor(initDataWith({livingRoom()}));
    const std::size_t at = document.find(from);
    // A replacement that matched nothing would hand back a valid document, and one with two
    // matches would leave the second untouched. Throwing while the table is being built stops the
    // test before any row runs.
    if (at == std::string::npos || document.find(from, at + 1) != std::string::npos)
        throw std::logic_error("not once in the sample: " + std::string(from));
    return document.replace(at, from.size(), to);
}

TEST(CheckerTest, PrintsTheFirstFaultWithItsPlaceOrNothing)
{
    const std::string valid = documentFor(initDataWith({livingRoom(), kitchen()}));
    // The number comes from the sample, so the search text follows a change of port there. It must
    // match the document's spelling exactly, with no space after the colon.
    const std::string port = R"("port":)" + std::to_string(livingRoom().port);
    const std::string castFailed = R"({"castFailed":")";
    // The opening is 15 bytes and the closing quote and brace are 2, so 1048576 - 15 - 2 = 1048559
    // letters make a line of exactly 1048576 bytes.
    const std::string atTheBound = castFailed + std::string(1024 * 1024 - castFailed.size() - 2, 'x') + "\"}";
    // One letter more, 1048560, gives the 1048577 bytes that the expected message names.
    const std::string pastTheBound = castFailed + std::string(1024 * 1024 - castFailed.size() - 1, 'x') + "\"}";
    // Places in the messages count bytes from 0: {"close":true} is 14 bytes, so its line feed is
    // byte 14. The NUL row passes the length 7 because a plain literal would end at the NUL. The
    // row that inserts "receivers":7 at index 1, just after the brace, makes that name occur
    // twice, and the fault expected is the one inside the later array.
    const Case cases[] = {
        {"a document the selector takes", {valid}, "", 0, ""},
        {"the same from standard input", {"-"}, valid, 0, ""},
        {"a port given as a string",
         {documentWith(port, R"("port":"7300")")},
         "",
         1,
         "receivers[0].port: expected a whole number, found a string\n"},
        {"a port with a fraction",
         {documentWith(port, R"("port":7300.0)")},
         "",
         1,
         "receivers[0].port: expected a whole number, found a number with a fraction or an exponent\n"},
        {"a port past 64 bits",
         {documentWith(port, R"("port":9223372036854775808)")},
         "",
         1,
         "receivers[0].port: expected a whole number from -9223372036854775808 to 9223372036854775807, found one "
         "beyond\n"},
        {"a null port",
         {documentWith(port, R"("port":null)")},
         "",
         1,
         "receivers[0].port: null, which no member may be\n"},
        {"an id in another letter case", {documentWith(R"("id":)", R"("ID":)")}, "", 1, "receivers[0].id: missing\n"},
        {"a media type of 3",
         {documentWith(R"("defaultMediaType":1)", R"("defaultMediaType":3)")},
         "",
         1,
         "defaultMediaType: expected 0, 1 or 2 (app, tab or screen), found another number\n"},
        {"a text given as true",
         {documentWith(R"("i18n_mediaTypeTab":"Tab")", R"("i18n_mediaTypeTab":true)")},
         "",
         1,
         "i18n_mediaTypeTab: expected a string, found true\n"},
        {"receivers as an object",
         {documentWith(R"("receivers":[)", R"("receivers":{},"x":[)")},
         "",
         1,
         "receivers: expected an array, found an object\n"},
        {"liveUpdates given as 1",
         {documentWith(R"("defaultMediaType")", R"("liveUpdates":1,"defaultMediaType")")},
         "",
         1,
         "liveUpdates: expected true or false, found a number\n"},
        {"JSON that is an array", {"[1, 2]"}, "", 1, "document: expected an object, found an array\n"},
        {"text that is not JSON", {"-reverse"}, "", 1, "document: not JSON\n"},
        {"an empty document", {""}, "", 1, "document: not JSON\n"},
        {"a first fault before a second",
         {documentWith(port, R"("port":"7300")").replace(1, 0, R"("receivers":7,)")},
         "",
         1,
         "receivers[0].port: expected a whole number, found a string\n"},
        {"a NUL byte, which no argument holds",
         {"-"},
         std::string("{\"a\":\0}", 7),
         1,
         "document: a NUL byte at byte 5, which no command-line argument can hold\n"},
        {"a document longer than one argument",
         {"-"},
         std::string(131072, ' '),
         1,
         "document: 131072 bytes, longer than the 131071 one command-line argument holds\n"},
        {"- after -- as the document itself", {"--", "-"}, "", 1, "document: not JSON\n"},
        {"an update line", {"--update", R"({"close":true})"}, "", 0, ""},
        {"an update line with its line feed, on standard input", {"--update", "-"}, "{\"close\":true}\n", 0, ""},
        {"a line of exactly 1 MiB", {"--update", "-"}, atTheBound, 0, ""},
        {"a line past 1 MiB",
         {"--update", "-"},
         pastTheBound,
         1,
         "line: 1048577 bytes, longer than the 1048576 a line may hold\n"},
        {"close false", {"--update", R"({"close":false})"}, "", 1, "close: expected true, found false\n"},
        {"two kinds",
         {"--update", R"({"receivers":[],"close":true})"},
         "",
         1,
         "line: expected exactly one of receivers, castFailed and close\n"},
        {"a failure that is not a string",
         {"--update", R"({"castFailed":5})"},
         "",
         1,
         "castFailed: expected a string, found a number\n"},
        {"a receiver without its port",
         {"--update", R"({"receivers":[{"friendlyName":"K","host":"h","id":"k"}]})"},
         "",
         1,
         "receivers[0].port: missing\n"},
        {"an empty line", {"--update", ""}, "", 1, "line: not JSON\n"},
        {"two lines",
         {"--update", "-"},
         "{\"close\":true}\n{\"close\":true}\n",
         1,
         "line: more than one line; the line feed at byte 14 ends the first\n"},
        {"no document", {}, "", 2, "", "receiver-selector-check: no document given\n" + usage},
        {"no line", {"--update"}, "", 2, "", "receiver-selector-check: no line given\n" + usage},
        {"two documents", {valid, valid}, "", 2, "", "receiver-selector-check: one text at a time\n" + usage},
        {"--help", {"--help"}, "", 0, usage},
    };
    for (const Case& c : cases) {
        // Names the row in any failure below, as all rows share one test.
        SCOPED_TRACE(c.what);
        std::vector<std::string> command{RECEIVER_SELECTOR_CHECK};
        command.insert(command.end(), c.arguments.begin(), c.arguments.end());
        // A file, which holds a line past 1 MiB as well as any other text.
        const UniqueFd input = unnamedFile();
        // Writing at offset 0 with pwrite leaves the file position at the start, where the checker
        // begins to read; after a plain write it would stand at the end. A short write ends the
        // whole test, since the row would then check a different text.
        ASSERT_EQ(pwrite(input.get(), c.standardInput.data(), c.standardInput.size(), 0),
                  static_cast<ssize_t>(c.standardInput.size()));
        ProcessOptions options;
        // Only the number is passed on: input still owns the descriptor and has to stay alive
        // until the run is over.
        options.standardInputDescriptor = input.get();
        const Completed result = runToCompletion(command, options);
        // The status means something only if the process exited by itself. As an expectation and
        // not an assertion, it lets the output comparisons below still run and show what was
        // printed.
        EXPECT_TRUE(result.exit.exited);
        EXPECT_EQ(result.exit.status, c.status);
        EXPECT_EQ(result.standardOutput, c.standardOutput);
        EXPECT_EQ(result.standardError, c.standardError);
    }
}

} // namespace
} // namespace receiver_selector::test
