/*
 * Fetches one URL into a file, from the start or from an offset, with a few retries. Start goes
 * through the engine's HTTP client and writes the body when the whole answer is there; StartThread
 * runs curl on its own thread and writes while bytes arrive. During such a run the handle, the
 * file and the unlocked status fields belong to ThreadMain and its curl callbacks, and m_lock
 * guards the counters and the result. UpdateThreadProgress polls these from the scheduler, joins
 * the thread, then retries or reports. The delegate is never called from the transfer thread.
 */
#include "DownLoad.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include <cstdlib>
#include <filesystem>
#include <cstring>
#include <strings.h>
#include <vector>

#include "EMCommon.h"
#include "EMCurlPolicy.h"
#include "EMDirector.h"
#include "EMFileUtils.h"
#include "EMHttpClient.h"
#include "EMScheduler.h"
#include "UpdateDelegateSlot.h"
#include "UpdatePaths.h"

using ember::extension::EMHttpClient;
using ember::extension::EMHttpRequest;
using ember::extension::EMHttpResponse;
using ember::EMLog;

namespace {

// Failures that are still retried: the first and the second start another attempt, the third is
// reported.
const int kAttemptsBeforeFailure = 2;
const float kRetryDelay = 1.0f;
const float kProgressInterval = 0.5f;
const int kConnectTimeout = 600;
const long kTransferTimeout = 3600L;
// A server that sends nothing for this long has stalled: the transfer fails, and the player is
// asked, instead of waiting for the hour-long bound.
const long kStallSeconds = 60L;
// Nor may it trickle: below this many bytes a second over that time it has stalled as surely (a
// resource package at this rate takes hours, and the box waits the while with no way out).
const long kSlowestBytesPerSecond = 512L;
// Reported when a run ends before its thread exists, with no curl code or HTTP status to give.
const int kFailedToStart = 2;

ember::EMScheduler* Scheduler()
{
    return ember::EMDirector::sharedDirector()->getScheduler();
}

// "bytes N-M/L" of a Content-Range value; -1 when absent or malformed.
int64_t ParseRangeStart(const char* value)
{
    while (*value == ' ') {
        ++value;
    }
    if (strncasecmp(value, "bytes", 5) != 0) {
        return -1;
    }
    value += 5;
    while (*value == ' ') {
        ++value;
    }
    char* end = nullptr;
    long long n = std::strtoll(value, &end, 10);
    return end != value && *end == '-' && n >= 0 ? n : -1;
}

} // namespace

// Finds where the body of the last answer in a header block starts within the file, or -1. Lines
// are cut at '\n' only; a '\r' left at the end does no harm, since the number is read up to the
// '-'. OnCurlHeader does the same for the transfer thread, line by line.
int64_t DownLoad::RangeStartInHeaders(const std::vector<char>& bytes)
{
    const std::string text(bytes.begin(), bytes.end());
    size_t pos = 0;
    int64_t start = -1;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        std::string line = text.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
        if (strncasecmp(line.c_str(), "HTTP/", 5) == 0) {
            start = -1; // a later answer (after a redirect) replaces the earlier one's
        } else if (strncasecmp(line.c_str(), "Content-Range:", 14) == 0) {
            start = ParseRangeStart(line.c_str() + 14);
        }
        if (end == std::string::npos) {
            break;
        }
        pos = end + 1;
    }
    return start;
}

DownLoad* DownLoad::create()
{
    DownLoad* download = new DownLoad();
    if (!download->init()) {
        delete download;
        return nullptr;
    }
    download->autorelease();
    return download;
}

DownLoad::~DownLoad()
{
    // Timers aimed at this object have to go before it does. The director may already be gone
    // here, hence the null check.
    if (ember::EMDirector* director = ember::EMDirector::existingDirector()) {
        director->getScheduler()->unscheduleAllForTarget(this);
    }
    // A transfer still running is stopped through its progress check, then waited for.
    m_abort.store(true);
    JoinThread();
    // ThreadMain closes the handle and the file itself and sets both to null, so they may be
    // looked at only after the join.
    if (m_handle) {
        curl_easy_cleanup(static_cast<CURL*>(m_handle));
        m_handle = nullptr;
    }
    if (m_file) {
        std::fclose(m_file);
        m_file = nullptr;
    }
    DropDelegate();
}

void DownLoad::DropDelegate()
{
    DropUpdateDelegate(m_delegate);
}

void DownLoad::SetDelegate(DownLoadDelegate* delegate)
{
    SetUpdateDelegate(m_delegate, delegate);
}

// Opens the target for appending or cut to nothing. OpenUnder gets a root and the path below it;
// both callers read errno after a null return.
FILE* DownLoad::OpenTarget(bool append)
{
    std::string root = m_targetRoot;
    if (root.empty() || m_targetPath.compare(0, root.size(), root) != 0) {
        // No root of its own: the target's folder is made as named, the file itself is no link.
        const size_t slash = m_targetPath.rfind('/');
        // For "a/b/c.zip" the root becomes "a/b/" and "c.zip" is opened below it.
        root = slash == std::string::npos ? std::string("./") : m_targetPath.substr(0, slash + 1);
        // With an error code the call does not throw; a folder that could not be made shows as a
        // failed open.
        std::error_code ec;
        std::filesystem::create_directories(root, ec);
    }
    const int flags = O_RDWR | O_CREAT | (append ? O_APPEND : O_TRUNC);
    const int fd = updatepath::OpenUnder(root, m_targetPath.substr(root.size()), flags, true);
    if (fd < 0) {
        return nullptr;
    }
    FILE* file = ::fdopen(fd, append ? "ab+" : "wb+");
    if (!file) {
        ::close(fd);
    }
    return file;
}

void DownLoad::ReportFailure(int code, const char* text)
{
    // The delegate may let go of the last reference from inside its callback; the extra one keeps
    // this object alive until the call has returned.
    retain();
    if (m_delegate) {
        m_delegate->OnDownloadFailed(code, text ? text : "");
    }
    release();
}

void DownLoad::ReportFinished()
{
    retain();
    if (m_delegate) {
        m_delegate->OnDownloadFinished();
    }
    release();
}

// ---- through the engine's HTTP client ----

void DownLoad::Cancel()
{
    if (ember::EMDirector* director = ember::EMDirector::existingDirector()) {
        director->getScheduler()->unscheduleAllForTarget(this);
    }
    // curl keeps asking OnCurlProgress, which now answers 1 and ends the transfer. The join blocks
    // the caller until then; the delegate goes last, when the thread can no longer touch anything.
    m_abort.store(true);
    JoinThread();
    DropDelegate();
}

void DownLoad::Start(const char* url, const char* targetPath, bool resume, int64_t resumeOffset)
{
    // Without a URL or a target nothing starts, and the delegate is not told.
    if (!url || !targetPath) {
        return;
    }
    m_url = url;
    m_targetPath = targetPath;
    m_resume = resume;
    m_resumeOffset = resumeOffset;
    _SendRequest();
}

void DownLoad::_SendRequest()
{
    EMHttpRequest* request = new EMHttpRequest();
    request->setRequestType(ember::extension::kHttpGet);
    request->setUrl(m_url.c_str());
    request->setResponseCallback(this, httpresponse_selector(DownLoad::OnHttpResponse));
    request->setTag("FirstNet");
    if (m_resume) {
        char line[64];
        // An offset of 500 becomes "RANGE: bytes=500-", everything from byte 500 to the end.
        std::snprintf(line, sizeof(line), "RANGE: bytes=%lld-", static_cast<long long>(m_resumeOffset));
        request->setHeaders({line});
    }
    if (m_sizeLimit > 0) {
        request->setResponseLimit(static_cast<size_t>(m_sizeLimit));
    }
    // A setting of the shared client: it stays for every later request.
    EMHttpClient* client = EMHttpClient::getInstance();
    client->setTimeoutForConnect(kConnectTimeout);
    client->send(request);
    request->release();
}

void DownLoad::_RetrySend(float delta)
{
    _SendRequest();
}

void DownLoad::OnHttpResponse(EMHttpClient* client, EMHttpResponse* response)
{
    if (!response) {
        return;
    }
    const int code = response->getResponseCode();
    // Only the whole file, or the rest starting exactly where the partial file ends, is data.
    const bool append = code == 206 && m_resume && m_resumeOffset != 0 &&
                        RangeStartInHeaders(*response->getResponseHeader()) == m_resumeOffset;
    // A success that is not the matching rest counts as the whole file: append is then false, and
    // OpenTarget cuts the old content.
    const bool received = response->isSucceed() || append;
    if (!received) {
        EMLog("Receive Error! %s\n", response->getErrorBuffer());
        ++m_attempts;
        if (m_attempts <= kAttemptsBeforeFailure) {
            // Runs _RetrySend once after the delay. The resume fields are unchanged, so the same
            // request goes out again.
            Scheduler()->scheduleSelector(schedule_selector(DownLoad::_RetrySend), this, 0.0f, 0, kRetryDelay, false);
            return;
        }
        ReportFailure(code, response->getErrorBuffer());
        return;
    }
    FILE* file = OpenTarget(append);
    if (!file) {
        m_writeError = errno;
        EMLog("file open Error! %s\n", response->getErrorBuffer());
        ReportFailure(code, response->getErrorBuffer());
        return;
    }
    const std::vector<char>& body = *response->getResponseData();
    // An empty body is a valid, empty file.
    bool written = body.empty() || std::fwrite(body.data(), 1, body.size(), file) == body.size();
    int error = written ? 0 : errno;
    // fclose writes out what stdio still buffers, so a full disk may show only here. It comes
    // first in the condition to run in either case, and an earlier write error keeps its own
    // errno.
    if (std::fclose(file) != 0 && written) {
        written = false;
        error = errno;
    }
    if (!written) {
        // A short write is no finished file.
        m_writeError = error != 0 ? error : EIO;
        EMLog("file write Error! %.200s (%s)\n", m_targetPath.c_str(), std::strerror(m_writeError));
        ReportFailure(code, "file write error");
        return;
    }
    ReportFinished();
}

// ---- on a transfer thread of its own ----

void DownLoad::StartThread(const char* url, const char* targetPath, bool resume, int64_t resumeOffset)
{
    if (!url || !targetPath) {
        return;
    }
    // The thread stays joinable until it is joined, so a transfer that has ended but was not yet
    // picked up by UpdateThreadProgress also blocks a new start. The call is logged, not reported.
    if (m_thread.joinable()) {
        EMLog("DownLoad: a transfer of %.200s is still running", m_url.c_str());
        return;
    }
    m_url = url;
    m_targetPath = targetPath;
    m_resumeOffset = resumeOffset > 0 ? resumeOffset : 0;
    m_attempts = 0;
    int failure = kFailedToStart;
    if (!LaunchThread(&failure)) {
        ReportFailure(failure, "");
        return;
    }
    ember::EMScheduler* scheduler = Scheduler();
    // Removed before it is added, so that one polling timer runs per object.
    scheduler->unscheduleSelector(schedule_selector(DownLoad::UpdateThreadProgress), this);
    scheduler->scheduleSelector(schedule_selector(DownLoad::UpdateThreadProgress), this, kProgressInterval, false);
}

// Sets up one run, the first or a retry. The state is reset before the thread exists; from its
// start until JoinThread the fields outside the lock are the thread's alone.
bool DownLoad::LaunchThread(int* failureCode)
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_finished = false;
        m_progressChanged = false;
        m_result = kFailedToStart;
        // Stands as the total in progress reports until a Content-Length arrives.
        m_expected = 1;
        m_answerBytes = 0;
        m_done = false;
    }
    m_status = 0;
    m_contentLength = -1;
    m_rangeStart = -1;
    m_bodyStarted = false;
    m_refused = false;
    m_writeFailed = false;
    m_oversize = false;
    // After an earlier run was answered with the whole file, the partial one was cut, so its old
    // offset no longer fits and the retry starts at 0.
    m_startAt = m_truncated ? 0 : m_resumeOffset;
    CURL* handle = curl_easy_init();
    if (!handle) {
        // Reported: without it the download would never end.
        EMLog("DownLoad: no transfer handle for %.200s", m_url.c_str());
        return false;
    }
    m_writeError = 0;
    m_file = OpenTarget(m_startAt != 0);
    if (!m_file) {
        m_writeError = errno;
        EMLog("file open Error! %.200s (%s)\n", m_targetPath.c_str(), std::strerror(m_writeError));
        curl_easy_cleanup(handle);
        return false;
    }
    m_handle = handle;
    // Lowered before the thread starts, or an earlier abort would end the new transfer at its
    // first progress check.
    m_abort.store(false);
    m_thread = std::thread(&DownLoad::ThreadMain, this);
    return true;
}

void DownLoad::ThreadMain()
{
    CURL* handle = static_cast<CURL*>(m_handle);
    CURLcode code = static_cast<CURLcode>(ember::EMCurlApplyPolicy(handle));
    // Once an option fails the later ones are skipped: code keeps the first error, and the
    // transfer is not run.
    auto set = [&](CURLoption option, auto value) {
        if (code == CURLE_OK) {
            code = curl_easy_setopt(handle, option, value);
        }
    };
    set(CURLOPT_TIMEOUT, kTransferTimeout);
    set(CURLOPT_CONNECTTIMEOUT, kStallSeconds);
    set(CURLOPT_LOW_SPEED_LIMIT, kSlowestBytesPerSecond);
    set(CURLOPT_LOW_SPEED_TIME, kStallSeconds);
    set(CURLOPT_URL, m_url.c_str());
    char range[32];
    if (m_startAt > 0) {
        // A plain range request: a server that ignores it answers 200 with the whole file, which
        // replaces the partial one instead of failing the transfer.
        std::snprintf(range, sizeof(range), "%lld-", static_cast<long long>(m_startAt));
        set(CURLOPT_RANGE, range);
    }
    set(CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    set(CURLOPT_FOLLOWLOCATION, 1L);
    set(CURLOPT_WRITEFUNCTION, &DownLoad::OnCurlWrite);
    set(CURLOPT_WRITEDATA, static_cast<void*>(this));
    set(CURLOPT_HEADERFUNCTION, &DownLoad::OnCurlHeader);
    set(CURLOPT_HEADERDATA, static_cast<void*>(this));
    set(CURLOPT_XFERINFOFUNCTION, &DownLoad::OnCurlProgress);
    set(CURLOPT_XFERINFODATA, static_cast<void*>(this));
    set(CURLOPT_NOPROGRESS, 0L);
    set(CURLOPT_NOSIGNAL, 1L);
    set(CURLOPT_VERBOSE, 0L);
    // OnCurlProgress, and with it any abort, works only because CURLOPT_NOPROGRESS is 0.
    // CURLOPT_NOSIGNAL keeps curl from using signals for its timeouts, which do not go with
    // several threads.
    if (code == CURLE_OK) {
        code = curl_easy_perform(handle);
    }
    curl_easy_cleanup(handle);
    m_handle = nullptr;
    // A full disk may show only when the last buffered bytes are written.
    const bool closed = std::fclose(m_file) == 0;
    if (!closed && m_writeError == 0) {
        m_writeError = errno != 0 ? errno : EIO;
        m_writeFailed = true;
    }
    m_file = nullptr;

    std::lock_guard<std::mutex> guard(m_lock);
    const bool statusOk = m_status == 200 || (m_status == 206 && m_rangeStart == m_startAt && m_startAt > 0);
    // Content-Length counts this answer alone, as m_answerBytes does: 480 bytes of an announced
    // 500 are incomplete. Without a length, curl's own result has to do.
    const bool complete = m_contentLength < 0 || m_answerBytes == m_contentLength;
    m_done = code == CURLE_OK && statusOk && complete && closed && !m_writeFailed;
    // The order matters: a callback that stops the transfer makes curl report CURLE_WRITE_ERROR
    // whatever the cause, so the flags are asked before the code. A refused error page ends as its
    // HTTP status, such as 404, in the same field that otherwise holds a curl code. A complete run
    // also gets CURLE_PARTIAL_FILE here, but UpdateThreadProgress looks at m_done first.
    if (m_oversize) {
        m_result = CURLE_FILESIZE_EXCEEDED;
    } else if (m_writeFailed) {
        m_result = CURLE_WRITE_ERROR;
    } else if (code != CURLE_OK && !m_refused && !m_writeFailed) {
        m_result = code;
    } else if (!statusOk && m_status != 0) {
        m_result = m_status;
    } else {
        m_result = code != CURLE_OK ? code : CURLE_PARTIAL_FILE;
    }
    m_progressChanged = false;
    // Raised after the file is closed and the result stands, so whoever sees it finds both final.
    m_finished = true;
}

size_t DownLoad::OnCurlHeader(char* data, size_t size, size_t count, void* self)
{
    DownLoad* d = static_cast<DownLoad*>(self);
    // curl ends the transfer if fewer bytes are returned than it passed, so each path here returns
    // the full length.
    const size_t length = size * count;
    if (!data) {
        std::printf("packet read error! \r");
        return length;
    }
    std::string line(data, length);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) {
        line.pop_back();
    }
    if (strncasecmp(line.c_str(), "HTTP/", 5) == 0) {
        // A new answer (the first, or one after a redirect): its own status and lengths.
        const size_t blank = line.find(' ');
        // "HTTP/1.1 206 Partial Content" gives 206; a line without a blank gives 0.
        d->m_status = blank == std::string::npos ? 0 : std::atoi(line.c_str() + blank + 1);
        d->m_contentLength = -1;
        d->m_rangeStart = -1;
    } else if (strncasecmp(line.c_str(), "Content-Length:", 15) == 0) {
        const char* value = line.c_str() + 15;
        while (*value == ' ') {
            ++value;
        }
        EMLog("Size=%s\r\n", value);
        char* end = nullptr;
        long long n = std::strtoll(value, &end, 10);
        if (end != value && n >= 0) {
            // Used by this thread alone and so set without the lock; m_expected is the copy the
            // polling side reads.
            d->m_contentLength = n;
            std::lock_guard<std::mutex> guard(d->m_lock);
            d->m_expected = n;
        }
    } else if (strncasecmp(line.c_str(), "Content-Range:", 14) == 0) {
        d->m_rangeStart = ParseRangeStart(line.c_str() + 14);
    }
    return length;
}

// Returning less than was passed makes curl stop with an error; the flags set on the way tell
// ThreadMain why.
size_t DownLoad::OnCurlWrite(char* data, size_t size, size_t count, void* self)
{
    DownLoad* d = static_cast<DownLoad*>(self);
    const size_t length = size * count;
    // Judged once, at the first body bytes, when the status and the lengths of the answer are
    // known, and before anything reaches the file.
    if (!d->m_bodyStarted) {
        d->m_bodyStarted = true;
        if (d->m_status == 200) {
            if (d->m_startAt > 0) {
                // The whole file came in answer to a resume: it replaces the partial one.
                std::fflush(d->m_file);
                if (::ftruncate(::fileno(d->m_file), 0) != 0 || std::fseek(d->m_file, 0, SEEK_SET) != 0) {
                    d->m_writeError = errno;
                    d->m_writeFailed = true;
                    return 0;
                }
                d->m_truncated = true;
            }
        } else if (!(d->m_status == 206 && d->m_startAt > 0 && d->m_rangeStart == d->m_startAt)) {
            // An error page or a part that does not continue the file is no data.
            d->m_refused = true;
            return 0;
        }
        // The limit is for the whole file: with 1000 allowed and a resume at 400, the rest may
        // announce at most 600.
        if (d->m_sizeLimit > 0 && d->m_contentLength >= 0 &&
            d->m_contentLength > d->m_sizeLimit - (d->m_status == 206 ? d->m_startAt : 0)) {
            EMLog("DownLoad: %.200s announces %lld bytes, more than its %lld; refused\n", d->m_url.c_str(),
                  static_cast<long long>(d->m_contentLength), static_cast<long long>(d->m_sizeLimit));
            d->m_oversize = true;
            return 0;
        }
    }
    if (length == 0) {
        return 0;
    }
    size_t take = length;
    if (d->m_sizeLimit > 0) {
        // The file never grows past the bound, whatever the answer said about its length.
        const int64_t held = (d->m_status == 206 ? d->m_startAt : 0) + d->m_answerBytes;
        // With a limit of 1000, a resume at 400 and 590 bytes received, 990 are held and 10 fit:
        // of a chunk of 16, 10 are written and the transfer ends. m_answerBytes is read without
        // the lock because during a run no other thread writes it.
        const int64_t room = d->m_sizeLimit > held ? d->m_sizeLimit - held : 0;
        if (int64_t(length) > room) {
            take = size_t(room);
            d->m_oversize = true;
        }
    }
    if (take > 0 && std::fwrite(data, 1, take, d->m_file) != take) {
        d->m_writeError = errno != 0 ? errno : EIO;
        d->m_writeFailed = true;
        return 0;
    }
    if (d->m_oversize) {
        EMLog("DownLoad: %.200s sends more than its %lld bytes; cut there\n", d->m_url.c_str(),
              static_cast<long long>(d->m_sizeLimit));
        // The bytes that still fitted are counted too, to agree with what the file holds.
        std::lock_guard<std::mutex> guard(d->m_lock);
        d->m_answerBytes += static_cast<int64_t>(take);
        return 0;
    }
    // Taken only after the write, so the polling side does not wait on the disk.
    std::lock_guard<std::mutex> guard(d->m_lock);
    d->m_answerBytes += static_cast<int64_t>(length);
    d->m_progressChanged = true;
    return length;
}

int DownLoad::OnCurlProgress(void* self, long long, long long, long long, long long)
{
    // Anything but 0 makes curl abort the transfer. The flag is atomic because another thread
    // raises it.
    return static_cast<DownLoad*>(self)->m_abort.load() ? 1 : 0;
}

void DownLoad::JoinThread()
{
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

// Runs on the scheduler at each interval. It copies the shared state under the lock and acts after
// releasing it, so the delegate is never called with the lock held.
void DownLoad::UpdateThreadProgress(float delta)
{
    bool finished = false;
    bool progress = false;
    bool done = false;
    int result = 0;
    int64_t answerBytes = 0;
    int64_t expected = 0;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        finished = m_finished;
        // Taken and lowered in one step, so the end of a run is handled once.
        m_finished = false;
        progress = m_progressChanged;
        m_progressChanged = false;
        done = m_done;
        result = m_result;
        answerBytes = m_answerBytes;
        expected = m_expected;
    }
    if (finished) {
        // The thread set finished as its last step: joined before a retry or the report.
        JoinThread();
        if (done) {
            // Unscheduled before the report: the delegate may start the next download from its
            // callback, and a later removal would take that one's timer away.
            Scheduler()->unscheduleSelector(schedule_selector(DownLoad::UpdateThreadProgress), this);
            ReportFinished();
            return;
        }
        // Reached by failed runs only. One that got no bytes, such as a refused connection, is
        // tried again after the first and second failure and reported after the third.
        ++m_attempts;
        // A run that got bytes fails at once: the partial file stays for a later resume. An answer
        // longer than the file may be is no passing fault either.
        // Nor is a disk that refuses the bytes, nor a server that stalled for a whole minute.
        if (answerBytes > 0 || m_attempts > kAttemptsBeforeFailure || result == CURLE_FILESIZE_EXCEEDED ||
            result == CURLE_WRITE_ERROR || result == CURLE_OPERATION_TIMEDOUT) {
            Scheduler()->unscheduleSelector(schedule_selector(DownLoad::UpdateThreadProgress), this);
            ReportFailure(result, "");
            return;
        }
        // The polling timer goes on meanwhile and finds nothing to do until the new run sets the
        // flags.
        Scheduler()->scheduleSelector(schedule_selector(DownLoad::RestartDownloadThread), this, 0.0f, 0, kRetryDelay,
                                      false);
        return;
    }
    if (progress && m_delegate) {
        // Both numbers cover this answer only: a resume at 500 of 1000 bytes counts up to 500 of
        // 500.
        m_delegate->OnDownloadProgress(m_targetPath.c_str(), answerBytes, expected);
    }
}

// Runs only after a failure without any counted bytes, so the file has not grown and the offset
// used before still marks its end.
void DownLoad::RestartDownloadThread(float delta)
{
    int failure = kFailedToStart;
    // A launch that fails here is not tried again: polling stops and the failure is reported.
    if (!LaunchThread(&failure)) {
        Scheduler()->unscheduleSelector(schedule_selector(DownLoad::UpdateThreadProgress), this);
        ReportFailure(failure, "");
    }
}
