/*
 * Maps between screen pixels and design points and tracks the fingers on the screen.
 * setDesignResolutionSize derives the scales and the viewport rectangle, which touch input, the GL
 * viewport and the scissor box then share. A touch takes a slot when it begins, keeps the same
 * touch object while it moves, and gives both up when it ends or is cancelled. The slot table is
 * shared by the whole process, while scales and delegate belong to the view.
 */
#include "EMEGLViewProtocol.h"

#include "EMDictionary.h"
#include "EMDirector.h"
#include "EMEGLView.h"
#include "EMGL.h"
#include "EMInteger.h"
#include "EMSet.h"
#include "EMTouch.h"
#include "EGLTouchDelegate.h"

#include <cmath>
#include <cstring>

NS_EM_BEGIN

namespace {

const unsigned int kMaxTouches = 5;

// One table for the whole process, as the platform has one touch screen.
EMTouch* s_pTouches[kMaxTouches] = { nullptr };
// Bit i is set while slot i is taken; it has to change together with s_pTouches and the identity
// map.
unsigned int s_indexBitsUsed = 0;

// Maps a platform touch identity to its slot number. It is created on first use and is not deleted
// here.
EMDictionary* touchIdToSlot()
{
    static EMDictionary* dict = new EMDictionary();
    return dict;
}

// Takes the lowest clear bit, so freed slots are reused first: with slots 0, 1 and 3 taken it
// returns 2. Returns -1 when the table is full.
int takeFreeSlot()
{
    for (unsigned int i = 0; i < kMaxTouches; ++i) {
        if (!(s_indexBitsUsed & (1u << i))) {
            s_indexBitsUsed |= (1u << i);
            return int(i);
        }
    }
    return -1;
}

void freeSlot(int index)
{
    if (index >= 0 && unsigned(index) < kMaxTouches) {
        s_indexBitsUsed &= ~(1u << unsigned(index));
    }
}

// Slot index of a platform identity, or -1 when it is not down.
int slotOfId(int32_t id)
{
    // Slots are stored as objects so that slot 0 can be told from a missing entry, which comes
    // back as null.
    EMInteger* slot = static_cast<EMInteger*>(touchIdToSlot()->objectForKey(intptr_t(id)));
    return slot ? slot->getValue() : -1;
}

} // namespace

unsigned int EMEGLViewProtocol::getUsedTouchSlotCount()
{
    unsigned int n = 0;
    for (unsigned int i = 0; i < kMaxTouches; ++i) {
        n += (s_indexBitsUsed >> i) & 1u;
    }
    return n;
}

// Fits the design area to the screen. For a 1200 by 640 screen and a 480 by 320 design, the raw
// scales are 2.5 and 2. No border uses 2.5 for both axes, giving a 1200 by 800 viewport at (0,
// -80). Show all uses 2, giving 960 by 640 at (120, 0). Fixed height keeps 2 and widens the design
// to 600; fixed width keeps 2.5 and changes its height to 256.
void EMEGLViewProtocol::setDesignResolutionSize(float width, float height, ResolutionPolicy resolutionPolicy)
{
    // A zero size would divide by zero below, so the call leaves the earlier settings in place.
    if (width == 0.0f || height == 0.0f) {
        return;
    }
    m_obDesignResolutionSize = EMExtent(width, height);
    m_fScaleX = m_obScreenSize.width / m_obDesignResolutionSize.width;
    m_fScaleY = m_obScreenSize.height / m_obDesignResolutionSize.height;
    switch (resolutionPolicy) {
    case kResolutionNoBorder:
        m_fScaleX = m_fScaleY = std::fmax(m_fScaleX, m_fScaleY);
        break;
    case kResolutionShowAll:
        m_fScaleX = m_fScaleY = std::fmin(m_fScaleX, m_fScaleY);
        break;
    case kResolutionFixedHeight:
        m_fScaleX = m_fScaleY;
        // Rounded up so that the design area covers the full screen width, where rounding down
        // could leave a thin strip open.
        m_obDesignResolutionSize.width = std::ceil(m_obScreenSize.width / m_fScaleX);
        break;
    case kResolutionFixedWidth:
        m_fScaleY = m_fScaleX;
        m_obDesignResolutionSize.height = std::ceil(m_obScreenSize.height / m_fScaleY);
        break;
    default:
        break;
    }
    float viewPortW = m_obDesignResolutionSize.width * m_fScaleX;
    float viewPortH = m_obDesignResolutionSize.height * m_fScaleY;
    m_obViewPortRect = EMBounds((m_obScreenSize.width - viewPortW) / 2, (m_obScreenSize.height - viewPortH) / 2,
                                viewPortW, viewPortH);
    m_eResolutionPolicy = resolutionPolicy;

    // The director draws in design points: its window follows, with its labels and GL defaults.
    if (EMDirector* director = EMDirector::existingDirector()) {
        // The director is told only when this is the view it draws into, and after the new sizes
        // and scales are stored, since it reads them back.
        if (static_cast<EMEGLViewProtocol*>(director->getOpenGLView()) == this) {
            director->updateWinSizeFromView();
        }
    }
}

void EMEGLViewProtocol::handleTouchesBegin(int num, int32_t ids[], float xs[], float ys[])
{
    if (num <= 0 || !ids || !xs || !ys) {
        return;
    }
    EMSet set;
    for (int i = 0; i < num; ++i) {
        // An identity that is already down keeps its slot and touch object; a repeated begin for
        // it is ignored.
        if (slotOfId(ids[i]) >= 0) {
            continue;
        }
        int slot = takeFreeSlot();
        if (slot < 0) {
            // A sixth finger: no slot, no mapping, never dispatched.
            continue;
        }
        EMTouch* touch = new EMTouch();
        // The table holds the reference from new until handleTouchesEndOrCancel releases it.
        s_pTouches[slot] = touch;
        // Removes the viewport offset and then the scale. With an offset of 120 and a scale of 2,
        // pixel 620 becomes design position 250.
        touch->setTouchInfo(slot, (xs[i] - m_obViewPortRect.origin.x) / m_fScaleX,
                            (ys[i] - m_obViewPortRect.origin.y) / m_fScaleY);
        touchIdToSlot()->setObject(EMInteger::create(slot), intptr_t(ids[i]));
        set.addObject(touch);
    }
    // When no finger was accepted the delegate is not called.
    if (set.count() == 0) {
        return;
    }
    if (m_pDelegate) {
        m_pDelegate->touchesBegan(&set, nullptr);
    }
}

// Updates the touch objects made at the beginning of each touch, so a delegate sees the same
// object throughout. Identities that are not down are skipped.
void EMEGLViewProtocol::handleTouchesMove(int num, int32_t ids[], float xs[], float ys[])
{
    if (num <= 0 || !ids || !xs || !ys) {
        return;
    }
    EMSet set;
    for (int i = 0; i < num; ++i) {
        int slot = slotOfId(ids[i]);
        if (slot < 0) {
            continue;
        }
        EMTouch* touch = s_pTouches[slot];
        if (!touch) {
            // The table lost track of this finger: nothing is dispatched for this call.
            return;
        }
        touch->setTouchInfo(slot, (xs[i] - m_obViewPortRect.origin.x) / m_fScaleX,
                            (ys[i] - m_obViewPortRect.origin.y) / m_fScaleY);
        set.addObject(touch);
    }
    if (set.count() == 0) {
        return;
    }
    if (m_pDelegate) {
        m_pDelegate->touchesMoved(&set, nullptr);
    }
}

void EMEGLViewProtocol::handleTouchesEndOrCancel(bool cancel, int num, int32_t ids[], float xs[], float ys[])
{
    EMSet set;
    if (num > 0 && ids && xs && ys) {
        for (int i = 0; i < num; ++i) {
            int slot = slotOfId(ids[i]);
            if (slot < 0) {
                continue;
            }
            EMTouch* touch = s_pTouches[slot];
            if (!touch) {
                break;
            }
            touch->setTouchInfo(slot, (xs[i] - m_obViewPortRect.origin.x) / m_fScaleX,
                                (ys[i] - m_obViewPortRect.origin.y) / m_fScaleY);
            // The set keeps the touch alive for the dispatch after the slot lets it go.
            set.addObject(touch);
            // Gives back the table's reference. The slot and the mapping are cleared before the
            // delegate is called, so getUsedTouchSlotCount no longer counts this finger during the
            // dispatch.
            touch->release();
            s_pTouches[slot] = nullptr;
            freeSlot(slot);
            touchIdToSlot()->removeObjectForKey(intptr_t(ids[i]));
        }
    }
    // Delegates hear every end, also one that carried no known finger.
    if (m_pDelegate) {
        if (cancel) {
            m_pDelegate->touchesCancelled(&set, nullptr);
        } else {
            m_pDelegate->touchesEnded(&set, nullptr);
        }
    }
}

void EMEGLViewProtocol::handleTouchesEnd(int num, int32_t ids[], float xs[], float ys[])
{
    handleTouchesEndOrCancel(false, num, ids, xs, ys);
}

void EMEGLViewProtocol::handleTouchesCancel(int num, int32_t ids[], float xs[], float ys[])
{
    handleTouchesEndOrCancel(true, num, ids, xs, ys);
}

// Resets the design size along with the screen size. The scales, viewport rectangle and policy
// keep their old values until setDesignResolutionSize is called again.
void EMEGLViewProtocol::setFrameSize(float width, float height)
{
    m_obScreenSize = EMExtent(width, height);
    m_obDesignResolutionSize = EMExtent(width, height);
}

// Under the no border policy part of the design area lies off screen, so the visible part is the
// screen size divided by the scale. In the 1200 by 640 example that is 480 by 256, and
// getVisibleOrigin gives (0, 32).
EMExtent EMEGLViewProtocol::getVisibleSize() const
{
    if (m_eResolutionPolicy == kResolutionNoBorder) {
        return EMExtent(m_obScreenSize.width / m_fScaleX, m_obScreenSize.height / m_fScaleY);
    }
    return m_obDesignResolutionSize;
}

EMCoord EMEGLViewProtocol::getVisibleOrigin() const
{
    if (m_eResolutionPolicy == kResolutionNoBorder) {
        return EMCoord((m_obDesignResolutionSize.width - m_obScreenSize.width / m_fScaleX) / 2,
                       (m_obDesignResolutionSize.height - m_obScreenSize.height / m_fScaleY) / 2);
    }
    return EMCoord(0, 0);
}

// Scales design points to pixels and adds the viewport offset; the casts drop fractions. With a
// scale of 2 and an offset of 120, x 10 and width 100 become 140 and 200.
void EMEGLViewProtocol::setViewPortInPoints(float x, float y, float w, float h)
{
    glViewport(GLint(x * m_fScaleX + m_obViewPortRect.origin.x), GLint(y * m_fScaleY + m_obViewPortRect.origin.y),
               GLsizei(w * m_fScaleX), GLsizei(h * m_fScaleY));
}

void EMEGLViewProtocol::setScissorInPoints(float x, float y, float w, float h)
{
    glScissor(GLint(x * m_fScaleX + m_obViewPortRect.origin.x), GLint(y * m_fScaleY + m_obViewPortRect.origin.y),
              GLsizei(w * m_fScaleX), GLsizei(h * m_fScaleY));
}

bool EMEGLViewProtocol::isScissorEnabled()
{
    return glIsEnabled(GL_SCISSOR_TEST) != GL_FALSE;
}

// Reverses the mapping of setScissorInPoints using the box GL currently holds. Since that box is
// in whole pixels, the result can differ slightly from the points once set.
EMBounds EMEGLViewProtocol::getScissorRect()
{
    GLfloat box[4] = { 0, 0, 0, 0 };
    glGetFloatv(GL_SCISSOR_BOX, box);
    return EMBounds((box[0] - m_obViewPortRect.origin.x) / m_fScaleX, (box[1] - m_obViewPortRect.origin.y) / m_fScaleY,
                    box[2] / m_fScaleX, box[3] / m_fScaleY);
}

void EMEGLViewProtocol::setViewName(const char* viewName)
{
    // A null or empty name keeps the current one.
    if (viewName && *viewName) {
        std::strncpy(m_szViewName, viewName, sizeof(m_szViewName) - 1);
        // strncpy writes no terminator when the name fills the space, so the last byte is set by
        // hand and longer names are cut.
        m_szViewName[sizeof(m_szViewName) - 1] = '\0';
    }
}

NS_EM_END
