#pragma once

// One device's web interface: the CGI paths the program calls (Basic authentication), the Digest login and
// reboot order of the recorders, and free paths for API commands. It keeps the nonces it handed out and
// the thread ids of its logins, so a Digest answer is checked against what this device asked for.

#include "devsim/devices/sim_device.h"
#include "devsim/http/http_request.h"
#include "devsim/http/multipart_receiver.h"
#include "devsim/http/web_answer.h"

#include <cstdint>
#include <deque>
#include <random>
#include <string>

namespace zeltra::devsim {

// The realm of the device's Basic and Digest challenges.
std::string DeviceRealm(const SimDevice& device);

class DeviceWeb final {
public:
    // Open challenges and logins kept per device; the oldest is forgotten first.
    static constexpr std::size_t kMaxOpenNonces = 16;
    static constexpr std::size_t kMaxOpenLogins = 8;

    // upload: what a multipart body carried; none for another body or none. who receives a description of
    // the credentials presented, for the log: never a password.
    WebAnswer answer(const SimDevice& device, const HttpRequest& request, const ReceivedUpload* upload,
                     std::mt19937_64& random, std::string& who);

private:
    WebAnswer login(const SimDevice& device, const HttpRequest& request, std::mt19937_64& random,
                    std::string& who);
    WebAnswer rebootOrder(const SimDevice& device, const HttpRequest& request, std::mt19937_64& random,
                          std::string& who);
    // Empty when the request carries a Digest answer to an open challenge of this device; else why not.
    std::string checkDigest(const SimDevice& device, const HttpRequest& request, std::string& who);
    WebAnswer digestChallenge(const SimDevice& device, std::mt19937_64& random);

    std::deque<std::string> m_nonces;
    std::deque<std::string> m_threadIds;
};

} // namespace zeltra::devsim
