/*
 * Builds key=value report texts, encrypts them with DES under the settings' report key and sends
 * them as one URL parameter. The start and run-time reports share that path: text, then reportUrl,
 * then Send, which drops an absent URL. The run-time report takes its two times from the record
 * that DESUtils keeps, and recordBackTime writes the back time. Separately, deleteIPA removes the
 * item named by a marker file in documents, then the marker folder, and last writes the
 * application version to a file.
 */
#include "LumoCountTXZlog.h"

#include "DESUtils.h"
#include "EMDirector.h"
#include "EMEGLView.h"
#include "LumoDeviceHandle.h"
#include "LumoFiles.h"
#include "LumoRequestHandler.h"
#include "LumoSettings.h"

#include <cstdio>
#include <filesystem>
#include <sys/stat.h>
#include <vector>

namespace {

// Both folder names also stand in IsOwnName, so a marker that names either of them cannot have it
// deleted as the installer's item.
const char* const kMarkerFolder = "a5a5f389-ce97-11e3-b00c-001ec9b9622b";
const char* const kVersionFolder = "C2C6A5AD-C28A-C486-41E3-DA8EDE112958";
const char* const kSdkVersion = "1.7.3";

// Fields keep the order given and nothing is escaped: {a, 1} and {b, 2} give "a=1&b=2".
std::string Join(const std::vector<std::pair<std::string, std::string>>& fields)
{
    std::string out;
    for (const auto& f : fields) {
        if (!out.empty())
            out += '&';
        out += f.first + "=" + f.second;
    }
    return out;
}

void Send(const std::optional<std::string>& url)
{
    if (url)
        LumoRequestHandler::requestWithUrl(*url, [](const std::optional<std::string>&,
                                                    const std::optional<LumoHttpError>&) {});
}

// What the game and the SDK keep in documents: never the installer's to delete.
bool IsOwnName(const std::string& name)
{
    static const char* const kOwn[] = { "Lumo_manage.sqlite", "Lumo_manage.sqlite-journal", "TimeStatistics.txt",
                                        "analytics.jsonl",    "sms_outbox.jsonl",           "Library",
                                        "lumo_device.key",    "credential.key",             kMarkerFolder,
                                        kVersionFolder };
    for (const char* own : kOwn)
        if (name == own)
            return true;
    // The key folder, when it lies inside documents.
    std::string documents = LumoFiles::documentsPath();
    std::string keys = LumoFiles::keyFolderPath();
    if (!keys.empty() && keys.size() > documents.size() && keys.compare(0, documents.size(), documents) == 0) {
        // With documents "/d/" and keys "/d/k/x/", the rest is "k/x/" and the protected name is
        // "k".
        std::string first = keys.substr(documents.size());
        first = first.substr(0, first.find('/'));
        if (name == first)
            return true;
    }
    return false;
}

} // namespace

std::string LumoCountTXZlog::screenText()
{
    // Without a director or a view both stay 0 and the text is "0*0".
    float w = 0, h = 0;
    if (ember::EMDirector* d = ember::EMDirector::existingDirector()) {
        if (ember::EMEGLView* view = d->getOpenGLView()) {
            w = view->getFrameSize().width;
            h = view->getFrameSize().height;
        }
    }
    char text[32];
    std::snprintf(text, sizeof(text), "%d*%d", static_cast<int>(w), static_cast<int>(h));
    return text;
}

std::string LumoCountTXZlog::carrierText()
{
    return LumoDeviceHandle::chinaCNC() + "," + LumoDeviceHandle::newtworkType();
}

std::optional<std::string> LumoCountTXZlog::startReportText()
{
    return Join({
        { "programme", "4182sdk" },
        { "appid", DESUtils::getAppid() },
        { "appver", DESUtils::getAppVersion() },
        { "channel", DESUtils::getChannel() },
        { "clientVer", kSdkVersion },
        { "udid", DESUtils::getDeviceFileUdid() },
        { "devmac", DESUtils::macaddress() },
        { "idfa", DESUtils::getDeviceIDFA() },
        { "devicetype", LumoDeviceHandle::deviceType() == 2 ? "ipad" : "iphone" },
        { "osVer", LumoDeviceHandle::systemVersion() },
        { "telcom", carrierText() },
        { "devBrand", "apple" },
        { "screenR", screenText() },
        { "report", "start" },
        { "result", "0" },
    });
}

std::string LumoCountTXZlog::runTimeReportText(const std::string& beginTime, const std::string& endTime)
{
    return Join({
        { "programme", "4182sdk" },
        { "appid", DESUtils::getAppid() },
        { "appver", DESUtils::getAppVersion() },
        { "channel", DESUtils::getChannel() },
        { "clientVer", kSdkVersion },
        { "udid", DESUtils::getDeviceFileUdid() },
        { "devmac", DESUtils::macaddress() },
        { "idfa", DESUtils::getDeviceIDFA() },
        { "report", "timeStat" },
        { "result", "0" },
        { "beginTime", beginTime },
        { "endTime", endTime },
    });
}

std::optional<std::string> LumoCountTXZlog::reportUrl(const std::string& text)
{
    auto settings = LumoSettings::current();
    if (!settings)
        return std::nullopt;
    auto cipher = DESUtils::encryptUseDES(text, settings->reportKey);
    if (!cipher)
        return std::nullopt;
    // Escaping comes last, so that the cipher text travels as a single query value.
    return settings->passportReportServer + "report.php?crypt=" + DESUtils::encodeToPercentEscapeStringUser(*cipher);
}

void LumoCountTXZlog::countTXZLog()
{
    if (!LumoSettings::current())
        return;
    if (auto text = startReportText())
        Send(reportUrl(*text));
}

void LumoCountTXZlog::reportTimespanOfRunning()
{
    // The record restarts with the current time whether or not a report goes out.
    auto record = DESUtils::readTimeRecord();
    if (!record || !LumoSettings::current())
        return;
    Send(reportUrl(runTimeReportText(record->first, record->second)));
}

void LumoCountTXZlog::recordBackTime()
{
    DESUtils::writeBackTime();
}

void LumoCountTXZlog::deleteIPA()
{
    std::string documents = LumoFiles::documentsPath();
    if (documents.empty())
        return;
    std::string marker = documents + kMarkerFolder + "/ipaPath.txt";
    std::string relative;
    // Without a readable marker nothing is deleted and no version file is written.
    if (!DESUtils::isExistFile(marker) || !LumoFiles::readFile(marker, &relative))
        return;
    struct stat info;
    // A named path that does not exist ends the call with the marker folder still in place.
    if (relative.empty() || ::lstat((documents + relative).c_str(), &info) != 0)
        return;
    // Handed to remove_all so that a failure comes back as a value and not as a filesystem
    // exception. A path starting with "/" skips the first removal, but its marker folder still
    // goes.
    std::error_code ec;
    // Only the path's first component, and only a plain item of the installer's own.
    if (relative[0] != '/') {
        // For "a/b.ipa" this is "a", so the whole folder goes and not just the file in it.
        std::string first = relative.substr(0, relative.find('/'));
        std::string item = documents + first;
        // lstat does not follow a link, so a symbolic link is neither a regular file nor a folder
        // here and stays. A refused item is only skipped: the marker folder is removed all the
        // same.
        bool plain = first != "." && first != ".." && !first.empty() && !IsOwnName(first) &&
                     ::lstat(item.c_str(), &info) == 0 && (S_ISREG(info.st_mode) || S_ISDIR(info.st_mode));
        if (plain)
            std::filesystem::remove_all(item, ec);
        // A failed removal keeps the marker, so a later call can try again.
        if (ec)
            return;
    }
    std::filesystem::remove_all(documents + kMarkerFolder, ec);
    if (ec)
        return;
    std::string versions = documents + kVersionFolder;
    if (!LumoFiles::makeFolder(versions, 0755))
        return;
    LumoFiles::writeFileAtomically(versions + "/ver.txt", DESUtils::getAppVersion());
}
