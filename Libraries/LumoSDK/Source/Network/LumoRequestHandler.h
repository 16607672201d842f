// The one place the SDK talks HTTP (libcurl): asynchronous requests run side by side on one worker
// thread's transfer set and complete on the main queue in the order their replies arrive;
// synchronous ones block the calling thread (never the main one). Each transfer has 30 s in all;
// the handler adds no header field of its own, follows no redirect, examines no status and never
// logs. Without the SDK's settings no request goes out: each ends as no reply with an error.
// Asynchronous forms: any thread (the target/action form: the main thread, which retains the
// target). Synchronous forms: any thread but the main one.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

class LumoTarget;

struct LumoHttpError
{
    enum Code { kNoSettings = 1, kBadAddress, kTimedOut, kTransport };
    Code code = kTransport;
    // The transfer library's words, never the address or the body.
    std::string description;
};

struct LumoHttpResponse
{
    long status = 0;
    // Every header line of the final response, without its line end.
    std::vector<std::string> headers;
};

// The argument of the target/action form.
struct LumoHttpReply
{
    std::optional<std::string> bytes;
    std::optional<LumoHttpError> error;
};

class LumoRequestHandler
{
public:
    using Callback = std::function<void(const std::optional<std::string>& reply,
                                        const std::optional<LumoHttpError>& error)>;

    // POST, asynchronous.
    static void requestWithUrl(const std::string& url, const std::optional<std::string>& data, Callback callback);
    // GET, asynchronous.
    static void requestWithUrl(const std::string& url, Callback callback);
    // POST, asynchronous; the action gets a LumoHttpReply when the target answers it.
    static void requestWithUrl(const std::string& url, const std::optional<std::string>& data, LumoTarget* target,
                               const std::string& action);
    // POST, synchronous: the reply bytes or nothing.
    static std::optional<std::string> requestWithUrl(const std::string& url, const std::optional<std::string>& data);
    // POST, synchronous, filling the response and error when given.
    static std::optional<std::string> requestWithUrl(const std::string& url, const std::optional<std::string>& data,
                                                     LumoHttpResponse* response, LumoHttpError* error);

    // The whole-transfer bound in milliseconds (30,000; tests shorten it).
    static void setTimeoutMs(long ms);
    static long timeoutMs();
    // Ends the worker: transfers in flight are dropped without completions (process end; tests).
    static void shutdown();
};
