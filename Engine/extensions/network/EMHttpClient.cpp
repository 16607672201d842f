#include "EMHttpClient.h"

#include "EMCommon.h"
#include "EMCurlPolicy.h"
#include "EMDirector.h"
#include "EMScheduler.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

NS_EM_BEGIN
namespace extension {

namespace {

EMHttpClient* s_instance = nullptr;

// The body or the header bytes of one transfer, bounded by the request's limit.
struct Sink
{
    std::vector<char>* bytes;
    size_t limit;
    bool over = false;
};

size_t appendBytes(char* data, size_t size, size_t count, void* target)
{
    size_t length = size * count;
    Sink* sink = static_cast<Sink*>(target);
    if (sink->limit != 0 && length > sink->limit - std::min(sink->limit, sink->bytes->size())) {
        // Stops the transfer before the answer outgrows what its caller can hold.
        sink->over = true;
        return 0;
    }
    sink->bytes->insert(sink->bytes->end(), data, data + length);
    return length;
}

} // namespace

// Plain pointer queues: each entry carries one reference, moved in and out with the entry, so the
// worker never retains or releases.
struct EMHttpClient::WorkerState
{
    std::mutex requestLock;
    std::deque<EMHttpRequest*> requests;
    std::mutex responseLock;
    std::deque<EMHttpResponse*> responses;
    std::mutex sleepLock;
    std::condition_variable sleepCondition;
    std::atomic<bool> quit{false};
    char errorBuffer[CURL_ERROR_SIZE] = {};
    std::thread worker;
};

EMHttpClient* EMHttpClient::getInstance()
{
    if (!s_instance) {
        EMHttpClient* client = new EMHttpClient();
        EMScheduler* scheduler = EMDirector::sharedDirector()->getScheduler();
        client->m_scheduler = scheduler;
        scheduler->scheduleSelector(schedule_selector(EMHttpClient::dispatchResponseCallbacks), client, 0.0f,
                                    false);
        scheduler->pauseTarget(client);
        client->m_dispatchPaused = true;
        // The scheduler's reference is the owner from here on.
        client->release();
        s_instance = client;
    }
    return s_instance;
}

EMHttpClient::EMHttpClient() {}

EMHttpClient::~EMHttpClient()
{
    if (s_instance == this) {
        s_instance = nullptr;
    }
    if (!m_state) {
        return;
    }
    // Wake an idle worker, or stop a running transfer through its progress check, then wait for it.
    m_state->quit.store(true);
    {
        std::lock_guard<std::mutex> lock(m_state->sleepLock);
        m_state->sleepCondition.notify_all();
    }
    if (m_state->worker.joinable()) {
        m_state->worker.join();
    }
    // Counts belong to this thread: what the worker left queued is released here.
    for (EMHttpRequest* request : m_state->requests) {
        request->release();
        --m_pendingCount;
    }
    m_state->requests.clear();
    for (EMHttpResponse* response : m_state->responses) {
        response->release();
        --m_pendingCount;
    }
    m_state->responses.clear();
}

void EMHttpClient::startWorker()
{
    // Process-wide libcurl setup belongs on one thread before any transfer runs.
    static bool curlReady = false;
    if (!curlReady) {
        CURLcode code = curl_global_init(CURL_GLOBAL_ALL);
        if (code != CURLE_OK) {
            EMLog("EMHttpClient: curl_global_init failed: %s", curl_easy_strerror(code));
        }
        curlReady = true;
    }
    m_state.reset(new WorkerState());
    m_state->worker = std::thread(&EMHttpClient::workerLoop, this);
}

void EMHttpClient::send(EMHttpRequest* request)
{
    if (!m_state) {
        startWorker();
    }
    if (!request) {
        return;
    }
    ++m_pendingCount;
    request->retain();
    {
        std::lock_guard<std::mutex> lock(m_state->requestLock);
        m_state->requests.push_back(request);
    }
    m_scheduler->resumeTarget(this);
    m_dispatchPaused = false;
    std::lock_guard<std::mutex> lock(m_state->sleepLock);
    m_state->sleepCondition.notify_one();
}

void EMHttpClient::dispatchResponseCallbacks(float delta)
{
    EMHttpResponse* response = nullptr;
    if (m_state) {
        std::lock_guard<std::mutex> lock(m_state->responseLock);
        if (!m_state->responses.empty()) {
            response = m_state->responses.front();
            m_state->responses.pop_front();
        }
    }
    if (response) {
        --m_pendingCount;
        EMHttpRequest* request = response->getHttpRequest();
        EMObject* target = request->getTarget();
        HttpResponseCallback selector = request->getSelector();
        if (target && selector) {
            (target->*selector)(this, response);
        }
        response->release();
    }
    if (m_pendingCount == 0) {
        m_scheduler->pauseTarget(this);
        m_dispatchPaused = true;
    }
}

void EMHttpClient::workerLoop()
{
    WorkerState& state = *m_state;
    while (!state.quit.load()) {
        EMHttpRequest* request = nullptr;
        {
            std::lock_guard<std::mutex> lock(state.requestLock);
            if (!state.requests.empty()) {
                request = state.requests.front();
                state.requests.pop_front();
            }
        }
        if (!request) {
            std::unique_lock<std::mutex> sleep(state.sleepLock);
            bool idle;
            {
                // Checked again under the sleep lock: a send between the take above and this wait
                // signals only after this lock is free, so its wake-up is not lost.
                std::lock_guard<std::mutex> lock(state.requestLock);
                idle = state.requests.empty();
            }
            if (idle && !state.quit.load()) {
                state.sleepCondition.wait(sleep);
            }
            continue;
        }
        // The queue's reference on the request moves to the response.
        EMHttpResponse* response = new EMHttpResponse(request, EMHttpResponse::AdoptRequest());
        perform(response);
        std::lock_guard<std::mutex> lock(state.responseLock);
        state.responses.push_back(response);
    }
}

int EMHttpClient::abortCheck(void* client, long long, long long, long long, long long)
{
    return static_cast<EMHttpClient*>(client)->m_state->quit.load() ? 1 : 0;
}

void EMHttpClient::perform(EMHttpResponse* response)
{
    EMHttpRequest* request = response->getHttpRequest();
    HttpRequestType type = request->getRequestType();
    response->setResponseCode(-1);
    response->setSucceed(false);
    if (type < kHttpGet || type > kHttpDelete) {
        // Nothing to perform: a request that never had a type set fails without traffic.
        EMLog("EMHttpClient: request type %d is not set, nothing sent", static_cast<int>(type));
        response->setErrorBuffer("request type not set");
        return;
    }

    char* errorBuffer = m_state->errorBuffer;
    errorBuffer[0] = '\0';
    CURL* handle = curl_easy_init();
    curl_slist* headerList = nullptr;
    CURLcode code = handle ? CURLE_OK : CURLE_FAILED_INIT;
    auto set = [&](CURLoption option, auto value) {
        if (code == CURLE_OK) {
            code = curl_easy_setopt(handle, option, value);
        }
    };
    // Common configuration.
    set(CURLOPT_ERRORBUFFER, errorBuffer);
    set(CURLOPT_TIMEOUT, static_cast<long>(m_timeoutForRead.load()));
    set(CURLOPT_CONNECTTIMEOUT, static_cast<long>(m_timeoutForConnect.load()));
    // The web only (redirects too, bounded so a loop does not spin on the one worker until the
    // read time-out), verified against the program's trust store.
    if (code == CURLE_OK) {
        code = static_cast<CURLcode>(EMCurlApplyPolicy(handle));
    }
    set(CURLOPT_NOSIGNAL, 1L);
    const std::vector<std::string>& lines = request->headerLines();
    if (code == CURLE_OK && !lines.empty()) {
        for (const std::string& line : lines) {
            curl_slist* grown = curl_slist_append(headerList, line.c_str());
            if (!grown) {
                code = CURLE_OUT_OF_MEMORY;
                break;
            }
            headerList = grown;
        }
        set(CURLOPT_HTTPHEADER, headerList);
    }
    set(CURLOPT_URL, request->getUrl());
    Sink body{response->getResponseData(), request->getResponseLimit()};
    Sink header{response->getResponseHeader(), request->getResponseLimit()};
    set(CURLOPT_WRITEFUNCTION, &appendBytes);
    set(CURLOPT_WRITEDATA, static_cast<void*>(&body));
    set(CURLOPT_HEADERFUNCTION, &appendBytes);
    set(CURLOPT_HEADERDATA, static_cast<void*>(&header));
    // Lets the destructor stop a transfer that would otherwise run to its time-out.
    set(CURLOPT_XFERINFOFUNCTION, &EMHttpClient::abortCheck);
    set(CURLOPT_XFERINFODATA, static_cast<void*>(this));
    set(CURLOPT_NOPROGRESS, 0L);

    // The type's own options.
    switch (type) {
    case kHttpGet:
        set(CURLOPT_FOLLOWLOCATION, 1L);
        break;
    case kHttpPost:
        set(CURLOPT_POST, 1L);
        set(CURLOPT_POSTFIELDS, static_cast<const char*>(request->getRequestData()));
        set(CURLOPT_POSTFIELDSIZE, static_cast<long>(request->getRequestDataSize()));
        break;
    case kHttpPut:
        set(CURLOPT_CUSTOMREQUEST, "PUT");
        set(CURLOPT_POSTFIELDS, static_cast<const char*>(request->getRequestData()));
        set(CURLOPT_POSTFIELDSIZE, static_cast<long>(request->getRequestDataSize()));
        break;
    default:
        set(CURLOPT_CUSTOMREQUEST, "DELETE");
        set(CURLOPT_FOLLOWLOCATION, 1L);
        break;
    }

    bool succeeded = false;
    long responseCode = -1;
    if (code != CURLE_OK) {
        // A refused option: nothing is performed.
        EMLog("EMHttpClient: transfer of %.200s not configured: %s", request->getUrl(), curl_easy_strerror(code));
    } else {
        code = curl_easy_perform(handle);
        if (code == CURLE_OK) {
            long status = -1;
            if (curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK) {
                responseCode = status;
                succeeded = (status == 200);
            } else {
                code = CURLE_BAD_FUNCTION_ARGUMENT;
            }
        }
        // A failed transfer keeps -1 even when a status line arrived: its body may be cut short.
    }
    if (handle) {
        curl_easy_cleanup(handle);
    }
    curl_slist_free_all(headerList);

    response->setResponseCode(static_cast<int>(responseCode));
    response->setSucceed(succeeded);
    if (!succeeded) {
        if (body.over || header.over) {
            std::snprintf(errorBuffer, CURL_ERROR_SIZE, "answer larger than %zu bytes", request->getResponseLimit());
            response->setErrorBuffer(errorBuffer);
        } else if (errorBuffer[0] == '\0' && code != CURLE_OK) {
            // A failure before the transfer wrote its own text.
            response->setErrorBuffer(curl_easy_strerror(code));
        } else {
            response->setErrorBuffer(errorBuffer);
        }
        EMLog("EMHttpClient: %.200s failed, code %ld: %s", request->getUrl(), responseCode,
              response->getErrorBuffer());
    }
}

} // namespace extension
NS_EM_END
