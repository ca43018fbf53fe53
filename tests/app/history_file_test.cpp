/*
 * Checks the request history's text form in both directions: an entry becomes one line of JSON,
 * and text is parsed back into entries. The writing tests compare exact bytes, then feed the
 * result to the parser to show that nothing is lost. The reading tests share one text of good and
 * bad lines, and one list of the entries expected from it, so that parsing in one go and stepping
 * line by line are held to the same result.
 */
#include "app/model/history_file.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tavelin::app {
namespace {

// The plain case: every optional field is absent, so the written line must show null three times,
// for status, env and error.
const HistoryEntry bare{1'700'000'000,          "GET",       "http://h.test/", std::nullopt, 42, std::nullopt,
                        "GET http://h.test/\n", std::nullopt};
// The awkward case: the largest 64-bit time, text outside ASCII, quotes, a backslash and control
// characters. Each must survive being written and read back.
const HistoryEntry full{18'446'744'073'709'551'615U,
                        "PÖST",
                        "http://h.test/ü?q=\"x\"",
                        404,
                        7,
                        "d\u00e9v \U0001F600",
                        "POST http://h.test/\r\nX-A: a\\b\t\x01\x1f\x7f\n",
                        "could not connect: \b\f"};

TEST(HistoryLine, IsCompactJsonInTheRecordsOrderWithNullForWhatIsAbsent) {
    EXPECT_EQ(bare.to_json_line(),
              R"({"at":1700000000,"method":"GET","url":"http://h.test/","status":null,"duration_ms":42,)"
              R"("env":null,"http":"GET http://h.test/\n","error":null})"
              "\n");
    EXPECT_EQ(full.to_json_line(),
              R"({"at":18446744073709551615,"method":"PÖST","url":"http://h.test/ü?q=\"x\"","status":404,)"
              R"("duration_ms":7,"env":"dév 😀","http":"POST http://h.test/\r\nX-A: a\\b\t\u0001\u001f)"
              "\x7f"
              R"(\n","error":"could not connect: \b\f"})"
              "\n");
}

TEST(HistoryLine, ATextThatIsNotUtf8IsWrittenSoThatItReadsBack) {
    HistoryEntry entry = bare;
    entry.url = "http://h.test/\xff";
    const std::string line = entry.to_json_line();
    // The lone byte 0xff becomes U+FFFD, the bytes EF BF BD. The line is then valid UTF-8 and is
    // kept by the parser, though the URL read back differs from the one in memory.
    EXPECT_NE(line.find("http://h.test/\xEF\xBF\xBD"), std::string::npos);
    EXPECT_EQ(state::parse_history(line, 10).size(), 1U);
}

TEST(HistoryFile, WrittenEntriesReadBackAsTheyWere) {
    const std::vector<HistoryEntry> entries{bare, full, bare};
    const std::string text = state::history_to_jsonl(entries);
    // Each line brings its own newline, so the file is the plain joining of its lines, and equal
    // entries are not merged.
    EXPECT_EQ(text, bare.to_json_line() + full.to_json_line() + bare.to_json_line());
    EXPECT_EQ(state::parse_history(text, 10), entries);
    EXPECT_EQ(state::history_to_jsonl({}), "");
}

// The good lines of a file that also holds every kind of line the reader skips.
const std::string mixed_file =
    R"({"at":1,"method":"GET","url":"http://a/","status":200,"duration_ms":5,"env":"dev","http":"GET http://a/","error":null})"
    "\n"
    R"([2,"POST","http://b/",null,9,null,"POST http://b/","could not connect: refused"])"
    "\r\n"
    R"({"at":3,"method":"GET","url":)"
    "\n"
    R"({"at":3,"at":4,"method":"GET","url":"http://dup/","duration_ms":5,"http":"GET http://dup/"})"
    "\n"
    R"({"at":3,"\u0061t":4,"method":"GET","url":"http://dup/","duration_ms":5,"http":"GET http://dup/"})"
    "\n"
    R"(  {"note":{"at":"x"},"http":"GET http://c/","duration_ms":0,"url":"http://c/","method":"GET","at":5}  )"
    "\n"
    R"({"at":6,"method":"GET","url":"http://t/","duration_ms":5,"http":"GET http://t/"} x)"
    "\n"
    R"({"at":6,"method":"GET","url":"http://t/","status":"200","duration_ms":5,"http":"GET http://t/"})"
    "\n"
    R"({"at":-6,"method":"GET","url":"http://t/","duration_ms":5,"http":"GET http://t/"})"
    "\n"
    R"({"at":6,"method":"GET","url":"http://t/","duration_ms":18446744073709551616,"http":"GET http://t/"})"
    "\n"
    R"({"at":6.0,"method":"GET","url":"http://t/","duration_ms":5,"http":"GET http://t/"})"
    "\n"
    R"({"at":6,"method":"GET","url":"http://t/","status":65536,"duration_ms":5,"http":"GET http://t/"})"
    "\n"
    R"({"at":6,"method":null,"url":"http://t/","duration_ms":5,"http":"GET http://t/"})"
    "\n"
    R"({"at":6,"method":"GET","url":"http://t/","duration_ms":5})"
    "\n"
    R"({"at":6,"method":"GET","url":"http://t/","http":"GET http://t/"})"
    "\n"
    R"([6,"GET","http://t/",null,5,null,"GET http://t/"])"
    "\n"
    R"([6,null,"http://t/",null,5,null,"GET http://t/",null])"
    "\n"
    R"("GET http://t/")"
    "\n"
    "\n"
    " \t \r\n"
    R"({"at":7,"method":"GET","url":"http://d/","status":65535,"duration_ms":0,"env":null,"http":"GET http://d/"})";

// Matches the four good lines of the text above, in file order. They cover the object form, the
// eight-element array form, keys in another order with an unknown one among them, and absent
// optional keys. Status 65535 is the largest accepted: the line with 65536 is dropped whole, not
// clamped.
const std::vector<HistoryEntry> mixed_good{
    {1, "GET", "http://a/", 200, 5, "dev", "GET http://a/", std::nullopt},
    {2, "POST", "http://b/", std::nullopt, 9, std::nullopt, "POST http://b/", "could not connect: refused"},
    {5, "GET", "http://c/", std::nullopt, 0, std::nullopt, "GET http://c/", std::nullopt},
    {7, "GET", "http://d/", 65535, 0, std::nullopt, "GET http://d/", std::nullopt},
};

TEST(HistoryFile, KeepsTheLinesThatReadInOrderAndSkipsTheRest) {
    EXPECT_EQ(state::parse_history(mixed_file, 100), mixed_good);
}

TEST(HistoryFile, KeepsTheLastEntriesUpToTheLimit) {
    EXPECT_EQ(state::parse_history(mixed_file, 0), std::vector<HistoryEntry>{});
    EXPECT_EQ(state::parse_history(mixed_file, 1), std::vector<HistoryEntry>{mixed_good[3]});
    // The limit counts entries that read, not lines. The three kept reach back to the second line
    // of the text, past all the bad lines in between, and stay in file order.
    EXPECT_EQ(state::parse_history(mixed_file, 3),
              (std::vector<HistoryEntry>{mixed_good[1], mixed_good[2], mixed_good[3]}));
    EXPECT_EQ(state::parse_history(mixed_file, 4), mixed_good);
}

TEST(HistoryFile, EachStepYieldsTheNextEntryThatReads) {
    // The reader moves this view forward past what it has consumed, bad lines included. The text
    // itself must outlive the view.
    std::string_view rest = mixed_file;
    std::vector<HistoryEntry> read;
    while (std::optional<HistoryEntry> entry = state::next_history_line(rest)) read.push_back(*entry);
    EXPECT_EQ(read, mixed_good);
    EXPECT_TRUE(rest.empty());
    // Asking again at the end gives no entry once more, so a caller may repeat the call.
    EXPECT_EQ(state::next_history_line(rest), std::nullopt);
}

}  // namespace
}  // namespace tavelin::app
