// The engine's built-in shader texts. Each is compiled after the precision line and the built-in
// uniform declarations that EMGLProgram puts in front of it.
#pragma once

#include "EMPlatformMacros.h"

NS_EM_BEGIN

extern const char* const emPositionTextureColor_vert;
extern const char* const emPositionTextureColor_frag;
extern const char* const emPositionTextureColorAlphaTest_frag;
extern const char* const emPositionColor_vert;
extern const char* const emPositionColor_frag;
extern const char* const emPositionTexture_vert;
extern const char* const emPositionTexture_frag;
extern const char* const emPositionTexture_uColor_frag;
extern const char* const emPositionTextureA8Color_frag;
extern const char* const emPosition_uColor_vert;
extern const char* const emPositionColorLengthTexture_vert;
extern const char* const emPositionColorLengthTexture_frag;
extern const char* const emControlSwitch_frag;
extern const char* const emPositionTextureGray_frag;
extern const char* const emPositionHSL_frag;

NS_EM_END
