// Feeds arbitrary bytes to the update query's reply handling as the body of a 200 answer.
#include <cstdint>
#include <string>

#include "EMHttpRequest.h"
#include "EMHttpResponse.h"
#include "UpdateRequest.h"

namespace {

class Sink : public ember::EMObject, public UpdateRequestDelegate
{
public:
    void OnUpdateInfo(int appStatus, const char* appUrl, int resStatus, const char* resUrl) override
    {
        // The URLs are read whole during the call.
        length += (appUrl ? std::string(appUrl).size() : 0) + (resUrl ? std::string(resUrl).size() : 0);
    }
    void OnUpdateRequestFailed(int code, const char* text) override { length += std::string(text).size(); }
    size_t length = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Sink* sink = new Sink();
    UpdateRequest* request = UpdateRequest::create();
    request->retain();
    request->SetDelegate(sink);
    auto* http = new ember::extension::EMHttpRequest();
    auto* response = new ember::extension::EMHttpResponse(http);
    response->setSucceed(true);
    response->setResponseCode(200);
    response->getResponseData()->assign(data, data + size);
    request->OnHttpResponse(nullptr, response);
    response->release();
    http->release();
    request->release();
    sink->release();
    return 0;
}
