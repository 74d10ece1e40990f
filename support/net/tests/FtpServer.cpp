/*
 * Starts child processes and loopback sockets that play the other side in network tests. Both
 * PeerProcess constructors launch the program through Spawn, then wait until a port is known to
 * work or is reported: one probes a given port with Accepts, the other reads it from the child's
 * output through a pipe. If that wait fails they kill and reap the child before throwing, since a
 * destructor does not run for an object whose constructor threw.
 */
#include "FtpServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <stdexcept>

namespace {
// The port stays 0 in the zeroed address, so the system picks a free one, which PortOf reads back.
// The caller closes the socket.
int BoundSocket() {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (s < 0 || ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        throw std::runtime_error("cannot bind a test socket");
    return s;
}

int PortOf(int s) {
    sockaddr_in address{};
    socklen_t length = sizeof address;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
    return ntohs(address.sin_port);
}
}  // namespace

const char* PythonPath() {
    static const char* path = "/usr/bin/python3";
    if (::access(path, X_OK) != 0) throw std::runtime_error("/usr/bin/python3 missing (package python3)");
    return path;
}

namespace {
int Spawn(const std::vector<std::string>& argv, int stdoutFd) {
    const int pid = ::fork();
    if (pid == 0) {
        // The copy made by dup2 survives execv, while the pipe's own descriptors are close-on-exec
        // and vanish.
        if (stdoutFd >= 0) ::dup2(stdoutFd, 1);
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    return pid;
}

bool Accepts(int port) {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(std::uint16_t(port));
    const bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(s);
    return ok;
}
}  // namespace

PeerProcess::PeerProcess(const std::vector<std::string>& argv, int port) {
    if (::access(argv.at(0).c_str(), X_OK) != 0) throw std::runtime_error(argv[0] + " missing");
    pid_ = Spawn(argv, -1);
    // A bound only against a hang: a busy machine can take seconds to start a server.
    for (int i = 0; i < 1200 && !Accepts(port); ++i) ::usleep(50000);
    if (!Accepts(port)) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
        throw std::runtime_error(argv[0] + " did not start");
    }
    port_ = port;
}

PeerProcess::PeerProcess(const std::vector<std::string>& argv) {
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    pid_ = Spawn(argv, out[1]);
    ::close(out[1]);
    // With the parent's write end closed, a child that exits without printing a port gives end of
    // file here instead of an endless wait.
    std::FILE* in = ::fdopen(out[0], "r");
    char line[256] = {};
    // The first number on the first line that holds one.
    while (port_ == 0 && std::fgets(line, sizeof line, in)) {
        for (char* p = line; *p; ++p) {
            int value = 0;
            if (std::sscanf(p, "%d", &value) == 1 && value > 1023 && value < 65536) {
                port_ = value;
                break;
            }
        }
    }
    std::fclose(in);
    if (port_ == 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
        throw std::runtime_error("peer " + argv.at(1) + " did not start (is its package installed?)");
    }
}

PeerProcess::~PeerProcess() {
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
}

SilentServer::SilentServer() {
    // The kernel completes connections into the listen backlog, so clients connect although
    // nothing calls accept.
    socket_ = BoundSocket();
    ::listen(socket_, 8);
    port_ = PortOf(socket_);
}

SilentServer::~SilentServer() {
    ::close(socket_);
}

int ClosedPort() {
    const int s = BoundSocket();
    const int port = PortOf(s);
    ::close(s);
    return port;
}
