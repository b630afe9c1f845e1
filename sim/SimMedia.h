#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sim {

struct SimMediaOptions
{
    std::string root; // media root folder on disk; created when missing
    std::string bindAddress = "127.0.0.1";
    uint16_t port = 8906;               // 0 picks a free port; see SimMedia::port()
    std::string fileRoot = "/media";    // the server path of the root (GetFileRoot answer)
    bool verbose = true;                // print each request and each violation
    int idleLimitMs = 30000;            // a connection silent this long is closed
    int maxConnections = 32;            // served at once; one more is closed at once
    size_t maxRequestBytes = 64 * 1024; // a command text longer than this is refused
};

// The media file service of the server stand-in: one JSON command per connection over a real
// folder. Every request is compared byte for byte with the text its command's template gives
// for the values it carries; any difference is a violation and is refused. Every path resolves
// inside the root. Files stream in fixed chunks, so memory stays flat whatever their size.
// Each connection is served on its own thread; every control method is thread-safe.
class SimMedia
{
public:
    explicit SimMedia(const SimMediaOptions &options);
    ~SimMedia();
    SimMedia(const SimMedia &) = delete;
    SimMedia &operator=(const SimMedia &) = delete;

    bool start(std::string *error = nullptr);
    void stop();
    uint16_t port() const;
    const SimMediaOptions &options() const;

    // Read and check requests but answer nothing, holding the connection until the client
    // closes it (a reply that never comes).
    void setSilent(bool silent);

    std::vector<std::string> violations() const; // oldest first
    void clearViolations();
    std::vector<std::string> received() const; // command texts received (last 1000)
    int requestCount() const;

    // The exact bytes a request must have, for a command and its values in template order
    // (the values unescaped). Empty for an unknown command.
    static std::string render(const std::string &command, const std::vector<std::string> &values);
    // JSON string-content escaping used on both sides of the wire.
    static std::string escape(const std::string &text);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// Demo folders and talkback recordings in a media root (the play files come with
// createDemoMedia): only what is missing is written.
bool createDemoMediaTree(const std::string &root, std::string *error = nullptr);

} // namespace sim
