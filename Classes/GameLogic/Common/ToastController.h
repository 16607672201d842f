// The toast screen ("ToastWnd"), as far as the shell's helpers use it: short texts queued for the
// player. This stand-in keeps the texts it was asked to show; the screen itself lands with the
// common screens. Resident. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "GameController.h"

class ToastController : public GameController
{
public:
    ToastController(const char* layoutFile, const char* windowId, ember::brightwork::BWBundle* bundle);

    void ShowText(const char* text);
    // The language text of the id.
    void ShowTextId(uint32_t textId);

    // Every toast so far, as shown, and the text id of each (0 for a ready text).
    const std::vector<std::string>& GetTexts() const { return m_texts; }
    const std::vector<uint32_t>& GetTextIds() const { return m_textIds; }

private:
    std::vector<std::string> m_texts;
    std::vector<uint32_t> m_textIds;
};
