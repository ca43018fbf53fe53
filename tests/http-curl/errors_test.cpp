// The mapping of libcurl's failures to our errors, and the texts they carry.

#include <optional>
#include <string>

#include <curl/curl.h>
#include <gtest/gtest.h>

#include "http-curl/errors.hpp"
#include "http-curl/form.hpp"

namespace tavelin::http_curl {
namespace {

namespace te = http::transport_error;

// The expected words are libcurl's own description of the code, so this test depends on the
// wording of the libcurl it is linked with. The buffer's detail follows in brackets, and an empty
// buffer must leave no empty brackets behind.
TEST(CurlErrorText, DescriptionThenBufferWhenThereIsOne) {
    EXPECT_EQ(curl_error_text(CURLE_COULDNT_RESOLVE_HOST, "Could not resolve host: nowhere"),
              "Couldn't resolve host name (Could not resolve host: nowhere)");
    EXPECT_EQ(curl_error_text(CURLE_COULDNT_RESOLVE_HOST, ""), "Couldn't resolve host name");
}

// The rows pin an order: a cancelled token first, then a stored I/O error, then the code itself.
// CURLE_WRITE_ERROR shows all three steps: Cancelled with a cancelled token, Io with the stored
// text when there is one, and otherwise Io with libcurl's text.
TEST(MapError, FirstRuleThatAppliesWins) {
    struct Case {
        CURLcode code;
        bool cancelled;
        // Holds the text of a stored I/O error, or nullopt when there was none. Io must carry this
        // text unchanged, without libcurl's description or the buffer.
        std::optional<std::string> io_error;
        http::TransportError expected;
    };
    const std::string buffer = "detail";
    // Builds the expected text with the same function the mapping is compared against, so the
    // table checks the kind of error and that the buffer got through, not libcurl's wording. For
    // CURLE_GOT_NOTHING it gives "Server returned nothing (no headers, no data) (detail)".
    const auto text = [&](CURLcode code) { return curl_error_text(code, buffer); };
    const Case cases[] = {
        // A cancelled token wins over everything, a stored I/O error included.
        {CURLE_ABORTED_BY_CALLBACK, true, std::nullopt, {te::Cancelled{}}},
        {CURLE_COULDNT_CONNECT, true, "No space left on device", {te::Cancelled{}}},
        {CURLE_WRITE_ERROR, true, std::nullopt, {te::Cancelled{}}},
        // The abort code without a cancel: the read callback stopped on a file error.
        {CURLE_ABORTED_BY_CALLBACK,
         false,
         "/data/x: Input/output error",
         {te::Io{"/data/x: Input/output error"}}},
        {CURLE_ABORTED_BY_CALLBACK, false, std::nullopt, {te::Cancelled{}}},
        {CURLE_WRITE_ERROR, false, "No space left on device", {te::Io{"No space left on device"}}},
        {CURLE_OPERATION_TIMEDOUT, false, std::nullopt, {te::Timeout{}}},
        {CURLE_COULDNT_RESOLVE_HOST, false, std::nullopt, {te::Dns{text(CURLE_COULDNT_RESOLVE_HOST)}}},
        {CURLE_COULDNT_RESOLVE_PROXY, false, std::nullopt, {te::Dns{text(CURLE_COULDNT_RESOLVE_PROXY)}}},
        {CURLE_SSL_CONNECT_ERROR, false, std::nullopt, {te::Tls{text(CURLE_SSL_CONNECT_ERROR)}}},
        {CURLE_SSL_CERTPROBLEM, false, std::nullopt, {te::Tls{text(CURLE_SSL_CERTPROBLEM)}}},
        {CURLE_SSL_CIPHER, false, std::nullopt, {te::Tls{text(CURLE_SSL_CIPHER)}}},
        {CURLE_PEER_FAILED_VERIFICATION,
         false,
         std::nullopt,
         {te::Tls{text(CURLE_PEER_FAILED_VERIFICATION)}}},
        {CURLE_SSL_CACERT_BADFILE, false, std::nullopt, {te::Tls{text(CURLE_SSL_CACERT_BADFILE)}}},
        {CURLE_SSL_ISSUER_ERROR, false, std::nullopt, {te::Tls{text(CURLE_SSL_ISSUER_ERROR)}}},
        {CURLE_COULDNT_CONNECT, false, std::nullopt, {te::Connect{text(CURLE_COULDNT_CONNECT)}}},
        {CURLE_UNSUPPORTED_PROTOCOL, false, std::nullopt, {te::InvalidUrl{text(CURLE_UNSUPPORTED_PROTOCOL)}}},
        {CURLE_URL_MALFORMAT, false, std::nullopt, {te::InvalidUrl{text(CURLE_URL_MALFORMAT)}}},
        {CURLE_WRITE_ERROR, false, std::nullopt, {te::Io{text(CURLE_WRITE_ERROR)}}},
        {CURLE_READ_ERROR, false, std::nullopt, {te::Io{text(CURLE_READ_ERROR)}}},
        {CURLE_TOO_MANY_REDIRECTS, false, std::nullopt, {te::Other{text(CURLE_TOO_MANY_REDIRECTS)}}},
        {CURLE_GOT_NOTHING, false, std::nullopt, {te::Other{text(CURLE_GOT_NOTHING)}}},
    };
    for (const Case& c : cases) {
        // All rows fail on the same line, so the trace tells which code and token state was being
        // tried.
        SCOPED_TRACE(testing::Message() << "code " << c.code << (c.cancelled ? " cancelled" : ""));
        // Each row needs its own token: the first three rows cancel theirs, and a shared one would
        // turn the fourth row's expected Io into Cancelled.
        cancel::CancelToken token;
        if (c.cancelled) token.cancel();
        EXPECT_EQ(map_error(c.code, buffer, token, c.io_error), c.expected);
    }
}

// The buffer is empty here, so the full display text can be written out. Dns and Io put a prefix
// before their text, while Other shows it bare.
TEST(MapError, MessagesOfTheKinds) {
    const cancel::CancelToken token;
    EXPECT_EQ(map_error(CURLE_COULDNT_RESOLVE_HOST, "", token, std::nullopt).display(),
              "could not resolve host: Couldn't resolve host name");
    EXPECT_EQ(map_error(CURLE_GOT_NOTHING, "", token, std::nullopt).display(),
              "Server returned nothing (no headers, no data)");
    // The stored error also replaces libcurl's text for CURLE_READ_ERROR, a pairing the table
    // above does not have.
    EXPECT_EQ(map_error(CURLE_READ_ERROR, "", token, std::string("/x: Is a directory")).display(),
              "I/O error: /x: Is a directory");
}

// Codes 1 to 7 each have a text of their own. 8 is the end marker of libcurl's enum rather than a
// real failure, so it gets the fallback text.
TEST(FormErrorText, KnownCodesAndTheRest) {
    struct Case {
        int code;
        std::string_view text;
    };
    const Case cases[] = {
        {1, "allocation failure"},
        {2, "one option passed twice"},
        {3, "null pointer given for string"},
        {4, "unknown option"},
        {5, "form information not complete"},
        {6, "illegal array in option"},
        {7, "libcurl does not have support for this option compiled in"},
        {8, "unknown form error"},
        {99, "unknown form error"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(form_error_text(static_cast<CURLFORMcode>(c.code)), c.text) << c.code;
    }
}

}  // namespace
}  // namespace tavelin::http_curl
