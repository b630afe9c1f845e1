// Memory of the console core around one big amplifier list reply, taken through the real receive
// path: socket, framer, dispatcher, terminal manager, list manager. The server is a forked child
// process, so that only the console's memory is counted. Prints the resident size before the
// request, the peak while the reply is handled, and the resident size once the list is filled.
//
//   measure_big_reply <megabytes of reply body> [rounds]
//
// A plain program rather than a benchmark: it reports, it does not assert.
#include <OrvClock.h>
#include <OrvCommandRequest.h>
#include <OrvManageCenter.h>
#include <OrvPlayTermListMgr.h>
#include <OrvTerminalInstall.h>

#include <QCoreApplication>
#include <QLoggingCategory>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

namespace {

std::string ampRow(int id)
{
    const std::string n = std::to_string(id);
    return "{\"ampTemp\":\"41\",\"broVol\":\"60\",\"exten\":\"6" + n +
           "\",\"input\":\"0\",\"ip\":\"10.1." + std::to_string(id / 250 % 256) + "." +
           std::to_string(id % 250) + "\",\"localTemp\":\"35\",\"name\":\"Amplifier " + n +
           "\",\"power\":\"1\",\"speaker\":\"1\",\"status\":\"1\",\"terminalId\":\"" + n +
           "\",\"type\":\"IP\",\"ver\":\"2.1.7\",\"work\":\"Idle\"}";
}

std::string listBody(size_t bytes, int *rows)
{
    std::string body;
    body.reserve(bytes + 512);
    body += '[';
    int id = 0;
    while (body.size() < bytes) {
        if (id)
            body += ',';
        body += ampRow(++id);
    }
    body += "]\n";
    *rows = id;
    return body;
}

// "VmRSS" or "VmHWM" of this process, in MiB.
double statusMiB(const char *field)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    const size_t n = std::strlen(field);
    while (std::getline(in, line)) {
        if (line.compare(0, n, field) == 0 && line.size() > n && line[n] == ':')
            return std::strtod(line.c_str() + n + 1, nullptr) / 1024.0;
    }
    return -1;
}

// Makes VmHWM start again from the current resident size.
void resetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

int headerInt(const std::string &head, const char *name)
{
    const size_t at = head.find(name);
    return at == std::string::npos ? -1 : std::atoi(head.c_str() + at + std::strlen(name));
}

// The child: answers the login, keep-alives and writes with "200 OK" and every ipamp SELECT
// with the big list, until the console closes the connection.
[[noreturn]] void serve(int listenFd, size_t bodyBytes)
{
    int rows = 0;
    const std::string body = listBody(bodyBytes, &rows);
    const int fd = ::accept(listenFd, nullptr, nullptr);
    std::string in;
    char buf[65536];
    for (;;) {
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0)
            _exit(0);
        in.append(buf, static_cast<size_t>(n));
        for (;;) {
            const size_t end = in.find("\r\n\r\n");
            if (end == std::string::npos)
                break;
            const std::string head = in.substr(0, end);
            const int length = std::max(0, headerInt(head, "Content-Length:"));
            if (in.size() < end + 4 + static_cast<size_t>(length))
                break;
            const std::string sql = in.substr(end + 4, static_cast<size_t>(length));
            in.erase(0, end + 4 + static_cast<size_t>(length));
            std::string reply =
                "DBP/1.0 200 OK\r\nCSeq: " + std::to_string(headerInt(head, "CSeq:")) + "\r\n";
            if (sql.find("from ipamp") != std::string::npos)
                reply += "Content-Length:" + std::to_string(body.size()) + "\r\n\r\n" + body;
            else
                reply += "\r\n";
            for (size_t off = 0; off < reply.size();) {
                const ssize_t w = ::send(fd, reply.data() + off, reply.size() - off, MSG_NOSIGNAL);
                if (w <= 0)
                    _exit(0);
                off += static_cast<size_t>(w);
            }
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <megabytes of reply body> [rounds]\n", argv[0]);
        return 2;
    }
    const size_t bodyBytes = static_cast<size_t>(std::atof(argv[1]) * 1000 * 1000);
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 1;

    const int listenFd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listenFd, reinterpret_cast<sockaddr *>(&a), sizeof a);
    ::listen(listenFd, 1);
    socklen_t len = sizeof a;
    ::getsockname(listenFd, reinterpret_cast<sockaddr *>(&a), &len);
    const pid_t child = ::fork();
    if (child == 0)
        serve(listenFd, bodyBytes);
    ::close(listenFd);

    QLoggingCategory::setFilterRules("default.debug=false");
    QCoreApplication app(argc, argv);
    OrvManageCenter center;
    orvInstallTerminalManagers(&center);
    OrvPlayTermListMgr amps(&center);
    // A clock that stands still: neither the keep-alive nor the reply limit interferes.
    orv::ManualClock clock(1'600'000'000);
    center.setClock(&clock);
    center.setServer("127.0.0.1", ntohs(a.sin_port));
    center.setUser("admin", "admin123");
    center.startWorker();
    while (center.loginHandler()->phase() != PhaseLoggingIn)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    clock.advance(1);
    while (center.state() != StateLoggedIn)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));

    std::printf("reply body %.1f MB\n", bodyBytes / 1e6);
    std::printf("%-6s %12s %12s %12s %8s %8s\n", "round", "before MiB", "peak MiB", "after MiB",
                "rows", "seconds");
    for (int r = 1; r <= rounds; ++r) {
        const double before = statusMiB("VmRSS");
        resetPeak();
        const auto start = std::chrono::steady_clock::now();
        const int result = amps.requestList();
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // Let the worker finish whatever it does after the reply.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        std::printf("%-6d %12.1f %12.1f %12.1f %8zu %8.2f%s\n", r, before, statusMiB("VmHWM"),
                    statusMiB("VmRSS"), amps.count(), seconds,
                    result == 0 ? "" : "  (request failed)");
        std::fflush(stdout);
    }
    center.stopWorker();
    ::kill(child, SIGTERM);
    ::waitpid(child, nullptr, 0);
    return 0;
}
