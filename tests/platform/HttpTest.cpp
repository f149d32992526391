// platform/Http against a real server on 127.0.0.1: bodies, statuses, the size cap, a body
// that stops half way, abort from the progress callback and from another thread, a proxy
// with user and password, and the addresses it refuses.
#include "platform/Http.h"
#include "tests/platform/HttpTestServer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace Platform;
using HttpTest::TRequest;
using HttpTest::TResponse;

namespace {

// Builds a repeating "abc…z" pattern, so a chunk that is lost, doubled or out of order makes the
// comparison fail; Bytes(28) is the alphabet followed by "ab".
std::string Bytes(std::size_t n)
{
    std::string s(n, '\0');
    for (std::size_t i = 0; i < n; ++i)
        s[i] = static_cast<char>('a' + i % 26);
    return s;
}

// Each path the tests use gives one server behaviour. Any other path, such as "/missing" or
// "/broken", is a 404 with a small HTML page.
TResponse Route(const TRequest& r)
{
    TResponse a;
    if (r.Path == "/text") {
        a.Body = "VERMAJ=4\r\nVERMIN=0\r\n";
    } else if (r.Path == "/big") {
        a.Body = Bytes(200000);
        a.ChunkSize = 16384;
    } else if (r.Path == "/unannounced") {
        a.Body = Bytes(5000);
        // No Content-Length is sent, so the client can find the end only when the server closes.
        a.ContentLength = -1;
    } else if (r.Path == "/half") {
        a.Body = Bytes(100000);
        // The header still announces 100000 bytes, but the server closes after 50000.
        a.StopAfter = 50000;
    } else if (r.Path == "/slow") {
        a.Body = Bytes(100000);
        // 100 pieces of 1000 bytes, 20 ms apart, take about two seconds, long enough for the
        // callback to stop the transfer.
        a.ChunkSize = 1000;
        a.ChunkDelayMs = 20;
    } else if (r.Path == "/very-slow") {  // 100 s in all
        a.Body = Bytes(100000);
        a.ChunkSize = 1000;
        a.ChunkDelayMs = 1000;
    } else if (r.Path == "/redirect-file") {
        // A redirect to a non-HTTP address, which the client must not follow.
        a.Status = 302;
        a.Headers.emplace_back("Location", "file:///etc/passwd");
    } else {
        a.Status = 404;
        a.Body = "<html>not here</html>";
    }
    return a;
}

}  // namespace

TEST(Http, BodyIntoStringAndProgressUpToTheAnnouncedLength)
{
    HttpTest::TServer server(Route);
    THttpClient client;
    std::string body;
    // Starting at -5, a value no callback reports, shows both that the callback ran and which
    // total it last saw.
    std::int64_t lastTotal = -5;
    std::uint64_t lastReceived = 0;
    const THttpResult r = client.GetToString(server.Url("/big"), body, [&](std::uint64_t received, std::int64_t total) {
        lastReceived = received;
        lastTotal = total;
        return true;
    });
    ASSERT_TRUE(r.Ok()) << r.Message;
    EXPECT_EQ(r.Status, 200);
    EXPECT_EQ(body, Bytes(200000));
    EXPECT_EQ(lastTotal, 200000);
    // Only an upper bound, because the last callback may come before the final bytes.
    EXPECT_LE(lastReceived, 200000u);

    std::string text;
    // Without a length, the body is read until the server closes.
    ASSERT_TRUE(client.GetToString(server.Url("/unannounced"), text).Ok());
    EXPECT_EQ(text.size(), 5000u);
}

TEST(Http, ErrorStatusFailsAndTheErrorPageIsNotTheBody)
{
    HttpTest::TServer server(Route);
    THttpClient client;
    std::string body;
    const THttpResult r = client.GetToString(server.Url("/missing"), body);
    EXPECT_EQ(r.Error, THttpError::Status);
    EXPECT_EQ(r.Status, 404);
    // The 404 page the server sends must not end up in the caller's body.
    EXPECT_TRUE(body.empty());
}

TEST(Http, AnEndlessErrorPageIsNotRead)
{
    HttpTest::TServer server([](const TRequest& r) {
        TResponse a;
        a.Status = r.Path == "/gone" ? 404 : 500;
        a.Body = std::string(65536, 'e');
        a.ContentLength = -1;
        a.Endless = true;
        return a;
    });
    // The error status must end the request whether the cap is 0 or large; progressed stays false
    // only if no body byte is ever reported.
    for (const std::uint64_t cap : {std::uint64_t{0}, std::uint64_t{1000000}}) {
        THttpClient client;
        client.Options.MaxBytes = cap;
        std::string body;
        bool progressed = false;
        const THttpResult gone =
            client.GetToString(server.Url("/gone"), body, [&](std::uint64_t received, std::int64_t) {
                progressed = progressed || received > 0;
                return true;
            });
        EXPECT_EQ(gone.Error, THttpError::Status) << gone.Message;
        EXPECT_EQ(gone.Status, 404);
        EXPECT_TRUE(body.empty());
        EXPECT_FALSE(progressed);
        const THttpResult broken = client.GetToString(server.Url("/broken"), body);
        EXPECT_EQ(broken.Error, THttpError::Status) << broken.Message;
        EXPECT_EQ(broken.Status, 500);
    }
    // What went out is what the network buffers hold, not the page the server would send.
    EXPECT_LT(server.BodyBytesSent(), HttpTest::kEndlessLimit / 8);
}

TEST(Http, SizeCapRefusesAnnouncedAndUnannouncedBodies)
{
    HttpTest::TServer server(Route);
    THttpClient client;
    // /big announces 200000 and can be refused at once. /unannounced has no length and must be cut
    // off while reading. In both cases no more than the cap lands in body.
    client.Options.MaxBytes = 1000;
    std::string body;
    EXPECT_EQ(client.GetToString(server.Url("/big"), body).Error, THttpError::TooLarge);
    EXPECT_LE(body.size(), 1000u);
    EXPECT_EQ(client.GetToString(server.Url("/unannounced"), body).Error, THttpError::TooLarge);
    EXPECT_LE(body.size(), 1000u);
    client.Options.MaxBytes = 5000;  // exactly the size passes
    EXPECT_TRUE(client.GetToString(server.Url("/unannounced"), body).Ok());
}

TEST(Http, BodyStoppedHalfWayIsPartial)
{
    HttpTest::TServer server(Route);
    THttpClient client;
    std::string body;
    // Content-Length says 100000 but the connection closes at 50000; the result is Partial, and
    // the 50000 bytes received stay in body.
    const THttpResult r = client.GetToString(server.Url("/half"), body);
    EXPECT_EQ(r.Error, THttpError::Partial) << r.Message;
    EXPECT_EQ(body.size(), 50000u);
}

TEST(Http, ProgressCallbackAndAbortFromAnotherThreadStopTheTransfer)
{
    HttpTest::TServer server(Route);
    {
        THttpClient client;
        std::string body;
        const THttpResult r = client.GetToString(server.Url("/slow"), body,
                                                 [](std::uint64_t received, std::int64_t) { return received < 10000; });
        EXPECT_EQ(r.Error, THttpError::Aborted);
        EXPECT_LT(body.size(), 100000u);
    }
    {
        THttpClient client;
        std::string body;
        // Stopped once the server has the request: long before the answer would end.
        std::thread stopper([&] {
            // Waiting until the server has recorded the request makes Abort land during the
            // transfer, not before it starts; the 60 s deadline stops the thread from waiting
            // forever if no request arrives.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            while (server.Requests().empty() && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            client.Abort();
        });
        const auto start = std::chrono::steady_clock::now();
        const THttpResult r = client.GetToString(server.Url("/very-slow"), body);
        stopper.join();
        EXPECT_EQ(r.Error, THttpError::Aborted);
        // The answer would take 100 s, so ending within 30 s shows that Abort cut it short.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
        // Aborted stays aborted.
        EXPECT_EQ(client.GetToString(server.Url("/text"), body).Error, THttpError::Aborted);
    }
}

TEST(Http, OnlyHttpAndHttpsAddressesAndRedirects)
{
    HttpTest::TServer server(Route);
    THttpClient client;
    std::string body;
    // Other schemes, an empty string, a scheme with no host and a relative path are all refused as
    // BadUrl.
    for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/x", "gopher://x", "", "http://", "/relative"})
        EXPECT_EQ(client.GetToString(url, body).Error, THttpError::BadUrl) << url;
    // The server answers with a redirect to a file address; following it must fail and leave body
    // empty.
    const THttpResult r = client.GetToString(server.Url("/redirect-file"), body);
    EXPECT_FALSE(r.Ok());
    EXPECT_TRUE(body.empty());
    // The scheme check ignores case.
    EXPECT_TRUE(IsHttpUrl("HTTPS://example.org/"));
}

TEST(Http, ProxyWithUserAndPassword)
{
    HttpTest::TServer origin(Route);
    // The password holds '@' and ':', which have a meaning in addresses, so the test shows that
    // they reach the proxy unchanged in the Basic header.
    HttpTest::TServer proxy(HttpTest::ProxyFor(Route, "anna", "p@ss:word"));
    THttpClient client;
    client.Options.Proxy = THttpProxy{"127.0.0.1", proxy.Port(), "anna", "p@ss:word"};
    std::string body;
    const THttpResult r = client.GetToString(origin.Url("/text"), body);
    ASSERT_TRUE(r.Ok()) << r.Message;
    EXPECT_EQ(body, "VERMAJ=4\r\nVERMIN=0\r\n");
    // The proxy calls the origin's handler itself, so the origin server records nothing; an empty
    // list shows that the client sent the request to the proxy.
    EXPECT_TRUE(origin.Requests().empty());  // it went through the proxy

    // Changing only the password makes the proxy's exact header comparison fail, which gives 407.
    client.Options.Proxy->Password = "wrong";
    const THttpResult refused = client.GetToString(origin.Url("/text"), body);
    EXPECT_EQ(refused.Error, THttpError::Status);
    EXPECT_EQ(refused.Status, 407);
}

TEST(Http, NoServerIsAConnectError)
{
    // The server is destroyed before the request, so its port no longer listens.
    int port = 0;
    {
        HttpTest::TServer gone(Route);
        port = gone.Port();
    }
    THttpClient client;
    std::string body;
    EXPECT_EQ(client.GetToString("http://127.0.0.1:" + std::to_string(port) + "/", body).Error, THttpError::Connect);
}

TEST(Http, UrlEscapeLeavesOnlyUnreservedCharacters)
{
    // Space, '&', '=', '/' and each of the two UTF-8 bytes of 'é' (C3 A9) are escaped; letters and
    // '.' stay as they are.
    EXPECT_EQ(UrlEscape("Lexora XP&x=1/../é"), "Lexora%20XP%26x%3D1%2F..%2F%C3%A9");
    EXPECT_EQ(UrlEscape("a-b_c.d~"), "a-b_c.d~");
}
