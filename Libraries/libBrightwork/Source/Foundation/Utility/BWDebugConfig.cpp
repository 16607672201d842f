#include "BWDebugConfig.h"

#include <string>

#include "BWXmlUtil.h"
#include "EMFileUtils.h"

NS_EM_BEGIN
namespace brightwork {

BWDebugConfig::~BWDebugConfig()
{
    BWXmlUtil::DestroyInstance();
}

bool BWDebugConfig::Initialize()
{
    if (m_loaded) {
        return true;
    }
    // The file protocol's face of the file utilities: the writable root and whole-file reads.
    EMPlatformFileProtocol* files = EMFileUtils::sharedFileUtils();
    std::string path = files->getWritableRootPath() + "debug.xml";
    if (files->isFileExist(path.c_str())) {
        m_found = true;
        Load(path.c_str());
    }
    m_loaded = true;
    return true;
}

void BWDebugConfig::Load(const char* path)
{
    EMPlatformFileProtocol* files = EMFileUtils::sharedFileUtils();
    unsigned char* buffer = nullptr;
    int size = 0;
    if (!files->readFile(path, buffer, size) || !buffer) {
        return;
    }
    {
        // The document points into the buffer, so it goes first.
        BWXmlUtil::Document document;
        if (BWXmlUtil::ParseXml(&document, reinterpret_cast<char*>(buffer))) {
            const BWXmlUtil::Element* root = document.first_node();
            if (root) {
                m_showFPS = BWXmlUtil::GetElementInt(root->first_node("ShowFPS"), -1) == 1;
            }
        }
    }
    files->releaseFileData(buffer);
}

} // namespace brightwork
NS_EM_END
