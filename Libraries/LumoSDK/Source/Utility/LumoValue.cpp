/*
 * Turns a JSON reply into a tree of self-contained values that can be read without failing on
 * gaps. parse() applies the depth limit, then FromJson copies the document node by node, so the
 * result does not refer to it afterwards. Text, numbers and booleans share m_text, while arrays
 * and objects use m_items and m_members. Lookups that miss return a reference to one shared null,
 * so chained lookups need no test at each step.
 */
#include "LumoValue.h"

#include "JsonDocumentParser.h"

#include <cstdio>
#include <cstdlib>

namespace {

const LumoValue& Null()
{
    static const LumoValue null;
    return null;
}

// The document's tree into plain values; the depth is bounded by the parse, so the walk's own
// recursion stays within kMaxDepth frames.
LumoValue FromJson(const rapidjson::Value& v)
{
    if (v.IsString())
        return LumoValue::text(std::string(v.GetString(), v.GetStringLength()));
    if (v.IsBool())
        return LumoValue::boolean(v.GetBool());
    // Integers are tried before the double branch because a double would round large ones:
    // 9007199254740993 would come back as 9007199254740992.
    if (v.IsInt64())
        return LumoValue::number(std::to_string(v.GetInt64()));
    if (v.IsUint64())
        return LumoValue::number(std::to_string(v.GetUint64()));
    if (v.IsNumber()) {
        char text[40];
        // The fewest digits that read back as the same number.
        for (int digits = 15; digits <= 17; ++digits) {
            // 0.1 is done at 15 digits, while 0.30000000000000004 needs 17, which is enough for
            // any finite double. %g drops trailing zeros, so 2.0 becomes "2".
            std::snprintf(text, sizeof(text), "%.*g", digits, v.GetDouble());
            if (std::strtod(text, nullptr) == v.GetDouble())
                break;
        }
        return LumoValue::number(text);
    }
    if (v.IsArray()) {
        LumoValue out = LumoValue::array();
        for (const auto& item : v.GetArray())
            out.push(FromJson(item));
        return out;
    }
    if (v.IsObject()) {
        LumoValue out = LumoValue::object();
        // A name that occurs twice keeps its last value, since set() overwrites.
        for (const auto& m : v.GetObject())
            out.set(std::string(m.name.GetString(), m.name.GetStringLength()), FromJson(m.value));
        return out;
    }
    return LumoValue();
}

} // namespace

LumoValue LumoValue::text(const std::string& text)
{
    LumoValue v;
    v.m_kind = Kind::kText;
    v.m_text = text;
    return v;
}

LumoValue LumoValue::number(const std::string& written)
{
    LumoValue v;
    v.m_kind = Kind::kNumber;
    // The text is taken as given and equality compares it, so "1" and "1.0" differ.
    v.m_text = written;
    return v;
}

LumoValue LumoValue::boolean(bool value)
{
    LumoValue v;
    v.m_kind = Kind::kBool;
    v.m_text = value ? "true" : "false";
    return v;
}

LumoValue LumoValue::array()
{
    LumoValue v;
    v.m_kind = Kind::kArray;
    return v;
}

LumoValue LumoValue::object()
{
    LumoValue v;
    v.m_kind = Kind::kObject;
    return v;
}

bool LumoValue::parse(const char* bytes, size_t length, LumoValue* value, std::string* error)
{
    if (!value)
        return false;
    *value = LumoValue();
    if (!bytes || length == 0) {
        if (error)
            *error = "No text.";
        return false;
    }
    rapidjson::Document document;
    if (!ember::extension::JsonDocumentParser::parse(&document, bytes, length, kMaxDepth, error))
        return false;
    *value = FromJson(document);
    return true;
}

std::string LumoValue::asText() const
{
    switch (m_kind) {
    case Kind::kText:
    case Kind::kNumber:
    case Kind::kBool:
        return m_text;
    default:
        return std::string();
    }
}

bool LumoValue::has(const std::string& key) const
{
    // Tells a member present with a null value from a missing one; operator[] answers both alike.
    return m_kind == Kind::kObject && m_members.count(key) != 0;
}

const LumoValue& LumoValue::operator[](const std::string& key) const
{
    if (m_kind != Kind::kObject)
        return Null();
    auto it = m_members.find(key);
    return it == m_members.end() ? Null() : it->second;
}

void LumoValue::set(const std::string& key, const LumoValue& value)
{
    // A null value becomes an object at its first set(); on text, a number, a boolean or an array
    // the call does nothing.
    if (m_kind == Kind::kNull)
        m_kind = Kind::kObject;
    if (m_kind == Kind::kObject)
        m_members[key] = value;
}

const LumoValue& LumoValue::at(size_t index) const
{
    return m_kind == Kind::kArray && index < m_items.size() ? m_items[index] : Null();
}

void LumoValue::push(const LumoValue& value)
{
    // A null value turns into an array here, and the other kinds ignore the push.
    if (m_kind == Kind::kNull)
        m_kind = Kind::kArray;
    if (m_kind == Kind::kArray)
        m_items.push_back(value);
}
