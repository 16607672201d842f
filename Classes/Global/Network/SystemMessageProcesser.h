// The server's system operations (1201): open a screen by its controller type with a JSON bundle,
// announce why the connection will end, open the world map. The system text (203) formats and
// shows itself beside it. Stateless. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "IMessageProcesser.h"

class CBufferResolve;

class SystemMessageProcesser : public IMessageProcesser
{
public:
    static constexpr uint32_t kOpOpenScreen = 1202;
    static constexpr uint32_t kOpConnectionNotice = 1203;
    static constexpr uint32_t kOpOpenWorldMap = 1204;
    // Screens open with this effect.
    static constexpr int kOpenEffect = 1;
    // A parameter text splits into at most this many parts; more give an empty text.
    static constexpr size_t kMaxTextParts = 5;

    // The window name of a controller type, or null for one outside the table or naming no screen.
    static const char* GetScreenName(uint32_t controllerType);

    void OnSystemOperate(CBufferResolve& body);
    void OpenScreen(uint32_t controllerType, const char* json);
    void OnConnectionNotice(uint32_t reason);
    void OpenWorldMap();

    // 203's text: the language text of the id, formatted with the '#' parts of the parameter text.
    static std::string FormatSystemText(uint32_t textId, const std::string& parameters);
    // Shows the text by display mode: 1 toast, 2-4 and 6-8 a one-button box, 5 a broadcast line.
    static void ShowSystemText(uint32_t mode, const std::string& text);
};
