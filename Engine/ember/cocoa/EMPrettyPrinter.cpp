/*
 * Turns a tree of values into text by visiting it, with each visit adding to m_result until
 * clear() empties it. Plain values write only their own text, while containers supply the line
 * breaks, indents and labels around them. A container goes one level deeper, has a fresh child
 * printer render each element at that depth, appends the child's result, then steps back for its
 * closing tag.
 */
#include "EMPrettyPrinter.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

#include "EMArray.h"
#include "EMBool.h"
#include "EMDictionary.h"
#include "EMDouble.h"
#include "EMFloat.h"
#include "EMInteger.h"
#include "EMSet.h"
#include "EMString.h"

NS_EM_BEGIN

EMPrettyPrinter::EMPrettyPrinter(int32_t indentLevel)
{
    setIndentLevel(indentLevel);
}

void EMPrettyPrinter::setIndentLevel(int32_t indentLevel)
{
    m_indentLevel = indentLevel;
    // A negative level is kept as a number but indents by nothing, so the paired +1 and -1 steps
    // still balance.
    m_indentStr.assign(indentLevel > 0 ? static_cast<size_t>(indentLevel) : 0, '\t');
}

void EMPrettyPrinter::append(const char* format, ...)
{
    // Formatted in full: a large double alone runs past 300 characters.
    va_list ap;
    va_start(ap, format);
    // The measuring pass uses up ap, so the writing pass needs a copy taken beforehand.
    va_list again;
    va_copy(again, ap);
    const int n = vsnprintf(nullptr, 0, format, ap);
    va_end(ap);
    if (n > 0) {
        // The extra byte is for the terminator, which is not appended to the result.
        std::vector<char> buffer(static_cast<size_t>(n) + 1);
        vsnprintf(buffer.data(), buffer.size(), format, again);
        m_result.append(buffer.data(), static_cast<size_t>(n));
    }
    va_end(again);
}

void EMPrettyPrinter::visitObject(const EMObject* p)
{
    append("%p", static_cast<const void*>(p));
}

void EMPrettyPrinter::visitBool(const EMBool* p)
{
    m_result += p->getValue() ? "true" : "false";
}

void EMPrettyPrinter::visitInteger(const EMInteger* p)
{
    append("%d", p->getValue());
}

void EMPrettyPrinter::visitFloat(const EMFloat* p)
{
    append("%f", p->getValue());
}

void EMPrettyPrinter::visitDouble(const EMDouble* p)
{
    append("%lf", p->getValue());
}

void EMPrettyPrinter::visitString(const EMString* p)
{
    m_result += p->getString();
}

void EMPrettyPrinter::visitArray(const EMArray* p)
{
    m_result += "\n" + m_indentStr + "<array>\n";
    setIndentLevel(m_indentLevel + 1);
    if (p) {
        for (uint32_t i = 0; i < p->count(); ++i) {
            EMObject* element = p->objectAtIndex(i);
            // A null element ends the listing, not just its own entry.
            if (!element) {
                break;
            }
            if (i > 0) {
                m_result += "\n";
            }
            // At level 0, an array of the integer 7 and a true bool gives an <array> line, a
            // tabbed "00: 7", a tabbed "01: true" and an </array> line.
            append("%s%02u: ", m_indentStr.c_str(), i);
            // The child starts at the deeper level, so a nested container's tags line up with this
            // entry's label.
            EMPrettyPrinter child(m_indentLevel);
            element->acceptVisitor(child);
            m_result += child.getResult();
        }
    }
    setIndentLevel(m_indentLevel - 1);
    m_result += "\n" + m_indentStr + "</array>";
}

void EMPrettyPrinter::visitDictionary(const EMDictionary* p)
{
    m_result += "\n" + m_indentStr + "<dict>\n";
    setIndentLevel(m_indentLevel + 1);
    if (p) {
        bool first = true;
        for (EMDictElement* e = p->getFirstElement(); e; e = e->getNextElement()) {
            if (!first) {
                m_result += "\n";
            }
            first = false;
            append("%s%s: ", m_indentStr.c_str(), e->getStrKey());
            EMPrettyPrinter child(m_indentLevel);
            e->getObject()->acceptVisitor(child);
            m_result += child.getResult();
        }
    }
    setIndentLevel(m_indentLevel - 1);
    m_result += "\n" + m_indentStr + "</dict>";
}

void EMPrettyPrinter::visitSet(const EMSet* p)
{
    m_result += "\n" + m_indentStr + "<set>\n";
    setIndentLevel(m_indentLevel + 1);
    if (p) {
        bool first = true;
        for (EMObject* object : *p) {
            if (!first) {
                m_result += "\n";
            }
            first = false;
            // Set entries have no label, and they come in address order, which can differ from run
            // to run.
            m_result += m_indentStr;
            EMPrettyPrinter child(m_indentLevel);
            object->acceptVisitor(child);
            m_result += child.getResult();
        }
    }
    setIndentLevel(m_indentLevel - 1);
    // Unlike the other containers, a set ends with a line break of its own.
    m_result += "\n" + m_indentStr + "</set>\n";
}

NS_EM_END
