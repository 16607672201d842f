/*
 * Asks the update server by HTTP GET what application and resources it offers, and passes the
 * parsed JSON reply to one delegate. Request builds the URL once and keeps it; Send starts a
 * transfer whose result comes back in OnHttpResponse. A failed transfer is counted and sent again
 * by a scheduled Retry until the count passes its limit, while a reply that arrives but cannot be
 * used is reported at once.
 */
#include "UpdateRequest.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "BWJsonUtil.h"
#include "EMCommon.h"
#include "EMDirector.h"
#include "EMHttpClient.h"
#include "EMScheduler.h"
#include "GameConfig.h"
#include "ServerConfig.h"
#include "UpdateDelegateSlot.h"

using ember::extension::EMHttpClient;
using ember::extension::EMHttpRequest;
using ember::extension::EMHttpResponse;
using ember::EMLog;
using ember::brightwork::BWJsonUtil;

namespace {

const int kAttemptsBeforeFailure = 2;
const float kRetryDelay = 1.0f;
const int kConnectTimeout = 30;
// The reply is a small JSON object: anything longer is refused before it is held.
const size_t kReplyLimit = 64 * 1024;

} // namespace

// The object comes back autoreleased, so a caller that needs it past the current pool must retain
// it. Null when init fails.
UpdateRequest* UpdateRequest::create()
{
    UpdateRequest* request = new UpdateRequest();
    if (!request->init()) {
        delete request;
        return nullptr;
    }
    request->autorelease();
    return request;
}

UpdateRequest::~UpdateRequest()
{
    // A retry may still be scheduled on this object. Without a director there is no scheduler to
    // clear.
    if (ember::EMDirector* director = ember::EMDirector::existingDirector()) {
        director->getScheduler()->unscheduleAllForTarget(this);
    }
    DropDelegate();
}

void UpdateRequest::DropDelegate()
{
    DropUpdateDelegate(m_delegate);
}

// Passing null drops the present delegate, and a reply that still arrives is then reported to
// nobody.
void UpdateRequest::SetDelegate(UpdateRequestDelegate* delegate)
{
    SetUpdateDelegate(m_delegate, delegate);
}

// The pair is cut at 255 characters, name and "=" included. A null name or value becomes empty
// text, and the value goes in as given, without URL escaping.
void UpdateRequest::AppendParam(std::string& query, const char* name, const char* value)
{
    char pair[256] = {0};
    std::snprintf(pair, sizeof(pair), "%s=%s", name ? name : "", value ? value : "");
    if (!query.empty()) {
        query += "&";
    }
    query += pair;
}

void UpdateRequest::AppendParam(std::string& query, const char* name, unsigned value)
{
    char pair[256] = {0};
    std::snprintf(pair, sizeof(pair), "%s=%u", name ? name : "", value);
    if (!query.empty()) {
        query += "&";
    }
    query += pair;
}

// With size 10 and checksum "ab" the query starts "Size=10&CheckSum=ab&ResVersion=".
std::string UpdateRequest::BuildQuery(const UpdateRequestParams& params)
{
    std::string query;
    AppendParam(query, "Size", params.size);
    AppendParam(query, "CheckSum", params.checkSum.c_str());
    AppendParam(query, "ResVersion", params.resVersion.c_str());
    AppendParam(query, "MainChannel", params.mainChannel);
    AppendParam(query, "SubChannel", params.subChannel);
    AppendParam(query, "PayChannel", params.payChannel);
    AppendParam(query, "Device", params.device);
    AppendParam(query, "Width", params.width);
    AppendParam(query, "Height", params.height);
    AppendParam(query, "AppVersion", params.appVersion);
    return query;
}

void UpdateRequest::Request(const UpdateRequestParams& params)
{
    const char* server = "";
    if (ServerConfig* config = GameConfig::GetInstance()->GetConfig<ServerConfig>()) {
        server = config->GetUpdateServerAddr();
    }
    // Kept in a member because Retry sends the same URL again without the parameters.
    m_url = std::string(server) + "?" + BuildQuery(params);
    Send();
}

void UpdateRequest::Send()
{
    EMHttpRequest* request = new EMHttpRequest();
    request->setRequestType(ember::extension::kHttpGet);
    request->setUrl(m_url.c_str());
    request->setResponseCallback(this, httpresponse_selector(UpdateRequest::OnHttpResponse));
    request->setTag("FirstNet");
    request->setResponseLimit(kReplyLimit);
    EMHttpClient* client = EMHttpClient::getInstance();
    // The client is a shared instance, so the timeout is set on it and not on this request alone.
    client->setTimeoutForConnect(kConnectTimeout);
    client->send(request);
    request->release();
}

void UpdateRequest::Retry(float delta)
{
    Send();
}

void UpdateRequest::OnHttpResponse(EMHttpClient* client, EMHttpResponse* response)
{
    if (!response) {
        return;
    }
    if (response->isSucceed()) {
        std::vector<char>* data = response->getResponseData();
        std::vector<char> text(data->begin(), data->end());
        // The parser takes a C string and the response body carries no terminator.
        text.push_back('\0');
        rapidjson::Document document;
        if (!BWJsonUtil::Parse(&document, text.data()) || document.HasParseError() || !document.IsObject()) {
            // The caller waits for an answer: a reply that is not a JSON object is a failure.
            EMLog("Receive Error! %s\n", "reply is not a JSON object");
            if (m_delegate) {
                m_delegate->OnUpdateRequestFailed(response->getResponseCode(), "reply is not a JSON object");
            }
            return;
        }
        static const rapidjson::Value kNone;
        // RapidJSON's operator[] must not be used for an absent member, so a missing "app" or
        // "res" is read from the null value instead.
        const rapidjson::Value& app = document.HasMember("app") ? document["app"] : kNone;
        const rapidjson::Value& res = document.HasMember("res") ? document["res"] : kNone;
        const int appStatus = BWJsonUtil::GetInt(app, "status", 0);
        const char* appUrl = BWJsonUtil::GetString(app, "update_url", nullptr);
        const int resStatus = BWJsonUtil::GetInt(res, "status", 0);
        const char* resUrl = BWJsonUtil::GetString(res, "update_url", nullptr);
        if (m_delegate) {
            // The delegate must copy a URL it wants to keep: the document is gone once this method
            // returns.
            m_delegate->OnUpdateInfo(appStatus, appUrl, resStatus, resUrl);
        }
        return;
    }
    EMLog("Receive Error! %s\n", response->getErrorBuffer());
    ++m_attemptCount;
    // Counting from 0, the first and second failures lead to a retry and the third, 3 > 2, is
    // reported.
    if (m_attemptCount > kAttemptsBeforeFailure) {
        if (m_delegate) {
            m_delegate->OnUpdateRequestFailed(response->getResponseCode(), response->getErrorBuffer());
        }
        return;
    }
    // Interval 0 and repeat 0 with a delay of 1.0 run Retry once, a second from now.
    ember::EMDirector::sharedDirector()->getScheduler()->scheduleSelector(schedule_selector(UpdateRequest::Retry),
                                                                          this, 0.0f, 0, kRetryDelay, false);
}
