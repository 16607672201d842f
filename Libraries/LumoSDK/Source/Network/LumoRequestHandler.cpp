/*
 * Sends HTTP requests through libcurl, either blocking on the caller's thread or asynchronously on
 * one worker thread. Both ways fill a Transfer and set it up in Prepare. An asynchronous one is
 * then queued on the Worker, driven by curl's multi interface, and its completion is posted to the
 * main queue. Requests need LumoSettings and fail with kNoSettings otherwise. An HTTP error status
 * is not a transfer error: a 404 arrives as a normal reply with its body.
 */
#include "LumoRequestHandler.h"

#include "LumoSettings.h"
#include "LumoTarget.h"
#include "UIKitDispatch.h"

#include <atomic>
#include <condition_variable>
#include <curl/curl.h>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

USING_NS_EM;

namespace {

// Atomic because requests may be prepared on different threads; a change affects only requests
// prepared afterwards.
std::atomic<long> s_timeoutMs{ 30000 };

// One request with all it owns. Prepare gives curl raw pointers to this object and to its header
// list, so it must stay at the same address, and both must outlive the easy handle; hence the
// handle is cleaned up before the list is freed.
struct Transfer
{
    std::string url;
    bool post = false;
    std::optional<std::string> body;
    std::string reply;
    LumoHttpResponse response;
    curl_slist* headers = nullptr;
    CURL* easy = nullptr;
    LumoRequestHandler::Callback done;

    ~Transfer()
    {
        if (easy)
            curl_easy_cleanup(easy);
        if (headers)
            curl_slist_free_all(headers);
    }
};

void GlobalInit()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

size_t OnBody(char* data, size_t size, size_t count, void* user)
{
    // Appended by length, so zero bytes in a reply survive. Returning any other count would make
    // curl abort the transfer.
    static_cast<Transfer*>(user)->reply.append(data, size * count);
    return size * count;
}

size_t OnHeader(char* data, size_t size, size_t count, void* user)
{
    auto* t = static_cast<Transfer*>(user);
    std::string line(data, size * count);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    // A new status line (after a 100 or a redirect) starts the final response's headers afresh.
    if (line.compare(0, 5, "HTTP/") == 0)
        t->response.headers.clear();
    else if (!line.empty())
        t->response.headers.push_back(line);
    return size * count;
}

// The handle of one request: method, body, the time bound, no header of its own.
bool Prepare(Transfer* t)
{
    GlobalInit();
    t->easy = curl_easy_init();
    if (!t->easy)
        return false;
    CURL* e = t->easy;
    curl_easy_setopt(e, CURLOPT_URL, t->url.c_str());
    // Any other scheme fails with CURLE_UNSUPPORTED_PROTOCOL, which ErrorOf reports as
    // kBadAddress.
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    // Keeps curl from using signals for its timeouts, which is needed when several threads run
    // transfers.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, s_timeoutMs.load());
    // A redirect is handed back as the reply itself, so a POST body is not sent on to another
    // address.
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t);
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, t);
    // The library's own Accept, and for POST its Content-Type and Expect, are taken off.
    t->headers = curl_slist_append(t->headers, "Accept:");
    if (t->post) {
        t->headers = curl_slist_append(t->headers, "Expect:");
        t->headers = curl_slist_append(t->headers, "Content-Type:");
        curl_easy_setopt(e, CURLOPT_POST, 1L);
        const std::string& body = t->body ? *t->body : std::string();
        // The size must be set before COPYPOSTFIELDS, which otherwise measures the body with
        // strlen and would cut it at a zero byte. The copy lets the local body go out of scope.
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
        curl_easy_setopt(e, CURLOPT_COPYPOSTFIELDS, body.c_str());
        // Nothing is retried: on a kept-alive connection that turns out dead the library would send the
        // POST again by itself (a second login or deal nobody asked for), so each POST has its own.
        curl_easy_setopt(e, CURLOPT_FRESH_CONNECT, 1L);
        curl_easy_setopt(e, CURLOPT_FORBID_REUSE, 1L);
    } else {
        curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    }
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);
    return true;
}

LumoHttpError ErrorOf(CURLcode code)
{
    LumoHttpError error;
    error.description = curl_easy_strerror(code);
    if (code == CURLE_OPERATION_TIMEDOUT)
        error.code = LumoHttpError::kTimedOut;
    else if (code == CURLE_URL_MALFORMAT || code == CURLE_UNSUPPORTED_PROTOCOL)
        error.code = LumoHttpError::kBadAddress;
    else
        error.code = LumoHttpError::kTransport;
    return error;
}

LumoHttpError NoSettings()
{
    LumoHttpError error;
    error.code = LumoHttpError::kNoSettings;
    error.description = "the SDK has no settings";
    return error;
}

// One thread drives every asynchronous transfer at once; a finished one's completion goes to the
// main queue at once, so completions keep the order of the replies.
class Worker
{
public:
    static Worker& shared()
    {
        static Worker worker;
        return worker;
    }

    void add(std::unique_ptr<Transfer> t)
    {
        std::lock_guard<std::mutex> hold(m_lock);
        // The thread starts with the first request, and again with the first one after a stop.
        if (!m_thread.joinable()) {
            GlobalInit();
            m_multi = curl_multi_init();
            m_stop = false;
            m_thread = std::thread([this] { run(); });
        }
        m_incoming.push_back(std::move(t));
        // Without the wakeup a new transfer could wait up to a second for the poll in run to
        // return.
        curl_multi_wakeup(m_multi);
    }

    void stop()
    {
        {
            std::lock_guard<std::mutex> hold(m_lock);
            if (!m_thread.joinable())
                return;
            m_stop = true;
            curl_multi_wakeup(m_multi);
        }
        // Joined without the lock, because run takes it on every round and would otherwise never
        // see the stop. Queued and running transfers are then dropped without their completions.
        m_thread.join();
        std::lock_guard<std::mutex> hold(m_lock);
        m_incoming.clear();
        curl_multi_cleanup(m_multi);
        m_multi = nullptr;
        m_thread = std::thread();
    }

    ~Worker() { stop(); }

private:
    void run()
    {
        std::vector<std::unique_ptr<Transfer>> active;
        for (;;) {
            {
                std::lock_guard<std::mutex> hold(m_lock);
                if (m_stop)
                    break;
                for (auto& t : m_incoming) {
                    // The raw pointer lets a finished easy handle be matched to its owner in
                    // active.
                    curl_easy_setopt(t->easy, CURLOPT_PRIVATE, t.get());
                    curl_multi_add_handle(m_multi, t->easy);
                    active.push_back(std::move(t));
                }
                m_incoming.clear();
            }
            int running = 0;
            curl_multi_perform(m_multi, &running);
            int left = 0;
            while (CURLMsg* msg = curl_multi_info_read(m_multi, &left)) {
                if (msg->msg != CURLMSG_DONE)
                    continue;
                Transfer* t = nullptr;
                curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&t));
                // The result is read before the handle is removed, since removal invalidates msg.
                CURLcode code = msg->data.result;
                curl_multi_remove_handle(m_multi, msg->easy_handle);
                for (auto it = active.begin(); it != active.end(); ++it) {
                    if (it->get() != t)
                        continue;
                    // Ownership leaves the list before erase, so the Transfer survives until
                    // finish has taken what it needs.
                    std::shared_ptr<Transfer> finished(it->release());
                    active.erase(it);
                    finish(finished, code);
                    break;
                }
            }
            // Returns on socket activity, a due curl timeout, a wakeup, or after 1000 ms.
            curl_multi_poll(m_multi, nullptr, 0, 1000, nullptr);
        }
        // Handles must leave the multi handle before active is destroyed and cleans them up.
        for (auto& t : active)
            curl_multi_remove_handle(m_multi, t->easy);
    }

    static void finish(const std::shared_ptr<Transfer>& t, CURLcode code)
    {
        if (!t->done)
            return;
        if (code == CURLE_OK) {
            // Moved out of the Transfer and shared, so the closure owns the bytes after the
            // Transfer is gone and copying it does not copy the reply.
            auto bytes = std::make_shared<std::string>(std::move(t->reply));
            auto done = t->done;
            dispatch_async(dispatch_get_main_queue(), [done, bytes] { done(*bytes, std::nullopt); });
        } else {
            LumoHttpError error = ErrorOf(code);
            auto done = t->done;
            dispatch_async(dispatch_get_main_queue(), [done, error] { done(std::nullopt, error); });
        }
    }

    std::mutex m_lock;
    CURLM* m_multi = nullptr;
    bool m_stop = false;
    std::deque<std::unique_ptr<Transfer>> m_incoming;
    std::thread m_thread;
};

// Early failures are posted to the main queue too, so the callback never runs inside this call and
// callers can finish their own setup after it.
void StartAsync(const std::string& url, bool post, const std::optional<std::string>& data,
                LumoRequestHandler::Callback done)
{
    auto t = std::make_unique<Transfer>();
    t->url = url;
    t->post = post;
    t->body = data;
    t->done = std::move(done);
    if (!LumoSettings::current()) {
        if (t->done) {
            auto cb = t->done;
            dispatch_async(dispatch_get_main_queue(), [cb] { cb(std::nullopt, NoSettings()); });
        }
        return;
    }
    if (!Prepare(t.get())) {
        if (t->done) {
            auto cb = t->done;
            dispatch_async(dispatch_get_main_queue(), [cb] { cb(std::nullopt, ErrorOf(CURLE_FAILED_INIT)); });
        }
        return;
    }
    Worker::shared().add(std::move(t));
}

} // namespace

void LumoRequestHandler::requestWithUrl(const std::string& url, const std::optional<std::string>& data,
                                        Callback callback)
{
    StartAsync(url, true, data, std::move(callback));
}

void LumoRequestHandler::requestWithUrl(const std::string& url, Callback callback)
{
    StartAsync(url, false, std::nullopt, std::move(callback));
}

void LumoRequestHandler::requestWithUrl(const std::string& url, const std::optional<std::string>& data,
                                        LumoTarget* target, const std::string& action)
{
    // Held for the whole transfer and released after the action; a target that does not answer the
    // action is still released.
    if (target)
        target->retain();
    StartAsync(url, true, data, [target, action](const std::optional<std::string>& reply,
                                                 const std::optional<LumoHttpError>& error) {
        if (!target)
            return;
        if (target->respondsToAction(action))
            target->performAction(action, LumoHttpReply{ reply, error });
        target->release();
    });
}

std::optional<std::string> LumoRequestHandler::requestWithUrl(const std::string& url,
                                                              const std::optional<std::string>& data)
{
    return requestWithUrl(url, data, nullptr, nullptr);
}

std::optional<std::string> LumoRequestHandler::requestWithUrl(const std::string& url,
                                                              const std::optional<std::string>& data,
                                                              LumoHttpResponse* response, LumoHttpError* error)
{
    if (!LumoSettings::current()) {
        if (error)
            *error = NoSettings();
        return std::nullopt;
    }
    // Runs on the calling thread with a local Transfer, apart from the worker, and can block for
    // the full timeout, 30 seconds by default.
    Transfer t;
    t.url = url;
    t.post = true;
    t.body = data;
    CURLcode code = Prepare(&t) ? curl_easy_perform(t.easy) : CURLE_FAILED_INIT;
    if (code != CURLE_OK) {
        if (error)
            *error = ErrorOf(code);
        return std::nullopt;
    }
    if (response) {
        // The status is asked for only when the caller wants the response; the returned body alone
        // does not tell a 200 from a 500.
        curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &t.response.status);
        *response = t.response;
    }
    return t.reply;
}

void LumoRequestHandler::setTimeoutMs(long ms)
{
    // Zero or less restores the default, because curl would take 0 as no limit at all.
    s_timeoutMs = ms > 0 ? ms : 30000;
}

long LumoRequestHandler::timeoutMs()
{
    return s_timeoutMs;
}

void LumoRequestHandler::shutdown()
{
    // Does nothing when no thread was started; a later asynchronous request starts a new one.
    Worker::shared().stop();
}
