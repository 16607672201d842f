/*
 * Creates the label in two steps, so a failed init deletes it before autorelease.
 */
#include "SexyText.h"

SexyText* SexyText::create(ember::EMNode* target)
{
    SexyText* text = new SexyText(target);
    if (text->init()) {
        text->autorelease();
        return text;
    }
    delete text;
    return nullptr;
}

SexyText::SexyText(ember::EMNode* target) : m_target(target) {}
