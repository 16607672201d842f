// A loopback HTTP/1.1 peer for tests: listens on 127.0.0.1 on a free port, answers each request with
// the answer scripted for its path (status, header lines, body, a delay, a body cut short, or no answer
// at all) and records every request as it arrived. Answers are found by the path without its query;
// a path may hold a list of answers used in turn (the last one repeats). "Range: bytes=N-" gets 206
// with the rest unless the answer ignores it. Optionally speaks TLS: with a self-signed certificate
// made at start-up, which a verifying client must refuse, or with a leaf signed by the process's test
// authority (testAuthorityFile(), for EM_CA_FILE), for 127.0.0.1 or for another host name. Also gives a listener whose
// backlog is full (a host that does not answer) and a closed port (a refusal). Each connection has
// its own thread; every wait is bounded and the peer stops by itself after its lifetime. Public calls
// are safe from any thread.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class HttpPeer
{
public:
    struct Answer
    {
        int status = 200;
        std::string reason = "OK";
        // Complete lines without line ends; Content-Length and Connection are added.
        std::vector<std::string> headers;
        std::string body;
        int delayMs = 0;
        // Bytes of the body actually sent (the declared length stays the full one); -1: all.
        int sendBodyBytes = -1;
        // Read the request, then hold the connection open without a byte of answer.
        bool never = false;
        // Answer a Range request as if it had none: 200 and the whole body.
        bool ignoreRange = false;
        // No Content-Length line: the body ends with the connection.
        bool omitContentLength = false;
        // Bytes made up as they are sent after the body and counted in its Content-Length: a
        // hostile answer of any size that the peer never holds. Ranges are ignored for it.
        int64_t fillerBytes = 0;
        // The connection stays open for the next request (Connection: keep-alive).
        bool keepAlive = false;
        // Read the request, then close the connection without a byte of answer.
        bool hangUp = false;
        // After what it sends (see sendBodyBytes), not another byte on the open connection until the
        // client closes it or the peer stops: a stalled server.
        bool holdOpen = false;
        // After what it sends (see sendBodyBytes), the rest of the body at this many bytes a second:
        // a trickling server that is never quite silent. 0: none.
        int trickleBytesPerSecond = 0;
    };

    struct Request
    {
        std::string method;
        // The request target as received, query included.
        std::string path;
        // Every header line as received, without its line end.
        std::vector<std::string> headerLines;
        std::string body;
    };

    // kTls: self-signed; kTlsTrusted: the test authority's leaf for 127.0.0.1; kTlsOtherHost: its leaf
    // for another host name, which a client checking host names must refuse.
    enum class Mode { kPlain, kTls, kTlsTrusted, kTlsOtherHost };

    // The process's test authority as a PEM file, made on first use; empty when it cannot be made.
    static std::string testAuthorityFile();

    explicit HttpPeer(Mode mode = Mode::kPlain, int lifetimeMs = 20000);
    ~HttpPeer();
    HttpPeer(const HttpPeer&) = delete;
    HttpPeer& operator=(const HttpPeer&) = delete;

    bool isListening() const { return m_listenFd >= 0; }
    uint16_t port() const { return m_port; }
    // "http://127.0.0.1:<port><path>" (https in TLS mode).
    std::string url(const std::string& path) const;

    // Paths without an answer get 404.
    void answer(const std::string& path, const Answer& answer);
    // Answers used in order for the path's requests; the last one answers every later request.
    void answers(const std::string& path, const std::vector<Answer>& list);
    void redirect(const std::string& path, const std::string& location);

    std::vector<Request> requests() const;
    bool waitForRequests(size_t count, int timeoutMs) const;
    // Answers written out in full (connection closed after it).
    bool waitForAnswered(size_t count, int timeoutMs) const;
    // TLS handshakes that failed (the client refused the certificate or hung up).
    int failedHandshakes() const { return m_failedHandshakes.load(); }

    // A listening port whose accept queue is full: connects to it hang until the client gives up.
    // The returned object keeps it so; port() gives the port.
    class Unanswering
    {
    public:
        Unanswering();
        ~Unanswering();
        Unanswering(const Unanswering&) = delete;
        Unanswering& operator=(const Unanswering&) = delete;
        uint16_t port() const { return m_port; }

    private:
        int m_listenFd = -1;
        std::vector<int> m_fillers;
        uint16_t m_port = 0;
    };

    // A port that nothing listens on at the moment of the call.
    static uint16_t closedPort();

private:
    void acceptLoop();
    void serve(int fd);
    bool stopping() const;

    Mode m_mode;
    int m_listenFd = -1;
    uint16_t m_port = 0;
    int64_t m_deadlineMs = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_failedHandshakes{0};
    void* m_tlsContext = nullptr;

    mutable std::mutex m_lock;
    mutable std::condition_variable m_changed;
    std::map<std::string, std::vector<Answer>> m_answers;
    std::map<std::string, size_t> m_answerUse;
    std::vector<Request> m_requests;
    size_t m_answered = 0;
    std::vector<std::thread> m_connections;
    std::thread m_acceptor;
};
