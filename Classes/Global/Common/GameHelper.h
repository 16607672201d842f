// The game-wide helper functions: message and confirm boxes, toasts, the text of a server error
// code, the waiting window around requests, music and effects under the player's sound settings,
// numbers as text, the JSON form of a parameter bundle, server texts that name a language text,
// GB2312 to UTF-8, bounded copies and the time of day. Their only state is the current music and
// the number helpers' static buffers. Main thread only.
#pragma once

#include <sys/time.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "MessageBoxController.h"

namespace ember { class EMObject; namespace brightwork { class BWBundle; } }

// The per-character settings of the local account store.
class ProfileRecord;

// Waiting modes the game uses.
enum CommunicateMode
{
    kCommunicateConnect = 0,
    kCommunicateServerList = 1,
    kCommunicateLogin = 2,
    kCommunicateRegister = 3,
    kCommunicateCreateCharacter = 4,
    kCommunicateGameData = 9,
    kCommunicateLottery = 20,
    kCommunicatePayOrder = 21,
};

// The time-out every request passes.
static constexpr float kRequestTimeOut = 30.0f;

// Dialogs: each finds its screen by window name and does nothing without it. A null button text is
// an empty one, and an empty one keeps the box's default label.
void ShowMessageBox(const char* text, ember::EMObject* target, MessageBoxSelector selector, const char* confirmText,
                    ember::EMObject* user);
void ShowMessageBoxById(uint32_t textId, ember::EMObject* target, MessageBoxSelector selector,
                        const char* confirmText, ember::EMObject* user);
void ShowConfirmBox(const char* text, ember::EMObject* target, MessageBoxSelector selector, const char* confirmText,
                    const char* cancelText, ember::EMObject* user);
void ShowConfirmBoxById(uint32_t textId, ember::EMObject* target, MessageBoxSelector selector,
                        const char* confirmText, const char* cancelText, ember::EMObject* user);
void ShowToast(const char* text);
void ShowToastById(uint32_t textId);
// 15002 and 15001 ask to recharge or to see the exchange; any other code toasts its text, the
// language text of code + 20000000.
void ShowErrorCode(uint32_t code);
// False when the waiting screen is missing.
bool ShowCommunicateWindow(int mode, float timeOut);
void HideCommunicateWindow(int mode);

// Sound, by resource name; nothing plays for a name that does not resolve.
void PlayBackgroundMusic(const char* name, bool loop, bool force);
void StopBackgroundMusic();
unsigned int PlayEffect(const char* name, bool loop);
void StopEffect(unsigned int soundId);
void StopAllEffects();
void PreloadEffect(const char* name);
void UnloadEffect(const char* name);
void SetBackgroundMusicVolume(float volume);
void SetEffectsVolume(float volume);
float GetBackgroundMusicVolume();
float GetEffectsVolume();
// The full path of a sound resource: the resource root's copy, else the bundle's; "" when neither.
std::string ResolveAudioPath(const char* name);
// The leading actor's settings in the current account; null before a character is in play (sound
// is then always allowed).
const ProfileRecord* GetCurrentProfile();

// Numbers as text, each into its own static buffer that its next call overwrites.
const char* UIntToString(uint32_t value);
const char* U32ToString(uint32_t value);
const char* IntToString(int32_t value);
const char* S32ToString(int32_t value);
const char* U64ToString(uint64_t value);
// A comma before every group of three digits from the right; "0" for no text.
void GroupThousands(std::string& out, const char* text);
void U32ToGroupedString(std::string& out, uint32_t value);

// {"data":[{"key":..,"type":..,"value":..}, ...]} into a new autoreleased bundle; false (out
// unchanged) for no text, bad JSON or an empty "data".
bool JsonToBundle(ember::brightwork::BWBundle*& out, const char* text);
// A text holding "#Str(<id>)" becomes that language text alone; any other text is GB2312 turned
// into UTF-8.
void ResolveStrTag(std::string& out, const char* text);
// "" when the text is not GB2312.
void Gb2312ToUtf8(std::string& out, const char* text);
// 0, or -1 when the code sets have no converter or the input does not convert whole into the room.
int ConvertCharset(const char* from, const char* to, const char* input, size_t length, char* output, size_t size);
// At most size bytes, and the byte at size - 1 is 0 afterwards.
void SafeStrCopy(char* destination, size_t size, const char* source);
// 1 when length fits the capacity and was copied, else 0 and nothing copied.
int SafeMemCopy(void* destination, size_t capacity, const void* source, size_t length);
void GetTimeOfDay(timeval* value);
