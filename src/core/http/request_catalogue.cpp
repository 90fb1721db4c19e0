/*
 * Builds the device requests from a small line builder. Shared header sets (administrative, check
 * and digest dialogue) are put together from constant header lines, and each public function picks
 * its request line and one set. The order of the chained calls is the order of the header lines on
 * the wire.
 */
#include "http/request_catalogue.h"

#include "util/base64.h"

#include <initializer_list>

namespace zeltra {

namespace {

// Each constant is a whole header line without its CR LF; RequestText adds the line end.
constexpr std::string_view kUserAgentIe9 =
    "User-Agent: Mozilla/5.0 (compatible; MSIE 9.0; Windows NT 6.1; Trident/5.0)";
constexpr std::string_view kUserAgentIe10 =
    "User-Agent: Mozilla/5.0 (compatible; MSIE 10.0; Windows NT 6.1; Trident/6.0)";
constexpr std::string_view kUserAgentIe8 =
    "User-Agent: Mozilla/4.0 (compatible; MSIE 8.0; Windows NT 5.1; Trident/4.0; .NET CLR 1.1.4322; .NET CLR "
    "2.0.50727; .NET CLR 3.0.4506.2152; .NET CLR 3.5.30729)";
constexpr std::string_view kAcceptHtml = "Accept: text/html, application/xhtml+xml, */*";
constexpr std::string_view kAcceptImages =
    "Accept: image/gif, image/jpeg, image/pjpeg, image/pjpeg, application/x-shockwave-flash, "
    "application/vnd.ms-excel, application/vnd.ms-powerpoint, application/msword, "
    "application/x-ms-application, "
    "application/x-ms-xbap, application/vnd.ms-xpsdocument, application/xaml+xml, */*";
constexpr std::string_view kLanguageTw = "Accept-Language: zh-TW";
constexpr std::string_view kEncoding = "Accept-Encoding: gzip, deflate";
constexpr std::string_view kKeepAlive = "Connection: Keep-Alive";
constexpr std::string_view kNoCache = "Cache-Control: no-cache";
constexpr std::string_view kDoNotTrack = "DNT: 1";

// A request text built line by line; every line ends with CR LF, and text() adds the empty line.
class RequestText final {
public:
    explicit RequestText(std::initializer_list<std::string_view> requestLine) { line(requestLine); }

    RequestText& line(std::initializer_list<std::string_view> pieces) {
        for (const std::string_view piece : pieces)
            m_text += piece;
        m_text += "\r\n";
        return *this;
    }
    RequestText& line(std::string_view text) { return line({text}); }
    RequestText& host(std::string_view ip) { return line({"Host: ", ip}); }
    RequestText& basic(std::string_view credential) { return line({"Authorization: Basic ", credential}); }
    // Always names server_upgrade.cgi on the device's IP, whichever request carries it.
    RequestText& referer(std::string_view ip) {
        return line({"Referer: http://", ip, "/cgi-bin/server_upgrade.cgi"});
    }
    RequestText& multipartType() {
        return line({"Content-Type: multipart/form-data; boundary=", kMultipartBoundary});
    }
    RequestText& contentLength(std::size_t length) {
        return line({"Content-Length: ", std::to_string(length)});
    }

    // Adds the empty line that ends the head without changing m_text, so calling it twice gives
    // the same text.
    std::string text() const { return m_text + "\r\n"; }

private:
    std::string m_text;
};

// The header block the administrative commands share after their request line.
std::string AdminCommandRequest(std::string_view requestLine, std::string_view ip, std::string_view basic,
                                std::string_view userAgent = kUserAgentIe9) {
    // Keep-Alive comes before Authorization here, and only userAgent varies between the commands.
    return RequestText({requestLine})
        .line(kAcceptImages)
        .line(kLanguageTw)
        .line(userAgent)
        .line(kEncoding)
        .host(ip)
        .line(kKeepAlive)
        .basic(basic)
        .text();
}

// The header block of the checks that address the device by absolute URL.
std::string CheckRequest(std::string_view ip, std::string_view path, std::string_view basic) {
    // The request line carries an absolute URL, Host is sent as well, and no Connection line is
    // added.
    return RequestText({"GET http://", ip, path, " HTTP/1.1"})
        .line(kAcceptHtml)
        .line(kLanguageTw)
        .line(kUserAgentIe9)
        .line(kEncoding)
        .host(ip)
        .basic(basic)
        .text();
}

// Takes the builder by value, appends the shared lines and returns it. The digest line goes last,
// and only when it is given, so an empty one sends the request without credentials.
RequestText DigestDialogueRequest(RequestText request, std::string_view ip, std::string_view digestLine) {
    request.line(kAcceptHtml)
        .line(kLanguageTw)
        .line(kUserAgentIe10)
        .line(kEncoding)
        .host(ip)
        .line(kDoNotTrack)
        .line(kKeepAlive);
    if (!digestLine.empty())
        request.line(digestLine);
    return request;
}

} // namespace

bool IsSafeRequestValue(std::string_view value) {
    // The view is built with an explicit length of 3 because a view built from the literal alone
    // would stop at the NUL and never look for it.
    return value.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

// The joined text is reserved at its exact size, then encoded: user "a" and password "b" encode
// "a:b".
std::string BasicCredential(std::string_view user, std::string_view password) {
    std::string credentials;
    credentials.reserve(user.size() + 1 + password.size());
    credentials.append(user).append(":").append(password);
    return EncodeBase64(credentials);
}

std::string PlatformCheckRequest(std::string_view ip, std::string_view basic) {
    return CheckRequest(ip, "/cgi-bin/admin/getplatform.cgi", basic);
}

std::string FirmwareDateCheckRequest(std::string_view ip, std::string_view basic) {
    return CheckRequest(ip, "/cgi-bin/admin/param.cgi?action=list&group=Properties", basic);
}

// The API form sends a short header set to beforeupgrade.cgi; the web form sends the browser-like
// set with a Referer to begintoupgrade.cgi.
std::string BeforeUpgradeRequest(UploadForm form, std::string_view ip, std::string_view basic) {
    if (form == UploadForm::Api)
        return RequestText({"GET /cgi-bin/admin/beforeupgrade.cgi HTTP/1.1"})
            .host(ip)
            .line("Accept: text/html, */*")
            .basic(basic)
            .text();
    return RequestText({"GET /cgi-bin/begintoupgrade.cgi HTTP/1.1"})
        .line(kAcceptHtml)
        .referer(ip)
        .line(kLanguageTw)
        .line(kUserAgentIe9)
        .line(kEncoding)
        .host(ip)
        .basic(basic)
        .text();
}

std::string UploadRequest(UploadForm form, std::string_view ip, std::string_view basic,
                          std::string_view fileName, std::size_t bodyLength) {
    if (form == UploadForm::Api) {
        // The test looks for "config_file" anywhere in the name, so "unit_config_file.bin" goes to
        // restore.cgi. The file name then goes into the query as it is.
        const std::string_view script = fileName.find("config_file") != std::string_view::npos
                                            ? "/cgi-bin/admin/restore.cgi"
                                            : "/cgi-bin/admin/firmwareupgrade.cgi";
        return RequestText({"POST ", script, "?filename=", fileName, " HTTP/1.1"})
            .line("Accept-Language: en-US")
            .multipartType()
            .line("User-Agent: Mozilla/4.0")
            .line(kEncoding)
            .host(ip)
            .contentLength(bodyLength)
            .line(kNoCache)
            .basic(basic)
            .text();
    }
    return RequestText({"POST /cgi-bin/upload.cgi HTTP/1.1"})
        .line(kAcceptHtml)
        .referer(ip)
        .line(kLanguageTw)
        .line(kUserAgentIe9)
        .multipartType()
        .line(kEncoding)
        .host(ip)
        .contentLength(bodyLength)
        .line(kNoCache)
        .basic(basic)
        .text();
}

// Content-Length is 0 because this POST carries no body.
std::string StartUpgradeRequest(std::string_view ip, std::string_view basic) {
    return RequestText({"POST /cgi-bin/doupgrade.cgi HTTP/1.1"})
        .line(kAcceptHtml)
        .referer(ip)
        .line(kLanguageTw)
        .line(kUserAgentIe9)
        .line("Content-Type: application/x-www-form-urlencoded")
        .line(kEncoding)
        .host(ip)
        .contentLength(0)
        .line(kNoCache)
        .basic(basic)
        .text();
}

std::string FirmwareVersionRequest(std::string_view ip, std::string_view basic) {
    return AdminCommandRequest(
        "GET /cgi-bin/admin/param.cgi?action=list&group=Properties.Firmware.Version HTTP/1.1", ip, basic);
}

std::string RestartRequest(std::string_view ip, std::string_view basic) {
    return AdminCommandRequest("GET /cgi-bin/admin/restart.cgi HTTP/1.1", ip, basic);
}

std::string FactoryDefaultRequest(std::string_view ip, std::string_view basic) {
    return AdminCommandRequest("GET /cgi-bin/admin/factorydefault.cgi HTTP/1.1", ip, basic);
}

// The command is put after a "/" as it is: "cgi-bin/x.cgi?a=1" gives "GET /cgi-bin/x.cgi?a=1
// HTTP/1.1". Only this command uses the third User-Agent line.
std::string ApiCommandRequest(std::string_view ip, std::string_view basic, std::string_view command) {
    return AdminCommandRequest("GET /" + std::string(command) + " HTTP/1.1", ip, basic, kUserAgentIe8);
}

std::string LoginRequest(std::string_view ip, std::string_view digestLine) {
    return DigestDialogueRequest(RequestText({"GET ", kLoginPath, " HTTP/1.1"}), ip, digestLine).text();
}

// The thread ID is appended straight after the prefix, with no encoding.
std::string RebootOrderRequest(std::string_view ip, std::string_view threadId, std::string_view digestLine) {
    return DigestDialogueRequest(RequestText({"GET ", kRebootPathPrefix, threadId, " HTTP/1.1"}), ip,
                                 digestLine)
        .text();
}

} // namespace zeltra
