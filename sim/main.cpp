// audio-server-sim: the stand-in for the central audio server, for the demo, the end-to-end
// tests and operator training.

#include "SimMedia.h"
#include "SimServer.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <pthread.h>
#include <string>

namespace {

const char kUsage[] =
    "Usage: audio-server-sim [options]\n"
    "Stand-in for the central audio server: serves DBP/1.0 over TCP and checks every\n"
    "message strictly, printing each protocol violation as \"VIOLATION: ...\".\n"
    "\n"
    "  --port N            DBP/1.0 port (default 8999; 0 picks a free port)\n"
    "  --media-port N      media file service port (default 8906; 0 picks a free port),\n"
    "                      served over DIR/media when --data is given\n"
    "  --bind ADDR         address to listen on (default 127.0.0.1)\n"
    "  --data DIR          store and media root; a demo store is created there when absent\n"
    "                      (default: a private in-memory demo store)\n"
    "  --live              change terminal states now and then\n"
    "  --live-seed N       seed of the live changes (default 1; the same seed replays them)\n"
    "  --live-interval-ms N  mean time between live changes (default 4000)\n"
    "  --refuse-logins     answer every login with \"DBP/1.0 400 FAILED\"\n"
    "  --silent            read and check messages but answer nothing\n"
    "  --reply-delay-ms N  delay every reply by N milliseconds\n"
    "  --max-connections N  clients served at once; more are refused (default 1000)\n"
    "  --login-limit-s N   close a connection that has not logged in after N seconds\n"
    "                      (default 60)\n"
    "  --quiet             print only the listening line, errors and nothing per message\n"
    "  --help              show this text\n"
    "\n"
    "Prints \"audio-server-sim listening on ADDR:PORT\" once serving (and, with --data,\n"
    "\"audio-server-sim media files on ADDR:PORT\"); ends on SIGINT or\n"
    "SIGTERM.\n";

// Prints the reason and then the whole usage text to stderr. It returns 2, the exit status main
// uses for every bad command line.
int usageError(const std::string &why)
{
    std::fprintf(stderr, "audio-server-sim: %s\n\n%s", why.c_str(), kUsage);
    return 2;
}

// Accepts only a whole number within [min, max]. errno catches overflow, *end rejects trailing
// text such as "12ms", and the empty check rejects "", which strtol would read as 0.
bool parseInt(const std::string &text, long min, long max, long *value)
{
    if (text.empty())
        return false;
    char *end = nullptr;
    errno = 0;
    long v = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < min || v > max)
        return false;
    *value = v;
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    sim::SimOptions options;
    bool refuseLogins = false;
    bool silent = false;
    long replyDelayMs = 0;

    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::string value;
        bool inlineValue = false;
        size_t eq = arg.find('=');
        // Only arguments starting with "--" are split at the first '=': "--port=9000" gives arg
        // "--port" and value "9000". Any other argument keeps its '=' and ends at the
        // unknown-option error.
        if (arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            inlineValue = true;
        }
        // Uses the inline value if there is one; otherwise it takes the next argument and advances
        // i so the loop skips it. It fails when the option is the last argument.
        auto needValue = [&](std::string *out) {
            if (inlineValue) {
                *out = value;
                return true;
            }
            if (i + 1 >= argc)
                return false;
            *out = argv[++i];
            return true;
        };
        // Flag options refuse an inline value, so "--live=1" matches no branch and is reported as
        // unknown.
        auto noValue = [&] { return !inlineValue; };
        long n = 0;
        if (arg == "--help" && noValue()) {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (arg == "--port" || arg == "--media-port" || arg == "--reply-delay-ms" ||
                   arg == "--live-seed" || arg == "--live-interval-ms" ||
                   arg == "--max-connections" || arg == "--login-limit-s") {
            std::string text;
            if (!needValue(&text))
                return usageError(arg + " needs a value");
            // Interval, connection count and login limit must be at least 1. Ports, delay and seed
            // may be 0, and a port of 0 asks for a free port.
            long min = arg == "--live-interval-ms" || arg == "--max-connections" ||
                               arg == "--login-limit-s"
                           ? 1
                           : 0;
            // Delay and interval go up to one hour in milliseconds, the seed to the int32 maximum,
            // connections to 100000, the login limit to one day in seconds, and ports to 65535.
            // These bounds keep the casts below lossless.
            long max = arg == "--reply-delay-ms" || arg == "--live-interval-ms" ? 3600000
                       : arg == "--live-seed"                                  ? 2147483647
                       : arg == "--max-connections"                            ? 100000
                       : arg == "--login-limit-s"                              ? 86400
                                                                               : 65535;
            if (!parseInt(text, min, max, &n))
                return usageError("bad value for " + arg + ": \"" + text + "\"");
            // The reply delay is held back because it is set on the server, not in SimOptions. The
            // login limit becomes milliseconds: at most 86400 s gives 86,400,000, which fits an
            // int.
            if (arg == "--port")
                options.port = static_cast<uint16_t>(n);
            else if (arg == "--media-port")
                options.mediaPort = static_cast<uint16_t>(n);
            else if (arg == "--live-seed")
                options.liveSeed = static_cast<uint64_t>(n);
            else if (arg == "--live-interval-ms")
                options.liveIntervalMs = static_cast<int>(n);
            else if (arg == "--max-connections")
                options.maxConnections = static_cast<int>(n);
            else if (arg == "--login-limit-s")
                options.loginLimitMs = static_cast<int>(n * 1000);
            else
                replyDelayMs = n;
        } else if (arg == "--data" || arg == "--bind") {
            std::string text;
            // An empty value, as in "--data=", is reported the same as a missing one.
            if (!needValue(&text) || text.empty())
                return usageError(arg + " needs a value");
            if (arg == "--data")
                options.dataDir = text;
            else
                options.bindAddress = text;
        } else if (arg == "--live" && noValue()) {
            options.live = true;
        } else if (arg == "--refuse-logins" && noValue()) {
            refuseLogins = true;
        } else if (arg == "--silent" && noValue()) {
            silent = true;
        } else if (arg == "--quiet" && noValue()) {
            options.verbose = false;
        } else {
            // Reports argv[i] as typed, including any "=value", because arg has already been cut
            // at the '='.
            return usageError("unknown option \"" + std::string(argv[i]) + "\"");
        }
    }

    // Block the stop signals before the server thread starts so that it inherits the mask and
    // only sigwait below sees them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // With SIGPIPE ignored, a write to a client that has closed fails with an error instead of
    // ending the process.
    std::signal(SIGPIPE, SIG_IGN);

    // Refusal, silence and reply delay are not SimOptions fields, so they are applied through
    // setters after construction and before start.
    sim::SimServer server(options);
    server.setRefuseLogins(refuseLogins);
    server.setSilent(silent);
    server.setReplyDelayMs(static_cast<int>(replyDelayMs));
    std::string error;
    // A failed start prints the server's reason and exits with 1, apart from the 2 used for usage
    // errors.
    if (!server.start(&error)) {
        std::fprintf(stderr, "audio-server-sim: %s\n", error.c_str());
        return 1;
    }
    const std::string &addr = options.bindAddress;
    // An address containing ':' is treated as IPv6 and bracketed; "::1" with port 8999 prints
    // "[::1]:8999".
    bool v6 = addr.find(':') != std::string::npos;
    // Prints server.port() rather than options.port, so with --port 0 the line shows the port
    // actually bound.
    std::printf("audio-server-sim listening on %s%s%s:%u\n", v6 ? "[" : "", addr.c_str(),
                v6 ? "]" : "", static_cast<unsigned>(server.port()));
    // The media line appears only when the server has a media service, which the usage ties to
    // --data.
    if (server.media())
        std::printf("audio-server-sim media files on %s%s%s:%u\n", v6 ? "[" : "", addr.c_str(),
                    v6 ? "]" : "", static_cast<unsigned>(server.media()->port()));
    // When stdout is a pipe it is fully buffered, so without the flush a reader waiting for the
    // listening line would not see it.
    std::fflush(stdout);

    int sig = 0;
    // Returns on the first SIGINT or SIGTERM; the server is stopped before the process exits with
    // 0.
    sigwait(&stopSignals, &sig);
    server.stop();
    // --quiet leaves out the stopped line as well.
    if (options.verbose) {
        std::printf("audio-server-sim stopped (signal %d)\n", sig);
        std::fflush(stdout);
    }
    return 0;
}
