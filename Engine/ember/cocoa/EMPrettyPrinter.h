// Renders a value tree (for instance the engine configuration) as tab-indented text for the log.
// Each nested container renders itself through its own child printer. Not shared between threads.
#pragma once

#include <string>

#include "EMDataVisitor.h"

NS_EM_BEGIN

class EMPrettyPrinter : public EMDataVisitor
{
public:
    explicit EMPrettyPrinter(int32_t indentLevel = 0);

    void visitObject(const EMObject* p) override;
    void visitBool(const EMBool* p) override;
    void visitInteger(const EMInteger* p) override;
    void visitFloat(const EMFloat* p) override;
    void visitDouble(const EMDouble* p) override;
    void visitString(const EMString* p) override;
    void visitArray(const EMArray* p) override;
    void visitDictionary(const EMDictionary* p) override;
    void visitSet(const EMSet* p) override;

    virtual void clear() { m_result.clear(); }
    virtual std::string getResult() const { return m_result; }

    void setIndentLevel(int32_t indentLevel);

private:
    void append(const char* format, ...) __attribute__((format(printf, 2, 3)));

    int32_t m_indentLevel = 0;
    std::string m_indentStr;
    std::string m_result;
};

NS_EM_END
