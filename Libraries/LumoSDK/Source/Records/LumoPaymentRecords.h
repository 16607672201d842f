// The six plain records of a payment: the game's order, the pay-init reply with its payment types,
// the player's type and card choice, the SDK payment by SMS and the values of its result page. One
// header for the family: they have no behaviour beyond construction and field access. Texts are
// values (a set text is a copy); the reply dictionaries and arrays are kept as given. Main thread.
#pragma once

#include <string>
#include <vector>

#include "EMObject.h"
#include "LumoValue.h"

#define LUMO_TEXT_FIELD(getter, setter)                                                                          \
public:                                                                                                          \
    const std::string& getter() const { return m_##getter; }                                                     \
    void setter(const std::string& value) { m_##getter = value; }                                                \
                                                                                                                 \
private:                                                                                                         \
    std::string m_##getter;

class LumoPaymentApplyInfoEnt : public ember::EMObject
{
public:
    static LumoPaymentApplyInfoEnt* create();
    LUMO_TEXT_FIELD(dealseq, setDealseq)
    LUMO_TEXT_FIELD(fee, setFee)
    LUMO_TEXT_FIELD(game, setGame)
    LUMO_TEXT_FIELD(gamesvr, setGamesvr)
    LUMO_TEXT_FIELD(subject, setSubject)
    LUMO_TEXT_FIELD(md5Key, setMd5Key)
    LUMO_TEXT_FIELD(urlScheme, setUrlScheme)
    LUMO_TEXT_FIELD(userId, setUserId)
    LUMO_TEXT_FIELD(gsvc, setGsvc)
};

class LumoPaymentTypeEnt : public ember::EMObject
{
public:
    static LumoPaymentTypeEnt* create();
    // Copies the entry's texts; absent keys leave their fields empty.
    static LumoPaymentTypeEnt* initWithDictionary(const LumoValue& entry);
    LUMO_TEXT_FIELD(code, setCode)
    LUMO_TEXT_FIELD(fmin, setFmin)
    LUMO_TEXT_FIELD(fmax, setFmax)
    LUMO_TEXT_FIELD(exp, setExp)
    LUMO_TEXT_FIELD(name, setName)
    LUMO_TEXT_FIELD(cfl, setCfl)
    LUMO_TEXT_FIELD(cnl, setCnl)
    LUMO_TEXT_FIELD(cpl, setCpl)
    LUMO_TEXT_FIELD(ctl, setCtl)
    LUMO_TEXT_FIELD(csl, setCsl)
    LUMO_TEXT_FIELD(payScale, setPayScale)
};

class LumoPaymentServerInfoEnt : public ember::EMObject
{
public:
    static LumoPaymentServerInfoEnt* create();
    // The pay-init reply: its texts, and one payment type per "ptype" entry in order (an absent
    // "ptype" gives an empty, present array).
    static LumoPaymentServerInfoEnt* initWithDictionary(const LumoValue& reply);
    ~LumoPaymentServerInfoEnt() override;

    LUMO_TEXT_FIELD(token, setToken)
    LUMO_TEXT_FIELD(oid, setOid)
    LUMO_TEXT_FIELD(subject, setSubject)
    LUMO_TEXT_FIELD(fee, setFee)
    LUMO_TEXT_FIELD(gname, setGname)
    LUMO_TEXT_FIELD(gsvc, setGsvc)
    LUMO_TEXT_FIELD(dealseq, setDealseq)
    LUMO_TEXT_FIELD(appScheme, setAppScheme)

public:
    // The types, retained by the record; the flow may remove one.
    const std::vector<LumoPaymentTypeEnt*>& payType() const { return m_payType; }
    void setPayType(const std::vector<LumoPaymentTypeEnt*>& types);
    void removePayTypeAt(size_t index);
    const LumoValue& messageData() const { return m_messageData; }
    void setMessageData(const LumoValue& data) { m_messageData = data; }

private:
    std::vector<LumoPaymentTypeEnt*> m_payType;
    LumoValue m_messageData;
};

class LumoCardPaymentEnt : public ember::EMObject
{
public:
    static LumoCardPaymentEnt* create();
    LUMO_TEXT_FIELD(dealSeq, setDealSeq)
    LUMO_TEXT_FIELD(token, setToken)
    LUMO_TEXT_FIELD(paytype, setPaytype)
    LUMO_TEXT_FIELD(appScheme, setAppScheme)
    LUMO_TEXT_FIELD(reqdata, setReqdata)
    LUMO_TEXT_FIELD(cardfee, setCardfee)
    LUMO_TEXT_FIELD(cardnum, setCardnum)
    LUMO_TEXT_FIELD(cardpwd, setCardpwd)
};

class LumoSMSPaymentEnt : public ember::EMObject
{
public:
    static LumoSMSPaymentEnt* create();
    LUMO_TEXT_FIELD(phoneNo, setPhoneNo)
    LUMO_TEXT_FIELD(content, setContent)

public:
    float fee() const { return m_fee; }
    void setFee(float fee) { m_fee = fee; }
    float payscal() const { return m_payscal; }
    void setPayscal(float scale) { m_payscal = scale; }

private:
    float m_fee = 0;
    float m_payscal = 0;
};

class LumoSMSPayResultEnt : public ember::EMObject
{
public:
    static LumoSMSPayResultEnt* create();
    LUMO_TEXT_FIELD(csl, setCsl)
    LUMO_TEXT_FIELD(exp, setExp)
    LUMO_TEXT_FIELD(additionInfo, setAdditionInfo)
};

#undef LUMO_TEXT_FIELD
