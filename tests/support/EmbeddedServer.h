// The embedded game server (Debian's python3 running tools/server) as a test's child process: every
// port free, its store in the test's folder, the channel SDK settings file it serves; it ends with
// the test (SIGTERM at stop, or by itself when the test process is gone).
#pragma once

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace servertest {

class EmbeddedServer
{
public:
    EmbeddedServer() = default;
    EmbeddedServer(const EmbeddedServer&) = delete;
    EmbeddedServer& operator=(const EmbeddedServer&) = delete;
    ~EmbeddedServer() { stop(); }

    // Starts it with `env` added to its environment; its HTTP port, or 0 (readyLine() says why).
    int start(const std::string& dataDir, const std::string& settingsFile,
              const std::vector<std::pair<std::string, std::string>>& env = {})
    {
        std::string source = std::getenv("EM_SOURCE_DIR") ? std::getenv("EM_SOURCE_DIR") : "";
        if (source.empty())
            source = std::filesystem::path(EM_RESOURCE_DIR).parent_path().string();
        int out[2];
        if (::access("/usr/bin/python3", X_OK) != 0 || ::pipe(out) != 0)
            return 0;
        const std::string dir = source + "/tools/server";
        const std::string parent = std::to_string(::getpid());
        m_pid = ::fork();
        if (m_pid == 0) {
            ::dup2(out[1], 1);
            ::close(out[0]);
            for (const auto& var : env)
                ::setenv(var.first.c_str(), var.second.c_str(), 1);
            if (::chdir(dir.c_str()) != 0)
                ::_exit(2);
            ::execl("/usr/bin/python3", "python3", "-B", "-m", "heroserver", "--centre-port", "0", "--login-port", "0",
                    "--character-port", "0", "--game-port", "0", "--http-port", "0", "--data-dir", dataDir.c_str(),
                    "--lumo-settings", settingsFile.c_str(), "--parent-pid", parent.c_str(), "--log-level", "ERROR",
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(out[1]);
        std::string line;
        char c;
        while (line.size() < 4096 && ::read(out[0], &c, 1) == 1 && c != '\n')
            line += c;
        ::close(out[0]);
        m_line = line;
        const size_t at = line.find("\"http\": ");
        return line.rfind("ready ", 0) == 0 && at != std::string::npos ? std::atoi(line.c_str() + at + 8) : 0;
    }

    void stop()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            ::waitpid(m_pid, nullptr, 0);
        }
        m_pid = -1;
    }

    // The server's first line: "ready {ports}" when it came up.
    const std::string& readyLine() const { return m_line; }

private:
    pid_t m_pid = -1;
    std::string m_line;
};

} // namespace servertest
