#pragma once
// Peers for the network tests: a real FTP server (pyftpdlib under /usr/bin/python3) and an
// HTTP server (Python's http.server) started on 127.0.0.1 on a free port and stopped at the
// end, a server that accepts connections and never answers, and a closed port.

#include <string>
#include <vector>

// A child process that prints its port on its first line of output; killed when destroyed.
class PeerProcess {
  public:
    explicit PeerProcess(const std::vector<std::string>& argv);
    // For a peer told its port: waits until the port accepts connections.
    PeerProcess(const std::vector<std::string>& argv, int port);
    ~PeerProcess();
    PeerProcess(const PeerProcess&) = delete;
    PeerProcess& operator=(const PeerProcess&) = delete;

    int Port() const { return port_; }

  private:
    int pid_ = -1;
    int port_ = 0;
};

// Listens on 127.0.0.1 and never accepts: connections succeed, nothing is ever said.
class SilentServer {
  public:
    SilentServer();
    ~SilentServer();
    int Port() const { return port_; }

  private:
    int socket_ = -1;
    int port_ = 0;
};

// A port on 127.0.0.1 that nothing listens on (at the time of the call).
int ClosedPort();

// The Python that has Debian's modules; fails the test when missing.
const char* PythonPath();
