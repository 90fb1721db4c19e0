/*
 * Tests the HTTP authentication helpers of the simulated web interface. BasicCredential pulls the
 * decoded user:password from a Basic header, and ParseDigestAuthorization splits a Digest header
 * into named fields. DigestResponse computes the response hash from those fields, a password and
 * the request method. Each parser is checked on a well-formed line and on lines it must refuse.
 */
#include "devsim/http/http_auth.h"

#include <gtest/gtest.h>
#include <string>

using namespace zeltra::devsim;

TEST(HttpAuth, BasicCredentialIsTheDecodedUserColonPassword) {
    EXPECT_EQ(BasicCredential("Basic QWRtaW46ODY0Mg=="), "Admin:8642");
    // The scheme word matches regardless of case.
    EXPECT_EQ(BasicCredential("basic QWRtaW46"), "Admin:"); // an empty password
    EXPECT_FALSE(BasicCredential("Digest username=\"Admin\""));
    // A space must separate the scheme from the token.
    EXPECT_FALSE(BasicCredential("BaxwtQNBywS56YVE2Ik=="));
}

TEST(HttpAuth, ReadsTheProgramsDigestLine) {
    // The program quotes qop and leaves nc and algorithm bare; the uri holds "?" and "&".
    const auto fields = ParseDigestAuthorization(
        "Digest username=\"Admin\",realm=\"Brevane 02:5A:45:00:00:01\",nonce=\"abc\","
        "uri=\"/auth/config.set?REBOOT&THREAD_ID=42\",cnonce=\"c0ffee\",nc=00000002,algorithm=MD5,"
        "response=\"0123\",qop=\"auth\"");
    // Fields come back without quotes, whether the header quoted them or not.
    ASSERT_TRUE(fields);
    EXPECT_EQ(fields->username, "Admin");
    EXPECT_EQ(fields->realm, "Brevane 02:5A:45:00:00:01");
    EXPECT_EQ(fields->nonce, "abc");
    EXPECT_EQ(fields->uri, "/auth/config.set?REBOOT&THREAD_ID=42");
    EXPECT_EQ(fields->cnonce, "c0ffee");
    EXPECT_EQ(fields->nc, "00000002");
    EXPECT_EQ(fields->algorithm, "MD5");
    EXPECT_EQ(fields->response, "0123");
    EXPECT_EQ(fields->qop, "auth");

    EXPECT_FALSE(ParseDigestAuthorization("Basic QWRtaW46ODY0Mg=="));
    EXPECT_FALSE(ParseDigestAuthorization("Digest username=\"Admin")); // quote never closed
    // A key with no equals sign and value is refused.
    EXPECT_FALSE(ParseDigestAuthorization("Digest username"));
}

// Expected values computed independently with Python's hashlib:
//   python3 -c 'import hashlib; h=lambda s: hashlib.md5(s.encode()).hexdigest();
//     ha1=h("Admin:Brevane 02:5A:45:00:00:01:8642"); ha2=h("GET:/auth/login");
//     print(h(":".join([ha1,"0123456789abcdef0123456789abcdef","00000001","c0ffee","auth",ha2])))'
// and the same with ha2=h("GET:/auth/config.set?REBOOT&THREAD_ID=42"), nonce
// "fedcba9876543210fedcba9876543210" and nc "00000002".
TEST(HttpAuth, DigestResponseMatchesAnIndependentImplementation) {
    // response and algorithm are left unset, so the result is computed from the other fields, the
    // password and the method.
    DigestFields login;
    login.username = "Admin";
    login.realm = "Brevane 02:5A:45:00:00:01";
    login.nonce = "0123456789abcdef0123456789abcdef";
    login.uri = "/auth/login";
    login.cnonce = "c0ffee";
    login.nc = "00000001";
    login.qop = "auth";
    EXPECT_EQ(DigestResponse(login, "8642", "GET"), "33a032a29d7ad2b1f3f932ae076efccb");

    // Copies the login fields and changes only nonce, uri and nc, so the second hash shows that
    // those inputs are used.
    DigestFields reboot = login;
    reboot.nonce = "fedcba9876543210fedcba9876543210";
    reboot.uri = "/auth/config.set?REBOOT&THREAD_ID=42";
    reboot.nc = "00000002";
    EXPECT_EQ(DigestResponse(reboot, "8642", "GET"), "640c79980b6b0cfd14895adb408c7cfb");
    // Changing a single digit of the password must change the result.
    EXPECT_NE(DigestResponse(reboot, "8643", "GET"), "640c79980b6b0cfd14895adb408c7cfb");
}
