/*
 * Tests account, password and server locally and turns the first reason for a refusal into one
 * toast. The input checks only return a code, which ShowAccountInputError maps to a language text,
 * while CheckServerEnterable decides and shows its toast itself. Texts come from LanguageConfig,
 * and without it the helpers here return an empty string.
 */
#include "AccountCheck.h"

#include <cstring>
#include <string>

#include "EMClock.h"
#include "GameConfig.h"
#include "GameHelper.h"
#include "LanguageConfig.h"
#include "LoginState.h"

namespace {

std::string Text(uint32_t id)
{
    LanguageConfig* language = GameConfig::GetInstance()->GetConfig<LanguageConfig>();
    return language ? language->GetFormatString(id) : std::string();
}

template <typename... A>
std::string Format(uint32_t id, const A&... args)
{
    LanguageConfig* language = GameConfig::GetInstance()->GetConfig<LanguageConfig>();
    return language ? language->GetFormatString(id, args...) : std::string();
}

// The opening countdown, largest unit first.
std::string OpeningText(int32_t s)
{
    const int32_t days = s / 86400;
    const int32_t hours = s / 3600 - days * 24;
    const int32_t minutes = s / 60 - (s / 3600) * 60;
    const int32_t seconds = s % 60;
    // For s = 90061 the parts are 1 day, 25 - 24 = 1 hour, 1501 - 1500 = 1 minute and 1 second.
    // Shorter times drop the leading units: 3725 gives 1, 2 and 5 with text 20000401.
    if (s >= 86400) {
        return Format(20000400, days, hours, minutes, seconds);
    }
    if (hours >= 1) {
        return Format(20000401, hours, minutes, seconds);
    }
    if (minutes >= 1) {
        return Format(20000402, minutes, seconds);
    }
    if (seconds >= 1) {
        return Format(20000403, seconds);
    }
    return Text(20000404);
}

} // namespace

int CheckAccountName(const char* text)
{
    if (!text || !*text) {
        return kAccountNameEmpty;
    }
    const size_t length = std::strlen(text);
    // Counted in bytes, 2 to 10 inclusive, and tested before the characters: a 13-byte name with a
    // space is reported as a bad length.
    if (length < 2 || length > 10) {
        return kAccountNameBadLength;
    }
    for (const char* p = text; *p; ++p) {
        const char c = *p;
        const bool allowed = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
        if (!allowed) {
            return kAccountNameBadCharacter;
        }
    }
    return kAccountValid;
}

int CheckPassword(const char* text)
{
    if (!text || !*text) {
        return kPasswordEmpty;
    }
    const size_t length = std::strlen(text);
    if (length < 6 || length > 8) {
        return kPasswordBadLength;
    }
    // Read as unsigned so that bytes of non-ASCII text compare as 0x80 and above; as signed chars
    // they would be negative and pass that test. The other values refused are backspace, tab, line
    // feed, carriage return and space: "abc 123" has a valid length of 7 but gives
    // kPasswordBadCharacter.
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        const unsigned char c = *p;
        if (c >= 0x80 || c == 8 || c == 9 || c == 10 || c == 13 || c == 32) {
            return kPasswordBadCharacter;
        }
    }
    return kAccountValid;
}

int CheckAccountInput(const char* account, const char* password)
{
    // The password is not looked at while the account name is refused, so two empty fields give
    // kAccountNameEmpty.
    const int code = CheckAccountName(account);
    return code != kAccountValid ? code : CheckPassword(password);
}

void ShowAccountInputError(int code)
{
    struct Row { int code; uint32_t textId; };
    static const Row rows[] = {
        { kAccountNameEmpty, 20000024 },        { kPasswordEmpty, 20000025 },
        { kAccountNameBadCharacter, 20000026 }, { kPasswordBadCharacter, 20000027 },
        { kAccountNameBadLength, 20000028 },    { kPasswordBadLength, 20000029 },
    };
    for (const Row& row : rows) {
        // A new code needs a row above, or its refusal shows nothing.
        if (row.code == code) {
            ShowToastById(row.textId);
            return;
        }
    }
}

bool CheckServerEnterable(const ServerRecord& record)
{
    const int32_t opening = record.GetOpeningTime();
    std::string text;
    // An empty text means no reason found yet, so the steps below run in order and the first text
    // found is kept.
    if (record.GetOpenFlag() == 0) {
        text = Text(20000163);
    }
    if (text.empty() && opening == 0) {
        text = Text(20000166);
    }
    if (text.empty() && opening == ServerRecord::kNotScheduled) {
        text = Text(20000165);
    }
    if (text.empty()) {
        ember::emTimeval now;
        ember::EMClock::gettimeofday(&now, nullptr);
        const uint32_t nowSeconds = static_cast<uint32_t>(now.tv_sec);
        const uint32_t openingSeconds = static_cast<uint32_t>(opening);
        // An opening second equal to now already counts as open. An opening of 1000000000 or less
        // gets a text without a countdown.
        if (openingSeconds > nowSeconds) {
            text = openingSeconds < 1000000001u ? Text(20000164)
                                                : OpeningText(static_cast<int32_t>(openingSeconds - nowSeconds));
        }
    }
    if (text.empty()) {
        return true;
    }
    ShowToast(text.c_str());
    return false;
}
