#pragma once

// TestSupport::LoopbackHttpServer: a small HTTP server on 127.0.0.1 for tests of the HTTP client and the
// analytics hits. It listens on a free port, records every request it receives (method, path, headers,
// body) and answers each with the configured reply, or, in the silent mode, keeps the connection open
// without a word. One thread of its own, ended by the destructor; nothing leaves the loopback address.
// While it lives, the HTTP client may send plain http to the loopback address (which it refuses
// otherwise).

#include "qvbase/network/SecureUrl.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace TestSupport {

class LoopbackHttpServer
{
public:
    enum class Mode { kAnswer, kSilent };

    struct Request
    {
        std::string method;
        std::string path;
        std::map<std::string, std::string> headers; // names lower-cased
        std::string body;
    };

    // address: another address of the loopback network (127.0.0.0/8) may stand for a remote host.
    explicit LoopbackHttpServer(Mode mode = Mode::kAnswer, std::string replyBody = "ok",
                                std::string listenAddress = "127.0.0.1")
        : m_mode(mode), m_replyBody(std::move(replyBody)), m_address(std::move(listenAddress))
    {
        Network::AddPlainLoopbackHttpPermitForTests();
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        if (::inet_pton(AF_INET, m_address.c_str(), &address.sin_addr) != 1)
            return;
        address.sin_port = 0;
        socklen_t length = sizeof(address);
        if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
            ::listen(m_listener, 16) != 0 ||
            ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0 || ::pipe(m_wake) != 0)
            return;
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { Serve(); });
    }

    ~LoopbackHttpServer()
    {
        m_stop = true;
        if (m_wake[1] >= 0)
            (void)!::write(m_wake[1], "x", 1);
        if (m_thread.joinable())
            m_thread.join();
        for (int fd : {m_listener, m_wake[0], m_wake[1]})
            if (fd >= 0)
                ::close(fd);
        Network::RemovePlainLoopbackHttpPermitForTests();
    }

    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    bool IsListening() const { return m_port != 0; }
    std::uint16_t GetPort() const { return m_port; }
    std::string GetUrl(const std::string& path = "/collect") const
    {
        return "http://" + m_address + ":" + std::to_string(m_port) + path;
    }

    // Waits until at least count requests arrived (or connections, in the silent mode).
    bool WaitForRequests(std::size_t count, std::chrono::milliseconds limit = std::chrono::seconds(10))
    {
        std::unique_lock lock(m_lock);
        return m_arrived.wait_for(lock, limit, [&] { return m_seen >= count; });
    }

    std::vector<Request> GetRequests() const
    {
        std::scoped_lock guard(m_lock);
        return m_requests;
    }
    std::size_t GetConnectionCount() const
    {
        std::scoped_lock guard(m_lock);
        return m_connections;
    }

    // A port of the loopback address on which nothing listens (bound a moment ago, then closed).
    static std::uint16_t ClosedPort()
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
        ::close(fd);
        return ntohs(address.sin_port);
    }

private:
    struct Connection
    {
        int fd;
        std::string received;
    };

    void Serve()
    {
        std::vector<Connection> connections;
        while (!m_stop) {
            std::vector<pollfd> fds = {{m_wake[0], POLLIN, 0}, {m_listener, POLLIN, 0}};
            for (const Connection& c : connections)
                fds.push_back({c.fd, static_cast<short>(m_mode == Mode::kSilent ? 0 : POLLIN), 0});
            if (::poll(fds.data(), fds.size(), 1000) < 0)
                break;
            if (fds[0].revents)
                break;
            if (fds[1].revents & POLLIN) {
                const int fd = ::accept(m_listener, nullptr, nullptr);
                if (fd >= 0) {
                    connections.push_back({fd, {}});
                    std::scoped_lock guard(m_lock);
                    ++m_connections;
                    if (m_mode == Mode::kSilent) {
                        ++m_seen;
                        m_arrived.notify_all();
                    }
                }
            }
            for (std::size_t i = 2; i < fds.size(); ++i)
                if (fds[i].revents & (POLLIN | POLLHUP | POLLERR))
                    Read(connections[i - 2]);
            connections.erase(
                std::remove_if(connections.begin(), connections.end(), [](const Connection& c) { return c.fd < 0; }),
                connections.end());
        }
        for (const Connection& c : connections)
            ::close(c.fd);
    }

    // Reads what arrived; a whole request is recorded and answered, and its connection closed.
    void Read(Connection& connection)
    {
        char buffer[4096];
        const ssize_t count = ::read(connection.fd, buffer, sizeof(buffer));
        if (count <= 0 || m_mode == Mode::kSilent) {
            ::close(connection.fd);
            connection.fd = -1;
            return;
        }
        connection.received.append(buffer, static_cast<std::size_t>(count));
        const std::size_t headerEnd = connection.received.find("\r\n\r\n");
        if (headerEnd == std::string::npos)
            return;
        Request request = ParseHead(connection.received.substr(0, headerEnd));
        const auto length = request.headers.find("content-length");
        const std::size_t bodyLength = length == request.headers.end() ? 0 : std::stoul(length->second);
        if (connection.received.size() < headerEnd + 4 + bodyLength)
            return;
        request.body = connection.received.substr(headerEnd + 4, bodyLength);
        const std::string reply =
            "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(m_replyBody.size()) +
            "\r\nConnection: close\r\n\r\n" + m_replyBody;
        (void)!::write(connection.fd, reply.data(), reply.size());
        ::close(connection.fd);
        connection.fd = -1;
        std::scoped_lock guard(m_lock);
        m_requests.push_back(std::move(request));
        ++m_seen;
        m_arrived.notify_all();
    }

    static Request ParseHead(const std::string& head)
    {
        Request request;
        std::size_t lineEnd = head.find("\r\n");
        const std::string first = head.substr(0, lineEnd);
        const std::size_t space = first.find(' ');
        request.method = first.substr(0, space);
        request.path = first.substr(space + 1, first.find(' ', space + 1) - space - 1);
        while (lineEnd != std::string::npos) {
            const std::size_t start = lineEnd + 2;
            lineEnd = head.find("\r\n", start);
            const std::string line =
                head.substr(start, lineEnd == std::string::npos ? std::string::npos : lineEnd - start);
            const std::size_t colon = line.find(':');
            if (colon == std::string::npos)
                continue;
            std::string name = line.substr(0, colon);
            std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
            request.headers[name] = line.substr(line.find_first_not_of(' ', colon + 1));
        }
        return request;
    }

    Mode m_mode;
    std::string m_replyBody;
    std::string m_address;
    int m_listener = -1;
    int m_wake[2] = {-1, -1};
    std::uint16_t m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    mutable std::mutex m_lock;
    std::condition_variable m_arrived;
    std::vector<Request> m_requests;
    std::size_t m_connections = 0;
    std::size_t m_seen = 0;
};

} // namespace TestSupport
