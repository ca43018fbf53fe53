#include "app/model/redact.hpp"

#include <gtest/gtest.h>

#include "app/model/describe.hpp"

namespace tavelin::app {
namespace {

struct Case {
    std::string_view input;
    std::string_view expected;
};

TEST(Redact, UrlPasswords) {
    const Case cases[] = {
        {"https://ada:pw@api.test/x", "https://ada:<redacted>@api.test/x"},
        {"https://ada:pw@api.test", "https://ada:<redacted>@api.test"},
        {"https://ada:p@ss@api.test/x?y=1", "https://ada:<redacted>@api.test/x?y=1"},  // the last "@" ends it
        {"http://{{user}}:{{pass}}@host/", "http://{{user}}:<redacted>@host/"},
        {"https://ada@api.test/", "https://ada@api.test/"},    // a user alone
        {"https://ada:@api.test/", "https://ada:@api.test/"},  // an empty password
        {"https://api.test/a@b:c", "https://api.test/a@b:c"},  // "@" in the path
        {"https://api.test/?u=a:b@c", "https://api.test/?u=a:b@c"},
        {"api.test/users", "api.test/users"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(redact::url(c.input), c.expected);
    }
}

TEST(Redact, CurlCommands) {
    const Case cases[] = {
        {"curl -u ada:pw https://api.test", "curl -u <redacted> https://api.test"},
        {"curl --user ada:pw https://api.test", "curl --user <redacted> https://api.test"},
        {"curl -uada:pw https://api.test", "curl -u<redacted> https://api.test"},
        {"curl -U proxy:pw -x http://p:pw@proxy https://api.test",
         "curl -U <redacted> -x 'http://p:<redacted>@proxy' https://api.test"},
        {"curl -H 'Authorization: Bearer t' -H 'Accept: */*' https://api.test",
         "curl -H 'Authorization: <redacted>' -H 'Accept: */*' https://api.test"},
        {"curl -H \"cookie: a=b\" https://api.test", "curl -H 'cookie: <redacted>' https://api.test"},
        {"curl '-HProxy-Authorization: Basic x' https://api.test",
         "curl '-HProxy-Authorization: <redacted>' https://api.test"},
        {"curl -b 'sid=1' --oauth2-bearer t https://api.test",
         "curl -b <redacted> --oauth2-bearer <redacted> https://api.test"},
        {"curl https://ada:pw@api.test -d 'a=1'", "curl 'https://ada:<redacted>@api.test' -d a=1"},
        {"curl -u", "curl -u"},                      // a missing value: nothing to hide
        {"curl 'unclosed -u ada:pw", "<redacted>"},  // cannot be read: hidden whole
        {"curl.exe -u ada:pw `\n https://api.test", "curl.exe -u <redacted> https://api.test"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(redact::curl_command(c.input), c.expected);
    }
    EXPECT_EQ(redact::url_or_curl("curl -u a:b http://x"), "curl -u <redacted> http://x");
    EXPECT_EQ(redact::url_or_curl("http://a:b@x"), "http://a:<redacted>@x");
}

TEST(Redact, RequestTextKeepsEveryOtherByte) {
    const Case cases[] = {
        {"GET http://x\nAuthorization: Bearer t\nAccept: */*\n",
         "GET http://x\nAuthorization: <redacted>\nAccept: */*\n"},
        {"GET http://x\r\nauthorization:Bearer t\r\n", "GET http://x\r\nauthorization:<redacted>\r\n"},
        {"GET http://x\n# Cookie: a=b\n// Set-Cookie: c=d\n",
         "GET http://x\n# Cookie: <redacted>\n// Set-Cookie: <redacted>\n"},
        {"POST https://a:pw@x/\n  ?q=1\nProxy-Authorization: Basic z\n\nAuthorization: in the body\n",
         "POST https://a:<redacted>@x/\n  ?q=1\nProxy-Authorization: <redacted>\n\nAuthorization: in the "
         "body\n"},
        {"### one\nGET http://x\nCookie: a\n\n### two\nGET http://y\nCookie: b\n",
         "### one\nGET http://x\nCookie: <redacted>\n\n### two\nGET http://y\nCookie: <redacted>\n"},
        {"\xEF\xBB\xBFGET http://x\nAuthorization: t", "\xEF\xBB\xBFGET http://x\nAuthorization: <redacted>"},
        {"GET http://x\nAuthorization:\n", "GET http://x\nAuthorization:\n"},
        {"curl -u a:b http://x", "curl -u <redacted> http://x"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(redact::request_text(c.input), c.expected);
    }
}

TEST(Redact, FileTextsByTheirPath) {
    using describe::Style;
    struct PathCase {
        std::string_view path;
        Style style;
    };
    const PathCase cases[] = {
        {"/srv/http-client.private.env.json", Style::Secret},
        {"C:\\srv\\http-client.private.env.json", Style::Secret},
        {"/srv/.tavelin/folder.json", Style::Secret},
        {"C:\\srv\\.tavelin\\folder.json", Style::Secret},
        {"/srv/folder.json", Style::Plain},
        {"/srv/a.http", Style::RequestText},
        {"/srv/a.rest", Style::RequestText},
        {"/srv/http-client.env.json", Style::Plain},
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(describe::style_of_file(std::filesystem::path(std::string(c.path))), c.style);
    }
}

}  // namespace
}  // namespace tavelin::app
