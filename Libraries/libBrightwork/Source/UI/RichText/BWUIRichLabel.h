// The widget form of a rich label: a widget that owns one rich label node as its child and takes
// the size of the label's content after every layout. Main thread only.
#pragma once

#include <string>

#include "BWRichLabel.h"
#include "BWUIWidget.h"

namespace ember {
namespace brightwork {

class BWUIRichLabel : public BWUIWidget, public BWRichLabelDelegate
{
public:
    static BWUIRichLabel* create();

    BWUIRichLabel();
    ~BWUIRichLabel() override;
    bool init() override;

    void SetText(const char* text);
    void ClearText();
    void SetFontFile(const char* name);
    void SetFontSize(unsigned size);
    void SetFontColor(const emRgba8& color);
    // BWRichFontStyle bits.
    void SetFontStyle(unsigned style);
    void SetTextAlign(int horizontal, int vertical);
    void SetLineSpace(unsigned space);
    void SetTextPadding(float left, float top, float right, float bottom);
    void SetDimensions(const EMExtent& minSize, const EMExtent& maxSize);

    std::string GetText() const;
    std::string GetFontFile() const;
    EMExtent GetMinSize() const;
    EMExtent GetMaxSize() const;
    int GetHorizontalAlign() const;
    int GetVerticalAlign() const;
    emRgba8 GetFontColor() const;
    unsigned GetFontSize() const;
    unsigned GetFontStyle() const;
    unsigned GetLineSpace() const;
    BWRichPadding GetTextPadding() const;
    BWRichLabel* GetRichLabel() const { return m_richLabel; }

    // The size follows the content: a size asked from outside is ignored.
    using BWUIWidget::SetSize;
    void SetSize(const EMExtent&) override {}
    BWUIWidget* CreateInstance() override { return BWUIRichLabel::create(); }
    void CopyExtraFrom(BWUIWidget* source) override;
    void OnRichLabelLayout(BWRichLabel* label) override;

private:
    BWRichLabel* m_richLabel = nullptr;
};

} // namespace brightwork
} // namespace ember
