/*
 * Appends each report as one JSON object on one line of a local file. The public functions hand
 * Report an event name and a lambda that writes the fields; Report wraps them in the object,
 * renames a file that would grow past the limit, then opens, appends and closes. No file stays
 * open between reports. A file that can't be opened is logged, and the caller is not told.
 */
#include "Analytics.h"

#include <cstdio>
#include <string>
#include <sys/stat.h>

#include "BWLog.h"
#include "EMFileUtils.h"
#include "rapidjson/stringbuffer.h"
#include "rapidjson/writer.h"

const char* const kAnalyticsFileName = "analytics.jsonl";
const long kAnalyticsFileLimit = 1024 * 1024;

std::string AnalyticsFilePath()
{
    // Joined without a separator, so the writable path has to end with one.
    return ember::EMFileUtils::sharedFileUtils()->getWritablePath() + kAnalyticsFileName;
}

namespace {

using Writer = rapidjson::Writer<rapidjson::StringBuffer>;

void Text(Writer& w, const char* key, const char* value)
{
    // A null value still writes the key, with an empty string, so the field is not missing from
    // the line.
    w.Key(key);
    w.String(value ? value : "");
}

// One report: {"event": name, ...fields} on its own line; a failed write is logged and dropped.
template <typename Fill>
void Report(const char* event, Fill fill)
{
    // The whole object is built in memory first, because its size decides about the rename below.
    rapidjson::StringBuffer buffer;
    Writer w(buffer);
    w.StartObject();
    Text(w, "event", event);
    fill(w);
    w.EndObject();
    const std::string path = AnalyticsFilePath();
    // Past its bound the file becomes the one older generation ("analytics.jsonl.1"): the reports
    // of every start never hold more than twice the bound.
    struct stat st;
    // The added 1 is the newline. With 1048500 bytes in the file, a report of 75 just fits
    // (1048576) and one of 76 causes the rename. While there is no file, stat fails and this is
    // skipped. After a failed rename the report still goes to the old file.
    if (::stat(path.c_str(), &st) == 0 && st.st_size + long(buffer.GetSize()) + 1 > kAnalyticsFileLimit &&
        std::rename(path.c_str(), (path + ".1").c_str()) != 0) {
        BW_LOG_ERROR("Analytics File Not Rotated : %s.", event);
    }
    // Append mode creates the file when it is missing, as it is right after a rename.
    FILE* file = std::fopen(path.c_str(), "ab");
    if (!file) {
        BW_LOG_ERROR("Analytics Report Not Written : %s.", event);
        return;
    }
    std::fwrite(buffer.GetString(), 1, buffer.GetSize(), file);
    std::fputc('\n', file);
    std::fclose(file);
}

void LevelReport(const char* event, const char* level)
{
    // The level is written as a JSON string, not as a number.
    Report(event, [&](Writer& w) { Text(w, "level", level); });
}

} // namespace

void AnalyticsStart(const char* channel)
{
    Report("start", [&](Writer& w) { Text(w, "channel", channel); });
}

void AnalyticsEnterBackground()
{
    Report("background", [](Writer&) {});
}

void AnalyticsEnterForeground()
{
    Report("foreground", [](Writer&) {});
}

void AnalyticsEnd()
{
    Report("end", [](Writer&) {});
}

void AnalyticsEvent(const char* eventId, const std::vector<std::pair<std::string, std::string>>& attributes)
{
    Report("custom", [&](Writer& w) {
        Text(w, "id", eventId);
        w.Key("attributes");
        w.StartObject();
        for (const auto& a : attributes) {
            // The stored lengths are passed, so a text with a zero byte inside is not cut there.
            w.Key(a.first.c_str(), static_cast<rapidjson::SizeType>(a.first.size()));
            w.String(a.second.c_str(), static_cast<rapidjson::SizeType>(a.second.size()));
        }
        w.EndObject();
    });
}

void AnalyticsSetUserLevel(const char* level)
{
    LevelReport("user_level", level);
}

void AnalyticsSetUserInfo(const char* userId, int sex, int age, const char* platform)
{
    Report("user_info", [&](Writer& w) {
        Text(w, "user", userId);
        w.Key("sex");
        w.Int(sex);
        w.Key("age");
        w.Int(age);
        Text(w, "platform", platform);
    });
}

void AnalyticsStartLevel(const char* level)
{
    LevelReport("start_level", level);
}

void AnalyticsFinishLevel(const char* level)
{
    LevelReport("finish_level", level);
}

void AnalyticsFailLevel(const char* level)
{
    LevelReport("fail_level", level);
}

void AnalyticsPay(double cash, int32_t source, double coin)
{
    Report("pay", [&](Writer& w) {
        w.Key("cash");
        w.Double(cash);
        w.Key("source");
        w.Int(source);
        w.Key("coin");
        w.Double(coin);
    });
}

void AnalyticsBuy(const char* item, int32_t amount, double price)
{
    // Only real spending counts; not NaN either.
    if (!(price > 0.0)) {
        return;
    }
    Report("buy", [&](Writer& w) {
        Text(w, "item", item);
        w.Key("amount");
        w.Int(amount);
        w.Key("price");
        w.Double(price);
    });
}
