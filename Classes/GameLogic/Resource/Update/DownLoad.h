// One file fetched over HTTP into a target path, optionally continuing a partial file, reported to
// a DownLoadDelegate: finished, progress, or failed. Two ways to run: through the engine's HTTP
// client (the whole body in memory, written at once) or on a transfer thread of its own (written
// as it arrives, progress every 0.5 s). The delegate is called on the main thread only; the
// transfer thread touches the target file, its handle and the counters under m_lock.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "EMNode.h"

namespace ember { namespace extension { class EMHttpClient; class EMHttpResponse; } }

class DownLoadDelegate
{
public:
    virtual ~DownLoadDelegate() = default;
    virtual void OnDownloadFinished() = 0;
    // Thread downloads only: bytes of this run, the length the answer announced.
    virtual void OnDownloadProgress(const char* localPath, int64_t bytesThisTransfer, int64_t total) = 0;
    // The HTTP code (client downloads) or the transfer's result (thread downloads); text may be empty.
    virtual void OnDownloadFailed(int code, const char* text) = 0;
};

class DownLoad : public ember::EMNode
{
public:
    static DownLoad* create();
    ~DownLoad() override;

    // An engine object is retained while held; any other delegate is owned and deleted with this.
    void SetDelegate(DownLoadDelegate* delegate);
    void Start(const char* url, const char* targetPath, bool resume, int64_t resumeOffset);
    // A non-zero offset alone means resume; the flag is not used.
    void StartThread(const char* url, const char* targetPath, bool resume, int64_t resumeOffset);
    // The most bytes the target file may reach (0: no bound): an answer announcing more is refused
    // before its first byte, one that sends more is cut at the bound, and both fail at once.
    void SetSizeLimit(int64_t bytes) { m_sizeLimit = bytes > 0 ? bytes : 0; }
    // The folder under which the target lies: every part of the target path below it is opened
    // without following a link (a link there is replaced, never written through). Without one, the
    // target's own folder.
    void SetTargetRoot(const std::string& root) { m_targetRoot = root; }
    // The error of the last write to the target that failed (ENOSPC for a full disk), else 0.
    int WriteError() const { return m_writeError; }
    // Stops a running transfer and waits for it; nothing is reported after this.
    void Cancel();

    void _SendRequest();
    void _RetrySend(float delta);
    void OnHttpResponse(ember::extension::EMHttpClient* client, ember::extension::EMHttpResponse* response);
    void UpdateThreadProgress(float delta);
    void RestartDownloadThread(float delta);

    bool IsThreadRunning() const { return m_thread.joinable(); }

    // Parsers of the server's header bytes (public for the fuzz target): the start of the last
    // answer's Content-Range among a client response's header bytes, -1 without one; and
    // libcurl's header callback of the transfer thread, one line at a time.
    static int64_t RangeStartInHeaders(const std::vector<char>& bytes);
    static size_t OnCurlHeader(char* data, size_t size, size_t count, void* self);

private:
    DownLoad() = default;
    void DropDelegate();
    // The target, opened as SetTargetRoot says; null with errno set when it cannot be.
    FILE* OpenTarget(bool append);
    // Opens the target ("ab+" with an offset, else "wb+") and starts the transfer thread; false when
    // nothing started.
    bool LaunchThread(int* failureCode);
    void ThreadMain();
    void JoinThread();
    // Keeps this alive across a report that may drop the scheduler's last reference.
    void ReportFailure(int code, const char* text);
    void ReportFinished();

    static size_t OnCurlWrite(char* data, size_t size, size_t count, void* self);
    static int OnCurlProgress(void* self, long long, long long, long long, long long);

    DownLoadDelegate* m_delegate = nullptr;
    std::string m_targetPath;
    std::string m_targetRoot;
    std::string m_url;
    int m_writeError = 0;
    bool m_resume = false;
    int64_t m_resumeOffset = 0;
    int64_t m_sizeLimit = 0;
    int32_t m_attempts = 0;

    // The transfer thread's own (set up before it starts, read again after it is joined).
    void* m_handle = nullptr;
    FILE* m_file = nullptr;
    int64_t m_startAt = 0;
    // The current answer, as its headers arrive.
    int m_status = 0;
    int64_t m_contentLength = -1;
    int64_t m_rangeStart = -1;
    bool m_bodyStarted = false;
    bool m_refused = false;
    bool m_truncated = false;
    bool m_writeFailed = false;
    bool m_oversize = false;

    // Shared with the main thread.
    std::mutex m_lock;
    int64_t m_expected = 1;
    int64_t m_answerBytes = 0;
    int m_result = 2;
    bool m_done = false;
    bool m_progressChanged = false;
    bool m_finished = false;
    std::atomic<bool> m_abort{false};
    std::thread m_thread;
};
