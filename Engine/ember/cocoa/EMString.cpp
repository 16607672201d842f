/*
 * Holds text as an engine object and builds it from strings, raw bytes or a printf format. The
 * create functions return autoreleased strings, while copyWithZone returns one the caller owns.
 * Number and truth conversions parse the text anew on each call.
 */
#include "EMString.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "EMDataVisitor.h"

NS_EM_BEGIN

namespace {
const size_t kFormatBufferSize = 100 * 1024;
}

EMString::~EMString()
{
    m_sString.clear();
}

EMObject* EMString::copyWithZone(EMCopyContext* context)
{
    return new EMString(m_sString.c_str());
}

bool EMString::isEqual(const EMObject* object)
{
    // The cast gives null for a null object or another class, so both compare unequal.
    const EMString* other = dynamic_cast<const EMString*>(object);
    return other && other->m_sString == m_sString;
}

void EMString::acceptVisitor(EMDataVisitor& visitor)
{
    visitor.visitString(this);
}

EMString* EMString::create(const std::string& text)
{
    EMString* s = new EMString(text);
    s->autorelease();
    return s;
}

EMString* EMString::createWithData(const unsigned char* data, uint32_t length)
{
    if (!data) {
        return nullptr;
    }
    // Widening before adding 1 keeps the largest 32-bit length from wrapping to zero.
    char* buffer = new (std::nothrow) char[static_cast<size_t>(length) + 1];
    if (!buffer) {
        return nullptr;
    }
    std::memcpy(buffer, data, length);
    // The data need not end in a NUL, but the constructor reads up to one.
    buffer[length] = '\0';
    EMString* s = new EMString(buffer);
    delete[] buffer;
    s->autorelease();
    return s;
}

EMString* EMString::createWithFormat(const char* format, ...)
{
    EMString* s = new EMString();
    va_list ap;
    va_start(ap, format);
    s->initWithFormatAndValist(format, ap);
    va_end(ap);
    s->autorelease();
    return s;
}

bool EMString::initWithFormatAndValist(const char* format, va_list ap)
{
    char* buffer = static_cast<char*>(std::malloc(kFormatBufferSize));
    if (!buffer) {
        return false;
    }
    vsnprintf(buffer, kFormatBufferSize, format, ap);
    m_sString = buffer;
    std::free(buffer);
    return true;
}

int32_t EMString::intValue() const
{
    // Reads a leading number and ignores the rest: "12px" gives 12, "abc" gives 0.
    return m_sString.empty() ? 0 : std::atoi(m_sString.c_str());
}

float EMString::floatValue() const
{
    return m_sString.empty() ? 0.0f : static_cast<float>(std::atof(m_sString.c_str()));
}

double EMString::doubleValue() const
{
    return m_sString.empty() ? 0.0 : std::atof(m_sString.c_str());
}

bool EMString::boolValue() const
{
    // The match is exact, so "False", "no" and "0.0" all count as true.
    return !(m_sString.empty() || m_sString == "0" || m_sString == "false");
}

NS_EM_END
