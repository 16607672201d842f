/*
 * Turns PNG or JPEG bytes into a texture with a size in points, and draws it. imageNamed builds
 * paths in the bundle and tries them through imageWithContentsOfFile, which reads the file and,
 * like imageWithData, hands the bytes to initWithBytes. These factories return an autoreleased
 * image or null, so a caller that keeps an image must retain it.
 */
#include "UIImage.h"

#include "CGContext.h"
#include "EMCommon.h"
#include "EMImage.h"
#include "EMPlatformFileUtilsLinux.h"
#include "EMTexture2D.h"
#include "UIView.h"

#include <fstream>
#include <iterator>
#include <vector>

NS_EM_BEGIN

const char* const UIImage::kBundleName = "SdkResource.bundle";

namespace {

bool readFile(const std::string& path, std::vector<unsigned char>& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // An empty file counts as unreadable, so no decoding is tried on it.
    return !out.empty();
}

bool endsWith(const std::string& s, const std::string& t)
{
    return s.size() >= t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
}

} // namespace

UIImage::~UIImage()
{
    EM_SAFE_RELEASE_NULL(m_texture);
}

bool UIImage::initWithBytes(const void* bytes, size_t length, float scale)
{
    // The upper bound keeps the int32_t cast below from overflowing.
    if (!bytes || length == 0 || length > size_t(INT32_MAX)) {
        return false;
    }
    const unsigned char* b = static_cast<const unsigned char*>(bytes);
    // The format comes from the leading bytes, not from the file name, so a JPEG named ".png" is
    // still decoded as a JPEG.
    emImageFormat format = kEMImageFormatPNG;
    if (length >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF) {
        format = kEMImageFormatJPEG;
    } else if (!(length >= 8 && b[0] == 0x89 && b[1] == 'P' && b[2] == 'N' && b[3] == 'G')) {
        return false;
    }
    EMImage* image = new EMImage();
    bool ok = image->initWithImageData(bytes, int32_t(length), format);
    if (ok) {
        EMTexture2D* t = new EMTexture2D();
        if (t->initWithImage(image)) {
            // The image takes over the reference from new, and its destructor releases it.
            m_texture = t;
            m_scale = scale;
            // A 200 x 100 pixel image at scale 2 is 100 x 50 points.
            m_size = EMExtent(float(image->getWidth()) / scale, float(image->getHeight()) / scale);
        } else {
            t->release();
            ok = false;
        }
    }
    image->release();
    return ok;
}

UIImage* UIImage::imageWithData(const void* bytes, size_t length)
{
    UIImage* img = new UIImage();
    if (!img->initWithBytes(bytes, length, 1.0f)) {
        EMLog("UIImage: %zu bytes are no PNG or JPEG image", length);
        img->release();
        return nullptr;
    }
    img->autorelease();
    return img;
}

UIImage* UIImage::imageWithContentsOfFile(const std::string& path)
{
    std::vector<unsigned char> bytes;
    if (!readFile(path, bytes)) {
        return nullptr;
    }
    UIImage* img = new UIImage();
    float scale = path.find("@2x.") != std::string::npos ? 2.0f : 1.0f;
    if (!img->initWithBytes(bytes.data(), bytes.size(), scale)) {
        EMLog("UIImage: %s is no PNG or JPEG image", path.c_str());
        img->release();
        return nullptr;
    }
    img->autorelease();
    return img;
}

UIImage* UIImage::imageNamed(const std::string& name)
{
    // Names are paths inside the bundle: nothing that climbs out of it.
    if (name.empty() || name[0] == '/' || name.find("..") != std::string::npos ||
        name.find('\0') != std::string::npos) {
        if (!name.empty()) {
            EMLog("UIImage: refused image name %s", name.c_str());
        }
        return nullptr;
    }
    std::string base = EMPlatformFileUtilsLinux::getBundlePath();
    if (!base.empty() && base.back() != '/') {
        base += '/';
    }
    base += kBundleName;
    base += '/';
    std::string stem = endsWith(name, ".png") ? name.substr(0, name.size() - 4) : name;
    const std::string candidates[] = { base + stem + ".png", base + stem + "@2x.png", base + name };
    for (const std::string& path : candidates) {
        if (UIImage* img = imageWithContentsOfFile(path)) {
            return img;
        }
    }
    EMLog("UIImage: no image %s in %s", name.c_str(), kBundleName);
    return nullptr;
}

void UIImage::drawInRect(const EMBounds& rect)
{
    CGContext* c = CGContext::current();
    if (!c || !m_texture) {
        return;
    }
    // The rect is relative to the context's origin: with the origin at (10, 20), a rect at (5, 5)
    // is drawn at (15, 25). The texture fills the rect whatever the image's own size.
    c->painter().drawTexture(m_texture,
                             EMBounds(c->origin().x + rect.origin.x, c->origin().y + rect.origin.y, rect.size.width,
                                      rect.size.height),
                             emRgbaF{ 1, 1, 1, 1 });
}

NS_EM_END
