// What every account content view shares: the (236, 236, 236) background, the mask rounding only
// the bottom corners (set again on each layout pass), the fields in their listed order for the
// container's keyboard handling, and the makers of the common widgets (prompt fields with the
// device's icon and text sizes, the red and blue click buttons, the verification-code button,
// clear labels). The views are passive: the account view controller wires and fills them.
// Main thread only.
#pragma once

#include <string>
#include <vector>

#include "LumoClickButton.h"
#include "LumoContainerV.h"
#include "LumoPromptTextField.h"
#include "UIButton.h"
#include "UILabel.h"

class LumoUserContentV : public ember::UIView, public LumoContainerSubviewProtocol
{
public:
    ~LumoUserContentV() override;

    // The first listed field being edited, or null.
    ember::UIView* findFirstResponder() override;
    // That field's frame in the container's coordinates; the zero rectangle when none.
    ember::EMBounds findFirstResponderRect() override;
    void layoutSubviews() override;

    static bool isPad();
    // Status-bar orientation 1 or 2; every other value lays out as landscape.
    static bool isPortrait();

protected:
    LumoUserContentV() = default;
    bool buildContent();
    // The view's own layout (after the mask); W and H are the bounds' size.
    virtual void layoutContent(float W, float H, bool pad, bool portrait) = 0;

    // Each maker retains the widget for the view, adds it as a subview and hands it back.
    LumoPromptTextField* makeField(const char* iconPath, bool secure, const std::string& placeholder,
                                   bool listed = true);
    LumoClickButton* makeButton(bool red, const std::string& title, float padFont, float phoneFont);
    ember::UIButton* makeCodeButton(const std::string& title, float padFont, float phoneFont);
    ember::UILabel* makeLabel(const std::string& text, float padFont, float phoneFont);
    ember::UIButton* makeImageButton(const char* imagePath);
    ember::UIImageView* makeImageView(const char* imagePath);
    // Retained for the view and added (views the makers do not cover).
    template <class V> V* keep(V* view)
    {
        view->retain();
        m_owned.push_back(view);
        addSubview(view);
        return view;
    }

    static float fieldTextSize() { return isPad() ? 30 : 15; }

private:
    std::vector<LumoPromptTextField*> m_fields;
    std::vector<ember::UIView*> m_owned;
};

// "below A plus g": the y under a view's frame (a prompt field's content display frame).
float LumoBelow(ember::UIView* view, float gap);
