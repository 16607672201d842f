// A text button in link colour (the login view's text links). Main thread only.
#pragma once

#include "UIButton.h"

class LumoHyperlinkButton : public ember::UIButton
{
public:
    static LumoHyperlinkButton* create(const ember::EMBounds& frame);

private:
    LumoHyperlinkButton() = default;
};
