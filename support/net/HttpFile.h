#pragma once
// One HTTP GET, as the web-site test uses it: always from the server, never from a cache.
// Time-outs: 1,000 ms to connect, 3,000 ms of silence while waiting for or reading the
// answer. Every failure is a std::truntime_error.

#include <cstdint>
#include <string>

#include "support/Exceptions.h"

class HttpFile {
  public:
    HttpFile() = default;

    // Sends the request and reads the whole answer. "host/page" without a scheme is read as
    // "http://host/page". Throws "Couldn't parse the url.", "Internet request error: %d" for
    // a status other than 200, or the network's own error text.
    void Open(const std::wstring& url);
    // The whole body on the first call after Open (returns its size in bytes); 0 and an
    // empty body afterwards. Throws "HttpFile::Read - File not open" when not open.
    std::uint32_t Read(std::string& body);
    void Close();

    // Extra request headers, one per line; set before Open.
    std::wstring headers;

    const std::wstring& GetServer() const { return server_; }
    const std::wstring& GetObject() const { return object_; }
    std::uint16_t GetPort() const { return port_; }

    // Milliseconds.
    DWORD connectTimeout = 1000;
    DWORD receiveTimeout = 3000;

  private:
    bool Split(const std::wstring& url);

    std::wstring server_;
    std::wstring object_;
    std::wstring scheme_;
    std::uint16_t port_ = 0;
    bool open_ = false;
    bool read_ = false;
    std::string body_;
};
