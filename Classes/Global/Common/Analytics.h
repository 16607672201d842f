// The game's reports to its analytics kit: start, background and foreground, end, custom events,
// the player's level and information, dungeon progress, payments and purchases with gold. On this
// platform the kit is one JSON line per report appended to "analytics.jsonl" in the documents
// folder (not the cache). A kit that sends reports takes the application key from the build's
// settings; a local file never holds it.
// Nothing comes back. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The file the reports go to, in the documents folder; past kAnalyticsFileLimit bytes it is renamed
// to the same name with ".1" (replacing an older one) and a new file begins.
extern const char* const kAnalyticsFileName;
extern const long kAnalyticsFileLimit;
std::string AnalyticsFilePath();

void AnalyticsStart(const char* channel);
void AnalyticsEnterBackground();
void AnalyticsEnterForeground();
void AnalyticsEnd();
void AnalyticsEvent(const char* eventId, const std::vector<std::pair<std::string, std::string>>& attributes);
void AnalyticsSetUserLevel(const char* level);
void AnalyticsSetUserInfo(const char* userId, int sex, int age, const char* platform);
void AnalyticsStartLevel(const char* level);
void AnalyticsFinishLevel(const char* level);
void AnalyticsFailLevel(const char* level);
void AnalyticsPay(double cash, int32_t source, double coin);
// Reports nothing for a price of 0 or less.
void AnalyticsBuy(const char* item, int32_t amount, double price);
