/*
 * Measures the window area of a quad in pixels and keeps running sums by text key, which the
 * caller feeds.
 */
#pragma once
#include <map>
#include <string>
#include "EMTextureAtlas.h"
#include "mat4.h"
#include <GLES2/gl2.h>
NS_EM_BEGIN
inline std::map<std::string, double>& emFillMap() { static std::map<std::string, double> m; return m; }
inline double emQuadArea(const emVertex3F* p[4])
{
    mkMat4 mvp; emGLCurrentMVP(&mvp);
    GLint vp[4] = {}; glGetIntegerv(GL_VIEWPORT, vp);
    float x[4], y[4];
    for (int i = 0; i < 4; ++i) if (!emGLWindowPoint(mvp, vp, *p[i], &x[i], &y[i])) return 0;
    // bl, br, tr, tl order for the shoelace
    double a = 0; int o[4] = {0, 1, 3, 2};
    for (int i = 0; i < 4; ++i) { int j = o[i], k = o[(i + 1) % 4]; a += x[j] * y[k] - x[k] * y[j]; }
    // The winding sets the sign: a 10 by 5 quad sums to 100 or -100, and both give 50.
    return a < 0 ? -a / 2 : a / 2;
}
inline void emFillNote(const std::string& key, double area) { emFillMap()[key] += area; }
NS_EM_END
