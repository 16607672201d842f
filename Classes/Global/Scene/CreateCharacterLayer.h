// The character-creation layer under the creation screen, as the scenes use it until the entry
// screens land: it records the gender selection and whether it takes touches. Main thread only.
#pragma once

#include "EMLayer.h"

class CreateCharacterLayer : public ember::EMLayer
{
public:
    static CreateCharacterLayer* create()
    {
        CreateCharacterLayer* layer = new CreateCharacterLayer();
        if (!layer->init()) {
            layer->release();
            return nullptr;
        }
        layer->autorelease();
        return layer;
    }
    void SelectGender() { ++m_selectGenderCalls; }
    void SetSwallowTouches(bool on) { m_swallowTouches = on; }
    bool IsSwallowTouches() const { return m_swallowTouches; }
    int GetSelectGenderCalls() const { return m_selectGenderCalls; }

private:
    int m_selectGenderCalls = 0;
    bool m_swallowTouches = false;
};
