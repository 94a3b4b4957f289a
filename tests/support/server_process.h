#pragma once
// Starts the real match3-server on 127.0.0.1 at a free port for a test, and stops it (SIGTERM)
// when the object goes. The port is read from the server's first line.
#include <httplib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace serverproc {

class Server {
public:
    // args come after "--port 0"; a --data or --database among them picks the store.
    explicit Server(const std::vector<std::string>& args) {
        int out[2];
        if (pipe(out) != 0) {
            return;
        }
        m_pid = fork();
        if (m_pid == 0) {
            dup2(out[1], 1);
            close(out[0]);
            std::vector<std::string> all{MATCH3_SERVER_BINARY, "--port", "0"};
            all.insert(all.end(), args.begin(), args.end());
            std::vector<char*> argv;
            for (std::string& a : all) {
                argv.push_back(a.data());
            }
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(out[1]);
        m_out = fdopen(out[0], "r");
        char line[512] = "";
        if (m_out && std::fgets(line, sizeof line, m_out)) {
            m_firstLine = line;
            size_t colon = m_firstLine.rfind(':', m_firstLine.find(" ("));
            if (colon != std::string::npos) {
                m_port = std::atoi(m_firstLine.c_str() + colon + 1);
            }
        }
    }
    ~Server() { stop(); }
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Sends SIGTERM and waits; returns the exit code (-1 when it died of a signal).
    int stop() {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            int status = 0;
            waitpid(m_pid, &status, 0);
            m_pid = -1;
            m_exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            if (m_out) {
                std::fclose(m_out);
                m_out = nullptr;
            }
        }
        return m_exit;
    }
    int port() const { return m_port; }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(m_port); }
    const std::string& firstLine() const { return m_firstLine; }
    httplib::Client client() const { return httplib::Client("127.0.0.1", m_port); }

private:
    pid_t m_pid = -1;
    FILE* m_out = nullptr;
    int m_port = 0;
    int m_exit = -1;
    std::string m_firstLine;
};

} // namespace serverproc
