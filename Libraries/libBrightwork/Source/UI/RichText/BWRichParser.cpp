/*
 * Builds element trees in two steps: tinyxml2 parses the complete text first, then a visitor walks
 * the finished document and calls BeginElement, AddText and EndElement in document order.
 * m_current is the open element that receives new children, and m_roots points at the caller's
 * list while Parse runs. The two escape functions use none of this state.
 */
#include "BWRichParser.h"

#include <cstring>

#include <tinyxml2.h>

#include "BWXmlUtil.h"
#include "EMUTF8.h"

NS_EM_BEGIN
namespace brightwork {

namespace {

// Passes the document walk on to the parser. The callbacks return true because false would make
// tinyxml2 cut the walk short and leave elements out of the tree.
class BWXmlSaxHander : public tinyxml2::XMLVisitor
{
public:
    explicit BWXmlSaxHander(BWRichParser* parser) : m_parser(parser) {}

    bool VisitEnter(const tinyxml2::XMLElement& element, const tinyxml2::XMLAttribute* attribute) override
    {
        // Names and values alternate, so two attributes give four strings: name, value, name,
        // value.
        std::vector<std::string> list;
        size_t count = 0;
        for (const tinyxml2::XMLAttribute* a = attribute; a; a = a->Next()) {
            ++count;
        }
        list.reserve(2 * count);
        for (; attribute; attribute = attribute->Next()) {
            list.emplace_back(attribute->Name());
            list.emplace_back(attribute->Value());
        }
        m_parser->BeginElement(element.Name(), list);
        return true;
    }
    bool VisitExit(const tinyxml2::XMLElement&) override
    {
        m_parser->EndElement();
        return true;
    }
    bool Visit(const tinyxml2::XMLText& text) override
    {
        m_parser->AddText(text.Value());
        return true;
    }

private:
    BWRichParser* m_parser = nullptr;
};

const char* const kFormatError = "String Format Error!";

} // namespace

// The added root gives loose text an element to hang from, since AddText drops text while no
// element is open. The elements are made with new and are handed over through the list; the parser
// forgets the list before it returns.
bool BWRichParser::Parse(const char* text, std::vector<BWRichElement*>& roots)
{
    m_roots = &roots;
    m_current = nullptr;
    if (!text || !*text) {
        m_roots = nullptr;
        return false;
    }
    std::string document;
    const size_t length = std::strlen(text);
    // 13 is the length of the opening and closing root tags, 6 + 7.
    document.reserve(length + 13);
    document.append("<root>").append(text, length).append("</root>");
    bool parsed = ParseDocument(document);
    // A failed parse has added no roots, because the walk starts only after the text has parsed,
    // so the error text is never mixed with half a tree.
    if (!parsed) {
        parsed = ParseDocument(std::string("<root>") + kFormatError + "</root>");
    }
    m_roots = nullptr;
    m_current = nullptr;
    return parsed;
}

bool BWRichParser::ParseDocument(const std::string& text)
{
    tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
    if (!BWXmlUtil::ParseXml(&document, text.c_str())) {
        return false;
    }
    // The caller's list may already hold roots, so success means growth, not a list that is not
    // empty.
    size_t before = m_roots->size();
    m_current = nullptr;
    BWXmlSaxHander handler(this);
    document.Accept(&handler);
    return m_roots->size() > before;
}

BWRichElement* BWRichParser::CreateElement(const char* tag)
{
    if (!tag || !*tag) {
        return nullptr;
    }
    if (!std::strcmp(tag, "br")) {
        return new BWRichBreakLine();
    }
    if (!std::strcmp(tag, "font")) {
        return new BWRichFont();
    }
    if (!std::strcmp(tag, "img")) {
        return new BWRichImage();
    }
    if (!std::strcmp(tag, "ani")) {
        return new BWRichAnimation();
    }
    if (!std::strcmp(tag, "b")) {
        return new BWRichBold();
    }
    if (!std::strcmp(tag, "i")) {
        return new BWRichItalic();
    }
    if (!std::strcmp(tag, "u")) {
        return new BWRichUnderLine();
    }
    if (!std::strcmp(tag, "root")) {
        return new BWRichRoot();
    }
    return new BWRichNotSupport();
}

// The first element becomes a root and later ones join the open element. The new element is then
// the open one, so an EndElement call has to follow to return to its parent.
void BWRichParser::BeginElement(const char* tag, const std::vector<std::string>& attributes)
{
    BWRichElement* element = CreateElement(tag);
    if (!element || !m_roots) {
        delete element;
        return;
    }
    element->SetAttributes(attributes);
    if (m_current) {
        m_current->AddChild(element);
    } else {
        m_roots->push_back(element);
    }
    m_current = element;
}

void BWRichParser::EndElement()
{
    if (m_current) {
        m_current = m_current->GetParent();
    }
}

// Adds one glyph per UTF-16 unit to the open element. The converted array belongs to this method,
// which frees it after the loop.
void BWRichParser::AddText(const char* text)
{
    if (!m_current || !text) {
        return;
    }
    int count = 0;
    uint16_t* units = emUTF8ToUTF16(text, -1, &count);
    if (!units) {
        return;
    }
    if (count > 0) {
        m_current->ReserveChildren(static_cast<size_t>(count));
    }
    for (int i = 0; i < count; ++i) {
        m_current->AddChild(new BWRichGlyph(units[i]));
    }
    delete[] units;
}

// Works in one pass, so the ampersands it writes are not escaped again.
std::string BWRichParser::EscapeText(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default: out += c; break;
        }
    }
    return out;
}

// For a]]>b the first section ends after a]] and the second begins with >b, so a reader joins them
// back into the same text.
std::string BWRichParser::EscapeCData(const std::string& text)
{
    std::string out;
    size_t from = 0;
    for (size_t at = text.find("]]>"); at != std::string::npos; at = text.find("]]>", from)) {
        out.append(text, from, at - from);
        out += "]]]]><![CDATA[>";
        from = at + 3;
    }
    out.append(text, from, std::string::npos);
    return out;
}

} // namespace brightwork
NS_EM_END
