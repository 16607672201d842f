#include "BWUIAtlasLabel.h"

#include "BWLog.h"
#include "EMLabelAtlas.h"

namespace ember {
namespace brightwork {

BWUIAtlasLabel* BWUIAtlasLabel::create()
{
    BWUIAtlasLabel* l = new BWUIAtlasLabel();
    if (l->init()) {
        l->autorelease();
        return l;
    }
    delete l;
    return nullptr;
}

BWUIAtlasLabel::BWUIAtlasLabel()
{
    CreateLabel();
}

bool BWUIAtlasLabel::init()
{
    if (!BWUIWidget::init()) {
        return false;
    }
    // After the node's init, which clears the cascade switches: colour and opacity set on the
    // widget reach the text.
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

BWUIAtlasLabel::~BWUIAtlasLabel()
{
    if (m_label) {
        m_label->removeFromParentAndCleanup(true);
        EM_SAFE_RELEASE_NULL(m_label);
    }
}

void BWUIAtlasLabel::CreateLabel()
{
    // An empty label: no atlas until a map initialises it, so it draws nothing and has no size.
    EMLabelAtlas* label = new EMLabelAtlas();
    if (!label->init()) {
        label->release();
        return;
    }
    label->autorelease();
    label->retain();
    m_label = label;
    m_label->setAnchorPoint(EMCoord(0.5f, 0.5f));
    // Straight to the engine: the label is not one of the widget's children.
    EMNode::addChild(m_label);
}

void BWUIAtlasLabel::ReinitLabel()
{
    if (!m_label) {
        return;
    }
    // A map that cannot be used leaves the label as it was. Without a map yet (a text set first)
    // the failure is expected and stays quiet.
    const bool ok = m_label->initWithString(m_text.c_str(), m_charMapFile.c_str(), unsigned(m_charWidth > 0 ? m_charWidth : 0),
                                            unsigned(m_charHeight > 0 ? m_charHeight : 0), unsigned(m_startChar));
    if (!ok && !m_charMapFile.empty()) {
        BW_LOG_WARN("atlas label: char map \"%s\" with cells %d x %d cannot show \"%s\"", m_charMapFile.c_str(),
                    m_charWidth, m_charHeight, m_text.c_str());
    }
    // The label's init resets its colour: take the widget's tint and fade again.
    m_label->updateDisplayedColor(getDisplayedColor());
    m_label->updateDisplayedOpacity(getDisplayedOpacity());
}

void BWUIAtlasLabel::SetCharMap(const char* text, const char* charMapFile, int charWidth, int charHeight, int startChar)
{
    if (!text || !charMapFile) {
        return;
    }
    if (!m_label) {
        CreateLabel();
    }
    m_text = text;
    m_charMapFile = charMapFile;
    m_charWidth = charWidth;
    m_charHeight = charHeight;
    m_startChar = startChar;
    ReinitLabel();
    FitLabel();
}

void BWUIAtlasLabel::SetText(const char* text)
{
    if (!text || !m_label) {
        return;
    }
    m_text = text;
    ReinitLabel();
    FitLabel();
}

void BWUIAtlasLabel::FitLabel()
{
    if (!m_label) {
        return;
    }
    const EMExtent& own = m_contentSize;
    m_label->setAnchorPoint(EMCoord(0.5f, 0.5f));
    m_label->setPosition(EMCoord(own.width * 0.5f, own.height * 0.5f));
    const EMExtent& text = m_label->getContentSize();
    float scale = 1.0f;
    if (text.width > 0 && text.height > 0 && !text.equals(own)) {
        // A widget without height counts as infinitely wide.
        const bool wider = own.height > 0 ? own.width / own.height > text.width / text.height : own.width > 0;
        scale = wider ? own.height / text.height : own.width / text.width;
    }
    m_label->setScale(scale);
}

void BWUIAtlasLabel::UpdateSize()
{
    BWUIWidget::UpdateSize();
    FitLabel();
}

void BWUIAtlasLabel::CopyExtraFrom(BWUIWidget* source)
{
    if (BWUIAtlasLabel* s = dynamic_cast<BWUIAtlasLabel*>(source)) {
        SetCharMap(s->m_text.c_str(), s->m_charMapFile.c_str(), s->m_charWidth, s->m_charHeight, s->m_startChar);
    }
}

} // namespace brightwork
} // namespace ember
