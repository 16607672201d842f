/*
 * Gathers the calls game code uses for boxes, toasts, the waiting window, sound, number texts,
 * bundles and charset conversion. A screen is looked up by window name at each call, and if it is
 * not there nothing is shown. Starting music or an effect first asks the current profile's
 * switches and then ResolveAudioPath, and an empty path ends the call. Texts by id come from
 * LanguageConfig and are empty without it. The number functions that return a pointer keep their
 * text only until the same function is called again.
 */
#include "GameHelper.h"

#include <iconv.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "BWBundle.h"
#include "BWJsonUtil.h"
#include "BWLog.h"
#include "BWUISystem.h"
#include "CharacterManager.h"
#include "CommunicateController.h"
#include "DynamicData.h"
#include "EMClock.h"
#include "EMFileUtils.h"
#include "EMResourceManager.h"
#include "EmberAudio.h"
#include "GameConfig.h"
#include "GameControllerManager.h"
#include "GlobalConfirmCallback.h"
#include "LanguageConfig.h"
#include "ProfileData.h"
#include "ToastController.h"

using ember::EMObject;
using ember::brightwork::BWBundle;
using ember::brightwork::BWJsonUtil;
using ember::brightwork::BWUISystem;
using EmberAudio::AudioEngine;

namespace {

// The path PlayBackgroundMusic last gave the engine, compared there so that asking for the same
// track again does not restart it.
std::string s_currentMusic;

template <typename C>
C* FindScreen(const char* windowName)
{
    // A missing controller and one of another class both come out as null, so callers need a
    // single test.
    return dynamic_cast<C*>(GameControllerManager::GetInstance()->GetController(windowName));
}

LanguageConfig* Language()
{
    return GameConfig::GetInstance()->GetConfig<LanguageConfig>();
}

std::string LanguageText(uint32_t id)
{
    LanguageConfig* language = Language();
    return language ? language->GetFormatString(id) : std::string();
}

void ShowBox(const char* text, uint32_t textId, int type, EMObject* target, MessageBoxSelector selector,
             const char* confirmText, const char* cancelText, EMObject* user)
{
    MessageBoxController* box = FindScreen<MessageBoxController>("MessageBoxWnd");
    if (!box) {
        return;
    }
    MessageBoxCallback callback;
    callback.target = target;
    callback.selector = selector;
    const char* confirm = confirmText ? confirmText : "";
    const char* cancel = cancelText ? cancelText : "";
    // A text id other than 0 wins and text is then not looked at, which is why the ById wrappers
    // can pass null for it. The type is 0 for the message boxes and 1 for the confirm boxes.
    if (textId) {
        box->ShowTextId(textId, type, callback, confirm, "", cancel, user);
    } else {
        box->Show(text, type, callback, confirm, "", cancel, user);
    }
}

// Without a profile sound is always allowed.
bool ProfileAllowsMusic()
{
    const ProfileRecord* profile = GetCurrentProfile();
    return !profile || profile->musicOn;
}

bool ProfileAllowsEffects()
{
    const ProfileRecord* profile = GetCurrentProfile();
    return !profile || profile->effectOn;
}

} // namespace

void ShowMessageBox(const char* text, EMObject* target, MessageBoxSelector selector, const char* confirmText,
                    EMObject* user)
{
    ShowBox(text, 0, 0, target, selector, confirmText, nullptr, user);
}

void ShowMessageBoxById(uint32_t textId, EMObject* target, MessageBoxSelector selector, const char* confirmText,
                        EMObject* user)
{
    ShowBox(nullptr, textId, 0, target, selector, confirmText, nullptr, user);
}

void ShowConfirmBox(const char* text, EMObject* target, MessageBoxSelector selector, const char* confirmText,
                    const char* cancelText, EMObject* user)
{
    ShowBox(text, 0, 1, target, selector, confirmText, cancelText, user);
}

void ShowConfirmBoxById(uint32_t textId, EMObject* target, MessageBoxSelector selector, const char* confirmText,
                        const char* cancelText, EMObject* user)
{
    ShowBox(nullptr, textId, 1, target, selector, confirmText, cancelText, user);
}

void ShowToast(const char* text)
{
    if (ToastController* toast = FindScreen<ToastController>("ToastWnd")) {
        toast->ShowText(text);
    }
}

void ShowToastById(uint32_t textId)
{
    if (ToastController* toast = FindScreen<ToastController>("ToastWnd")) {
        toast->ShowTextId(textId);
    }
}

void ShowErrorCode(uint32_t code)
{
    GlobalConfirmCallback* callbacks = GlobalConfirmCallback::GetShared();
    // This code and the next ask the player a question instead of showing a toast, so they are
    // taken before the general lookup; texts under 20015002 and 20015001 are not used here.
    if (code == 15002) {
        ShowConfirmBox(LanguageText(20500165).c_str(), callbacks,
                       messagebox_selector(GlobalConfirmCallback::OnConfirmOpenRecharge), nullptr, nullptr, nullptr);
        return;
    }
    if (code == 15001) {
        ShowConfirmBox(LanguageText(20500164).c_str(), callbacks,
                       messagebox_selector(GlobalConfirmCallback::OnConfirmMidasInfo), nullptr, nullptr, nullptr);
        return;
    }
    // Error 163, for example, looks for text 20000163. An id whose text is empty falls through to
    // the toast with the number, so the missing entry can be told from the screen.
    const uint32_t id = code + 20000000u;
    if (!LanguageText(id).empty()) {
        ShowToastById(id);
        return;
    }
    char text[200];
    std::snprintf(text, sizeof(text), "%s ID:%u", "ErrorCode Not Configed: ", id);
    ShowToast(text);
}

bool ShowCommunicateWindow(int mode, float timeOut)
{
    CommunicateController* waiting = FindScreen<CommunicateController>("CommunicateWnd");
    // Begin is not reached when the window is missing, and the result is then false.
    return waiting && waiting->Begin(mode, timeOut);
}

void HideCommunicateWindow(int mode)
{
    if (CommunicateController* waiting = FindScreen<CommunicateController>("CommunicateWnd")) {
        waiting->End(mode);
    }
}

void PlayBackgroundMusic(const char* name, bool loop, bool force)
{
    // The switch is read at each call, so a request made with music off also stops what is
    // playing.
    if (!ProfileAllowsMusic()) {
        StopBackgroundMusic();
        return;
    }
    const std::string path = ResolveAudioPath(name);
    // A name without a file leaves the current track as it is.
    if (path.empty()) {
        return;
    }
    // With force the track is started again even when its path is already the current one.
    if (path != s_currentMusic || force) {
        AudioEngine::sharedEngine()->playBackgroundMusic(path.c_str(), loop);
        s_currentMusic = path;
    }
}

void StopBackgroundMusic()
{
    AudioEngine::sharedEngine()->stopBackgroundMusic();
}

unsigned int PlayEffect(const char* name, bool loop)
{
    // A result of 0 means that no sound was started, here because effects are switched off, below
    // because the name has no file.
    if (!ProfileAllowsEffects()) {
        return 0;
    }
    const std::string path = ResolveAudioPath(name);
    return path.empty() ? 0 : AudioEngine::sharedEngine()->playEffect(path.c_str(), loop);
}

void StopEffect(unsigned int soundId)
{
    AudioEngine::sharedEngine()->stopEffect(soundId);
}

void StopAllEffects()
{
    AudioEngine::sharedEngine()->stopAllEffects();
}

void PreloadEffect(const char* name)
{
    // Preloading does not ask the profile, so an effect can be loaded while effects are switched
    // off.
    const std::string path = ResolveAudioPath(name);
    if (!path.empty()) {
        AudioEngine::sharedEngine()->preloadEffect(path.c_str());
    }
}

void UnloadEffect(const char* name)
{
    const std::string path = ResolveAudioPath(name);
    if (!path.empty()) {
        AudioEngine::sharedEngine()->unloadEffect(path.c_str());
    }
}

void SetBackgroundMusicVolume(float volume)
{
    AudioEngine::sharedEngine()->setBackgroundMusicVolume(volume);
}

void SetEffectsVolume(float volume)
{
    AudioEngine::sharedEngine()->setEffectsVolume(volume);
}

float GetBackgroundMusicVolume()
{
    return AudioEngine::sharedEngine()->getBackgroundMusicVolume();
}

float GetEffectsVolume()
{
    return AudioEngine::sharedEngine()->getEffectsVolume();
}

std::string ResolveAudioPath(const char* name)
{
    // The same road as the click sound's: the entry's own file, downloaded first, else shipped.
    return BWUISystem::GetSoundFilePath(name);
}

const ProfileRecord* GetCurrentProfile()
{
    // Before a character is in play there is none, and no store is opened for it.
    if (!CharacterManager::HasInstance()) {
        return nullptr;
    }
    const LeadingActor* actor = CharacterManager::GetInstance()->GetLeadingActor();
    if (!actor) {
        return nullptr;
    }
    ProfileData* store = DynamicData::GetInstance()->GetData<ProfileData>();
    // A missing actor, store, account or profile ends in null, which the sound switches read as
    // allowed.
    AccountRecord* account = store ? store->GetCurrentAccount() : nullptr;
    return account ? account->GetProfile(actor->GetProfileId()) : nullptr;
}

const char* UIntToString(uint32_t value)
{
    // The text stays valid until the next UIntToString call, so copy it before that. U32ToString
    // has a buffer of its own: one result of each can be used in the same expression, but two of
    // the same function can't. The longest value, 4294967295, takes 10 digits and the terminator.
    static char buffer[16];
    std::snprintf(buffer, sizeof(buffer), "%u", value);
    return buffer;
}

const char* U32ToString(uint32_t value)
{
    static char buffer[16];
    std::snprintf(buffer, sizeof(buffer), "%u", value);
    return buffer;
}

const char* IntToString(int32_t value)
{
    // The longest value is -2147483648: 11 characters and the terminator fit in 16.
    static char buffer[16];
    std::snprintf(buffer, sizeof(buffer), "%d", value);
    return buffer;
}

const char* S32ToString(int32_t value)
{
    static char buffer[16];
    std::snprintf(buffer, sizeof(buffer), "%d", value);
    return buffer;
}

const char* U64ToString(uint64_t value)
{
    // The largest value has 20 digits, so the 16 bytes used above would cut it.
    static char buffer[24];
    std::snprintf(buffer, sizeof(buffer), "%" PRIu64, value);
    return buffer;
}

void GroupThousands(std::string& out, const char* text)
{
    // Null and empty text count as zero.
    if (!text || !*text) {
        out = "0";
        return;
    }
    out = text;
    const long n = static_cast<long>(out.size());
    if (n <= 2) {
        return;
    }
    // Commas go in from the right, and each one already placed makes the text longer, hence 4 * k.
    // "1234567" takes two rounds: at = 7 - 3 = 4 gives "1234,567", then at = 8 - 3 - 4 = 1 gives
    // "1,234,567". With "123456" the second round has at = 0 and is skipped, so no comma leads the
    // text.
    for (long k = 0; k < n / 3; ++k) {
        const long at = static_cast<long>(out.size()) - 3 - 4 * k;
        if (at > 0) {
            out.insert(static_cast<size_t>(at), ",");
        }
    }
}

void U32ToGroupedString(std::string& out, uint32_t value)
{
    char digits[16];
    std::snprintf(digits, sizeof(digits), "%u", value);
    GroupThousands(out, digits);
}

bool JsonToBundle(BWBundle*& out, const char* text)
{
    // The returns of false leave out as it was; it is set only once the data array is known to
    // have entries. True does not promise a filled bundle, since the elements can all be skipped.
    if (!text || !*text) {
        return false;
    }
    rapidjson::Document document;
    if (!BWJsonUtil::Parse(&document, text)) {
        return false;
    }
    const size_t count = BWJsonUtil::GetSize(document, "data", 0);
    if (count == 0) {
        return false;
    }
    BWBundle* bundle = BWBundle::Create();
    out = bundle;
    for (size_t i = 0; i < count; ++i) {
        const rapidjson::Value& element = BWJsonUtil::GetArrayElement(document, "data", i);
        const char* key = BWJsonUtil::GetString(element, "key", nullptr);
        const char* type = BWJsonUtil::GetString(element, "type", nullptr);
        const char* value = BWJsonUtil::GetString(element, "value", nullptr);
        // An element lacking its key, type or value is skipped and the rest are still read. An
        // empty string value is dropped this way too, and a type that no branch below knows adds
        // nothing.
        if (!key || !*key || !type || !*type || !value || !*value) {
            continue;
        }
        // As a std::string the comparisons below test the characters; on the raw pointer == would
        // compare addresses.
        const std::string t = type;
        // The byte types keep the code of the value's first character, as the texts rely on.
        if (t == "s8") {
            // The value "5" is stored as 53, not as 5.
            char c = 0;
            std::sscanf(value, "%c", &c);
            bundle->PutInt8(key, static_cast<int8_t>(c));
        } else if (t == "u8") {
            char c = 0;
            std::sscanf(value, "%c", &c);
            bundle->PutUInt8(key, static_cast<uint8_t>(c));
        } else if (t == "s16") {
            // The numbers start at 0, so a value that does not begin with a number is stored as 0.
            short v = 0;
            std::sscanf(value, "%hd", &v);
            bundle->PutInt16(key, v);
        } else if (t == "u16") {
            unsigned short v = 0;
            std::sscanf(value, "%hu", &v);
            bundle->PutUInt16(key, v);
        } else if (t == "s32") {
            int v = 0;
            std::sscanf(value, "%d", &v);
            bundle->PutInt32(key, v);
        } else if (t == "u32") {
            unsigned int v = 0;
            std::sscanf(value, "%u", &v);
            bundle->PutUInt32(key, v);
        } else if (t == "s64") {
            long long v = 0;
            std::sscanf(value, "%lld", &v);
            bundle->PutInt64(key, v);
        } else if (t == "u64") {
            unsigned long long v = 0;
            std::sscanf(value, "%llu", &v);
            bundle->PutUInt64(key, v);
        } else if (t == "float") {
            float v = 0.0f;
            std::sscanf(value, "%f", &v);
            bundle->PutFloat(key, v);
        } else if (t == "double") {
            double v = 0.0;
            std::sscanf(value, "%lf", &v);
            bundle->PutDouble(key, v);
        } else if (t == "string") {
            bundle->PutString(key, value);
        }
    }
    return true;
}

void ResolveStrTag(std::string& out, const char* text)
{
    out.clear();
    if (!text) {
        return;
    }
    // One tag decides for the whole text: in "Hi #Str(20000024)" the "Hi " is dropped and the
    // result is language text 20000024.
    const char* tag = std::strstr(text, "#Str(");
    if (!tag) {
        Gb2312ToUtf8(out, text);
        return;
    }
    uint32_t id = 0;
    // The 5 skips "#Str(". Reading stops at the first character that is not a digit, so the
    // closing bracket is not checked, and without digits the id stays 0.
    for (const char* p = tag + 5; *p >= '0' && *p <= '9'; ++p) {
        id = id * 10u + static_cast<uint32_t>(*p - '0');
    }
    out = LanguageText(id);
}

void Gb2312ToUtf8(std::string& out, const char* text)
{
    // Cleared first, so a failed conversion leaves out empty. For the same reason text must not
    // point into out.
    out.clear();
    if (!text) {
        return;
    }
    const size_t length = std::strlen(text);
    // A two-byte GB2312 character becomes at most three UTF-8 bytes and ASCII stays at one, so
    // twice the length is enough. The 2 extra bytes leave room for the terminator, also when text
    // is empty.
    std::vector<char> buffer(2 * length + 2);
    if (ConvertCharset("gb2312", "utf-8", text, length, buffer.data(), buffer.size()) == 0) {
        out = buffer.data();
    }
}

int ConvertCharset(const char* from, const char* to, const char* input, size_t length, char* output, size_t size)
{
    if (!output || size == 0) {
        return -1;
    }
    // Zeroed before the remaining checks, so a refusal by them still leaves an empty text in
    // output.
    std::memset(output, 0, size);
    if (!from || !to || (!input && length > 0)) {
        return -1;
    }
    iconv_t converter = iconv_open(to, from);
    // iconv_open reports failure as -1 cast to its handle type, not as null.
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        BW_LOG_ERROR("No Converter From %s To %s.", from, to);
        return -1;
    }
    char* in = const_cast<char*>(input);
    size_t inLeft = length;
    char* outPos = output;
    // The last byte stays 0: the result is always a terminated text.
    size_t outLeft = size - 1;
    const size_t result = iconv(converter, &in, &inLeft, &outPos, &outLeft);
    iconv_close(converter);
    // Besides an iconv error, such as an invalid sequence or a full buffer, input left over counts
    // as failure. What was converted up to then stays in output, so check the result before using
    // the text.
    if (result == static_cast<size_t>(-1) || inLeft != 0) {
        return -1;
    }
    return 0;
}

void SafeStrCopy(char* destination, size_t size, const char* source)
{
    if (!destination || size == 0) {
        return;
    }
    if (!source) {
        destination[0] = '\0';
        return;
    }
    // strncpy writes no terminator when source fills the space, so the last byte is set by hand:
    // size 4 with "abcdef" gives "abc". After a shorter source it fills the rest with zeros.
    std::strncpy(destination, source, size);
    destination[size - 1] = '\0';
}

int SafeMemCopy(void* destination, size_t capacity, const void* source, size_t length)
{
    // Too long a source is refused whole with 0, and nothing is copied in part.
    if (length > capacity) {
        return 0;
    }
    if (length > 0 && destination && source) {
        // The two ranges must not overlap, as memcpy requires.
        std::memcpy(destination, source, length);
    }
    return 1;
}

void GetTimeOfDay(timeval* value)
{
    if (value) {
        // The engine clock, so tests can step it.
        ember::emTimeval now;
        ember::EMClock::gettimeofday(&now, nullptr);
        // The engine's emTimeval is a type of its own, so the fields are copied one by one.
        value->tv_sec = now.tv_sec;
        value->tv_usec = now.tv_usec;
    }
}
