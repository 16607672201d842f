// Images of the toolkit: decoded once (PNG or JPEG) into a texture kept with the image. Named
// images come from the "SdkResource.bundle" folder under the application bundle, with or without
// ".png". drawInRect: draws into the current drawRect: context. Main thread only.
#pragma once

#include "EMGeometry.h"
#include "EMObject.h"

#include <string>

NS_EM_BEGIN

class EMTexture2D;

class UIImage : public EMObject
{
public:
    static const char* const kBundleName;

    // Null (and a log line) when the file is missing or not an image; the name stays inside the bundle.
    static UIImage* imageNamed(const std::string& name);
    static UIImage* imageWithData(const void* bytes, size_t length);
    static UIImage* imageWithContentsOfFile(const std::string& path);
    ~UIImage() override;

    // Points: pixels over the scale ("@2x" files are scale 2).
    EMExtent size() const { return m_size; }
    float scale() const { return m_scale; }
    EMTexture2D* texture() const { return m_texture; }
    void drawInRect(const EMBounds& rect);

private:
    UIImage() {}
    bool initWithBytes(const void* bytes, size_t length, float scale);

    EMTexture2D* m_texture = nullptr;
    EMExtent m_size;
    float m_scale = 1.0f;
};

NS_EM_END
