// Mail on types 2400/2401: asks for a mail's content and its attachments, and reads every pushed
// list, mail, removal and read time into MailData. Stateless. Main thread only.
#pragma once

#include <cstdint>

#include "IMessageProcesser.h"

class CBufferResolve;
struct MailEntry;

class MailMessageProcesser : public IMessageProcesser
{
public:
    static constexpr uint16_t kRequestType = 2400;
    static constexpr uint32_t kOpMailList = 2403;
    static constexpr uint32_t kOpReceive = 2404;
    static constexpr uint32_t kOpReceived = 2405;
    static constexpr uint32_t kOpContent = 2406;
    static constexpr uint32_t kOpMail = 2407;
    static constexpr uint32_t kOpRemoved = 2413;
    static constexpr uint32_t kOpMailAgain = 2414;
    static constexpr uint32_t kOpCompactList = 2415;
    static constexpr uint32_t kOpMailContent = 2416;
    static constexpr uint32_t kOpReadTime = 2417;
    static constexpr uint32_t kOpContentRefused = 2418;
    static constexpr uint32_t kResultSuccess = 10000;
    static constexpr int kReceiveWaitMode = 22;
    static constexpr int kContentWaitMode = 19;
    static constexpr uint32_t kCompactRecordSize = 128;

    // The mail screen's receive button, for the selected mail.
    bool RequestAttachments(uint64_t mailId);
    // Nothing for id 0.
    bool RequestContent(uint64_t mailId);
    // The name the mail screen calls.
    bool RequestMailContent(uint64_t mailId) { return RequestContent(mailId); }

    void OnMailMessage(CBufferResolve& body);
    void OnMailList(CBufferResolve& body);
    void OnAttachmentsReceived(CBufferResolve& body);
    void OnMail(CBufferResolve& body);
    void OnMailRemoved(CBufferResolve& body);
    void OnCompactMailList(CBufferResolve& body);
    void OnMailContent(CBufferResolve& body);
    void OnReadTime(CBufferResolve& body);
    void OnContentRefused(CBufferResolve& body);

private:
    // A full record and its attachment pairs at the cursor.
    static void ReadFullMail(CBufferResolve& body, MailEntry& mail);
};
