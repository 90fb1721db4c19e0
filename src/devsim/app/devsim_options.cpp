/*
 * Turns the simulator's command line into DevsimOptions or a single error message. ArgumentReader
 * splits each argument into a name and an optional value, and ParseDevsimOptions matches the name
 * and converts the value with IntegerOption, PortOption or SecondsOption. Every problem is thrown
 * as an OptionProblem and caught once at the end of the parse, so only the first problem found is
 * reported. Rules that join several options are checked only after all the arguments are read, so
 * their order on the line does not matter. DevsimUsage builds the help text, taking some of its
 * limits from constants.
 */
#include "devsim/app/devsim_options.h"

#include "devsim/devices/address_rules.h"
#include "devsim/devices/device_config.h"
#include "devsim/devices/device_generator.h"
#include "devsim/discovery/reply_schedule.h"
#include "devsim/http/http_server.h"
#include "devsim/upnp/upnp_sim_device.h"
#include "net/port_text.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace zeltra::devsim {

namespace {

// One week: 7 × 24 × 3600 = 604800 seconds, the most --lifetime accepts.
constexpr double kMaxLifetimeSeconds = 7 * 24 * 3600;
// 60000 ms = one minute, the widest --spread-ms.
constexpr int kMaxSpreadMs = 60000;

// Thrown by the helpers and the checks, and caught only in ParseDevsimOptions, which turns its
// message into ParsedOptions::error.
struct OptionProblem {
    std::string message;
};

OptionProblem NoWholeNumber(const std::string& name, const std::string& value, int low, int high) {
    return {name + ": \"" + value + "\" is not a whole number from " + std::to_string(low) + " to " +
            std::to_string(high)};
}

// The whole value must be the number: "12a" fails the end check, an empty value fails, and
// from_chars rejects a leading space or "+". A number outside low to high fails too, so "--devices
// 0" with low 1 reports the range.
int IntegerOption(const std::string& name, const std::string& value, int low, int high) {
    int number = 0;
    // A number too large for int gives errc::result_out_of_range, which fails the error check
    // below.
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    if (value.empty() || error != std::errc() || end != value.data() + value.size() || number < low ||
        number > high)
        throw NoWholeNumber(name, value, low, high);
    return number;
}

// ParsePort decides what a port is; the message names the range 1 to kHighestPort.
int PortOption(const std::string& name, const std::string& value) {
    const std::optional<int> port = ParsePort(value);
    if (!port)
        throw NoWholeNumber(name, value, 1, kHighestPort);
    return *port;
}

double SecondsOption(const std::string& name, const std::string& value) {
    char* end = nullptr;
    // strtod takes forms like "1.5" and "1e3"; *end != '\0' rejects trailing text, and isfinite
    // rejects "inf" and "nan".
    const double seconds = std::strtod(value.c_str(), &end);
    if (value.empty() || *end != '\0' || !std::isfinite(seconds) || seconds <= 0 ||
        seconds > kMaxLifetimeSeconds)
        throw OptionProblem{name + ": \"" + value +
                            "\" is not a number of seconds above 0 (at most one week)"};
    return seconds;
}

// Walks the arguments; options with a value take it from "=value" or from the next argument.
class ArgumentReader final {
public:
    // Keeps a reference to the arguments, so the vector must outlive the reader.
    explicit ArgumentReader(const std::vector<std::string>& arguments) : m_arguments(arguments) {}

    // Splits at the first '=': "--port=7000" gives the name "--port" and the value "7000", and
    // "--x=a=b" gives the value "a=b". An argument with no '=' has no inline value.
    bool next() {
        if (m_index >= m_arguments.size())
            return false;
        const std::string& argument = m_arguments[m_index++];
        const std::size_t equals = argument.find('=');
        m_name = argument.substr(0, equals);
        m_inlineValue =
            equals == std::string::npos ? std::nullopt : std::optional(argument.substr(equals + 1));
        return true;
    }
    const std::string& name() const { return m_name; }
    // An inline value wins; otherwise the next argument is consumed whatever it looks like, so
    // "--config --bind" takes "--bind" as the file name. A value is missing only when no argument
    // is left.
    std::string value() {
        if (m_inlineValue)
            return *m_inlineValue;
        if (m_index >= m_arguments.size())
            throw OptionProblem{m_name + " needs a value"};
        return m_arguments[m_index++];
    }
    // For switches: "--http=1" is refused, while "--http 1" leaves "1" to be read as the next
    // argument, which the parse then refuses as unexpected.
    void noValue() const {
        if (m_inlineValue)
            throw OptionProblem{m_name + " takes no value"};
    }

private:
    const std::vector<std::string>& m_arguments;
    std::size_t m_index = 0;
    std::string m_name;
    std::optional<std::string> m_inlineValue;
};

// Requires --bind as a dotted-quad IPv4 address and exactly one device source. generated ==
// !configPath.empty() is true when both sources or neither are given, and both cases are refused.
void CheckCombination(const DevsimOptions& o) {
    if (o.bindAddress.empty())
        throw OptionProblem{"--bind ADDR is required (the address to listen on, e.g. 127.0.0.1)"};
    if (!ParseDottedQuad(o.bindAddress))
        throw OptionProblem{"--bind: \"" + o.bindAddress + "\" is not an IPv4 address"};
    const bool generated = o.deviceCount > 0;
    if (generated == !o.configPath.empty())
        throw OptionProblem{"give either --devices N with --first-ip A.B.C.D, or --config FILE"};
    if (generated && o.firstIp.empty())
        throw OptionProblem{"--devices needs --first-ip A.B.C.D"};
    if (!generated && !o.firstIp.empty())
        throw OptionProblem{"--first-ip goes only with --devices"};
}

} // namespace

// Later options override earlier ones: "--port 1 --port 2" gives 2. --help returns at once,
// without the checks, so "--help --bogus" still shows the help text.
ParsedOptions ParseDevsimOptions(const std::vector<std::string>& arguments) {
    ParsedOptions parsed;
    DevsimOptions& o = parsed.options;
    // Remembers the option so the error after the loop can name it; only the last one is kept.
    std::string httpOnly; // the last option given that means something only with --http
    try {
        ArgumentReader reader(arguments);
        while (reader.next()) {
            const std::string& name = reader.name();
            if (name == "--help") {
                reader.noValue();
                o.help = true;
                return parsed;
            }
            if (name == "--config") {
                o.configPath = reader.value();
            } else if (name == "--devices") {
                o.deviceCount = IntegerOption(name, reader.value(), 1, kMaxGeneratedDevices);
            } else if (name == "--first-ip") {
                o.firstIp = reader.value();
            } else if (name == "--bind") {
                o.bindAddress = reader.value();
            } else if (name == "--port") {
                o.port = PortOption(name, reader.value());
            } else if (name == "--spread-ms") {
                o.spreadMs = IntegerOption(name, reader.value(), 0, kMaxSpreadMs);
            } else if (name == "--jitter-ms") {
                o.jitterMs = IntegerOption(name, reader.value(), 0, kMaxJitterMs);
            } else if (name == "--relay-tcp") {
                reader.noValue();
                o.relayTcp = true;
            } else if (name == "--reply-broadcast") {
                reader.noValue();
                o.replyBroadcast = true;
            } else if (name == "--relay-port") {
                o.relayPort = PortOption(name, reader.value());
            } else if (name == "--relay-page") {
                reader.noValue();
                o.relayPage = true;
            } else if (name == "--relay-page-port") {
                o.relayPagePort = PortOption(name, reader.value());
            } else if (name == "--relay-page-crlf") {
                reader.noValue();
                o.relayPageCrlf = true;
            } else if (name == "--upnp") {
                o.upnpAddress = reader.value();
            } else if (name == "--upnp-devices") {
                o.upnpDevices = IntegerOption(name, reader.value(), 1, kMaxUpnpDevices);
            } else if (name == "--upnp-first-ip") {
                o.upnpFirstIp = reader.value();
            } else if (name == "--upnp-makes") {
                o.upnpMakes = reader.value();
            } else if (name == "--upnp-port") {
                o.upnpPort = PortOption(name, reader.value());
            } else if (name == "--http") {
                reader.noValue();
                o.http = true;
            } else if (name == "--http-slow-ms") {
                o.httpSlowMs = IntegerOption(name, reader.value(), 0, kMaxSlowMs);
                httpOnly = name;
            } else if (name == "--reboot-seconds") {
                o.rebootSeconds = IntegerOption(name, reader.value(), 0, kMaxRebootSeconds);
                httpOnly = name;
            } else if (name == "--lifetime") {
                o.lifetimeSeconds = SecondsOption(name, reader.value());
            } else if (name == "--verbose") {
                reader.noValue();
                o.verbose = true;
            } else if (name.rfind("--", 0) == 0) {
                throw OptionProblem{"unknown option " + name};
            } else {
                throw OptionProblem{"unexpected argument \"" + name + "\""};
            }
        }
        // Run after the loop, so "--first-ip A --devices N" passes the check just as "--devices N
        // --first-ip A" does.
        CheckCombination(o);
        // --upnp needs both its count and its first address; --upnp-makes is optional and falls
        // back to kDefaultUpnpMakes in main.
        if (!o.upnpAddress.empty() && (o.upnpDevices == 0 || o.upnpFirstIp.empty()))
            throw OptionProblem{"--upnp needs --upnp-devices N and --upnp-first-ip A.B.C.D"};
        // The UPnP options are refused without --upnp ADDR rather than ignored.
        if (o.upnpAddress.empty() && (o.upnpDevices != 0 || !o.upnpFirstIp.empty() || !o.upnpMakes.empty()))
            throw OptionProblem{"--upnp-devices, --upnp-first-ip and --upnp-makes go only with --upnp ADDR"};
        if (!httpOnly.empty() && !o.http)
            throw OptionProblem{httpOnly + " goes only with --http"};
    } catch (const OptionProblem& problem) {
        // Options read before the problem stay in parsed.options, but main uses them only when
        // error is empty.
        parsed.error = problem.message;
    }
    return parsed;
}

std::string DevsimUsage() {
    // The first literal is wrapped in std::string so that + can append kDefaultUpnpMakes and the
    // numbers built from constants.
    return std::string(
               "Usage: zeltra-devsim --bind ADDR (--devices N --first-ip A.B.C.D | --config FILE) [options]\n"
               "\n"
               "Simulates a network of devices answering the discovery protocol and, with --http, the\n"
               "requests of their web interface.\n"
               "\n"
               "  --bind ADDR          IPv4 address to listen on (required): 127.0.0.1, or 0.0.0.0 inside a\n"
               "                       test network namespace\n"
               "  --devices N          simulate N devices (1 to 65535) ...\n"
               "  --first-ip A.B.C.D   ... at consecutive addresses from this one\n"
               "  --config FILE        or the devices of a JSON file: {\"devices\":[{\"ip\":...}, ...]}\n"
               "  --port N             UDP discovery port (default 6666)\n"
               "  --spread-ms N        spread the replies to one search request evenly over N ms (default "
               "0)\n"
               "  --jitter-ms N        delay every reply by a random 0 to N ms; a device's own "
               "\"jitter_ms\"\n"
               "                       wins (default: the file's \"jitter_ms\", else 0)\n"
               "  --reply-broadcast    answer searches by broadcast to 255.255.255.255 at the searcher's\n"
               "                       port, out of the interface the search came in on, as devices in\n"
               "                       another subnet than the searcher do\n"
               "  --relay-tcp          also serve the relay device list over TCP\n"
               "  --relay-port N       TCP port of the relay device list (default 6666)\n"
               "  --relay-page         also serve the relay device's web page /device.get?DeviceType=X\n"
               "  --relay-page-port N  TCP port of that page (default 80)\n"
               "  --relay-page-crlf    end the page's lines in CR LF (default LF)\n"
               "  --upnp ADDR          also simulate UPnP root devices: answer SSDP searches on the\n"
               "                       interface of ADDR, from ADDR, and serve their descriptions at ADDR\n"
               "  --upnp-devices N     how many (1 to 1000) ...\n"
               "  --upnp-first-ip A.B.C.D  ... with consecutive addresses in their presentation URLs\n"
               "  --upnp-makes LIST    their manufacturers, cycled, comma-separated (default\n"
               "                       \"" +
               std::string(kDefaultUpnpMakes) +
               "\")\n"
               "  --upnp-port N        TCP port of the descriptions (default 49152)\n"
               "  --http               serve every device's web interface on its own address and HTTP\n"
               "                       port (\"ip\" and \"trigger_port\"; the addresses must be local)\n"
               "  --http-slow-ms N     delay every web answer by N ms; a device's own \"slow_ms\" wins\n"
               "                       (default 0)\n"
               "  --reboot-seconds N   a device told to restart leaves discovery for N s (default 0)\n"
               "  --lifetime SECONDS   exit by itself after this long (default: run until SIGTERM or "
               "SIGINT)\n"
               "  --verbose            log requests and answers to stderr\n"
               "  --help               show this text\n"
               "\n"
               "A device with \"answer_both_passes\": false answers only the first request of a search: a "
               "request\n"
               "from the same address and port within ") +
           std::to_string(PassTracker::kSecondPassWindow.count()) +
           " s of a first one is taken as the second pass.\n"
           "\n"
           "Per device in the JSON file, the web interface: \"firmware\", \"platform\" (or\n"
           "\"unknown_platform\": true), \"build_date\" (\"Mon D YYYY\"), \"ptz\"; and its behaviour:\n"
           "\"silent\" (never answers), \"slow_ms\", \"close_early\" (closes without answering), \"no_ok\"\n"
           "(answers without \"OK\"), \"flood\" (an endless answer, cut after " +
           std::to_string(kFloodBodyBytes >> 20) +
           " MiB), and a \"password\"\n"
           "other than the program's for refused credentials. For set-network commands: \"idpw\": \"1\"\n"
           "(checks the credentials' digest), \"error_cmd\": true (answers every one with ErrorCmd).\n"
           "After a firmware upgrade it took (firmwareupgrade.cgi, or doupgrade.cgi after upload.cgi), a\n"
           "device reboots when it has \"upgrade_reboot_s\": N (its web server refuses connections for N s,\n"
           "then answers again) or \"never_back\": true (it refuses them for good); once back it reports\n"
           "\"upgrade_to\" as its firmware (without it, the firmware it had). With neither switch it stays "
           "up\n"
           "and takes \"upgrade_to\" at once.\n"
           "\n"
           "Prints \"zeltra-devsim ready\" when all its sockets are bound.\n"
           "Exit status: 0 done, 1 a socket could not be bound, 2 bad command line or device file.\n";
}

} // namespace zeltra::devsim
