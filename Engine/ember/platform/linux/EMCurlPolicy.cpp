#include "EMCurlPolicy.h"

#include "EMCommon.h"

#include <curl/curl.h>

#include <cstdlib>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>

NS_EM_BEGIN

const char* const kEMCurlSystemStore = "/etc/ssl/certs/ca-certificates.crt";

namespace {

// Far more than any update, download or page server chains.
const long kMaxRedirects = 10L;

bool readText(const char* path, std::string& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (!in.good() && !in.eof()) {
        return false;
    }
    out = text.str();
    return true;
}

struct TrustCache
{
    std::mutex lock;
    std::string extraPath;
    std::string text;
    bool built = false;
    // Each unreadable file is reported once, not on every transfer.
    std::set<std::string> reported;
};

TrustCache& cache()
{
    static TrustCache c;
    return c;
}

} // namespace

std::string EMCurlTrustedText()
{
    const char* extra = std::getenv("EM_CA_FILE");
    if (!extra || !*extra) {
        return std::string();
    }
    TrustCache& c = cache();
    std::lock_guard<std::mutex> guard(c.lock);
    if (c.built && c.extraPath == extra) {
        return c.text;
    }
    c.extraPath = extra;
    c.built = true;
    c.text.clear();
    std::string added;
    if (!readText(extra, added) || added.empty()) {
        if (c.reported.insert(extra).second) {
            EMLog("EMCurlPolicy: EM_CA_FILE %.200s cannot be read; the system store alone is trusted", extra);
        }
        return c.text;
    }
    std::string store;
    // A machine without the store still trusts the added file.
    readText(kEMCurlSystemStore, store);
    c.text = store;
    if (!c.text.empty() && c.text.back() != '\n') {
        c.text += '\n';
    }
    c.text += added;
    return c.text;
}

int EMCurlApplyPolicy(void* easyHandle)
{
    CURL* handle = static_cast<CURL*>(easyHandle);
    if (!handle) {
        return CURLE_FAILED_INIT;
    }
    CURLcode code = CURLE_OK;
    auto set = [&](CURLoption option, auto value) {
        if (code == CURLE_OK) {
            code = curl_easy_setopt(handle, option, value);
        }
    };
    // The web only: no file://, ftp:// or other scheme, neither asked for nor reached by a redirect.
    set(CURLOPT_PROTOCOLS_STR, "http,https");
    set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    set(CURLOPT_MAXREDIRS, kMaxRedirects);
    set(CURLOPT_SSL_VERIFYPEER, 1L);
    set(CURLOPT_SSL_VERIFYHOST, 2L);
    const std::string trusted = EMCurlTrustedText();
    if (trusted.empty()) {
        set(CURLOPT_CAINFO, kEMCurlSystemStore);
    } else {
        // CURLOPT_CAINFO alone would replace the store: the blob carries the store and the
        // added authority together (copied by libcurl, so the text may go), and the store file is
        // not loaded a second time beside it.
        set(CURLOPT_CAINFO, static_cast<const char*>(nullptr));
        curl_blob blob;
        blob.data = const_cast<char*>(trusted.data());
        blob.len = trusted.size();
        blob.flags = CURL_BLOB_COPY;
        set(CURLOPT_CAINFO_BLOB, &blob);
    }
    return code;
}

NS_EM_END
