// A parsed reply of one of the channel's servers: null, text, number, boolean, array or object, as
// plain values that copy (the SDK hands replies between threads and records by value). A number
// reads as text in its shortest form (an integer without a point), so a field read as text answers
// what the server meant. The parse
// is iterative and refuses a reply nested deeper than kMaxDepth. Stateless: any thread.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

class LumoValue
{
public:
    enum class Kind { kNull, kText, kNumber, kBool, kArray, kObject };
    // Deeper than any reply the servers send.
    static constexpr int kMaxDepth = 64;

    LumoValue() = default;
    static LumoValue text(const std::string& text);
    static LumoValue number(const std::string& written);
    static LumoValue boolean(bool value);
    static LumoValue array();
    static LumoValue object();

    // False (the value left null, `error` holding the reason) for empty bytes, a syntax error or a
    // reply nested deeper than kMaxDepth. Logs nothing: the caller names the request.
    static bool parse(const char* bytes, size_t length, LumoValue* value, std::string* error = nullptr);

    Kind kind() const { return m_kind; }
    bool isNull() const { return m_kind == Kind::kNull; }
    bool isObject() const { return m_kind == Kind::kObject; }
    bool isArray() const { return m_kind == Kind::kArray; }

    // Texts as they are, numbers in their shortest form, booleans "true"/"false", anything else "".
    std::string asText() const;
    bool asBool() const { return m_kind == Kind::kBool && m_text == "true"; }

    // Object access: a missing key answers a null value.
    bool has(const std::string& key) const;
    const LumoValue& operator[](const std::string& key) const;
    void set(const std::string& key, const LumoValue& value);
    const std::map<std::string, LumoValue>& members() const { return m_members; }

    // Array access: out of range answers a null value.
    size_t size() const { return m_kind == Kind::kArray ? m_items.size() : m_members.size(); }
    const LumoValue& at(size_t index) const;
    void push(const LumoValue& value);
    const std::vector<LumoValue>& items() const { return m_items; }

    bool operator==(const LumoValue& o) const
    {
        return m_kind == o.m_kind && m_text == o.m_text && m_items == o.m_items && m_members == o.m_members;
    }
    bool operator!=(const LumoValue& o) const { return !(*this == o); }

private:
    Kind m_kind = Kind::kNull;
    std::string m_text;
    std::vector<LumoValue> m_items;
    std::map<std::string, LumoValue> m_members;
};
