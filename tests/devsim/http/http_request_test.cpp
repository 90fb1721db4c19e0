/*
 * Tests for the request-head parser. FindHeadEnd finds where the head stops, so that whatever
 * follows is body. ParseRequestHead turns the head text into a HeadParse that holds either a
 * request (method, target, version, headers, content length) or an error text. The cases cover an
 * absolute target cut down to its path, blanks kept inside a target, header lookup that ignores
 * case and trims blanks, and the reason given for each refused shape.
 */
#include "devsim/http/http_request.h"

#include <gtest/gtest.h>
#include <string>

using namespace zeltra::devsim;

TEST(HttpRequest, ReadsTheProgramsPlatformCheckWithItsAbsoluteTarget) {
    const std::string head = "GET http://10.77.1.5/cgi-bin/admin/getplatform.cgi HTTP/1.1\r\n"
                             "Accept: text/html, application/xhtml+xml, */*\r\n"
                             "Host: 10.77.1.5\r\n"
                             "authorization:   Basic QWRtaW46ODY0Mg== \r\n"
                             "\r\n";
    // The end lies just past the empty line, so appending "body" must not move it: it still equals
    // the head's own length.
    ASSERT_EQ(FindHeadEnd(head + "body"), head.size());
    const HeadParse parse = ParseRequestHead(head);
    ASSERT_TRUE(parse.request) << parse.error;
    EXPECT_EQ(parse.request->method, "GET");
    // The scheme and host are dropped from an absolute target, leaving only the path.
    EXPECT_EQ(parse.request->target, "/cgi-bin/admin/getplatform.cgi");
    // The lookup name differs in case from the sent "authorization", and the value comes back
    // without the blanks around it.
    EXPECT_EQ(parse.request->header("Authorization"), "Basic QWRtaW46ODY0Mg==");
    EXPECT_EQ(parse.request->header("Accept"), "text/html, application/xhtml+xml, */*");
    // An absent header reads as false, and the length then stays zero.
    EXPECT_FALSE(parse.request->header("Content-Length"));
    EXPECT_EQ(parse.request->contentLength, 0u);
}

TEST(HttpRequest, FileNamesAndCommandsMayHoldBlanks) {
    // The target keeps its inner blank, so only the last blank-separated word is taken as the
    // version.
    const HeadParse parse =
        ParseRequestHead("POST /cgi-bin/admin/firmwareupgrade.cgi?filename=Camera Firmware HTTP/1.1\r\n"
                         "Content-Length: 1234\r\n\r\n");
    ASSERT_TRUE(parse.request) << parse.error;
    EXPECT_EQ(parse.request->target, "/cgi-bin/admin/firmwareupgrade.cgi?filename=Camera Firmware");
    EXPECT_EQ(parse.request->version, "HTTP/1.1");
    EXPECT_EQ(parse.request->contentLength, 1234u);
}

TEST(HttpRequest, HeadsThatCannotBeReadAreRefusedWithTheReason) {
    const struct {
        const char* head;
        const char* error;
    } cases[] = {
        {"GET /\r\n\r\n", "is not \"METHOD TARGET VERSION\""},
        {"GET  HTTP/1.1\r\n\r\n", "has no target"},
        {"GET / SIP/2.0\r\n\r\n", "is not HTTP/1.x"},
        {"G=T / HTTP/1.1\r\n\r\n", "is not a word"},
        {"GET / HTTP/1.1\r\nno colon here\r\n\r\n", "\"no colon here\" is not \"Name: value\""},
        {"GET / HTTP/1.1\r\nContent-Length: 12x\r\n\r\n", "Content-Length \"12x\" is not a number"},
        {"POST / HTTP/1.1\r\nContent-Length: 268435457\r\n\r\n", "is above the limit"},
        {"GET / HTTP/1.1\r\nHost: a\r\n", "not ended by an empty line"},
    };
    // Each head must yield no request, and its error must contain the case's reason text. The last
    // case never reaches the empty line that ends a head.
    for (const auto& c : cases) {
        const HeadParse parse = ParseRequestHead(c.head);
        EXPECT_FALSE(parse.request) << c.head;
        EXPECT_NE(parse.error.find(c.error), std::string::npos) << c.head << " -> " << parse.error;
    }
}
