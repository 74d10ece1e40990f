#pragma once
// Where FTP passwords live: the desktop's secret service (through libsecret) when one is
// running, and for the rest of the session in this process's memory in every case. A
// password never goes to a file or a log in the clear.
//
// Keyed by protocol, server, port and user (libsecret's network-password schema, so the
// desktop's password manager shows it as an FTP login). Thread-safe.

#include <string>

namespace inet {

struct PasswordKey {
    std::string server;
    unsigned port = 21;
    std::string user;
};

class PasswordStore {
  public:
    // Remembers the password for the session and, when a secret service answers, stores it
    // there too. Returns true when the secret service took it.
    static bool Store(const PasswordKey& key, const std::string& password);
    // The session's password, else the secret service's; false when neither has one.
    static bool Lookup(const PasswordKey& key, std::string& password);
    // Forgets the password in the session and in the secret service.
    static void Forget(const PasswordKey& key);

    // Drops the in-memory copies, as the end of the session does (the secret service keeps its own).
    static void ForgetSession();

    // For tests and for a desktop without a secret service: false keeps passwords in
    // memory only. On by default.
    static void UseSecretService(bool use);
};

}  // namespace inet
