// The one question asked of the update server at every start: is there a newer application or a
// newer set of resource files? Sends it as an HTTP GET with the fixed query, tries up to three
// times 1 s apart, reads the JSON reply and hands the answer or the failure to its delegate.
// Main thread only (the HTTP client fetches on its worker and answers on the main thread).
#pragma once

#include <cstdint>
#include <string>

#include "EMNode.h"

namespace ember { namespace extension { class EMHttpClient; class EMHttpResponse; } }

struct UpdateRequestParams
{
    uint32_t size = 0;
    uint32_t mainChannel = 0;
    uint32_t subChannel = 0;
    uint32_t payChannel = 0;
    uint32_t device = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t appVersion = 0;
    std::string resVersion;
    std::string checkSum;
};

class UpdateRequestDelegate
{
public:
    virtual ~UpdateRequestDelegate() = default;
    // URLs are null when the reply has none and valid only during the call.
    virtual void OnUpdateInfo(int appStatus, const char* appUrl, int resStatus, const char* resUrl) = 0;
    virtual void OnUpdateRequestFailed(int responseCode, const char* errorText) = 0;
};

class UpdateRequest : public ember::EMNode
{
public:
    static UpdateRequest* create();
    ~UpdateRequest() override;

    // An engine object is retained while held; any other delegate is owned and deleted with this.
    void SetDelegate(UpdateRequestDelegate* delegate);
    void Request(const UpdateRequestParams& params);
    // The query of the params in wire order, unescaped (exposed for the request's own tests).
    static std::string BuildQuery(const UpdateRequestParams& params);
    static void AppendParam(std::string& query, const char* name, const char* value);
    static void AppendParam(std::string& query, const char* name, unsigned value);

    void Send();
    void Retry(float delta);
    void OnHttpResponse(ember::extension::EMHttpClient* client, ember::extension::EMHttpResponse* response);

    const std::string& GetUrl() const { return m_url; }
    int GetAttemptCount() const { return m_attemptCount; }

private:
    UpdateRequest() = default;
    void DropDelegate();

    UpdateRequestDelegate* m_delegate = nullptr;
    std::string m_url;
    int32_t m_attemptCount = 0;
};
