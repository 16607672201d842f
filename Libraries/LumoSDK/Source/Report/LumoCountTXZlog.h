// The start and run-time usage reports to the passport report server (one GET each, "crypt" the
// DES text of the report; replies ignored, nothing retried), the background time record, and the
// clean-up after the channel's installer. Main thread (the reports keep no state).
#pragma once

#include <map>
#include <optional>
#include <string>

class LumoCountTXZlog
{
public:
    static void countTXZLog();
    static void reportTimespanOfRunning();
    static void recordBackTime();
    // Deletes the item the installer's marker names, only when it is a regular file or a real folder
    // directly in documents and not one of the game's or the SDK's own; then the marker folder.
    static void deleteIPA();

    // The report texts (tests read them back from the server side).
    static std::optional<std::string> startReportText();
    static std::string runTimeReportText(const std::string& beginTime, const std::string& endTime);
    // Passport report base + "report.php?crypt=" + escaped DES text under the report key; nothing
    // without settings or when the text does not encrypt.
    static std::optional<std::string> reportUrl(const std::string& text);

    // Values every report carries.
    static std::string screenText();
    static std::string carrierText();
};
