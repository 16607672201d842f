// Turns a rich-text mark-up text into its element tree (wrapped in a root element), and escapes
// outside text that screens put into mark-up. Main thread.
#pragma once

#include <string>
#include <vector>

#include "BWRichElement.h"

namespace tinyxml2 {
class XMLDocument;
}

NS_EM_BEGIN
namespace brightwork {

class BWRichParser
{
public:
    // Appends the new roots to the list; false for an empty text or when nothing could be parsed.
    // Malformed mark-up parses as "String Format Error!".
    bool Parse(const char* text, std::vector<BWRichElement*>& roots);
    static BWRichElement* CreateElement(const char* tag);

    // Outside text placed in character data: the five entities, so it adds no tags.
    static std::string EscapeText(const std::string& text);
    // Outside text placed inside a CDATA section: only "]]>" can end the section early, so it is
    // split across two sections. Never apply both escapes to one text.
    static std::string EscapeCData(const std::string& text);

    // For the reader's visitor.
    void BeginElement(const char* tag, const std::vector<std::string>& attributes);
    void EndElement();
    void AddText(const char* text);

private:
    bool ParseDocument(const std::string& text);

    std::vector<BWRichElement*>* m_roots = nullptr;
    BWRichElement* m_current = nullptr;
};

} // namespace brightwork
NS_EM_END
