/*
 * Keeps an eye, a centre and an up vector and turns them into a look-at matrix on demand. The
 * setters only store values and raise m_bDirty; the next locate() rebuilds the cached matrix once,
 * however many setters ran before it. restore() goes back to the default view with the identity
 * matrix already cached, so nothing is rebuilt after it.
 */
#include "EMCamera.h"

NS_EM_BEGIN

EMCamera::EMCamera()
{
    restore();
}

void EMCamera::restore()
{
    m_fEyeX = m_fEyeY = 0.0f;
    // Slightly off zero, because a look-at needs eye and centre apart to have a viewing direction.
    m_fEyeZ = getZEye();
    m_fCenterX = m_fCenterY = m_fCenterZ = 0.0f;
    m_fUpX = 0.0f;
    m_fUpY = 1.0f;
    m_fUpZ = 0.0f;
    mkMat4Identity(&m_lookupMatrix);
    m_bDirty = false;
}

void EMCamera::locate()
{
    if (m_bDirty) {
        mkVec3 eye, center, up;
        mkVector3Fill(&eye, m_fEyeX, m_fEyeY, m_fEyeZ);
        mkVector3Fill(&center, m_fCenterX, m_fCenterY, m_fCenterZ);
        mkVector3Fill(&up, m_fUpX, m_fUpY, m_fUpZ);
        mkMat4LookAt(&m_lookupMatrix, &eye, &center, &up);
        m_bDirty = false;
    }
    mkGLMultMatrix(&m_lookupMatrix);
}

void EMCamera::setEyeXYZ(float x, float y, float z)
{
    m_fEyeX = x;
    m_fEyeY = y;
    m_fEyeZ = z;
    m_bDirty = true;
}

void EMCamera::setCenterXYZ(float x, float y, float z)
{
    m_fCenterX = x;
    m_fCenterY = y;
    m_fCenterZ = z;
    m_bDirty = true;
}

void EMCamera::setUpXYZ(float x, float y, float z)
{
    m_fUpX = x;
    m_fUpY = y;
    m_fUpZ = z;
    m_bDirty = true;
}

void EMCamera::getEyeXYZ(float* x, float* y, float* z) const
{
    *x = m_fEyeX;
    *y = m_fEyeY;
    *z = m_fEyeZ;
}

void EMCamera::getCenterXYZ(float* x, float* y, float* z) const
{
    *x = m_fCenterX;
    *y = m_fCenterY;
    *z = m_fCenterZ;
}

void EMCamera::getUpXYZ(float* x, float* y, float* z) const
{
    *x = m_fUpX;
    *y = m_fUpY;
    *z = m_fUpZ;
}

NS_EM_END
