// The one parse of JSON text into a document for every reader of outside JSON (armature exports,
// GUI layouts, the in-house JSON helper's update replies, map data and bundles). The parse runs
// without recursion and refuses a document nested deeper than kMaxDepth arrays and objects, so a
// hostile file can neither overflow the stack of the thread that reads it (main or loader) nor hand
// a reader a tree its own recursion cannot walk. Stateless: any thread may call it.
#pragma once

#include "EMPlatformMacros.h"

#include <rapidjson/document.h>

#include <cstddef>
#include <string>

NS_EM_BEGIN
namespace extension {

class JsonDocumentParser
{
public:
    // Far above any real export or layout.
    static constexpr int kMaxDepth = 256;

    // Parses `length` bytes of `text` (not in place, a byte-order mark not skipped) into `document`. False, with the document
    // left null and `error` (when given) holding the reason in the parser's words, for a null or
    // empty text, a syntax error or a document nested deeper than kMaxDepth. Logs nothing: the
    // caller names the file in its own log line.
    static bool parse(rapidjson::Document* document, const char* text, size_t length, std::string* error = nullptr);
    // The same with a tighter bound (1 ... kMaxDepth) for readers whose documents are shallow.
    static bool parse(rapidjson::Document* document, const char* text, size_t length, int maxDepth,
                      std::string* error);
};

} // namespace extension
NS_EM_END
