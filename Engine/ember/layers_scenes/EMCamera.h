// A node's optional camera: eye, centre and up vector, with the look-at matrix rebuilt when any of
// them changed. Nothing in this system moves a camera. Main thread only.
#pragma once

#include "EMObject.h"
#include "mathkit.h"

NS_EM_BEGIN

class EMCamera : public EMObject
{
public:
    EMCamera();
    ~EMCamera() override = default;

    void restore();
    // Multiplies the look-at matrix into the current model-view matrix.
    void locate();

    void setEyeXYZ(float x, float y, float z);
    void setCenterXYZ(float x, float y, float z);
    void setUpXYZ(float x, float y, float z);
    void getEyeXYZ(float* x, float* y, float* z) const;
    void getCenterXYZ(float* x, float* y, float* z) const;
    void getUpXYZ(float* x, float* y, float* z) const;
    bool isDirty() const { return m_bDirty; }
    void setDirty(bool dirty) { m_bDirty = dirty; }

    static float getZEye() { return 1.1920929e-7f; }

protected:
    float m_fEyeX = 0, m_fEyeY = 0, m_fEyeZ = 1.1920929e-7f;
    float m_fCenterX = 0, m_fCenterY = 0, m_fCenterZ = 0;
    float m_fUpX = 0, m_fUpY = 1, m_fUpZ = 0;
    bool m_bDirty = false;
    mkMat4 m_lookupMatrix;
};

NS_EM_END
