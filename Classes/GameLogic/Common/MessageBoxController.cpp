#include "MessageBoxController.h"

#include "GameConfig.h"
#include "LanguageConfig.h"

using ember::EMObject;
using ember::brightwork::BWBundle;

MessageBoxController::MessageBoxController(const char* layoutFile, const char* windowId, BWBundle* bundle)
    : GameController(layoutFile, windowId, bundle)
{
    SetResident(true);
}

MessageBoxController::~MessageBoxController()
{
    for (Box& box : m_boxes) {
        if (box.user) {
            box.user->release();
        }
    }
}

void MessageBoxController::Show(const char* text, int type, const MessageBoxCallback& callback, const char* button0,
                                const char* button1, const char* button2, EMObject* user)
{
    Box box;
    box.text = text ? text : "";
    box.type = type;
    box.callback = callback;
    box.buttons[0] = button0 ? button0 : "";
    box.buttons[1] = button1 ? button1 : "";
    box.buttons[2] = button2 ? button2 : "";
    box.user = user;
    if (user) {
        user->retain();
    }
    m_boxes.push_back(box);
}

void MessageBoxController::ShowTextId(uint32_t textId, int type, const MessageBoxCallback& callback,
                                      const char* button0, const char* button1, const char* button2, EMObject* user)
{
    LanguageConfig* language = GameConfig::GetInstance()->GetConfig<LanguageConfig>();
    const std::string text = language ? language->GetFormatString(textId) : std::string();
    Show(text.c_str(), type, callback, button0, button1, button2, user);
    m_boxes.back().textId = textId;
}

bool MessageBoxController::Answer(int button, const char* typed)
{
    if (m_boxes.empty()) {
        return false;
    }
    Box box = m_boxes.front();
    m_boxes.erase(m_boxes.begin());
    if (box.callback.target && box.callback.selector) {
        (box.callback.target->*box.callback.selector)(box.type, button, typed ? typed : "", box.user);
    }
    if (box.user) {
        box.user->release();
    }
    return true;
}
