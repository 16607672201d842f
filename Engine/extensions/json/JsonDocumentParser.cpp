/*
 * Builds a rapidjson document from text while bounding how deeply arrays and objects may nest. The
 * public parse settles the bound and passes a BoundedParse to Document::Populate; its reader sends
 * every event through DepthBoundHandler, which forwards it to the document or ends the parse by
 * returning false. The result and the tooDeep flag stay in the generator, where parse picks them
 * up to choose the error text.
 */
#include "JsonDocumentParser.h"

#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include <cstdio>

NS_EM_BEGIN
namespace extension {

namespace {

// Hands the reader's events to the document and stops the parse at the first array or object
// that would open past the bound.
class DepthBoundHandler
{
public:
    DepthBoundHandler(rapidjson::Document& document, int maxDepth) : m_document(document), m_maxDepth(maxDepth) {}

    bool Null() { return m_document.Null(); }
    bool Bool(bool b) { return m_document.Bool(b); }
    bool Int(int i) { return m_document.Int(i); }
    bool Uint(unsigned u) { return m_document.Uint(u); }
    bool Int64(int64_t i) { return m_document.Int64(i); }
    bool Uint64(uint64_t u) { return m_document.Uint64(u); }
    bool Double(double d) { return m_document.Double(d); }
    bool RawNumber(const char* s, rapidjson::SizeType n, bool copy) { return m_document.RawNumber(s, n, copy); }
    bool String(const char* s, rapidjson::SizeType n, bool copy) { return m_document.String(s, n, copy); }
    bool Key(const char* s, rapidjson::SizeType n, bool copy) { return m_document.Key(s, n, copy); }
    bool StartObject() { return enter() && m_document.StartObject(); }
    bool EndObject(rapidjson::SizeType n)
    {
        // Undoes the matching enter, so siblings do not add up: [[],[]] peaks at depth 2.
        --m_depth;
        return m_document.EndObject(n);
    }
    bool StartArray() { return enter() && m_document.StartArray(); }
    bool EndArray(rapidjson::SizeType n)
    {
        --m_depth;
        return m_document.EndArray(n);
    }

    bool tooDeep() const { return m_tooDeep; }

private:
    // Runs before the document sees the start event. With a bound of 2, [[1]] passes, while the
    // third bracket of [[[1]]] makes the depth 3 and is refused.
    bool enter()
    {
        if (++m_depth > m_maxDepth) {
            m_tooDeep = true;
            return false;
        }
        return true;
    }

    rapidjson::Document& m_document;
    int m_maxDepth;
    int m_depth = 0;
    bool m_tooDeep = false;
};

// The document's generator: one iterative parse (its stack lives on the heap, not the thread's).
struct BoundedParse
{
    const char* text;
    size_t length;
    int maxDepth;
    rapidjson::ParseResult result;
    bool tooDeep = false;

    bool operator()(rapidjson::Document& document)
    {
        DepthBoundHandler handler(document, maxDepth);
        // The text as it stands: a byte-order mark is the caller's to skip.
        rapidjson::MemoryStream stream(text, length);
        rapidjson::Reader reader;
        result = reader.Parse<rapidjson::kParseIterativeFlag>(stream, handler);
        // The reader reports a refused event only as a termination error, so the cause is copied
        // out before the handler goes.
        tooDeep = handler.tooDeep();
        // On false, Populate takes no root value and discards the partly built ones.
        return !result.IsError();
    }
};

} // namespace

bool JsonDocumentParser::parse(rapidjson::Document* document, const char* text, size_t length, std::string* error)
{
    return parse(document, text, length, kMaxDepth, error);
}

bool JsonDocumentParser::parse(rapidjson::Document* document, const char* text, size_t length, int maxDepth,
                               std::string* error)
{
    // An out-of-range bound is replaced, not reported: 0, -1 and 300 all become 256.
    if (maxDepth < 1 || maxDepth > kMaxDepth)
        maxDepth = kMaxDepth;
    if (!document)
        return false;
    document->SetNull();
    if (!text) {
        if (error)
            *error = "No text.";
        return false;
    }
    BoundedParse parse{ text, length, maxDepth, {} };
    document->Populate(parse);
    // Populate returns the document, not a status, so success is read from the generator.
    if (!parse.result.IsError())
        return true;
    document->SetNull();
    if (error) {
        if (parse.tooDeep) {
            char reason[96];
            std::snprintf(reason, sizeof(reason), "The document is nested deeper than %d levels.", maxDepth);
            *error = reason;
        } else {
            *error = rapidjson::GetParseError_En(parse.result.Code());
        }
    }
    return false;
}

} // namespace extension
NS_EM_END
