#include "qvbase/network/ConnectionError.h"
#include "qvbase/network/Http.h"
#include "support/DetachedTask.h"
#include "support/LoopbackHttpServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

namespace {

using TestSupport::LoopbackHttpServer;
using namespace std::chrono_literals;

constexpr std::int32_t kLongTimeoutMs = 10000;
constexpr std::int32_t kShortTimeoutMs = 200;

// Polls IsDone as the dispatcher does, until it answers true or the limit passes.
bool WaitUntilDone(Network::Http& http, std::chrono::milliseconds limit = 10s)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (http.IsDone())
            return true;
        std::this_thread::sleep_for(5ms);
    }
    return false;
}

String AsString(const std::vector<std::uint8_t>& bytes)
{
    return String::FromBytes(bytes.data(), bytes.size());
}

TEST(Http, PostsTheFormBodyAndKeepsTheReply)
{
    LoopbackHttpServer server(LoopbackHttpServer::Mode::kAnswer, "reply text");
    ASSERT_TRUE(server.IsListening());
    Network::Http http;
    http.Post(String(server.GetUrl().c_str()), "v=1&tid=X%20Y", kLongTimeoutMs);

    ASSERT_TRUE(WaitUntilDone(http));
    EXPECT_EQ(http.GetErrorText(), String(""));
    EXPECT_EQ(AsString(http.GetReply()), String("reply text"));
    const std::vector<LoopbackHttpServer::Request> requests = server.GetRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].path, "/collect");
    EXPECT_EQ(requests[0].headers.at("content-type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(requests[0].headers.at("user-agent"), "Vendaro");
    EXPECT_EQ(requests[0].body, "v=1&tid=X%20Y");
}

TEST(Http, NeverPostedIsNeverDone)
{
    Network::Http http;
    EXPECT_FALSE(http.IsDone());
    std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(http.IsDone());
    EXPECT_EQ(http.GetErrorText(), String(""));
}

// A failure is done at the next question, with its text; the time-out does not have to pass.
TEST(Http, FailuresEndTheRequestWithTheirText)
{
    struct Case
    {
        const char* what;
        std::string url;
    };
    const Case cases[] = {
        {"refused connection", "http://127.0.0.1:" + std::to_string(LoopbackHttpServer::ClosedPort()) + "/collect"},
        {"scheme other than http and https", "ftp://127.0.0.1/collect"},
        {"file URL", "file:///etc/hostname"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Network::Http http;
        http.Post(String(c.url.c_str()), "v=1", kLongTimeoutMs);
        ASSERT_TRUE(WaitUntilDone(http, 5s));
        EXPECT_EQ(http.GetErrorText(), String("Unable to query size information."));
        EXPECT_TRUE(http.GetReply().empty());
    }
}

// Only what the URL check accepts is sent: user info (which would go out as credentials) and plain http
// to anything but the test server's loopback address end the request before it connects.
TEST(Http, UrlsTheCheckRefusesAreNeverSent)
{
    LoopbackHttpServer server;
    ASSERT_TRUE(server.IsListening());
    const std::string port = std::to_string(server.GetPort());
    for (const std::string& url :
         {"http://user:secret@127.0.0.1:" + port + "/collect", "http://127.0.0.2:1@127.0.0.1:" + port + "/collect",
          "http://127.0.0.2:" + port + "/collect"}) {
        SCOPED_TRACE(url);
        Network::Http http;
        http.Post(String(url.c_str()), "v=1", kLongTimeoutMs);
        ASSERT_TRUE(WaitUntilDone(http, 5s));
        EXPECT_EQ(http.GetErrorText(), String("Unable to query size information."));
    }
    EXPECT_FALSE(server.WaitForRequests(1, 200ms));
}

TEST(Http, ServerThatNeverAnswersTimesOut)
{
    LoopbackHttpServer server(LoopbackHttpServer::Mode::kSilent);
    ASSERT_TRUE(server.IsListening());
    Network::Http http;
    http.Post(String(server.GetUrl().c_str()), "v=1", kShortTimeoutMs);
    EXPECT_FALSE(http.IsDone());
    ASSERT_TRUE(server.WaitForRequests(1));

    ASSERT_TRUE(WaitUntilDone(http));
    EXPECT_EQ(http.GetErrorText(), String("HTTP Timeout"));
    EXPECT_TRUE(http.IsDone());
}

TEST(Http, NegativeTimeOutNeverExpires)
{
    LoopbackHttpServer server(LoopbackHttpServer::Mode::kSilent);
    Network::Http http;
    http.Post(String(server.GetUrl().c_str()), "v=1", -1);
    ASSERT_TRUE(server.WaitForRequests(1));
    EXPECT_FALSE(WaitUntilDone(http, std::chrono::milliseconds(3 * kShortTimeoutMs)));
    EXPECT_EQ(http.GetErrorText(), String(""));
}

TEST(Http, SecondPostWhilePendingThrowsAndLeavesTheFirstRunning)
{
    LoopbackHttpServer server(LoopbackHttpServer::Mode::kSilent);
    Network::Http http;
    http.Post(String(server.GetUrl().c_str()), "first", kShortTimeoutMs * 2);
    try {
        http.Post(String(server.GetUrl().c_str()), "second", kShortTimeoutMs);
        FAIL() << "the second post was accepted";
    } catch (const Network::Exception::ConnectionError& error) {
        EXPECT_EQ(error.GetMessage(), String("Request already pending."));
    }
    EXPECT_FALSE(http.IsDone());
    ASSERT_TRUE(WaitUntilDone(http));
    EXPECT_EQ(http.GetErrorText(), String("HTTP Timeout"));
    EXPECT_EQ(server.GetConnectionCount(), 1u);
}

// Once the helper thread has ended the object takes a new request, whatever IsDone was asked; the new
// request starts clean.
TEST(Http, PostAfterTheFirstFinishedIsAcceptedWithoutAskingIsDone)
{
    LoopbackHttpServer server;
    Network::Http http;
    http.Post("http://127.0.0.1:" + String::Number(static_cast<unsigned>(LoopbackHttpServer::ClosedPort())) +
                  "/collect",
              "first", kLongTimeoutMs);
    ASSERT_TRUE(WaitUntilDone(http));
    ASSERT_EQ(http.GetErrorText(), String("Unable to query size information."));

    http.Post(String(server.GetUrl().c_str()), "second", kLongTimeoutMs);
    ASSERT_TRUE(server.WaitForRequests(1));
    const auto end = std::chrono::steady_clock::now() + 5s;
    while (std::chrono::steady_clock::now() < end) {
        try {
            http.Post(String(server.GetUrl().c_str()), "third", kLongTimeoutMs);
            break;
        } catch (const Network::Exception::ConnectionError&) {
            std::this_thread::sleep_for(5ms);
        }
    }
    ASSERT_TRUE(server.WaitForRequests(2));
    ASSERT_TRUE(WaitUntilDone(http));
    EXPECT_EQ(http.GetErrorText(), String(""));
    const std::vector<LoopbackHttpServer::Request> requests = server.GetRequests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].body, "second");
    EXPECT_EQ(requests[1].body, "third");
}

// The bound is far below the stop grace: destruction must not rely on it, nor on the request's time-out.
TEST(Http, DestroyingWithARequestInFlightReturnsPromptly)
{
    auto server = std::make_shared<LoopbackHttpServer>(LoopbackHttpServer::Mode::kSilent);
    auto http = std::make_shared<Network::Http>();
    http->Post(String(server->GetUrl().c_str()), "v=1", -1);
    ASSERT_TRUE(server->WaitForRequests(1));
    std::future<void> destroyed = TestSupport::RunDetached([http = std::move(http)]() mutable { http.reset(); });
    EXPECT_EQ(destroyed.wait_for(2s), std::future_status::ready);
}

} // namespace
