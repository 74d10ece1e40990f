/*
 * Keeps passwords in a process-wide map guarded by one mutex and, while the service is switched
 * on, in the desktop's secret service through libsecret's blocking calls. Store writes the map
 * first and then the service; Lookup asks in the same order and copies a service hit into the map,
 * so that the next lookup is answered from memory. The mutex is held around map access only, so a
 * slow service call does not hold up other threads' use of the map.
 */
#include "platform/inet/PasswordStore.h"

#include <libsecret/secret.h>

#include <atomic>
#include <map>
#include <mutex>
#include <tuple>

namespace inet {

namespace {
using Key = std::tuple<std::string, unsigned, std::string>;

std::mutex sessionMutex;
// Callers hold sessionMutex for as long as they use the map or a reference into it.
std::map<Key, std::string>& Session() {
    static std::map<Key, std::string> passwords;
    return passwords;
}
std::atomic<bool> useService{true};

Key KeyOf(const PasswordKey& key) {
    return {key.server, key.port, key.user};
}

// Wipes a secret before its memory is released.
void Wipe(std::string& s) {
    // Writing through a volatile pointer keeps the compiler from dropping the zeroes as stores
    // nobody reads.
    volatile char* p = s.data();
    for (std::size_t i = 0; i < s.size(); ++i) p[i] = 0;
    s.clear();
}
}  // namespace

void PasswordStore::UseSecretService(bool use) {
    useService = use;
}

void PasswordStore::ForgetSession() {
    std::lock_guard lock(sessionMutex);
    for (auto& [key, password] : Session()) Wipe(password);
    Session().clear();
}

bool PasswordStore::Store(const PasswordKey& key, const std::string& password) {
    {
        std::lock_guard lock(sessionMutex);
        std::string& kept = Session()[KeyOf(key)];
        // Wiped before the assignment, which may move to a larger buffer and release the old one
        // with the earlier password still in it.
        Wipe(kept);
        kept = password;
    }
    if (!useService) return false;
    const std::string label = "FTP password for " + key.user + " on " + key.server;
    GError* error = nullptr;
    const gboolean stored = secret_password_store_sync(
        SECRET_SCHEMA_COMPAT_NETWORK, SECRET_COLLECTION_DEFAULT, label.c_str(), password.c_str(), nullptr,
        &error, "protocol", "ftp", "server", key.server.c_str(), "port", int(key.port), "user",
        key.user.c_str(), nullptr);
    // A service failure shows only in the result; the password stays available in the session map.
    if (error) g_error_free(error);
    return stored;
}

bool PasswordStore::Lookup(const PasswordKey& key, std::string& password) {
    {
        std::lock_guard lock(sessionMutex);
        auto it = Session().find(KeyOf(key));
        if (it != Session().end()) {
            password = it->second;
            return true;
        }
    }
    if (!useService) return false;
    GError* error = nullptr;
    gchar* found = secret_password_lookup_sync(SECRET_SCHEMA_COMPAT_NETWORK, nullptr, &error, "protocol",
                                               "ftp", "server", key.server.c_str(), "port", int(key.port),
                                               "user", key.user.c_str(), nullptr);
    if (error) g_error_free(error);
    if (!found) return false;
    password = found;
    // The caller owns the returned buffer, and secret_password_free clears it before releasing it,
    // which g_free would not.
    secret_password_free(found);
    std::lock_guard lock(sessionMutex);
    Session()[KeyOf(key)] = password;
    return true;
}

void PasswordStore::Forget(const PasswordKey& key) {
    {
        std::lock_guard lock(sessionMutex);
        auto it = Session().find(KeyOf(key));
        if (it != Session().end()) {
            Wipe(it->second);
            Session().erase(it);
        }
    }
    if (!useService) return;
    GError* error = nullptr;
    secret_password_clear_sync(SECRET_SCHEMA_COMPAT_NETWORK, nullptr, &error, "protocol", "ftp", "server",
                               key.server.c_str(), "port", int(key.port), "user", key.user.c_str(), nullptr);
    if (error) g_error_free(error);
}

}  // namespace inet
