#include "ToastController.h"

#include "GameConfig.h"
#include "LanguageConfig.h"

ToastController::ToastController(const char* layoutFile, const char* windowId, ember::brightwork::BWBundle* bundle)
    : GameController(layoutFile, windowId, bundle)
{
    SetResident(true);
}

void ToastController::ShowText(const char* text)
{
    m_texts.push_back(text ? text : "");
    m_textIds.push_back(0);
}

void ToastController::ShowTextId(uint32_t textId)
{
    LanguageConfig* language = GameConfig::GetInstance()->GetConfig<LanguageConfig>();
    m_texts.push_back(language ? language->GetFormatString(textId) : std::string());
    m_textIds.push_back(textId);
}
