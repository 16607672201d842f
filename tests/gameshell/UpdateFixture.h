// The resource update's ground: the shell fixture with a "6.1" channel, the update server's address
// pointing at a loopback HTTP peer, local and remote resource lists built in the test, a delegate
// that records every report (and, like the entrance screen, starts the downloads after the check),
// and frames stepped with a fixed delta while the real transfers and workers run.
#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "ShellFixture.h"
#include "Channel.h"
#include "ChannelManager.h"
#include "ClientDebugConfig.h"
#include "EMTestPackage.h"
#include "HttpPeer.h"
#include "MD5.h"
#include "ResourceUpdate.h"
#include "ServerConfig.h"

namespace updatetest {

// Deterministic bytes of a given length, different per seed.
inline std::string Bytes(size_t length, uint32_t seed)
{
    std::string out(length, '\0');
    uint32_t x = seed * 2654435761u + 1;
    for (size_t i = 0; i < length; ++i) {
        x = x * 1103515245u + 12345u;
        out[i] = char(x >> 16);
    }
    return out;
}

inline std::string Md5Of(const std::string& bytes)
{
    MD5 md5;
    md5.Update(bytes.data(), bytes.size());
    md5.Final();
    char* text = md5.HexDigest();
    std::string out(text);
    delete[] text;
    return out;
}

// The list's fingerprint, computed here on its own: whole up to 1280 bytes, else five pieces.
inline std::string Fingerprint(const std::string& bytes)
{
    if (bytes.size() <= 1280) {
        return Md5Of(bytes);
    }
    const size_t l = bytes.size();
    const size_t g = (l - 1280) / 4;
    std::string sample;
    for (size_t at : {size_t(0), 256 + g, 512 + 2 * g, 768 + 3 * g, l - 256}) {
        sample += bytes.substr(at, 256);
    }
    return Md5Of(sample);
}

struct File
{
    std::string name;     // resource name
    std::string language; // "" for a neutral entry
    std::string dst;
    std::string bytes;
};

// A "res_hash" for the files, its header words at 12..31 as given.
inline std::string ListOf(const std::vector<File>& files, const uint32_t words[5])
{
    std::map<std::string, std::vector<const File*>> byName;
    for (const File& f : files) {
        byName[f.name].push_back(&f);
    }
    auto entry = [](const File& f) {
        return "{\"Hash\":\"" + Fingerprint(f.bytes) + "\",\"Src\":\"src/\",\"Dst\":\"" + f.dst +
               "\",\"Size\":" + std::to_string(f.bytes.size()) + "}";
    };
    std::string json = "{\"Datas\":{";
    bool first = true;
    for (const auto& n : byName) {
        json += std::string(first ? "" : ",") + "\"" + n.first + "\":";
        first = false;
        if (n.second.front()->language.empty()) {
            json += entry(*n.second.front());
        } else {
            json += "{\"Langs\":{";
            for (size_t i = 0; i < n.second.size(); ++i) {
                json += std::string(i ? "," : "") + "\"" + n.second[i]->language + "\":" + entry(*n.second[i]);
            }
            json += "}}";
        }
    }
    json += "}}";
    std::string out = testpkg::buildResHash(json);
    for (int i = 0; i < 5; ++i) {
        testpkg::putLE32(out, 12 + 4 * i, words[i]);
    }
    return out;
}

struct Event
{
    int state;
    std::string detail;
};

// Records reports as states; the entrance screen's answer to OnCheckFinished is to start the
// downloads, which this one does unless told otherwise.
class RecordingDelegate : public ember::EMObject, public ResourceUpdateDelegate
{
public:
    void OnCheckFinished(int files, int64_t bytes, int resStatus) override
    {
        Add(10, std::to_string(files) + "/" + std::to_string(bytes) + "/" + std::to_string(resStatus));
        checkFiles = files;
        checkBytes = bytes;
        if (startDownloads) {
            ResourceUpdate::GetInstance()->StartDownload();
        }
    }
    void OnDownloadsFinished() override
    {
        Add(13, "");
        if (onDownloadsFinished) {
            onDownloadsFinished();
        }
    }
    void OnFileDownloadProgress(const std::string& file, int filesDone, int filesTotal, int64_t bytesDone,
                                int64_t bytesTotal) override
    {
        Add(11, file + " " + std::to_string(filesDone) + "/" + std::to_string(filesTotal) + " " +
                    std::to_string(bytesDone) + "/" + std::to_string(bytesTotal));
    }
    void OnFileDownloadFailed(int resStatus) override { Add(12, std::to_string(resStatus)); }
    void OnUpdateInfoFailed() override { Add(2, ""); }
    void OnInstallStarted(int files) override { Add(14, std::to_string(files)); }
    void OnInstallProgress(int done, int total) override { Add(15, std::to_string(done) + "/" + std::to_string(total)); }
    void OnStateChanged(int state) override { Add(state, ""); }
    void OnListDownloadFailed(int resStatus) override { Add(6, std::to_string(resStatus)); }
    void OnUpdateFinished() override { Add(17, ""); }
    void OnAppUpdateAvailable(int status, const char* url) override
    {
        Add(3, std::to_string(status) + " " + (url ? url : "(null)"));
    }
    void OnCheckProgress(int checked, int total) override
    {
        Add(9, std::to_string(checked) + "/" + std::to_string(total));
    }

    void Add(int state, const std::string& detail) { events.push_back(Event{state, detail}); }
    // Every report's state in order: "1 5 7 8 9 9 10 ...".
    std::string Path() const
    {
        std::string out;
        for (const Event& e : events) {
            out += (out.empty() ? "" : " ") + std::to_string(e.state);
        }
        return out;
    }
    // The path against a pattern of states where "9+" stands for one or more 9s.
    bool Follows(const std::string& pattern) const
    {
        std::string re;
        size_t at = 0;
        while (at < pattern.size()) {
            size_t end = pattern.find(' ', at);
            std::string token = pattern.substr(at, end == std::string::npos ? std::string::npos : end - at);
            const bool repeated = !token.empty() && token.back() == '+';
            if (repeated) {
                token.pop_back();
            }
            re += (re.empty() ? "" : " ") + token + (repeated ? "( " + token + ")*" : "");
            at = end == std::string::npos ? pattern.size() : end + 1;
        }
        return std::regex_match(Path(), std::regex(re));
    }
    bool Ended() const
    {
        if (events.empty()) {
            return false;
        }
        const int s = events.back().state;
        return s == 2 || s == 3 || s == 6 || s == 12 || s == 17 || (s == 10 && !startDownloads);
    }

    std::vector<Event> events;
    bool startDownloads = true;
    int checkFiles = -1;
    int64_t checkBytes = -1;
    std::function<void()> onDownloadsFinished;
};

class UpdateFixture : public shelltest::ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        std::ofstream(m_dir + "bundle/channel.plist", std::ios::binary | std::ios::trunc)
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<array>\n  <string>6.1</string>\n"
               "</array>\n</plist>\n";
        ASSERT_TRUE(ChannelManager::GetInstance()->Initialize());
        // As on a first start: the platform's file layer made the resource folder, nothing else.
        m_resRoot = ember::EMFileUtils::sharedFileUtils()->getResourceRootPath();
        ASSERT_TRUE(std::filesystem::is_directory(m_resRoot)) << m_resRoot;
        delegate = new RecordingDelegate();
        scheduler = ember::EMDirector::sharedDirector()->getScheduler();
    }

    void TearDown() override
    {
        ResourceUpdate::DestroyInstance();
        EM_SAFE_RELEASE_NULL(delegate);
        ShellFixture::TearDown();
    }

    // The update server's address in "Server.xml".
    void PointAt(const std::string& address)
    {
        Put("Server.xml", "<Server>\n  <CenterServer Addr=\"127.0.0.1\" Port=\"7000\"/>\n  <UpdateServer Addr=\"" +
                              address + "\"/>\n  <PayServer Addr=\"http://127.0.0.1/%s\"/>\n</Server>\n");
        ASSERT_TRUE(GameConfig::GetInstance()->GetConfig<ServerConfig>()->LoadSync());
    }

    // An installed list, as an earlier update left it (and so the folder it lies in).
    void PutLocalList(const std::string& bytes, bool read = true)
    {
        std::filesystem::create_directories(m_resRoot);
        std::ofstream(m_resRoot + "res_hash", std::ios::binary | std::ios::trunc).write(bytes.data(), bytes.size());
        if (read) {
            ResourceLoader::GetInstance()->ReadResourceIndex();
        }
    }

    void PutFile(const std::string& relative, const std::string& bytes)
    {
        const std::string path = m_resRoot + relative;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), bytes.size());
    }

    std::string ReadFile(const std::string& relative) const
    {
        std::ifstream in(m_resRoot + relative, std::ios::binary);
        if (!in) {
            return "<missing>";
        }
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    bool Exists(const std::string& relative) const { return std::filesystem::exists(m_resRoot + relative); }

    static std::string UpdateReply(int appStatus, const std::string& appUrl, int resStatus, const std::string& resUrl)
    {
        std::string json = "{\"app\":{\"status\":" + std::to_string(appStatus);
        if (!appUrl.empty()) {
            json += ",\"update_url\":\"" + appUrl + "\"";
        }
        json += "},\"res\":{\"status\":" + std::to_string(resStatus);
        if (!resUrl.empty()) {
            json += ",\"update_url\":\"" + resUrl + "\"";
        }
        return json + "}}";
    }

    static HttpPeer::Answer Ok(const std::string& body)
    {
        HttpPeer::Answer a;
        a.body = body;
        return a;
    }

    // One frame of 1/4 s of game time; the transfers and workers are real, so a short pause lets
    // them move between frames. Bounded in wall time.
    bool RunUntil(const std::function<bool()>& done, int timeoutMs = 60000)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < end) {
            if (done()) {
                return true;
            }
            scheduler->update(0.25f);
            ember::EMAutoreleasePoolStack::sharedPoolManager()->getCurrentPool()->clear();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }

    bool RunToEnd(int timeoutMs = 60000)
    {
        return RunUntil([&] { return delegate->Ended(); }, timeoutMs);
    }

    void StartRun()
    {
        ResourceUpdate* update = ResourceUpdate::GetInstance();
        update->SetDelegate(delegate);
        update->Start();
    }

    std::string m_resRoot;
    RecordingDelegate* delegate = nullptr;
    ember::EMScheduler* scheduler = nullptr;
};

} // namespace updatetest
