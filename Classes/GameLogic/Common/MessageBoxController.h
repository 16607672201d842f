// The message box screen ("MessageBoxWnd"), as far as the shell's helpers use it: a queue of boxes
// with one or two buttons whose answer calls a target's member function once. This stand-in keeps
// the boxes it was asked to show and answers them when told; the screen itself lands with the
// common screens. Resident. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "EMObject.h"
#include "GameController.h"

// (box type, pressed button 0 confirm / 1 middle / 2 cancel, typed text, user object)
typedef void (ember::EMObject::*MessageBoxSelector)(int boxType, int button, const char* typed, ember::EMObject* user);
#define messagebox_selector(_SELECTOR) static_cast<MessageBoxSelector>(&_SELECTOR)

struct MessageBoxCallback
{
    ember::EMObject* target = nullptr;
    MessageBoxSelector selector = nullptr;
};

class MessageBoxController : public GameController
{
public:
    struct Box
    {
        std::string text;
        uint32_t textId = 0; // the language text id of ShowTextId, else 0
        int type = 0;        // 0 one button, 1 two buttons
        MessageBoxCallback callback;
        std::string buttons[3];
        ember::EMObject* user = nullptr; // retained until answered
    };

    MessageBoxController(const char* layoutFile, const char* windowId, ember::brightwork::BWBundle* bundle);
    ~MessageBoxController() override;

    void Show(const char* text, int type, const MessageBoxCallback& callback, const char* button0,
              const char* button1, const char* button2, ember::EMObject* user);
    // The language text of the id (empty without the table).
    void ShowTextId(uint32_t textId, int type, const MessageBoxCallback& callback, const char* button0,
                    const char* button1, const char* button2, ember::EMObject* user);

    const std::vector<Box>& GetBoxes() const { return m_boxes; }
    // Answers the oldest box with the button: its callback once, then the user object goes.
    bool Answer(int button, const char* typed = "");

private:
    std::vector<Box> m_boxes;
};
