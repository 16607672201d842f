// One HTTP request for the engine's client: type, URL, body, header lines, a tag and the member
// callback that receives its response. Filled on the main thread before `EMHttpClient::send`; the
// client's worker then only reads it. Counts (its own and its target's) change on the main thread only.
#pragma once

#include "EMObject.h"

#include <cstddef>
#include <string>
#include <vector>

NS_EM_BEGIN
namespace extension {

class EMHttpClient;
class EMHttpResponse;

enum HttpRequestType
{
    kHttpGet = 0,
    kHttpPost = 1,
    kHttpPut = 2,
    kHttpDelete = 3,
    kHttpUnknown = 4,
};

// Called on the main thread with the client and the response.
typedef void (EMObject::*HttpResponseCallback)(EMHttpClient* client, EMHttpResponse* response);
#define httpresponse_selector(_SELECTOR) static_cast<ember::extension::HttpResponseCallback>(&_SELECTOR)

class EMHttpRequest : public EMObject
{
public:
    EMHttpRequest() {}
    ~EMHttpRequest() override;

    void setRequestType(HttpRequestType type) { m_requestType = type; }
    HttpRequestType getRequestType() const { return m_requestType; }

    void setUrl(const char* url) { m_url = url ? url : ""; }
    const char* getUrl() const { return m_url.c_str(); }

    // Replaces the body with a copy of the bytes.
    void setRequestData(const char* data, unsigned int length);
    char* getRequestData() { return m_requestData.empty() ? nullptr : m_requestData.data(); }
    unsigned int getRequestDataSize() const { return static_cast<unsigned int>(m_requestData.size()); }

    void setTag(const char* tag) { m_tag = tag ? tag : ""; }
    const char* getTag() const { return m_tag.c_str(); }

    // Keeps the target alive until the request goes, so the callback always finds it.
    void setResponseCallback(EMObject* target, HttpResponseCallback selector);
    EMObject* getTarget() const { return m_target; }
    HttpResponseCallback getSelector() const { return m_selector; }

    void setUserData(void* userData) { m_userData = userData; }
    void* getUserData() const { return m_userData; }

    // Each entry is one complete header line, sent unchanged.
    void setHeaders(const std::vector<std::string>& headers) { m_headers = headers; }
    std::vector<std::string> getHeaders() const { return m_headers; }
    // The list itself, for the worker, which must not copy on every read.
    const std::vector<std::string>& headerLines() const { return m_headers; }

    // The most body (and header) bytes the response may hold; a longer answer fails with an error
    // text saying so. 0: no bound.
    void setResponseLimit(size_t bytes) { m_responseLimit = bytes; }
    size_t getResponseLimit() const { return m_responseLimit; }

private:
    HttpRequestType m_requestType = kHttpUnknown;
    std::string m_url;
    std::vector<char> m_requestData;
    std::string m_tag;
    EMObject* m_target = nullptr;
    HttpResponseCallback m_selector = nullptr;
    void* m_userData = nullptr;
    std::vector<std::string> m_headers;
    size_t m_responseLimit = 0;
};

} // namespace extension
NS_EM_END
