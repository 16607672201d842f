// The answer to one EMHttpRequest: success, status code, body and header bytes as received, and the
// transfer library's error text. Made and filled by the client's worker thread, then handed whole to
// the main thread, which alone changes its count.
#pragma once

#include "EMHttpRequest.h"

#include <string>
#include <vector>

NS_EM_BEGIN
namespace extension {

class EMHttpResponse : public EMObject
{
public:
    // Retains the request.
    explicit EMHttpResponse(EMHttpRequest* request);
    ~EMHttpResponse() override;

    EMHttpRequest* getHttpRequest() const { return m_request; }

    bool isSucceed() const { return m_succeed; }
    void setSucceed(bool succeed) { m_succeed = succeed; }

    std::vector<char>* getResponseData() { return &m_responseData; }
    std::vector<char>* getResponseHeader() { return &m_responseHeader; }

    int getResponseCode() const { return m_responseCode; }
    void setResponseCode(int code) { m_responseCode = code; }

    const char* getErrorBuffer() const { return m_errorBuffer.c_str(); }
    void setErrorBuffer(const char* text) { m_errorBuffer = text ? text : ""; }

private:
    friend class EMHttpClient;
    struct AdoptRequest {};
    // The worker's form: takes over the reference the request queue held, so the worker thread
    // never touches a count.
    EMHttpResponse(EMHttpRequest* request, AdoptRequest) : m_request(request) {}

    EMHttpRequest* m_request = nullptr;
    bool m_succeed = false;
    std::vector<char> m_responseData;
    std::vector<char> m_responseHeader;
    int m_responseCode = -1;
    std::string m_errorBuffer;
};

} // namespace extension
NS_EM_END
