#pragma once
// A program started by a test and held at a point the test makes certain, rather than one
// guessed from its speed: its stderr is a pipe the test has filled, so the program cannot
// get past the first line it writes there, nor end, until the test reads. A signal then
// lands while it certainly still runs, once it handles that signal.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace testfifo {

class HeldChild {
  public:
    // Starts argv[0] with argv, its stdout to /dev/null and its stderr the filled pipe;
    // setUp runs in the child before exec (limits and the like).
    explicit HeldChild(
        std::vector<std::string> argv, const std::function<void()>& setUp = [] {}) {
        int err[2];
        if (pipe2(err, O_CLOEXEC) != 0) return;
        fcntl(err[1], F_SETFL, O_NONBLOCK);
        const std::string filler(4096, '.');
        for (ssize_t n = 0; (n = write(err[1], filler.data(), filler.size())) > 0;) filled_ += std::size_t(n);
        fcntl(err[1], F_SETFL, 0);
        pid_ = fork();
        if (pid_ == 0) {
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, STDOUT_FILENO);
            dup2(err[1], STDERR_FILENO);
            setUp();
            std::vector<char*> args;
            for (auto& a : argv) args.push_back(a.data());
            args.push_back(nullptr);
            execv(args[0], args.data());
            _exit(127);
        }
        close(err[1]);
        err_ = err[0];
    }
    ~HeldChild() {
        if (err_ >= 0) close(err_);
        if (pid_ > 0 && !collected_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    HeldChild(const HeldChild&) = delete;
    HeldChild& operator=(const HeldChild&) = delete;

    pid_t Pid() const { return pid_; }

    // Whether the program has a handler of its own for the signal.
    bool Handles(int signal) const {
        std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind("SigCgt:", 0) == 0)
                return std::stoull(line.substr(7), nullptr, 16) >> (signal - 1) & 1;
        return false;
    }
    // Whether it has ended, left for Finish to collect.
    bool Ended() const {
        siginfo_t info{};
        return waitid(P_PID, id_t(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid_;
    }
    // Sends the signal once the program handles it (true), or kills it when it ended or
    // never came to handle it within the guard against a hang (false).
    bool SignalOnceHandled(int signal) {
        WaitUntil([&] { return Handles(signal) || Ended(); });
        const bool handled = Handles(signal);
        kill(pid_, handled ? signal : SIGKILL);
        return handled;
    }
    // Lets the program go on: reads its stderr to the end (what it wrote, without the
    // filler) and collects its status.
    std::string Finish(int& status) {
        std::string said;
        char buffer[4096];
        for (ssize_t n = 0; (n = read(err_, buffer, sizeof buffer)) > 0;) said.append(buffer, std::size_t(n));
        said.erase(0, std::min(filled_, said.size()));
        status = 0;
        waitpid(pid_, &status, 0);
        collected_ = true;
        return said;
    }

    // Polls until done() holds; false when it still does not after two minutes, a bound
    // only against a hang.
    static bool WaitUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 12000; ++i) {
            if (done()) return true;
            usleep(10'000);
        }
        return done();
    }

  private:
    pid_t pid_ = -1;
    int err_ = -1;
    std::size_t filled_ = 0;
    bool collected_ = false;
};

}  // namespace testfifo
