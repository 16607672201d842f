#include "EMHttpRequest.h"

NS_EM_BEGIN
namespace extension {

EMHttpRequest::~EMHttpRequest()
{
    EM_SAFE_RELEASE(m_target);
}

void EMHttpRequest::setRequestData(const char* data, unsigned int length)
{
    if (!data) {
        m_requestData.clear();
        return;
    }
    m_requestData.assign(data, data + length);
}

void EMHttpRequest::setResponseCallback(EMObject* target, HttpResponseCallback selector)
{
    // Retain first: the new target may be the one already held.
    EM_SAFE_RETAIN(target);
    EM_SAFE_RELEASE(m_target);
    m_target = target;
    m_selector = selector;
}

} // namespace extension
NS_EM_END
