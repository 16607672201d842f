/*
 * Wraps an image's sprite in a progress timer and keeps that timer stretched over the widget.
 * SetProgressImage throws the old timer away, makes a new one of the type chosen before, and fits
 * it. The level lives in the timer alone: without one, SetPercentage keeps nothing and
 * GetPercentage answers 0, so the image has to come first. A change of widget size runs the same
 * fit again.
 */
#include "BWUIProgressView.h"

#include "BWLog.h"
#include "EMProgressTimer.h"
#include "EMResourceManager.h"
#include "EMSprite.h"
#include "EMTexture2D.h"

namespace ember {
namespace brightwork {

BWUIProgressView* BWUIProgressView::create()
{
    BWUIProgressView* v = new BWUIProgressView();
    if (v->init()) {
        v->autorelease();
        return v;
    }
    delete v;
    return nullptr;
}

void BWUIProgressView::SetProgressType(int type)
{
    if (type == m_progressType) {
        return;
    }
    m_progressType = type;
    ReapplyPercentage();
}

void BWUIProgressView::ReapplyPercentage()
{
    if (m_progressNode) {
        m_progressNode->setPercentage(m_progressNode->getPercentage());
    }
}

void BWUIProgressView::SetProgressImage(const char* file)
{
    if (!file || !*file) {
        return;
    }
    // The old timer goes together with its sprite. The file name is cleared too, so that it only
    // ever names an image that was found.
    if (m_imageSprite) {
        if (m_progressNode) {
            removeChild(m_progressNode, true);
        }
        m_progressNode = nullptr;
        m_imageSprite = nullptr;
        m_imageFile.clear();
    }
    EMSprite* sprite = EMSprite::create();
    if (!sprite) {
        return;
    }
    m_imageSprite = sprite;
    if (EMTexture2D* texture = EMResourceManager::sharedResourceManager()->getTexture(file)) {
        sprite->initWithTexture(texture);
        m_imageFile = file;
    } else {
        // The timer is still made: it shows nothing until an image is found.
        BW_LOG_WARN("progress view: no image \"%s\"", file);
    }
    if (!m_progressNode) {
        EMProgressTimer* node = EMProgressTimer::create(sprite);
        if (!node) {
            m_imageSprite = nullptr;
            return;
        }
        node->setAnchorPoint(EMCoord(0, 0));
        node->setPosition(EMCoord(0, 0));
        // The midpoint fixes where the fill starts: (0, 0) is the left edge for a bar, (0.5, 0.5)
        // the centre for a sweep. The change rate (1, 0) below lets a bar grow in width only.
        if (m_progressType == kBWProgressBar) {
            node->setType(kEMProgressTimerTypeBar);
            node->setMidpoint(EMCoord(0, 0));
        } else {
            node->setType(kEMProgressTimerTypeRadial);
            node->setMidpoint(EMCoord(0.5f, 0.5f));
        }
        node->setBarChangeRate(EMCoord(1, 0));
        m_progressNode = node;
    }
    FitNode();
    if (!m_progressNode->getParent()) {
        // Straight to the engine: the timer is not one of the widget's children.
        EMNode::addChild(m_progressNode);
    }
    ReapplyPercentage();
}

void BWUIProgressView::FitNode()
{
    if (!m_progressNode) {
        return;
    }
    // The scale is widget size over timer size: a widget 300 wide over a timer 100 wide gives 3. A
    // side of 0 is skipped, which avoids a division by zero.
    const EMExtent& cs = m_progressNode->getContentSize();
    if (cs.width > 0) {
        const float sx = m_contentSize.width / cs.width;
        if (sx != m_progressNode->getScaleX()) {
            m_progressNode->setScaleX(sx);
        }
    }
    if (cs.height > 0) {
        const float sy = m_contentSize.height / cs.height;
        if (sy != m_progressNode->getScaleY()) {
            m_progressNode->setScaleY(sy);
        }
    }
}

void BWUIProgressView::SetPercentage(float percent, bool)
{
    if (m_progressNode) {
        m_progressNode->setPercentage(percent);
    }
}

float BWUIProgressView::GetPercentage() const
{
    return m_progressNode ? m_progressNode->getPercentage() : 0.0f;
}

void BWUIProgressView::UpdateSize()
{
    BWUIWidget::UpdateSize();
    if (m_progressNode) {
        FitNode();
        ReapplyPercentage();
    }
}

void BWUIProgressView::CopyExtraFrom(BWUIWidget* source)
{
    BWUIProgressView* s = dynamic_cast<BWUIProgressView*>(source);
    if (!s) {
        return;
    }
    // The type goes first because SetProgressImage reads it while making the timer.
    SetProgressType(s->m_progressType);
    SetProgressImage(s->m_imageFile.c_str());
    SetPercentage(s->GetPercentage(), false);
    // A copy starts empty.
    SetPercentage(0, false);
}

} // namespace brightwork
} // namespace ember
