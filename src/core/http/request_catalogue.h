#pragma once

// The device HTTP requests, byte for byte: request line, header lines in a fixed order, each ended by
// CR LF, and one empty line. Host carries the IP text only, never the port. Values go in as they are
// (no URL encoding); the API command is checked for line breaks before it gets here.

#include <cstddef>
#include <string>
#include <string_view>

namespace zeltra {

// Firmware upload through the administrative CGI paths, or the way the device's own web page does it.
enum class UploadForm { Api, Web };

// The boundary the upload header names and the multipart body (multipart_body.h) uses.
constexpr std::string_view kMultipartBoundary = "---------------------------7db2a13320374";

// Whether a value may go into a request line or header: a CR, LF or NUL in it would end the line and
// let the value smuggle in headers or a second request.
bool IsSafeRequestValue(std::string_view value);

// Base64 of the credential text user, ":", password.
std::string BasicCredential(std::string_view user, std::string_view password);

// The checks before an upgrade.
std::string PlatformCheckRequest(std::string_view ip, std::string_view basic);
std::string FirmwareDateCheckRequest(std::string_view ip, std::string_view basic);
std::string BeforeUpgradeRequest(UploadForm form, std::string_view ip, std::string_view basic);

// Upload header for a multipart body of bodyLength bytes. The API form goes to restore.cgi when the file
// name contains "config_file", otherwise to firmwareupgrade.cgi; the web form always to upload.cgi.
std::string UploadRequest(UploadForm form, std::string_view ip, std::string_view basic,
                          std::string_view fileName, std::size_t bodyLength);
// The web form's doupgrade.cgi that follows its upload (no body).
std::string StartUpgradeRequest(std::string_view ip, std::string_view basic);

// The command workers' requests.
std::string FirmwareVersionRequest(std::string_view ip, std::string_view basic);
std::string RestartRequest(std::string_view ip, std::string_view basic);
std::string FactoryDefaultRequest(std::string_view ip, std::string_view basic);
std::string ApiCommandRequest(std::string_view ip, std::string_view basic, std::string_view command);

// The Digest reboot dialogue; an empty digest line sends the request without credentials.
constexpr std::string_view kLoginPath = "/auth/login";
constexpr std::string_view kRebootPathPrefix = "/auth/config.set?REBOOT&THREAD_ID=";
std::string LoginRequest(std::string_view ip, std::string_view digestLine = {});
std::string RebootOrderRequest(std::string_view ip, std::string_view threadId,
                               std::string_view digestLine = {});

} // namespace zeltra
