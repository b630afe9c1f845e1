/*
 * Serves a directory tree over TCP, where each connection carries one JSON command ended by an
 * empty line and must match a fixed template byte for byte. The accept thread polls the listener
 * together with an eventfd that stop writes, gives each connection its own worker thread, and
 * joins finished workers on later accepts. A worker reads up to the terminator, checks the text
 * against the rendered template, then hands it to handle, which maps paths under the canonical
 * root and streams file bodies where needed. Violations, received texts, the request count, open
 * sockets and the worker list share one mutex. stop sets a flag, wakes the accept thread, shuts
 * down the open sockets and joins every thread.
 */
#include "SimMedia.h"

#include "SimListener.h"

#include <json/reader.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <deque>
#include <filesystem>
#include <fstream>
#include <list>
#include <map>
#include <mutex>
#include <set>
#include <thread>

namespace fs = std::filesystem;

namespace sim {

namespace {

// Ends every command text and every reply; render and jsonReply append it, and serve splits a
// request at its first occurrence.
const char kEnd[] = "\r\n\r\n";
// Buffer size for streaming file bodies in both directions.
constexpr size_t kChunk = 64 * 1024;
// Larger uploads are refused: the demo never needs them and a lying FileLen must not fill a disk.
constexpr unsigned long long kMaxUpload = 1ull << 34;

// A request counts as valid only if its values, rendered back through text, reproduce it exactly,
// so member order, spacing (GetFile uses ", " and ": ") and quoting all matter.
struct Template
{
    const char *command;
    // The text with each value replaced by "%" (values in order).
    const char *text;
    std::vector<const char *> names; // member names of the values, in order
};

// Built once on first use; initialising a function-local static is thread-safe, so workers can
// call it concurrently.
const std::vector<Template> &templates()
{
    static const std::vector<Template> t = {
        {"GetFileRoot", "{\"Command\":\"GetFileRoot\",\"CSeq\":\"%\"}", {"CSeq"}},
        {"GetFileList",
         "{\"Command\":\"GetFileList\",\"DirName\":\"%\",\"CSeq\":\"%\"}",
         {"DirName", "CSeq"}},
        {"GetFile",
         "{\"Command\": \"GetFile\", \"CSeq\": \"%\", \"DirName\": \"%\", \"FileName\": \"%\"}",
         {"CSeq", "DirName", "FileName"}},
        {"PostFile",
         "{\"Command\":\"PostFile\",\"DirName\":\"%\",\"CSeq\":\"%\",\"FileName\":\"%\", "
         "\"FileLen\":\"%\"}",
         {"DirName", "CSeq", "FileName", "FileLen"}},
        {"DelFile",
         "{\"Command\":\"DelFile\",\"DirName\":\"%\",\"FileName\":\"%\",\"CSeq\":\"%\"}",
         {"DirName", "FileName", "CSeq"}},
        {"DeleteDIR",
         "{\"Command\":\"DeleteDIR\",\"DirName\":\"%\",\"CSeq\":\"%\"}",
         {"DirName", "CSeq"}},
        {"RenameDIR",
         "{\"Command\":\"RenameDIR\",\"CSeq\":\"%\",\"DirName\":\"%\",\"OldDirName\":\"%\","
         "\"NewDirName\":\"%\"}",
         {"CSeq", "DirName", "OldDirName", "NewDirName"}},
        {"RenameFile",
         "{\"Command\":\"RenameFile\",\"CSeq\":\"%\",\"DirName\":\"%\",\"OldFileName\":\"%\","
         "\"NewFileName\":\"%\"}",
         {"CSeq", "DirName", "OldFileName", "NewFileName"}},
        {"CreatDIR",
         "{\"Command\":\"CreatDIR\",\"DirName\":\"%\",\"CSeq\":\"%\"}",
         {"DirName", "CSeq"}},
    };
    return t;
}

// Exact, case-sensitive linear search; nullptr for a command not in the table.
const Template *findTemplate(const std::string &command)
{
    for (const Template &t : templates())
        if (command == t.command)
            return &t;
    return nullptr;
}

// Accepts ASCII digits only, at most 19 of them, so stoull cannot overflow, since 19 nines is
// below 2^64. A leading zero is refused except for "0" itself when allowZero is set: CSeq "12"
// passes, "0" and "012" fail, and FileLen "0" passes.
bool isDecimal(const std::string &s, bool allowZero)
{
    if (s.empty() || s.size() > 19)
        return false;
    for (char c : s)
        if (c < '0' || c > '9')
            return false;
    if (s[0] == '0')
        return allowZero && s.size() == 1;
    return true;
}

// A plain file name: one path component that names a file of its own.
bool isPlainName(const std::string &s)
{
    // Rejecting '/' keeps the name from adding components after resolve has checked the folder;
    // "." and ".." would name the folder itself or its parent.
    return !s.empty() && s != "." && s != ".." && s.find('/') == std::string::npos &&
           s.find('\0') == std::string::npos;
}

// Member names go out unescaped and values escaped, in the given order. rawTail goes in verbatim
// before the closing brace, so it must begin with a comma. For example
// {{"Command","Error"},{"Reason","bad JSON"}} gives {"Command":"Error","Reason":"bad JSON"}
// followed by the empty line.
std::string jsonReply(const std::vector<std::pair<std::string, std::string>> &members,
                      const std::string &rawTail = {})
{
    std::string out = "{";
    for (size_t i = 0; i < members.size(); ++i) {
        if (i)
            out += ",";
        out += "\"" + members[i].first + "\":\"" + SimMedia::escape(members[i].second) + "\"";
    }
    out += rawTail;
    out += "}";
    out += kEnd;
    return out;
}

// Uses the modification time in the local time zone; the 19-character result fits the 32-byte
// buffer.
std::string dateText(const struct stat &st)
{
    struct tm tm
    {
    };
    time_t t = st.st_mtime;
    localtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
    return buf;
}

// How a request names a place in the tree.
enum class PathForm {
    Server,       // a server path: the file root or below it, or a mapped /tmp folder
    Relative,     // relative to the root, no leading "/"
    SlashRelative // relative to the root, "" or with one leading "/"
};

} // namespace

struct SimMedia::Impl
{
    SimMediaOptions options;
    // Kept canonical so resolve can compare it as a string prefix with the output of
    // weakly_canonical.
    fs::path root; // canonical
    int listenFd = -1;
    // eventfd that stop writes to, so the accept loop's poll returns at once instead of waiting
    // out its one-second timeout.
    int wakeFd = -1;
    std::atomic<uint16_t> boundPort{0};
    std::atomic<bool> stopping{false};
    // While set, commands that pass every check get no reply; see serve.
    std::atomic<bool> silent{false};
    std::thread acceptThread;

    // Guards violations, received, requests, openFds, workers and finished; it is mutable so the
    // const getters can lock it.
    mutable std::mutex mutex;
    std::vector<std::string> violations;
    std::deque<std::string> received;
    int requests = 0;
    // Sockets that stop shuts down to unblock workers waiting in poll.
    std::set<int> openFds;
    std::list<std::thread> workers;
    std::vector<std::thread::id> finished; // workers that are done and can be joined
    // Live workers, compared with maxConnections without taking the mutex.
    std::atomic<int> active{0};

    void note(const std::string &line)
    {
        if (options.verbose) {
            std::printf("[media] %s\n", line.c_str());
            std::fflush(stdout);
        }
    }
    // Printed whether or not verbose is set, and outside the lock.
    void violation(const std::string &what)
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            violations.push_back(what);
        }
        std::printf("VIOLATION: media: %s\n", what.c_str());
        std::fflush(stdout);
    }

    void acceptLoop();
    void serve(int fd);

    // Waits until fd is ready for `events`; false on time-out, stop or error.
    bool waitFd(int fd, short events)
    {
        // POLLHUP and POLLERR count as ready, so the following recv or send reports the end
        // instead of waiting again. Once stopping is set, readiness turns into failure, so workers
        // unwind after stop shuts their sockets.
        pollfd p{fd, events, 0};
        int n;
        do
            n = ::poll(&p, 1, options.idleLimitMs);
        while (n < 0 && errno == EINTR);
        return n > 0 && !stopping.load() && (p.revents & (events | POLLHUP | POLLERR));
    }
    // Reads what is there (waiting up to the idle limit): >0 bytes, 0 closed, -1 time-out/error.
    ssize_t readSome(int fd, char *buf, size_t len)
    {
        if (!waitFd(fd, POLLIN))
            return -1;
        ssize_t n;
        do
            n = ::recv(fd, buf, len, 0);
        while (n < 0 && errno == EINTR);
        return n;
    }
    // Loops because send may take only part of the data. MSG_NOSIGNAL turns a closed peer into an
    // error instead of a SIGPIPE. It returns false on a timeout, on stop, or on a send that
    // returns zero or fails.
    bool writeAll(int fd, const char *data, size_t len)
    {
        while (len > 0) {
            if (!waitFd(fd, POLLOUT))
                return false;
            ssize_t n = ::send(fd, data, len, MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            data += n;
            len -= static_cast<size_t>(n);
        }
        return true;
    }
    bool writeAll(int fd, const std::string &s) { return writeAll(fd, s.data(), s.size()); }

    bool resolve(const std::string &path, PathForm form, fs::path *out, std::string *why) const;
    std::string handle(int fd, const std::string &command, const Json::Value &req,
                       std::string &pending);
    std::string list(const std::string &cseq, const std::string &dirName);
    std::string getFile(int fd, const std::string &cseq, const std::string &dirName,
                        const std::string &fileName, bool *sent);
    std::string postFile(int fd, const Json::Value &req, std::string &pending);
};

// Only stores the options; nothing is opened until start.
SimMedia::SimMedia(const SimMediaOptions &options) : d(std::make_unique<Impl>())
{
    d->options = options;
}

SimMedia::~SimMedia()
{
    // stop does nothing when the service was never started.
    stop();
}

const SimMediaOptions &SimMedia::options() const
{
    return d->options;
}

std::string SimMedia::escape(const std::string &text)
{
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    return out;
}

// Fills the "%" slots in order with escaped values and appends kEnd, or returns empty for an
// unknown command or a wrong value count. For example, render("GetFileRoot", {"7"}) gives
// {"Command":"GetFileRoot","CSeq":"7"} followed by the empty line.
std::string SimMedia::render(const std::string &command, const std::vector<std::string> &values)
{
    const Template *t = findTemplate(command);
    if (!t || values.size() != t->names.size())
        return {};
    std::string out;
    size_t v = 0;
    for (const char *p = t->text; *p; ++p) {
        if (*p == '%')
            out += escape(values[v++]);
        else
            out += *p;
    }
    return out + kEnd;
}

// Creates and canonicalises the root, opens the listener, makes the eventfd and only then starts
// the thread; fail closes the listener so a later start begins afresh.
bool SimMedia::start(std::string *error)
{
    auto fail = [&](const std::string &why) {
        if (error)
            *error = why;
        if (d->listenFd >= 0) {
            ::close(d->listenFd);
            d->listenFd = -1;
        }
        return false;
    };
    // A joinable accept thread means the service is running; a second one would share listenFd.
    if (d->acceptThread.joinable())
        return fail("media service already started");
    std::error_code ec;
    // An error from creating the folders is overwritten here; canonical then fails, and reports
    // through ec, if the folder still does not exist.
    fs::create_directories(d->options.root, ec);
    d->root = fs::canonical(d->options.root, ec);
    if (ec)
        return fail("media root " + d->options.root + ": " + ec.message());

    uint16_t bound = 0;
    std::string why;
    if (!openListener(d->options.bindAddress, d->options.port, false, "media port ", &d->listenFd,
                      &bound, &why))
        return fail(why);
    d->boundPort.store(bound);
    if (d->wakeFd < 0)
        d->wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (d->wakeFd < 0)
        return fail(std::string("eventfd: ") + std::strerror(errno));
    // Cleared so that a start after stop runs the loop again.
    d->stopping.store(false);
    d->acceptThread = std::thread([this] { d->acceptLoop(); });
    return true;
}

// The order matters. Setting the flag and writing the eventfd makes the accept thread leave poll,
// and joining it means no new worker can appear. Shutting down the open sockets wakes workers
// blocked in poll. The workers are joined outside the lock because each takes the mutex as its
// last step.
void SimMedia::stop()
{
    if (!d->acceptThread.joinable())
        return;
    d->stopping.store(true);
    uint64_t one = 1;
    (void)!::write(d->wakeFd, &one, sizeof one);
    d->acceptThread.join();
    std::list<std::thread> workers;
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        for (int fd : d->openFds)
            ::shutdown(fd, SHUT_RDWR);
        // Swapping the list out lets the joins below run without the lock.
        workers.swap(d->workers);
    }
    for (std::thread &t : workers)
        t.join();
    ::close(d->listenFd);
    d->listenFd = -1;
    ::close(d->wakeFd);
    d->wakeFd = -1;
}

uint16_t SimMedia::port() const
{
    return d->boundPort.load();
}

void SimMedia::setSilent(bool silent)
{
    d->silent.store(silent);
}

std::vector<std::string> SimMedia::violations() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->violations;
}

void SimMedia::clearViolations()
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->violations.clear();
}

std::vector<std::string> SimMedia::received() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return {d->received.begin(), d->received.end()};
}

int SimMedia::requestCount() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->requests;
}

void SimMedia::Impl::acceptLoop()
{
    while (!stopping.load()) {
        pollfd p[2] = {{listenFd, POLLIN, 0}, {wakeFd, POLLIN, 0}};
        // The one-second timeout makes the loop recheck stopping even if no wake-up arrives.
        int n = ::poll(p, 2, 1000);
        // A poll failure other than EINTR pauses briefly rather than spinning.
        if (n < 0 && errno != EINTR)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (stopping.load())
            break;
        // A wake-up, a timeout or an EINTR with no pending connection loops back.
        if (n <= 0 || !(p[0].revents & POLLIN))
            continue;
        // The accepted socket is blocking, as the listener was opened without non-blocking mode;
        // waitFd supplies every timeout.
        int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            // Out of descriptors or memory: pause instead of spinning on the ready socket.
            if (errno != EINTR && errno != EAGAIN)
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
            continue;
        }
        // Connections beyond maxConnections are closed at once, without any reply.
        if (active.load() >= options.maxConnections) {
            note("too many connections; one refused");
            ::close(fd);
            continue;
        }
        // A worker appends its id to finished only as its last locked step, so each worker found
        // there is about to return and joins promptly.
        std::lock_guard<std::mutex> lock(mutex);
        // Reap finished workers so that a long run keeps no dead threads around.
        for (auto it = workers.begin(); it != workers.end();) {
            if (std::find(finished.begin(), finished.end(), it->get_id()) != finished.end()) {
                it->join();
                it = workers.erase(it);
            } else {
                ++it;
            }
        }
        // A worker is added under this lock before it can run, so every id recorded in finished
        // has just been matched and joined.
        finished.clear();
        openFds.insert(fd);
        // Counted before the thread starts, so the next limit check already includes it.
        ++active;
        workers.emplace_back([this, fd] { serve(fd); });
    }
}

// Handles exactly one command per connection, then closes the socket.
void SimMedia::Impl::serve(int fd)
{
    std::string buf;
    size_t end = std::string::npos;
    char chunk[4096];
    while (end == std::string::npos) {
        ssize_t n = readSome(fd, chunk, sizeof chunk);
        if (n <= 0) {
            if (!buf.empty() && !stopping.load())
                violation("command text cut off before its empty line (" +
                          std::to_string(buf.size()) + " bytes)");
            break;
        }
        // Starting the search three bytes back catches a terminator split across reads; if buf
        // ends in "\r\n\r" and the next chunk starts with "\n", the search from size-3 finds it.
        const size_t from = buf.size() >= 3 ? buf.size() - 3 : 0;
        buf.append(chunk, static_cast<size_t>(n));
        end = buf.find(kEnd, from);
        // The size limit applies only while no terminator has been found.
        if (end == std::string::npos && buf.size() > options.maxRequestBytes) {
            violation("command text longer than " + std::to_string(options.maxRequestBytes) +
                      " bytes without an empty line");
            writeAll(fd, jsonReply({{"Command", "Error"}, {"Reason", "command too long"}}));
            break;
        }
    }
    if (end != std::string::npos) {
        std::string text = buf.substr(0, end);
        // Bytes after the empty line; only PostFile may carry them, as the start of its file body.
        std::string pending = buf.substr(end + 4);
        {
            std::lock_guard<std::mutex> lock(mutex);
            ++requests;
            received.push_back(text);
            // Only the latest 1000 texts are kept.
            if (received.size() > 1000)
                received.pop_front();
        }
        note("request: " + text);
        Json::Value req;
        std::string errs;
        Json::CharReaderBuilder b;
        // Strict mode turns off the reader's lenient extensions, and stackLimit caps nesting at a
        // depth of 20.
        Json::CharReaderBuilder::strictMode(&b.settings_);
        b.settings_["stackLimit"] = 20;
        bool parsed = false;
        // Exceptions the reader throws are reported like parse errors.
        try {
            std::unique_ptr<Json::CharReader> r(b.newCharReader());
            parsed = r->parse(text.data(), text.data() + text.size(), &req, &errs);
        } catch (const std::exception &e) {
            errs = e.what();
        }
        std::string reply;
        if (!parsed || !req.isObject()) {
            violation("command is no JSON object: " + errs);
            reply = jsonReply({{"Command", "Error"}, {"Reason", "bad JSON"}});
        } else {
            const Template *t =
                req["Command"].isString() ? findTemplate(req["Command"].asString()) : nullptr;
            std::vector<std::string> values;
            // The request must hold exactly the template's members plus Command, so one extra
            // member fails even if every named value is a string.
            bool allStrings = t && req.size() == t->names.size() + 1;
            if (t)
                for (const char *name : t->names) {
                    const Json::Value &v = req[name];
                    allStrings = allStrings && v.isString();
                    // Missing or non-string values are stored as empty so each slot has a value,
                    // but allStrings then keeps expected empty.
                    values.push_back(v.isString() ? v.asString() : std::string());
                }
            std::string expected = t && allStrings ? SimMedia::render(t->command, values) : "";
            const std::string &cseq = req["CSeq"].isString() ? req["CSeq"].asString() : "";
            if (!t) {
                violation("unknown command: " + text);
                reply = jsonReply({{"Command", "Error"}, {"Reason", "unknown command"}});
            } else if (expected != text + kEnd) {
                violation(std::string(t->command) + " differs from its template: " + text +
                          (expected.empty()
                               ? ""
                               : " (expected " + expected.substr(0, expected.size() - 4) + ")"));
                reply =
                    jsonReply({{"Command", "Error"}, {"CSeq", cseq}, {"Reason", "bad command"}});
            } else if (!isDecimal(cseq, false)) {
                violation(std::string(t->command) + ": CSeq is not a positive decimal: " + cseq);
                reply = jsonReply({{"Command", "Error"}, {"CSeq", cseq}, {"Reason", "bad CSeq"}});
            } else if (std::string(t->command) != "PostFile" && !pending.empty()) {
                violation(std::string(t->command) + ": bytes after the command text");
                reply =
                    jsonReply({{"Command", "Error"}, {"CSeq", cseq}, {"Reason", "extra bytes"}});
            } else if (silent.load()) {
                // Hold the connection without a word until the client gives up.
                char sink[4096];
                while (readSome(fd, sink, sizeof sink) > 0) {
                }
            } else {
                reply = handle(fd, t->command, req, pending);
            }
        }
        // An empty reply means nothing more goes out: GetFile has already streamed, PostFile ended
        // short, or silent mode held the connection.
        if (!reply.empty())
            writeAll(fd, reply);
    }
    {
        // Closing under the lock keeps stop from shutting down a descriptor number that is already
        // closed and perhaps reused. The recorded id lets the accept thread join this thread.
        std::lock_guard<std::mutex> lock(mutex);
        openFds.erase(fd);
        ::close(fd);
        finished.push_back(std::this_thread::get_id());
    }
    --active;
}

// Maps a request path to a path under root, or fails with a reason. In Server form,
// "/tmp/databackup" and "/tmp/datarecovery" map into root/tmp, and paths under fileRoot lose that
// prefix; with fileRoot "/data", "/data/Music" becomes root/Music. The rest is then split on '/',
// where ".." and inner empty parts are refused and "." is skipped.
bool SimMedia::Impl::resolve(const std::string &path, PathForm form, fs::path *out,
                             std::string *why) const
{
    if (path.find('\0') != std::string::npos) {
        *why = "NUL byte in path";
        return false;
    }
    std::string rel;
    // Matches the prefix itself, the prefix with a trailing slash, or whole leading components.
    // With prefix "/data", "/data/a/b" gives rest "a/b", while "/database" does not match.
    auto under = [&](const std::string &prefix, std::string *rest) {
        if (path == prefix || path == prefix + "/") {
            rest->clear();
            return true;
        }
        if (path.compare(0, prefix.size() + 1, prefix + "/") == 0) {
            *rest = path.substr(prefix.size() + 1);
            return true;
        }
        return false;
    };
    std::string rest;
    switch (form) {
    case PathForm::Server:
        // The server's backup folders live inside the root, never in the machine's /tmp.
        if (under("/tmp/databackup", &rest))
            rel = "tmp/databackup/" + rest;
        else if (under("/tmp/datarecovery", &rest))
            rel = "tmp/datarecovery/" + rest;
        else if (under(options.fileRoot, &rest))
            rel = rest;
        else {
            *why = "outside the media root: " + path;
            return false;
        }
        break;
    case PathForm::Relative:
        if (!path.empty() && path[0] == '/') {
            *why = "absolute path where a root-relative one belongs: " + path;
            return false;
        }
        rel = path;
        break;
    case PathForm::SlashRelative:
        rel = !path.empty() && path[0] == '/' ? path.substr(1) : path;
        break;
    }
    fs::path p = root;
    size_t start = 0;
    // Runs while start <= size so the last part is visited even when it is empty. "Music/" yields
    // "Music" then "", giving root/Music, and "" yields one empty part, giving root.
    while (start <= rel.size()) {
        size_t slash = rel.find('/', start);
        if (slash == std::string::npos)
            slash = rel.size();
        const std::string part = rel.substr(start, slash - start);
        if (part == "..") {
            *why = "\"..\" in path: " + path;
            return false;
        }
        // Only a trailing "/" may leave a part empty; "a//b" is no path the console builds.
        if (part.empty() && slash < rel.size()) {
            *why = "empty part in path: " + path;
            return false;
        }
        if (!part.empty() && part != ".")
            p /= part;
        start = slash + 1;
    }
    // A link inside the tree must not lead out of it either.
    std::error_code ec;
    // The symlinks of the existing prefix are resolved for this check only; the caller receives
    // the joined path p, not real.
    const fs::path real = fs::weakly_canonical(p, ec);
    const std::string r = root.string();
    const std::string s = real.string();
    if (ec || (s != r && s.compare(0, r.size() + 1, r + "/") != 0)) {
        *why = "outside the media root: " + path;
        return false;
    }
    *out = p;
    return true;
}

// Runs only after serve's checks, so each member read here exists as a string and CSeq is a
// positive decimal. Each branch returns a complete reply, or an empty one when the data has
// already been written.
std::string SimMedia::Impl::handle(int fd, const std::string &command, const Json::Value &req,
                                   std::string &pending)
{
    const std::string cseq = req["CSeq"].asString();
    auto error = [&](const std::string &why) {
        note("refused: " + why);
        return jsonReply({{"Command", "Error"}, {"CSeq", cseq}, {"Reason", why}});
    };
    auto ok = [&](const std::string &replyCommand) {
        return jsonReply({{"Command", replyCommand}, {"CSeq", cseq}});
    };
    auto s = [&](const char *name) { return req[name].asString(); };
    std::string why;
    fs::path p, q;
    std::error_code ec;

    if (command == "GetFileRoot")
        return jsonReply(
            {{"Command", "PostFileRoot"}, {"CSeq", cseq}, {"FileRoot", options.fileRoot}});
    if (command == "GetFileList")
        return list(cseq, s("DirName"));
    if (command == "GetFile") {
        bool sent = false;
        std::string r = getFile(fd, cseq, s("DirName"), s("FileName"), &sent);
        // Once the header has gone out, no JSON may follow the file body.
        return sent ? std::string() : r;
    }
    if (command == "PostFile")
        return postFile(fd, req, pending);
    if (command == "DelFile") {
        // The name is checked before it is joined so it cannot leave the resolved folder;
        // symlink_status makes a link count as no file, so links are never followed or removed
        // here.
        if (!isPlainName(s("FileName")))
            return error("bad file name: " + s("FileName"));
        if (!resolve(s("DirName"), PathForm::Server, &p, &why))
            return error(why);
        p /= s("FileName");
        if (!fs::is_regular_file(fs::symlink_status(p, ec)))
            return error("no such file");
        if (!fs::remove(p, ec))
            return error("cannot delete: " + ec.message());
        return ok("DelFileReply");
    }
    if (command == "DeleteDIR") {
        // DeleteDIR takes a root-relative name, not a server path. It removes a folder with its
        // files only when the folder has no real subfolders; linked folders do not count.
        if (!resolve(s("DirName"), PathForm::Relative, &p, &why))
            return error(why);
        if (p == root)
            return error("the media root itself");
        if (!fs::is_directory(fs::symlink_status(p, ec)))
            return error("no such folder");
        for (const fs::directory_entry &e : fs::directory_iterator(p, ec))
            if (e.is_directory() && !e.is_symlink())
                return error("folder has subfolders");
        fs::remove_all(p, ec);
        if (ec)
            return error("cannot delete: " + ec.message());
        return ok("DeleteDIRReply");
    }
    if (command == "RenameDIR") {
        // OldDirName and NewDirName carry the whole place, each with an optional leading "/".
        if (!s("DirName").empty())
            return error("DirName must be empty");
        if (!resolve(s("OldDirName"), PathForm::SlashRelative, &p, &why) ||
            !resolve(s("NewDirName"), PathForm::SlashRelative, &q, &why))
            return error(why);
        if (p == root || q == root)
            return error("the media root itself");
        if (!fs::is_directory(fs::symlink_status(p, ec)))
            return error("no such folder");
        // Anything at the new name, even a dangling link, blocks the rename, so nothing is ever
        // replaced.
        if (fs::exists(fs::symlink_status(q, ec)))
            return error("name taken");
        fs::rename(p, q, ec);
        if (ec)
            return error("cannot rename: " + ec.message());
        return ok("RenameDIRReply");
    }
    if (command == "RenameFile") {
        if (!isPlainName(s("OldFileName")) || !isPlainName(s("NewFileName")))
            return error("bad file name");
        if (!resolve(s("DirName"), PathForm::SlashRelative, &p, &why))
            return error(why);
        q = p / s("NewFileName");
        p /= s("OldFileName");
        if (!fs::is_regular_file(fs::symlink_status(p, ec)))
            return error("no such file");
        if (fs::exists(fs::symlink_status(q, ec)))
            return error("name taken");
        fs::rename(p, q, ec);
        if (ec)
            return error("cannot rename: " + ec.message());
        return ok("RenameFileReply");
    }
    // Creates one level only: the parent must already be a folder, and is_directory follows links
    // here. The reply repeats the command name.
    if (command == "CreatDIR") {
        if (!resolve(s("DirName"), PathForm::Relative, &p, &why))
            return error(why);
        if (p == root)
            return error("the media root itself");
        if (fs::exists(fs::symlink_status(p, ec)))
            return error("name taken");
        if (!fs::is_directory(p.parent_path(), ec))
            return error("no such parent folder");
        if (!fs::create_directory(p, ec))
            return error("cannot create: " + ec.message());
        return ok("CreatDIR");
    }
    return error("unknown command");
}

// Entries go into a std::map so the list comes out sorted by name. Folders get Size "-1", files
// whose names start with ".upload-" are hidden, and other types are skipped. stat follows links,
// so a link to a file lists as that file. With dirName "/data/Music/" and a 1000-byte "a.mp3", the
// entry is {"FileName":"/data/Music/a.mp3","Size":"1000",...}.
std::string SimMedia::Impl::list(const std::string &cseq, const std::string &dirName)
{
    fs::path p;
    std::string why;
    std::error_code ec;
    // why stays empty when resolve succeeds but the target is no folder, which gives the "no such
    // folder" reason.
    if (!resolve(dirName, PathForm::Server, &p, &why) || !fs::is_directory(p, ec)) {
        note("refused listing: " + (why.empty() ? "no such folder" : why));
        return jsonReply({{"Command", "Error"},
                          {"CSeq", cseq},
                          {"Reason", why.empty() ? "no such folder" : why}});
    }
    std::string prefix = dirName;
    while (!prefix.empty() && prefix.back() == '/')
        prefix.pop_back();
    std::map<std::string, std::pair<std::string, std::string>> entries; // name -> size, date
    for (const fs::directory_entry &e : fs::directory_iterator(p, ec)) {
        const std::string name = e.path().filename().string();
        struct stat st
        {
        };
        if (::stat(e.path().c_str(), &st) != 0)
            continue;
        if (S_ISDIR(st.st_mode))
            entries[name] = {"-1", dateText(st)};
        else if (S_ISREG(st.st_mode) && name.find(".upload-") != 0)
            entries[name] = {std::to_string(static_cast<long long>(st.st_size)), dateText(st)};
    }
    std::string items = ",\"FileList\":[";
    bool first = true;
    for (const auto &e : entries) {
        if (!first)
            items += ",";
        first = false;
        items += "{\"FileName\":\"" + SimMedia::escape(prefix + "/" + e.first) + "\",\"Size\":\"" +
                 e.second.first + "\",\"CreatDate\":\"" + e.second.second + "\"}";
    }
    items += "]";
    return jsonReply({{"Command", "PostFileList"}, {"CSeq", cseq}}, items);
}

// Sends a GetFileReply header with the fstat size as FileLen, then the raw bytes. *sent is set
// before the header goes out, so the caller adds nothing even if streaming stops early; the client
// then gets fewer bytes than FileLen before the close.
std::string SimMedia::Impl::getFile(int fd, const std::string &cseq, const std::string &dirName,
                                    const std::string &fileName, bool *sent)
{
    auto error = [&](const std::string &why) {
        note("refused download: " + why);
        return jsonReply({{"Command", "Error"}, {"CSeq", cseq}, {"Reason", why}});
    };
    fs::path p;
    std::string why;
    if (!isPlainName(fileName))
        return error("bad file name: " + fileName);
    if (!resolve(dirName, PathForm::Server, &p, &why))
        return error(why);
    p /= fileName;
    // Type and size come from fstat on the opened descriptor, so they belong to the file that is
    // actually read; open follows links.
    int file = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st
    {
    };
    if (file < 0 || ::fstat(file, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (file >= 0)
            ::close(file);
        return error("no such file");
    }
    *sent = true;
    bool ok =
        writeAll(fd, jsonReply({{"Command", "GetFileReply"},
                                {"CSeq", cseq},
                                {"FileLen", std::to_string(static_cast<long long>(st.st_size))}}));
    std::vector<char> buf(kChunk);
    long long left = st.st_size;
    // The countdown sends at most the stated size if the file grows; a short read, as when the
    // file shrank, ends the stream early.
    while (ok && left > 0) {
        ssize_t n =
            ::read(file, buf.data(), std::min<long long>(left, static_cast<long long>(buf.size())));
        if (n <= 0)
            break;
        ok = writeAll(fd, buf.data(), static_cast<size_t>(n));
        left -= n;
    }
    ::close(file);
    return {};
}

// The body is FileLen raw bytes after the command text, and pending holds any that arrived with
// it. It is written to ".upload-NAME" in the target folder and renamed into place only when
// complete, so a partial upload never shows under its own name.
std::string SimMedia::Impl::postFile(int fd, const Json::Value &req, std::string &pending)
{
    const std::string cseq = req["CSeq"].asString();
    const std::string lenText = req["FileLen"].asString();
    const std::string fileName = req["FileName"].asString();
    if (!isDecimal(lenText, true)) {
        violation("PostFile: FileLen is not a decimal: " + lenText);
        return jsonReply({{"Command", "Error"}, {"CSeq", cseq}, {"Reason", "bad FileLen"}});
    }
    const unsigned long long length = std::stoull(lenText);
    std::string why;
    fs::path dir;
    std::error_code ec;
    // Checks run in order and the first failure sets why; a failing resolve fills why itself.
    if (length > kMaxUpload)
        why = "file too large";
    else if (!isPlainName(fileName))
        why = "bad file name: " + fileName;
    else if (resolve(req["DirName"].asString(), PathForm::Server, &dir, &why) &&
             !fs::is_directory(dir, ec))
        why = "no such folder";
    // Only an oversized FileLen is refused before the body; every other refusal still reads the
    // body and then answers.
    if (!why.empty() && length > kMaxUpload) {
        note("refused upload: " + why);
        return jsonReply({{"Command", "Error"}, {"CSeq", cseq}, {"Reason", why}});
    }
    // A refused upload is still read to its end, so that the client sees the answer rather
    // than a reset connection; the bytes go nowhere.
    const fs::path target = why.empty() ? dir / fileName : fs::path();
    const fs::path part = why.empty() ? dir / (".upload-" + fileName) : fs::path();
    std::ofstream out;
    if (why.empty()) {
        out.open(part, std::ios::binary | std::ios::trunc);
        if (!out)
            why = "cannot write";
    }
    unsigned long long left = length;
    // Bytes beyond FileLen that arrived with the command are dropped.
    if (pending.size() > left) {
        violation("PostFile: more bytes than FileLen");
        pending.resize(left);
    }
    if (out)
        out.write(pending.data(), static_cast<std::streamsize>(pending.size()));
    left -= pending.size();
    pending.clear();
    std::vector<char> buf(kChunk);
    // Reads never ask for more than what remains of FileLen.
    while (left > 0) {
        ssize_t n = readSome(fd, buf.data(),
                             static_cast<size_t>(std::min<unsigned long long>(left, buf.size())));
        if (n <= 0)
            break;
        if (out)
            out.write(buf.data(), n);
        left -= static_cast<unsigned long long>(n);
    }
    if (out.is_open())
        out.close();
    // A short body removes the part file and sends no reply; serve then closes the connection.
    if (left > 0) {
        if (!stopping.load())
            violation("PostFile: connection ended " + std::to_string(left) +
                      " bytes short of FileLen");
        if (!part.empty())
            fs::remove(part, ec);
        return {};
    }
    if (!why.empty()) {
        note("refused upload: " + why);
        return jsonReply({{"Command", "Error"}, {"CSeq", cseq}, {"Reason", why}});
    }
    // rename replaces an existing file of the target name.
    fs::rename(part, target, ec);
    if (ec) {
        fs::remove(part, ec);
        return jsonReply({{"Command", "Error"}, {"CSeq", cseq}, {"Reason", "cannot store"}});
    }
    return jsonReply({{"Command", "PostFileReply"}, {"CSeq", cseq}});
}

// Creates the demo folders under rootDir and copies the first .mp3 found directly in rootDir to
// the demo file names. Existing copies are kept, so running it again changes nothing. Without any
// .mp3 only the folders are made. Which .mp3 counts as first follows the unspecified directory
// iteration order.
bool createDemoMediaTree(const std::string &rootDir, std::string *error)
{
    const fs::path root = rootDir;
    std::error_code ec;
    fs::path sample;
    // A missing rootDir just yields no entries here; create_directories below makes it and resets
    // ec.
    for (const fs::directory_entry &e : fs::directory_iterator(root, ec))
        if (e.is_regular_file() && e.path().extension() == ".mp3") {
            sample = e.path();
            break;
        }
    const char *dirs[] = {
        "Music",          "Bells",           "Notices", "Notices/Exams", "talk_record_file",
        "tmp/databackup", "tmp/datarecovery"};
    for (const char *dir : dirs) {
        fs::create_directories(root / dir, ec);
        if (ec) {
            if (error)
                *error = "cannot create " + (root / dir).string() + ": " + ec.message();
            return false;
        }
    }
    if (sample.empty())
        return true;
    const char *copies[] = {"Music/Light Music 03.mp3", "Bells/Noon Bell.mp3",
                            "Notices/Exams/Exam Notice.mp3",
                            "talk_record_file/20260105-081502_8101_8102.mp3",
                            "talk_record_file/20260106-143010_8103_8101.mp3"};
    for (const char *c : copies) {
        // Files already present, whatever their content, are left alone.
        if (fs::exists(root / c, ec))
            continue;
        fs::copy_file(sample, root / c, ec);
        if (ec) {
            if (error)
                *error = "cannot write " + (root / c).string() + ": " + ec.message();
            return false;
        }
    }
    return true;
}

} // namespace sim
