// A text that can live in the engine's containers: property-list and configuration values arrive
// as EMString and convert to numbers and truth values on demand. Main thread only, apart from
// construction on loader threads.
#pragma once

#include <cstdarg>
#include <string>

#include "EMObject.h"

NS_EM_BEGIN

class EMString : public EMObject
{
public:
    EMString() {}
    explicit EMString(const char* text) : m_sString(text ? text : "") {}
    explicit EMString(const std::string& text) : m_sString(text) {}
    EMObject* copyWithZone(EMCopyContext* context) override;
    ~EMString() override;
    // Same class and exactly the same bytes.
    bool isEqual(const EMObject* object) override;
    void acceptVisitor(EMDataVisitor& visitor) override;

    static EMString* create(const std::string& text);
    // Text ends at the first NUL of the data; null when the data is null.
    static EMString* createWithData(const unsigned char* data, uint32_t length);
    static EMString* createWithFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
    // The resource's bytes through the resource manager, autoreleased; null when unreadable.
    // Defined beside the resource manager (EMContentsOfFile.cpp).
    static EMString* createWithContentsOfFile(const char* resourceName);
    // Output longer than the work buffer is cut at 102,399 bytes.
    bool initWithFormatAndValist(const char* format, va_list ap);

    const char* getCString() const { return m_sString.c_str(); }
    const std::string& getString() const { return m_sString; }
    uint32_t length() const { return static_cast<uint32_t>(m_sString.length()); }
    int32_t intValue() const;
    float floatValue() const;
    double doubleValue() const;
    // False only for "", "0" and "false" (exactly).
    bool boolValue() const;

    std::string m_sString;
};

NS_EM_END
