// Plain functions that draw untextured lines and polygons at once, inside some node's draw, with the
// program "ShaderPosition_uColor" and a process-wide draw colour. Main thread only.
#pragma once

#include "EMGeometry.h"
#include "EMTextureAtlasTypes.h"

NS_EM_BEGIN

void emDrawInit();
// Director purge; the next primitive initialises again.
void emDrawFree();
bool emDrawIsInitialized();
void emDrawColor4B(unsigned char r, unsigned char g, unsigned char b, unsigned char a);
void emDrawColor4F(float r, float g, float b, float a);
emRgbaF emDrawGetColor();
void emDrawLine(const EMCoord& origin, const EMCoord& destination);
void emDrawPoly(const EMCoord* points, unsigned int count, bool closed);
void emDrawSolidPoly(const EMCoord* points, unsigned int count, const emRgbaF& color);
void emDrawSolidRect(const EMCoord& origin, const EMCoord& destination, const emRgbaF& color);

NS_EM_END
