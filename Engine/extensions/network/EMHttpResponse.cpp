/*
 * Keeps the request alive for the response's lifetime; the destructor also releases an adopted
 * reference.
 */
#include "EMHttpResponse.h"

NS_EM_BEGIN
namespace extension {

EMHttpResponse::EMHttpResponse(EMHttpRequest* request) : m_request(request)
{
    EM_SAFE_RETAIN(m_request);
}

EMHttpResponse::~EMHttpResponse()
{
    EM_SAFE_RELEASE(m_request);
}

} // namespace extension
NS_EM_END
