// A small HTTP/1.1 server on 127.0.0.1 (a free port) for the HTTP tests: one thread accepts,
// each connection is answered by the test's handler. An answer may come slowly, stop half
// way, or announce another length than it sends. Header-only: the platform and window tests
// share it.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace HttpTest {

// One parsed request, as ReadRequest fills it and Requests() returns copies of it.
struct TRequest {
    std::string Method;
    std::string Target;                          // as sent: "/path?query" or, to a proxy, "http://host:port/path"
    std::string Path;                            // Target without scheme, host and query
    std::string Query;                           // after "?"
    std::map<std::string, std::string> Headers;  // names in lower case
};

// The handler's answer; Serve turns these fields into the bytes and pauses it sends, so each test
// chooses how the body arrives.
struct TResponse {
    int Status = 200;
    std::string Body;
    std::vector<std::pair<std::string, std::string>> Headers;
    long long ContentLength = -2;  // -2: the body's length; -1: none announced (close ends it)
    std::size_t ChunkSize = 0;     // 0: all at once; else pieces of this size ...
    int ChunkDelayMs = 0;          // ... with this pause between them
    long long StopAfter = -1;      // close the connection after this many body bytes
    bool Endless = false;          // send Body again and again until the client goes (or
                                   // kEndlessLimit bytes have gone)
};

// Where an endless answer gives up: far more than a client that stops at once receives.
inline constexpr std::uint64_t kEndlessLimit = 256ull << 20;

using THandler = std::function<TResponse(const TRequest&)>;

// Runs one accept thread plus one thread per connection. The destructor is what stops them, and it
// waits for each of them, including a connection that is in a pause or a blocked send.
class TServer {
public:
    // Port 0 lets the system pick a free loopback port, which getsockname then reads back into
    // port_. The accept thread starts last, once listen_ and port_ are set.
    explicit TServer(THandler handler)
        : handler_(std::move(handler))
    {
        listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        ::setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        ::bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(listen_, 16);
        socklen_t len = sizeof addr;
        ::getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        thread_ = std::thread([this] { Run(); });
    }
    // stop_ is set first so the loops leave. The accept thread is joined before connections_ is
    // walked, because only that thread adds to the vector.
    ~TServer()
    {
        stop_ = true;
        thread_.join();
        for (std::thread& t : connections_)
            t.join();
        ::close(listen_);
    }
    TServer(const TServer&) = delete;
    TServer& operator=(const TServer&) = delete;

    int Port() const { return port_; }
    std::string Url(const std::string& path = "") const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    // Returns a copy under the mutex, since connection threads append while the test reads.
    std::vector<TRequest> Requests() const
    {
        std::lock_guard lock(mutex_);
        return requests_;
    }
    // Body bytes handed to the network so far, on every connection.
    std::uint64_t BodyBytesSent() const { return bodySent_; }

private:
    // The 50 ms poll bounds how long the loop takes to notice stop_. Each accepted connection is
    // served on its own thread, so a slow answer does not hold up the next request.
    void Run()
    {
        while (!stop_) {
            pollfd p{listen_, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0)
                continue;
            const int fd = ::accept(listen_, nullptr, nullptr);
            if (fd < 0)
                continue;
            connections_.emplace_back([this, fd] { Serve(fd); });
        }
    }

    bool ReadRequest(int fd, TRequest& request)
    {
        std::string head;
        char ch = 0;
        // Reads one byte at a time up to the blank line, so nothing after the head is taken from
        // the socket; a head with no blank line is cut at 65536 bytes.
        while (head.size() < 65536 && head.find("\r\n\r\n") == std::string::npos) {
            pollfd p{fd, POLLIN, 0};
            // The 100 ms poll lets a waiting read notice stop_. A closed peer shows as POLLHUP,
            // and then recv returns 0, which ends the request.
            if (stop_ || ::poll(&p, 1, 100) < 0)
                return false;
            if ((p.revents & (POLLIN | POLLHUP)) == 0)
                continue;
            if (::recv(fd, &ch, 1, 0) != 1)
                return false;
            head += ch;
        }
        const std::size_t lineEnd = head.find("\r\n");
        const std::string line = head.substr(0, lineEnd);
        const std::size_t s1 = line.find(' ');
        const std::size_t s2 = line.find(' ', s1 + 1);
        // A request line needs two spaces, as in "GET /x HTTP/1.1"; otherwise nothing is answered.
        if (s1 == std::string::npos || s2 == std::string::npos)
            return false;
        request.Method = line.substr(0, s1);
        request.Target = line.substr(s1 + 1, s2 - s1 - 1);
        std::string path = request.Target;
        if (const std::size_t scheme = path.find("://"); scheme != std::string::npos) {
            const std::size_t slash = path.find('/', scheme + 3);
            path = slash == std::string::npos ? "/" : path.substr(slash);
        }
        if (const std::size_t q = path.find('?'); q != std::string::npos) {
            request.Query = path.substr(q + 1);
            path.resize(q);
        }
        request.Path = path;
        std::size_t at = lineEnd + 2;
        // Header lines are read until the empty line. Names are lower-cased and leading spaces of
        // values are dropped, so a lookup such as "proxy-authorization" matches whatever case the
        // client used; a repeated header keeps its last value.
        while (at < head.size()) {
            const std::size_t end = head.find("\r\n", at);
            if (end == std::string::npos || end == at)
                break;
            const std::string header = head.substr(at, end - at);
            if (const std::size_t colon = header.find(':'); colon != std::string::npos) {
                std::string name = header.substr(0, colon);
                for (char& c : name)
                    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                std::string value = header.substr(colon + 1);
                while (!value.empty() && value.front() == ' ')
                    value.erase(0, 1);
                request.Headers[name] = value;
            }
            at = end + 2;
        }
        return true;
    }

    bool Send(int fd, const char* data, std::size_t size)
    {
        while (size > 0) {
            // MSG_NOSIGNAL makes a write to a closed peer fail with an error instead of raising
            // SIGPIPE, which would end the whole test process. The loop resends whatever a short
            // send left.
            const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            data += n;
            size -= static_cast<std::size_t>(n);
        }
        return true;
    }

    void Serve(int fd)
    {
        TRequest request;
        // The request is recorded before the handler runs, so a test polling Requests() sees it
        // while the answer is still being sent.
        if (ReadRequest(fd, request)) {
            {
                std::lock_guard lock(mutex_);
                requests_.push_back(request);
            }
            const TResponse r = handler_(request);
            // "Connection: close" makes each connection carry one request; the reason phrase is
            // always "X".
            std::string head = "HTTP/1.1 " + std::to_string(r.Status) + " X\r\nConnection: close\r\n";
            // A ContentLength of -2 announces the body's real size. A value of -1 sends no header,
            // so the close marks the end of the body.
            const long long length = r.ContentLength == -2 ? static_cast<long long>(r.Body.size()) : r.ContentLength;
            if (length >= 0)
                head += "Content-Length: " + std::to_string(length) + "\r\n";
            for (const auto& [name, value] : r.Headers)
                head += name + ": " + value + "\r\n";
            head += "\r\n";
            // An endless answer repeats Body until a send fails, stop_ is set or kEndlessLimit is
            // reached. The empty-body check keeps the loop from spinning, since sent would never
            // grow.
            if (r.Endless) {
                if (Send(fd, head.data(), head.size()))
                    for (std::uint64_t sent = 0; sent < kEndlessLimit && !stop_ && !r.Body.empty();
                         sent += r.Body.size()) {
                        if (!Send(fd, r.Body.data(), r.Body.size()))
                            break;
                        bodySent_ += r.Body.size();
                    }
            } else if (Send(fd, head.data(), head.size())) {
                // StopAfter shortens what is sent but not the announced length: for /half, limit
                // is 50000 while the header says 100000. A ChunkSize of 0 sends all of limit in
                // one piece.
                std::size_t limit = r.Body.size();
                if (r.StopAfter >= 0 && static_cast<std::size_t>(r.StopAfter) < limit)
                    limit = static_cast<std::size_t>(r.StopAfter);
                const std::size_t chunk = r.ChunkSize == 0 ? limit : r.ChunkSize;
                for (std::size_t at = 0; at < limit && !stop_; at += chunk) {
                    if (!Send(fd, r.Body.data() + at, std::min(chunk, limit - at)))
                        break;
                    // Counted only after a send succeeds, so BodyBytesSent reports what the
                    // network took.
                    bodySent_ += std::min(chunk, limit - at);
                    if (r.ChunkDelayMs > 0)
                        std::this_thread::sleep_for(std::chrono::milliseconds(r.ChunkDelayMs));
                }
            }
        }
        ::shutdown(fd, SHUT_RDWR);
        ::close(fd);
    }

    THandler handler_;
    int listen_ = -1;
    int port_ = 0;
    // Written by the destructor while the accept and connection threads read it, hence atomic.
    std::atomic<bool> stop_{false};
    // Added to by every connection thread.
    std::atomic<std::uint64_t> bodySent_{0};
    std::thread thread_;
    std::vector<std::thread> connections_;
    // mutable so that the const Requests() can lock it.
    mutable std::mutex mutex_;
    std::vector<TRequest> requests_;
};

// "Basic " + base64(user:password), as a proxy expects it.
inline std::string BasicAuthorization(const std::string& user, const std::string& password)
{
    // Base64: each group of three input bytes gives four characters, and a group short of one or
    // two bytes ends in '=' padding. A 14-byte user:password string gives five groups and 20
    // characters ending in one '='.
    static const char* table = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const std::string in = user + ":" + password;
    std::string out;
    for (std::size_t i = 0; i < in.size(); i += 3) {
        unsigned v = static_cast<unsigned char>(in[i]) << 16;
        if (i + 1 < in.size())
            v |= static_cast<unsigned char>(in[i + 1]) << 8;
        if (i + 2 < in.size())
            v |= static_cast<unsigned char>(in[i + 2]);
        out += table[(v >> 18) & 63];
        out += table[(v >> 12) & 63];
        out += i + 1 < in.size() ? table[(v >> 6) & 63] : '=';
        out += i + 2 < in.size() ? table[v & 63] : '=';
    }
    return "Basic " + out;
}

// A proxy in front of Origin's handler: it answers requests in absolute form that carry the
// right credentials, and refuses others with 407.
inline THandler ProxyFor(THandler origin, std::string user, std::string password)
{
    return [origin = std::move(origin), auth = BasicAuthorization(user, password)](const TRequest& r) {
        const auto it = r.Headers.find("proxy-authorization");
        if (r.Target.rfind("http://", 0) != 0 || it == r.Headers.end() || it->second != auth) {
            TResponse refused;
            refused.Status = 407;
            refused.Headers.emplace_back("Proxy-Authenticate", "Basic realm=\"test\"");
            return refused;
        }
        return origin(r);
    };
}

}  // namespace HttpTest
