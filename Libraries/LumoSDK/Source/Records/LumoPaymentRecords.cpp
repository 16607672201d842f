/*
 * Builds the payment records and turns a parsed pay-init reply into a server info record with its
 * list of payment types. What the create and initWithDictionary functions return is autoreleased,
 * so a caller that keeps it must retain it. The server info record holds one retain per list
 * entry, taken in setPayType and given back on replacement, removal or destruction.
 */
#include "LumoPaymentRecords.h"

namespace {

template <class T> T* Make()
{
    T* record = new T();
    record->autorelease();
    return record;
}

} // namespace

LumoPaymentApplyInfoEnt* LumoPaymentApplyInfoEnt::create() { return Make<LumoPaymentApplyInfoEnt>(); }
LumoPaymentTypeEnt* LumoPaymentTypeEnt::create() { return Make<LumoPaymentTypeEnt>(); }
LumoPaymentServerInfoEnt* LumoPaymentServerInfoEnt::create() { return Make<LumoPaymentServerInfoEnt>(); }
LumoCardPaymentEnt* LumoCardPaymentEnt::create() { return Make<LumoCardPaymentEnt>(); }
LumoSMSPaymentEnt* LumoSMSPaymentEnt::create() { return Make<LumoSMSPaymentEnt>(); }
LumoSMSPayResultEnt* LumoSMSPayResultEnt::create() { return Make<LumoSMSPayResultEnt>(); }

LumoPaymentTypeEnt* LumoPaymentTypeEnt::initWithDictionary(const LumoValue& entry)
{
    LumoPaymentTypeEnt* t = create();
    t->setCode(entry["code"].asText());
    t->setFmin(entry["fmin"].asText());
    t->setFmax(entry["fmax"].asText());
    t->setExp(entry["exp"].asText());
    t->setName(entry["name"].asText());
    t->setCfl(entry["cfl"].asText());
    t->setCnl(entry["cnl"].asText());
    t->setCpl(entry["cpl"].asText());
    t->setCtl(entry["ctl"].asText());
    t->setCsl(entry["csl"].asText());
    t->setPayScale(entry["payScale"].asText());
    return t;
}

LumoPaymentServerInfoEnt* LumoPaymentServerInfoEnt::initWithDictionary(const LumoValue& reply)
{
    LumoPaymentServerInfoEnt* info = create();
    // The reply does not fill dealseq, appScheme or the message data; they stay empty until set
    // separately.
    info->setToken(reply["token"].asText());
    info->setOid(reply["oid"].asText());
    info->setSubject(reply["subject"].asText());
    info->setFee(reply["fee"].asText());
    info->setGname(reply["gname"].asText());
    info->setGsvc(reply["gsvc"].asText());
    std::vector<LumoPaymentTypeEnt*> types;
    const LumoValue& ptype = reply["ptype"];
    types.reserve(ptype.items().size());
    for (const LumoValue& entry : ptype.items())
        types.push_back(LumoPaymentTypeEnt::initWithDictionary(entry));
    // The new types are only autoreleased so far; setPayType takes the retain that keeps them past
    // the pool.
    info->setPayType(types);
    return info;
}

LumoPaymentServerInfoEnt::~LumoPaymentServerInfoEnt()
{
    for (auto* t : m_payType)
        t->release();
}

void LumoPaymentServerInfoEnt::setPayType(const std::vector<LumoPaymentTypeEnt*>& types)
{
    // Retaining first protects a type that is in both lists: held once, it goes from 1 to 2 and
    // back to 1, where releasing first could destroy it.
    for (auto* t : types)
        t->retain();
    for (auto* t : m_payType)
        t->release();
    m_payType = types;
}

void LumoPaymentServerInfoEnt::removePayTypeAt(size_t index)
{
    if (index >= m_payType.size())
        return;
    // Later entries then move down: after removing index 0 of three, the old index 1 is the new 0.
    m_payType[index]->release();
    m_payType.erase(m_payType.begin() + static_cast<long>(index));
}
