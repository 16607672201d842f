/*
 * Parses the whole text into a tinyxml2 document first, then walks that tree with a visitor that
 * turns nodes into delegator calls. The file overload fetches the bytes and hands them to the
 * memory overload. The delegator must be set before parsing for events to arrive, and it gets the
 * parser as its ctx argument.
 */
#include "EMSAXParser.h"

#include <cstring>
#include <tinyxml2.h>
#include <vector>

#include "EMResourceManager.h"

NS_EM_BEGIN

namespace {

// A temporary for each parse: reports every visit to its parser's delegator and always goes on.
class XmlSaxHander : public tinyxml2::XMLVisitor
{
public:
    explicit XmlSaxHander(EMSAXParser* parser) : m_parser(parser) {}

    // An element with x="1" and y="2" gives five entries: x, 1, y, 2, null; one without attributes
    // gives just the null.
    bool VisitEnter(const tinyxml2::XMLElement& element, const tinyxml2::XMLAttribute* firstAttribute) override
    {
        std::vector<const char*> atts;
        for (const tinyxml2::XMLAttribute* a = firstAttribute; a; a = a->Next()) {
            atts.push_back(a->Name());
            atts.push_back(a->Value());
        }
        atts.push_back(nullptr);
        // Looked up at each event, so a delegator changed or cleared during a callback counts from
        // the next event on.
        if (EMSAXDelegator* d = m_parser->getDelegator()) {
            d->startElement(m_parser, element.Value(), atts.data());
        }
        return true;
    }

    bool VisitExit(const tinyxml2::XMLElement& element) override
    {
        if (EMSAXDelegator* d = m_parser->getDelegator()) {
            d->endElement(m_parser, element.Value());
        }
        return true;
    }

    bool Visit(const tinyxml2::XMLText& text) override
    {
        if (EMSAXDelegator* d = m_parser->getDelegator()) {
            const char* s = text.Value();
            d->textHandler(m_parser, s, int32_t(std::strlen(s)));
        }
        return true;
    }

    bool Visit(const tinyxml2::XMLUnknown&) override { return true; }

private:
    EMSAXParser* m_parser;
};

} // namespace

bool EMSAXParser::init(const char* encoding)
{
    return true;
}

void EMSAXParser::setDelegator(EMSAXDelegator* delegator)
{
    m_pDelegator = delegator;
}

bool EMSAXParser::parse(const char* xmlData, unsigned int dataLength)
{
    if (!xmlData) {
        return false;
    }
    // Entities are decoded, and white space inside text is kept rather than collapsed.
    tinyxml2::XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
    // A document that does not parse is reported as such instead of walking what was half read.
    if (doc.Parse(xmlData, dataLength) != tinyxml2::XML_SUCCESS) {
        return false;
    }
    XmlSaxHander handler(this);
    return doc.Accept(&handler);
}

bool EMSAXParser::parse(const char* fileName)
{
    EMResourceManager* resources = EMResourceManager::sharedResourceManager();
    unsigned char* buffer = nullptr;
    int size = 0;
    bool ok = false;
    if (resources->getFileData(fileName, buffer, size) && buffer && size > 0) {
        ok = parse(reinterpret_cast<const char*>(buffer), unsigned(size));
    }
    // Released on success and failure alike, after the parse, whose document keeps its own copy of
    // the text.
    resources->releaseFileData(buffer);
    return ok;
}

NS_EM_END
