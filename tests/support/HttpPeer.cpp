/*
 * Runs a scripted HTTP server on the loopback interface, in plain text or over TLS, for a client
 * under test to talk to. The constructor binds a port and starts one accept thread, which starts a
 * further thread for each connection; that thread reads a request, picks the answer scripted for
 * its path, records the request and writes the answer with the delays and cuts it asks for.
 * Scripts, recorded requests, counts and connection threads are shared under m_lock, and m_changed
 * wakes the waiting calls. The serving loops watch a stop flag and a deadline, so the destructor
 * can join the threads before it releases the socket and TLS context they use.
 */
#include "HttpPeer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <mutex>

namespace {

// Steady clock, so a change of the system time neither shortens nor extends a deadline. The value
// only has meaning against another nowMs().
int64_t nowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Returns a listening socket that the caller must close, or -1; *port is written only on success.
int listenOn(int backlog, uint16_t* port)
{
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return -1;
    }
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel choose a free port; getsockname below reads back which one it was.
    addr.sin_port = 0;
    socklen_t len = sizeof(addr);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 || ::listen(fd, backlog) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        ::close(fd);
        return -1;
    }
    *port = ntohs(addr.sin_port);
    return fd;
}

// `value` is in OpenSSL's configuration text form, such as "critical,CA:TRUE". False when the text
// cannot be turned into an extension or the extension cannot be added.
bool addExtension(X509* cert, X509* issuer, int nid, const char* value)
{
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    // "hash" is computed from the subject's public key and "keyid" is taken from the issuer's key
    // identifier, so both certificates must be in the context and `cert` must already have its
    // key.
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    if (!ext) {
        return false;
    }
    // X509_add_ext stores a copy, so ext is freed here whether or not it succeeded; -1 appends at
    // the end.
    bool ok = X509_add_ext(cert, ext, -1) == 1;
    X509_EXTENSION_free(ext);
    return ok;
}

// A certificate for `commonName` (with `altName` as subjectAltName when given), signed by
// issuerKey/issuer, or self-signed when issuer is null.
X509* makeCertificate(EVP_PKEY* key, const char* commonName, const char* altName, X509* issuer,
                      EVP_PKEY* issuerKey, bool authority, long serial)
{
    // The caller owns the returned certificate; null means that a step failed and nothing is left
    // to free.
    X509* cert = X509_new();
    if (!cert) {
        return nullptr;
    }
    // The version field counts from zero: 2 means X.509 v3, the version that allows extensions.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), serial);
    // Valid from a minute ago for one hour ahead, so a small step back of the clock does not make
    // it "not yet valid".
    X509_gmtime_adj(X509_getm_notBefore(cert), -60);
    X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
    X509_set_pubkey(cert, key);
    // This points into cert, so adding an entry edits the certificate in place and the name must
    // not be freed.
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName), -1,
                               -1, 0);
    X509_set_issuer_name(cert, issuer ? X509_get_subject_name(issuer) : name);
    X509* signer = issuer ? issuer : cert;
    bool ok = true;
    if (authority) {
        // The subject key identifier set here is what "keyid" in a leaf refers to later, so an
        // authority needs it before it signs leaves.
        ok = addExtension(cert, signer, NID_basic_constraints, "critical,CA:TRUE") &&
             addExtension(cert, signer, NID_key_usage, "critical,keyCertSign,cRLSign") &&
             addExtension(cert, signer, NID_subject_key_identifier, "hash");
    } else if (issuer) {
        ok = addExtension(cert, signer, NID_basic_constraints, "CA:FALSE") &&
             addExtension(cert, signer, NID_ext_key_usage, "serverAuth") &&
             addExtension(cert, signer, NID_authority_key_identifier, "keyid");
    }
    if (ok && altName) {
        ok = addExtension(cert, signer, NID_subject_alt_name, altName);
    }
    // Signing comes last because the signature covers the names, dates, key and extensions; a
    // change after it would make the signature invalid. X509_sign returns the signature's length,
    // hence the test for <= 0.
    if (!ok || X509_sign(cert, issuer ? issuerKey : key, EVP_sha256()) <= 0) {
        X509_free(cert);
        return nullptr;
    }
    return cert;
}

// The process's test authority: made once, its certificate written to a PEM file in the temp folder.
struct TestAuthority
{
    // Filled in the order key, cert, file; the first one left empty shows where making the
    // authority stopped. Key and certificate are kept for the life of the process, as later peers
    // sign with them.
    EVP_PKEY* key = nullptr;
    X509* cert = nullptr;
    std::string file;
};

// call_once makes peers built at the same time wait for one authority. A failure returns normally
// from the lambda, so it counts as done and is not tried again.
TestAuthority& testAuthority()
{
    static TestAuthority authority;
    static std::once_flag once;
    std::call_once(once, [] {
        authority.key = EVP_EC_gen("P-256");
        if (!authority.key) {
            return;
        }
        authority.cert = makeCertificate(authority.key, "Loopback Test Authority", nullptr, nullptr, nullptr, true, 1);
        if (!authority.cert) {
            return;
        }
        // The process id in the name keeps test programs running side by side from overwriting
        // each other's file.
        std::string path = (std::filesystem::temp_directory_path() /
                            ("httppeer-ca-" + std::to_string(::getpid()) + ".pem")).string();
        FILE* f = std::fopen(path.c_str(), "wb");
        if (!f) {
            return;
        }
        bool ok = PEM_write_X509(f, authority.cert) == 1;
        // fclose stands first so the file is closed even after a failed write, and an error on its
        // final flush counts as a failure too.
        ok = std::fclose(f) == 0 && ok;
        if (ok) {
            authority.file = path;
        }
    });
    return authority;
}

// The peer's TLS context: a self-signed certificate for 127.0.0.1, or a leaf of the test authority
// for 127.0.0.1 or for another host; made fresh for each peer.
SSL_CTX* makeTlsContext(HttpPeer::Mode mode)
{
    SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* cert = nullptr;
    if (ctx && key) {
        if (mode == HttpPeer::Mode::kTls) {
            cert = makeCertificate(key, "127.0.0.1", nullptr, nullptr, nullptr, false, 1);
        } else {
            TestAuthority& authority = testAuthority();
            if (authority.cert) {
                // Leaves are numbered 100, 101 and so on, apart from the authority's own 1; the
                // atomic keeps numbers distinct when peers are built in several threads.
                static std::atomic<long> serial{100};
                const bool local = mode == HttpPeer::Mode::kTlsTrusted;
                cert = makeCertificate(key, local ? "127.0.0.1" : "elsewhere.test",
                                       local ? "IP:127.0.0.1" : "DNS:elsewhere.test", authority.cert, authority.key,
                                       false, serial.fetch_add(1));
            }
        }
    }
    // The context takes its own references to certificate and key, so both are released below in
    // either case. If ctx or key could not be made, cert is still null and the context is not
    // touched.
    bool ok = cert && SSL_CTX_use_certificate(ctx, cert) == 1 && SSL_CTX_use_PrivateKey(ctx, key) == 1;
    X509_free(cert);
    EVP_PKEY_free(key);
    if (!ok) {
        SSL_CTX_free(ctx);
        return nullptr;
    }
    return ctx;
}

// "bytes=N-" of a Range line; -1 when the request has none this peer understands.
long rangeStart(const std::vector<std::string>& lines)
{
    for (const std::string& line : lines) {
        // Header names are compared without regard to case. The first Range line decides; later
        // ones are not looked at.
        if (strncasecmp(line.c_str(), "Range:", 6) != 0) {
            continue;
        }
        const char* p = line.c_str() + 6;
        while (*p == ' ') {
            ++p;
        }
        if (std::strncmp(p, "bytes=", 6) != 0) {
            return -1;
        }
        char* end = nullptr;
        long n = std::strtol(p + 6, &end, 10);
        // "bytes=5-" gives 5. "bytes=-5" parses as the number -5 with no '-' after it, so it gives
        // -1 and the whole answer is sent.
        return end && *end == '-' && n >= 0 ? n : -1;
    }
    return -1;
}

} // namespace

// On failure m_listenFd stays -1 and no thread is started, so a test should check isListening()
// first.
HttpPeer::HttpPeer(Mode mode, int lifetimeMs) : m_mode(mode)
{
    m_deadlineMs = nowMs() + lifetimeMs;
    if (m_mode != Mode::kPlain) {
        m_tlsContext = makeTlsContext(m_mode);
        if (!m_tlsContext) {
            std::fprintf(stderr, "HttpPeer: no TLS context\n");
            return;
        }
    }
    m_listenFd = listenOn(16, &m_port);
    if (m_listenFd < 0) {
        std::fprintf(stderr, "HttpPeer: cannot listen: %s\n", std::strerror(errno));
        return;
    }
    // Started last, because the new thread at once reads the deadline, the socket and the TLS
    // context set above.
    m_acceptor = std::thread(&HttpPeer::acceptLoop, this);
}

HttpPeer::~HttpPeer()
{
    // The order matters: with the flag set and the acceptor joined, no new thread can be added to
    // m_connections when it is emptied below.
    m_stop.store(true);
    if (m_acceptor.joinable()) {
        m_acceptor.join();
    }
    // The threads are moved out and joined without the lock, since serve() takes m_lock before it
    // ends and joining under it would deadlock.
    std::vector<std::thread> connections;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        connections.swap(m_connections);
    }
    for (std::thread& t : connections) {
        t.join();
    }
    if (m_listenFd >= 0) {
        ::close(m_listenFd);
    }
    // Freed only after the connection threads are gone, as their sessions use it. It is null for a
    // plain peer, which SSL_CTX_free accepts.
    SSL_CTX_free(static_cast<SSL_CTX*>(m_tlsContext));
}

std::string HttpPeer::url(const std::string& path) const
{
    return std::string(m_mode != Mode::kPlain ? "https" : "http") + "://127.0.0.1:" + std::to_string(m_port) + path;
}

void HttpPeer::answer(const std::string& path, const Answer& answer)
{
    answers(path, {answer});
}

// Replaces what the path had. The path must be given without a query, because serve() looks it up
// with everything from '?' cut off. An empty list gives 404.
void HttpPeer::answers(const std::string& path, const std::vector<Answer>& list)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_answers[path] = list;
    // Starts the new list at its first answer even if the path has been requested before.
    m_answerUse[path] = 0;
}

std::string HttpPeer::testAuthorityFile()
{
    return testAuthority().file;
}

void HttpPeer::redirect(const std::string& path, const std::string& location)
{
    Answer a;
    a.status = 302;
    a.reason = "Found";
    a.headers.push_back("Location: " + location);
    answer(path, a);
}

std::vector<HttpPeer::Request> HttpPeer::requests() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    // Returns a copy, so the caller can read it without the lock while further requests arrive.
    return m_requests;
}

bool HttpPeer::waitForRequests(size_t count, int timeoutMs) const
{
    std::unique_lock<std::mutex> lock(m_lock);
    // `count` is the total since the peer started, not since this call, so the wait returns at
    // once if that many are already in. Other wake-ups only make it test again.
    return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return m_requests.size() >= count; });
}

bool HttpPeer::waitForAnswered(size_t count, int timeoutMs) const
{
    std::unique_lock<std::mutex> lock(m_lock);
    // A kept-alive answer counts once it is written, any other only after its connection is
    // closed.
    return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return m_answered >= count; });
}

bool HttpPeer::stopping() const
{
    return m_stop.load() || nowMs() >= m_deadlineMs;
}

void HttpPeer::acceptLoop()
{
    while (!stopping()) {
        pollfd p{m_listenFd, POLLIN, 0};
        // The 20 ms limit bounds how long a quiet listener takes to notice the stop.
        if (::poll(&p, 1, 20) <= 0) {
            continue;
        }
        int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        // Finished threads also stay in the list until the destructor joins them.
        std::lock_guard<std::mutex> lock(m_lock);
        m_connections.emplace_back(&HttpPeer::serve, this, fd);
    }
}

// Owns fd and closes it on every way out.
void HttpPeer::serve(int fd)
{
    // A TLS write to a client that hung up must not end the test run.
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    // The mask holds for this thread only. Plain sends pass MSG_NOSIGNAL instead, but SSL_write
    // has no such flag.
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);

    SSL* ssl = nullptr;
    // Waits at most 20 ms for bytes, so every loop sees the stop flag soon.
    auto readable = [&]() {
        // Decrypted bytes can wait inside the SSL object while the socket is silent; poll alone
        // would not report them.
        if (ssl && SSL_pending(ssl) > 0) {
            return true;
        }
        pollfd p{fd, POLLIN, 0};
        return ::poll(&p, 1, 20) > 0;
    };
    // >0 bytes, 0 closed or failed, -1 nothing yet.
    auto readSome = [&](char* buf, int size) -> int {
        if (!readable()) {
            return -1;
        }
        if (ssl) {
            int n = SSL_read(ssl, buf, size);
            return n > 0 ? n : 0;
        }
        ssize_t n = ::recv(fd, buf, size, 0);
        return n > 0 ? static_cast<int>(n) : 0;
    };
    auto writeAll = [&](const std::string& bytes) {
        // A write may take only part of the bytes, so the loop goes on from `done`. A stop before
        // the end gives false.
        size_t done = 0;
        while (done < bytes.size() && !stopping()) {
            if (ssl) {
                int n = SSL_write(ssl, bytes.data() + done, static_cast<int>(bytes.size() - done));
                if (n <= 0) {
                    return false;
                }
                done += n;
            } else {
                ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
                if (n <= 0) {
                    return false;
                }
                done += n;
            }
        }
        return done == bytes.size();
    };

    if (m_mode != Mode::kPlain) {
        // A verifying client loads its whole trust store before its first handshake byte, which
        // takes a second or more in a sanitizer build on a busy machine.
        timeval tv{10, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof(tv));
        ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof(tv));
        ssl = SSL_new(static_cast<SSL_CTX*>(m_tlsContext));
        SSL_set_fd(ssl, fd);
        if (SSL_accept(ssl) != 1) {
            ERR_clear_error();
            m_failedHandshakes.fetch_add(1);
            SSL_free(ssl);
            ::close(fd);
            std::lock_guard<std::mutex> lock(m_lock);
            m_changed.notify_all();
            return;
        }
    }

    char buf[4096];
    bool answered = false;
    // One request a pass; a kept-alive answer reads the next request on the same connection.
    for (bool more = true; more && !stopping();) {
        std::string data;
        size_t headerEnd = std::string::npos;
        // The header section is limited to about 1 MiB (1 << 20 bytes), so a client that never
        // ends it cannot grow `data` without bound.
        while (!stopping() && headerEnd == std::string::npos && data.size() < (1u << 20)) {
            int n = readSome(buf, sizeof(buf));
            if (n == 0) {
                break;
            }
            if (n > 0) {
                data.append(buf, n);
                // Searched from the start each time, because the blank line may be split between
                // two reads.
                headerEnd = data.find("\r\n\r\n");
            }
        }
        Request request;
        bool complete = false;
        if (headerEnd != std::string::npos) {
            size_t lineEnd = data.find("\r\n");
            std::string first = data.substr(0, lineEnd);
            size_t sp1 = first.find(' ');
            size_t sp2 = first.find(' ', sp1 == std::string::npos ? 0 : sp1 + 1);
            // For "GET /a?b=1 HTTP/1.1" the spaces are at 3 and 10, so the path is the 6
            // characters from 4. Without two spaces method and path stay empty, and the request is
            // still recorded.
            if (sp1 != std::string::npos && sp2 != std::string::npos) {
                request.method = first.substr(0, sp1);
                request.path = first.substr(sp1 + 1, sp2 - sp1 - 1);
            }
            size_t contentLength = 0;
            size_t pos = lineEnd + 2;
            // The last header line ends exactly at headerEnd, so find succeeds for each line here.
            // With no header lines pos starts past headerEnd and the loop is skipped.
            while (pos < headerEnd) {
                size_t end = data.find("\r\n", pos);
                std::string line = data.substr(pos, end - pos);
                request.headerLines.push_back(line);
                if (strncasecmp(line.c_str(), "Content-Length:", 15) == 0) {
                    contentLength = std::strtoul(line.c_str() + 15, nullptr, 10);
                }
                pos = end + 2;
            }
            // The reads above may already have fetched part of the body; only the rest is read
            // below.
            request.body = data.substr(headerEnd + 4);
            while (!stopping() && request.body.size() < contentLength) {
                int n = readSome(buf, sizeof(buf));
                if (n == 0) {
                    break;
                }
                if (n > 0) {
                    request.body.append(buf, n);
                }
            }
            // A request cut short is neither recorded nor answered; the connection is just closed.
            complete = request.body.size() >= contentLength;
        }

        Answer answer;
        answer.status = 404;
        answer.reason = "Not Found";
        if (complete) {
            std::lock_guard<std::mutex> lock(m_lock);
            const std::string key = request.path.substr(0, request.path.find('?'));
            auto it = m_answers.find(key);
            if (it != m_answers.end() && !it->second.empty()) {
                size_t& used = m_answerUse[key];
                // With two answers in the list, successive requests get entries 0, 1, 1, 1: the
                // index stops at the last one.
                answer = it->second[std::min(used, it->second.size() - 1)];
                ++used;
            }
            // Recorded under the same lock that picked the answer, so the record has the order in
            // which answers were handed out. It happens before the answer is sent, so
            // waitForRequests can return while the client is still waiting.
            m_requests.push_back(request);
            m_changed.notify_all();
        }
        // A Range request on a whole answer gets the rest of the body.
        const long from = complete && !answer.ignoreRange && answer.fillerBytes == 0 && answer.status == 200
                              ? rangeStart(request.headerLines)
                              : -1;
        if (from >= 0) {
            const size_t total = answer.body.size();
            if (size_t(from) < total) {
                answer.status = 206;
                answer.reason = "Partial Content";
                answer.headers.push_back("Content-Range: bytes " + std::to_string(from) + "-" +
                                         std::to_string(total - 1) + "/" + std::to_string(total));
                answer.body = answer.body.substr(size_t(from));
            } else {
                answer.status = 416;
                answer.reason = "Range Not Satisfiable";
                answer.headers.push_back("Content-Range: bytes */" + std::to_string(total));
                answer.body.clear();
            }
        }

        answered = false;
        if (complete && answer.hangUp) {
            // Closed with not a byte of answer, as a server that drops the connection.
        } else if (complete && answer.never) {
            // Held until the client gives up or the peer stops.
            while (!stopping() && readSome(buf, sizeof(buf)) != 0) {
            }
        } else if (complete) {
            int64_t due = nowMs() + answer.delayMs;
            // Slept in 5 ms slices so that a long delay does not hold up the destructor.
            while (!stopping() && nowMs() < due) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            std::string out = "HTTP/1.1 " + std::to_string(answer.status) + " " + answer.reason + "\r\n";
            for (const std::string& h : answer.headers) {
                out += h + "\r\n";
            }
            if (!answer.omitContentLength) {
                // Declares the whole length even when sendBodyBytes cuts the body: 100 bytes cut
                // to 40 are announced as 100, which is how the client can tell that some are
                // missing.
                out += "Content-Length: " + std::to_string(int64_t(answer.body.size()) + answer.fillerBytes) + "\r\n";
            }
            out += answer.keepAlive ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n";
            size_t bodyBytes = answer.sendBodyBytes < 0 ? answer.body.size()
                                                        : std::min(answer.body.size(), size_t(answer.sendBodyBytes));
            out.append(answer.body, 0, bodyBytes);
            answered = !stopping() && writeAll(out);
            if (answer.trickleBytesPerSecond > 0) {
                // One byte at a time, paced by the wall clock as a slow link is; ends when the
                // client goes (a write fails) or the peer stops.
                const auto pause = std::chrono::microseconds(1000000 / answer.trickleBytesPerSecond);
                // Goes on where the first write stopped, so it sends something only when
                // sendBodyBytes left a rest. At 50 bytes a second the pause is 20000 microseconds.
                for (size_t at = bodyBytes; answered && at < answer.body.size() && !stopping(); ++at) {
                    std::this_thread::sleep_for(pause);
                    answered = writeAll(answer.body.substr(at, 1));
                }
            }
            // One 64 KiB block is sent again and again, so the answer's size costs no memory.
            // 150000 bytes go out as 65536, 65536 and 18928.
            const std::string filler(64 * 1024, 'x');
            for (int64_t left = answer.fillerBytes; answered && left > 0 && !stopping();) {
                const size_t n = size_t(std::min<int64_t>(left, int64_t(filler.size())));
                answered = writeAll(n == filler.size() ? filler : filler.substr(0, n));
                left -= int64_t(n);
            }
            while (answered && answer.holdOpen && !stopping() && readSome(buf, sizeof(buf)) != 0) {
            }
        }
        // A hang-up, a held request, an incomplete request or a failed write leaves `answered`
        // false and so ends the connection.
        more = answered && answer.keepAlive;
        if (more) {
            std::lock_guard<std::mutex> lock(m_lock);
            ++m_answered;
            // Already counted, so it is cleared: if the loop now ends because the peer stops, the
            // code after it must not count this answer again.
            answered = false;
            m_changed.notify_all();
        }
    }
    if (ssl) {
        SSL_shutdown(ssl);
        // SSL_free does not close a descriptor given by SSL_set_fd, so fd is closed separately.
        SSL_free(ssl);
    }
    ::shutdown(fd, SHUT_RDWR);
    ::close(fd);
    // Counted after the close, so a test woken by waitForAnswered finds this side of the
    // connection already closed.
    std::lock_guard<std::mutex> lock(m_lock);
    if (answered) {
        ++m_answered;
    }
    m_changed.notify_all();
}

HttpPeer::Unanswering::Unanswering()
{
    // Backlog 0 holds one finished connection; with two fillers queued, further handshakes are dropped.
    m_listenFd = listenOn(0, &m_port);
    if (m_listenFd < 0) {
        return;
    }
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(m_port);
    for (int i = 0; i < 2; ++i) {
        // Non-blocking, so connect returns at once even for a handshake that cannot finish.
        int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0) {
            continue;
        }
        ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
        // Kept open and never accepted, which is what keeps the queue full for the life of the
        // object.
        m_fillers.push_back(fd);
    }
    // Gives the kernel a moment to queue the fillers before the caller's own connect arrives.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

HttpPeer::Unanswering::~Unanswering()
{
    for (int fd : m_fillers) {
        ::close(fd);
    }
    if (m_listenFd >= 0) {
        ::close(m_listenFd);
    }
}

// Takes a port the kernel reports as free and releases it again at once. Returns 0 when no socket
// could be set up.
uint16_t HttpPeer::closedPort()
{
    uint16_t port = 0;
    int fd = listenOn(1, &port);
    if (fd >= 0) {
        ::close(fd);
    }
    return port;
}
