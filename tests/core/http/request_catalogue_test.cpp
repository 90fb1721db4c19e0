// The device requests byte for byte: devices recognise them by these exact texts.

#include "devicecmd/digest_auth.h"
#include "http/request_catalogue.h"
#include "upgrade/multipart_body.h"

#include <gtest/gtest.h>
#include <string>

namespace zeltra {
namespace {

// Header lines that several expected requests share, each with its CRLF, so their order can be
// checked byte for byte.
const std::string kIe9 = "User-Agent: Mozilla/5.0 (compatible; MSIE 9.0; Windows NT 6.1; Trident/5.0)\r\n";
// The repeated image/pjpeg entry is part of the expected bytes and must stay.
const std::string kImages =
    "Accept: image/gif, image/jpeg, image/pjpeg, image/pjpeg, application/x-shockwave-flash, "
    "application/vnd.ms-excel, application/vnd.ms-powerpoint, application/msword, "
    "application/x-ms-application, "
    "application/x-ms-xbap, application/vnd.ms-xpsdocument, application/xaml+xml, */*\r\n";
const std::string kHtml = "Accept: text/html, application/xhtml+xml, */*\r\n";
// Web-form upgrade steps name the device's upgrade page at the test address.
const std::string kReferer = "Referer: http://10.1.2.3/cgi-bin/server_upgrade.cgi\r\n";
// The credential that BasicCredential returns in its first case below.
const std::string kAuth = "Authorization: Basic QWArkG42SPP8Gz==\r\n";

// The credential is Base64 of user, colon and password.
TEST(BasicCredential, IsTheBase64OfUserColonPassword) {
    EXPECT_EQ(BasicCredential("Admin", "8642"), "QWArkG42SPP8Gz==");
    EXPECT_EQ(BasicCredential("Admin", ""), "QWRtaW46"); // an empty password still ends in ":"
    EXPECT_EQ(BasicCredential("root", "pass"), "cm9vdDpwYXNz");
}

TEST(RequestCatalogue, RestartIsByteExact) {
    // Header order: Accept, Accept-Language, User-Agent, Accept-Encoding, Host (no port),
    // Connection and Authorization, then the blank line that ends the head.
    EXPECT_EQ(RestartRequest("10.1.2.3", "QWArkG42SPP8Gz=="),
              "GET /cgi-bin/admin/restart.cgi HTTP/1.1\r\n" + kImages + "Accept-Language: zh-TW\r\n" + kIe9 +
                  "Accept-Encoding: gzip, deflate\r\n"
                  "Host: 10.1.2.3\r\n"
                  "Connection: Keep-Alive\r\n" +
                  kAuth + "\r\n");
}

TEST(RequestCatalogue, EveryRequestIsByteExact) {
    const std::string basic = "QWArkG42SPP8Gz==";
    const std::string ip = "10.1.2.3";
    // The tail shared by the admin GETs that follow the Accept line (version, factory default).
    const std::string adminTail =
        "Accept-Language: zh-TW\r\n" + kIe9 +
        "Accept-Encoding: gzip, deflate\r\nHost: 10.1.2.3\r\nConnection: Keep-Alive\r\n" + kAuth + "\r\n";
    const std::string checkTail = kHtml + "Accept-Language: zh-TW\r\n" + kIe9 +
                                  "Accept-Encoding: gzip, deflate\r\nHost: 10.1.2.3\r\n" + kAuth + "\r\n";
    // Begins with " HTTP/1.1" because the upload path, with its filename query, comes just before
    // it. Content-Length 321 echoes the size passed to UploadRequest. The boundary here has two
    // fewer leading dashes than the delimiter lines BuildMultipartBody writes: 27 dashes against
    // 29.
    const std::string apiUploadTail = " HTTP/1.1\r\n"
                                      "Accept-Language: en-US\r\n"
                                      "Content-Type: multipart/form-data; "
                                      "boundary=---------------------------7db2a13320374\r\n"
                                      "User-Agent: Mozilla/4.0\r\n"
                                      "Accept-Encoding: gzip, deflate\r\n"
                                      "Host: 10.1.2.3\r\n"
                                      "Content-Length: 321\r\n"
                                      "Cache-Control: no-cache\r\n" +
                                      kAuth + "\r\n";
    // The tail for the Digest login and reboot requests: an IE10 agent and a DNT line, with the
    // blank line added per case after any Authorization line.
    const std::string digestTail =
        kHtml + "Accept-Language: zh-TW\r\n" +
        "User-Agent: Mozilla/5.0 (compatible; MSIE 10.0; Windows NT 6.1; Trident/6.0)\r\n" +
        "Accept-Encoding: gzip, deflate\r\nHost: 10.1.2.3\r\nDNT: 1\r\nConnection: Keep-Alive\r\n";
    // In the API upload cases the file name goes into the query unescaped, space included, and
    // these two names lead to different scripts. The Web upload leaves the name out of the request
    // line.
    const struct {
        const char* name;
        std::string actual;
        std::string expected;
    } cases[] = {
        {"version", FirmwareVersionRequest(ip, basic),
         "GET /cgi-bin/admin/param.cgi?action=list&group=Properties.Firmware.Version HTTP/1.1\r\n" + kImages +
             adminTail},
        {"factory default", FactoryDefaultRequest(ip, basic),
         "GET /cgi-bin/admin/factorydefault.cgi HTTP/1.1\r\n" + kImages + adminTail},
        {"api command", ApiCommandRequest(ip, basic, "cgi-bin/admin/set.cgi?a=1&b=2"),
         "GET /cgi-bin/admin/set.cgi?a=1&b=2 HTTP/1.1\r\n" + kImages +
             "Accept-Language: zh-TW\r\n"
             "User-Agent: Mozilla/4.0 (compatible; MSIE 8.0; Windows NT 5.1; Trident/4.0; .NET CLR 1.1.4322; "
             ".NET CLR "
             "2.0.50727; .NET CLR 3.0.4506.2152; .NET CLR 3.5.30729)\r\n"
             "Accept-Encoding: gzip, deflate\r\nHost: 10.1.2.3\r\nConnection: Keep-Alive\r\n" +
             kAuth + "\r\n"},
        {"platform", PlatformCheckRequest(ip, basic),
         "GET http://10.1.2.3/cgi-bin/admin/getplatform.cgi HTTP/1.1\r\n" + checkTail},
        {"build date", FirmwareDateCheckRequest(ip, basic),
         "GET http://10.1.2.3/cgi-bin/admin/param.cgi?action=list&group=Properties HTTP/1.1\r\n" + checkTail},
        {"before upgrade api", BeforeUpgradeRequest(UploadForm::Api, ip, basic),
         "GET /cgi-bin/admin/beforeupgrade.cgi HTTP/1.1\r\nHost: 10.1.2.3\r\nAccept: text/html, */*\r\n" +
             kAuth + "\r\n"},
        {"before upgrade web", BeforeUpgradeRequest(UploadForm::Web, ip, basic),
         "GET /cgi-bin/begintoupgrade.cgi HTTP/1.1\r\n" + kHtml + kReferer + "Accept-Language: zh-TW\r\n" +
             kIe9 + "Accept-Encoding: gzip, deflate\r\nHost: 10.1.2.3\r\n" + kAuth + "\r\n"},
        {"upload api firmware", UploadRequest(UploadForm::Api, ip, basic, "uImage", 321),
         "POST /cgi-bin/admin/firmwareupgrade.cgi?filename=uImage" + apiUploadTail},
        {"upload api config", UploadRequest(UploadForm::Api, ip, basic, "my config_file.bin", 321),
         "POST /cgi-bin/admin/restore.cgi?filename=my config_file.bin" + apiUploadTail},
        {"upload web config name", UploadRequest(UploadForm::Web, ip, basic, "config_file", 321),
         "POST /cgi-bin/upload.cgi HTTP/1.1\r\n" + kHtml + kReferer + "Accept-Language: zh-TW\r\n" + kIe9 +
             "Content-Type: multipart/form-data; boundary=---------------------------7db2a13320374\r\n"
             "Accept-Encoding: gzip, deflate\r\nHost: 10.1.2.3\r\nContent-Length: 321\r\n"
             "Cache-Control: no-cache\r\n" +
             kAuth + "\r\n"},
        {"start upgrade", StartUpgradeRequest(ip, basic),
         "POST /cgi-bin/doupgrade.cgi HTTP/1.1\r\n" + kHtml + kReferer + "Accept-Language: zh-TW\r\n" + kIe9 +
             "Content-Type: application/x-www-form-urlencoded\r\n"
             "Accept-Encoding: gzip, deflate\r\nHost: 10.1.2.3\r\nContent-Length: 0\r\nCache-Control: "
             "no-cache\r\n" +
             kAuth + "\r\n"},
        {"login probe", LoginRequest(ip), "GET /auth/login HTTP/1.1\r\n" + digestTail + "\r\n"},
        {"login with digest", LoginRequest(ip, "Authorization: Digest x"),
         "GET /auth/login HTTP/1.1\r\n" + digestTail + "Authorization: Digest x\r\n\r\n"},
        {"reboot order", RebootOrderRequest(ip, "77"),
         "GET /auth/config.set?REBOOT&THREAD_ID=77 HTTP/1.1\r\n" + digestTail + "\r\n"},
    };
    // Each mismatch names its case, so one failing request does not hide the others.
    for (const auto& c : cases)
        EXPECT_EQ(c.actual, c.expected) << c.name;
}

TEST(MultipartBody, PiecesInOrderWithTheFileBytesUnchanged) {
    // The length constructor keeps the NUL and everything after it. A plain C string would stop at
    // the NUL.
    const std::string bytes("\x00\x01\r\n\xff", 5);
    // The API form names its field "dummy" and the Web form names it "filename". The file bytes
    // sit between the part head and the closing delimiter, which ends in "--".
    EXPECT_EQ(BuildMultipartBody(UploadForm::Api, "uImage", bytes),
              "-----------------------------7db2a13320374\r\n"
              "Content-Disposition: form-data; name=\"dummy\"; filename=\"uImage\"\r\n"
              "Content-Type: application/octet-stream\r\n\r\n" +
                  bytes + "\r\n-----------------------------7db2a13320374--\r\n");
    // An empty file still gets its CRLF and the closing delimiter.
    EXPECT_EQ(BuildMultipartBody(UploadForm::Web, "a.bin", ""),
              "-----------------------------7db2a13320374\r\n"
              "Content-Disposition: form-data; name=\"filename\"; filename=\"a.bin\"\r\n"
              "Content-Type: application/octet-stream\r\n\r\n"
              "\r\n-----------------------------7db2a13320374--\r\n");
}

TEST(RequestValues, LineBreaksAndNulAreUnsafe) {
    // A space and an empty value pass. Only line breaks and NUL are refused.
    EXPECT_TRUE(IsSafeRequestValue("cgi-bin/admin/set.cgi?x=1 y"));
    EXPECT_TRUE(IsSafeRequestValue(""));
    // The NUL case gives its length so the string keeps the NUL.
    for (const std::string& bad :
         {std::string("a\rb"), std::string("a\nb"), std::string("a\r\nHost: evil"), std::string("a\0b", 3)})
        EXPECT_FALSE(IsSafeRequestValue(bad)) << bad;
}

TEST(DigestLine, PiecesInOrder) {
    // The fields are realm, qop and nonce, in that order, as the output below places them.
    const DigestChallenge challenge{"NVR-Realm", "auth", "n0nce"};
    // The line only assembles the pieces, taking the response as given. nc and algorithm are
    // unquoted, and qop comes last.
    EXPECT_EQ(
        DigestAuthorizationLine("Admin", challenge, "/auth/login", "c1", "00000001", "abc"),
        "Authorization: Digest username=\"Admin\",realm=\"NVR-Realm\",nonce=\"n0nce\",uri=\"/auth/login\","
        "cnonce=\"c1\",nc=00000001,algorithm=MD5,response=\"abc\",qop=\"auth\"");
}

} // namespace
} // namespace zeltra
