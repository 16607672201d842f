#include "GUIReader.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "EMCommon.h"
#include "EMData.h"
#include "EMDictionary.h"
#include "EMResourceManager.h"
#include "EMString.h"
#include "JsonDocumentParser.h"
#include "JsonValueHelper.h"
#include "UIWidget.h"
#include "WidgetPropertiesReader.h"

NS_EM_BEGIN
namespace extension {

namespace {

GUIReader* s_reader = nullptr;

// Leading digits as atoi reads them (0 when there are none), saturated at the int range.
long long field(const char* text)
{
    long value = std::strtol(text, nullptr, 10);
    if (value > 2147483647L) {
        value = 2147483647L;
    } else if (value < -2147483647L) {
        value = -2147483647L;
    }
    return value;
}

} // namespace

GUIReader* GUIReader::getInstance()
{
    if (!s_reader) {
        s_reader = new GUIReader();
    }
    return s_reader;
}

void GUIReader::purge()
{
    EM_SAFE_RELEASE_NULL(s_reader);
}

GUIReader::GUIReader()
{
    m_fileDesignSizes = new EMDictionary();
}

GUIReader::~GUIReader()
{
    EM_SAFE_RELEASE(m_fileDesignSizes);
}

int GUIReader::versionNumber(const char* version) const
{
    if (!version || std::strlen(version) < 7) {
        return 0;
    }
    // Four fields cut at the first three dots; a text with fewer dots leaves the missing fields 0.
    long long fields[4] = {0, 0, 0, 0};
    const char* p = version;
    for (int i = 0; i < 4 && p; ++i) {
        fields[i] = field(p);
        const char* dot = std::strchr(p, '.');
        p = dot ? dot + 1 : nullptr;
    }
    // Wide, so field values near the int limits cannot overflow the sum.
    long long number = fields[0] * 1000 + fields[1] * 100 + fields[2] * 10 + fields[3];
    if (number > 2147483647LL) {
        number = 2147483647LL;
    } else if (number < -2147483647LL) {
        number = -2147483647LL;
    }
    return int(number);
}

void GUIReader::storeDesignSize(const char* fileName, const EMExtent& size)
{
    m_fileDesignSizes->setObject(EMString::createWithFormat("{%f,%f}", size.width, size.height),
                                 fileName ? fileName : "");
}

const char* GUIReader::getDesignSizeText(const char* fileName) const
{
    EMString* text = static_cast<EMString*>(m_fileDesignSizes->objectForKey(fileName ? fileName : ""));
    return text ? text->getCString() : nullptr;
}

gui::Widget* GUIReader::readLayoutFile(const char* fileName)
{
    const std::string name = fileName ? fileName : "";
    const size_t slash = name.rfind('/');
    m_filePath = slash == std::string::npos ? std::string() : name.substr(0, slash + 1);

    unsigned char* bytes = nullptr;
    int size = 0;
    EMResourceManager* resources = EMResourceManager::sharedResourceManager();
    if (!resources->getFileData(name.c_str(), bytes, size) || !bytes || size <= 0 || bytes[0] == 0) {
        std::printf("read json file[%s] error!\n", name.c_str());
        resources->releaseFileData(bytes);
        return nullptr;
    }
    EMData* data = new EMData(bytes, (unsigned long)size);
    resources->releaseFileData(bytes);
    const std::string text(reinterpret_cast<const char*>(data->getBytes()), size_t(data->getSize()));
    data->release();

    // The bounded parse: a deep file is refused instead of overflowing the stack. A document that
    // does not parse is read as empty, which yields no widget.
    rapidjson::Document document;
    std::string error;
    if (!JsonDocumentParser::parse(&document, text.data(), text.size(), &error)) {
        EMLog("GUIReader: layout %s is not valid JSON: %s", name.c_str(), error.c_str());
    }

    JsonValueHelper& h = *JsonValueHelper::getInstance();
    const char* version = h.getString(document, "version", nullptr);
    WidgetPropertiesReader* reader = nullptr;
    if (version && versionNumber(version) >= 250) {
        reader = new WidgetPropertiesReader0300();
    } else {
        reader = new WidgetPropertiesReader0250();
    }
    gui::Widget* root = reader->buildFromDocument(document, m_filePath.c_str(), name.c_str());
    reader->release();
    return root;
}

} // namespace extension
NS_EM_END
