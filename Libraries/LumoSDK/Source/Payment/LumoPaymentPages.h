// The passive pages a payment shows after its main view: the SMS confirmation and SMS result pages,
// the success page, the failure page (a failure group and a network group) and the wallet-result
// page. One header for the family: each only builds and lays out its labels; the payment controller
// fills them and wires the buttons. Portrait is status-bar orientation 1 or 2, landscape 3 or 4.
// Main thread only.
#pragma once

#include <vector>

#include "UIButton.h"
#include "UILabel.h"

// Keeps the views it makes and lets them go with itself.
class LumoPaymentPage : public ember::UIView
{
public:
    // Runs when the last reference to the page goes, and releases what keep() collected.
    ~LumoPaymentPage() override;

protected:
    // Retains the view and records it, then returns the same typed pointer so that the call can
    // wrap a creation expression. V must derive from UIView, and v must not be null. Each call is
    // matched by one release in the destructor, so keeping a view twice is balanced too.
    template <class V> V* keep(V* v)
    {
        v->retain();
        m_owned.push_back(v);
        return v;
    }
    // Goes through keep(), so the caller may store the returned pointer without retaining it.
    ember::UILabel* label(const std::string& text, ember::UIView* parent);
    static int turn();

private:
    // Holds one reference per entry. The raw member pointers of the derived pages own nothing and
    // rely on this list.
    std::vector<ember::UIView*> m_owned;
};

// Shows the order amount, the message cost and their sum, with a submit button over a grey lower
// area.
class LumoSMSPayment : public LumoPaymentPage
{
public:
    // Returns an autoreleased page; whoever shows it has to hold it. The frame is only a starting
    // size, since layout reads the current one.
    static LumoSMSPayment* create(const ember::EMBounds& frame);
    void layoutSubviews() override;
    void drawRect(ember::CGContext* context, const ember::EMBounds& rect) override;
    // The getters hand out borrowed pointers that are valid as long as the page is.
    ember::UILabel* lblOrderAmount() const { return m_lblOrderAmount; }
    ember::UILabel* lblSMSCost() const { return m_lblSMSCost; }
    ember::UILabel* lblSumCost() const { return m_lblSumCost; }
    ember::UILabel* lblPrompt() const { return m_lblPrompt; }
    ember::UIButton* btnSubmit() const { return m_btnSubmit; }
    ember::UILabel* lblAddition() const { return m_lblAddition; }

private:
    ember::UILabel* m_lblOrderAmountTitle = nullptr;
    ember::UILabel* m_lblOrderAmount = nullptr;
    ember::UILabel* m_lblSMSCostTitle = nullptr;
    ember::UILabel* m_lblSMSCost = nullptr;
    ember::UILabel* m_lblSumCostTitle = nullptr;
    ember::UILabel* m_lblSumCost = nullptr;
    ember::UILabel* m_lblCostUnit = nullptr;
    // Parent of the prompt and the bottom label, and the grey ground of the lower area.
    ember::UIView* m_imgvBottomBg = nullptr;
    ember::UILabel* m_lblPrompt = nullptr;
    ember::UIButton* m_btnSubmit = nullptr;
    ember::UILabel* m_lblAddition = nullptr;
};

// Four stacked texts on a white panel and a fifth at the bottom edge. It is shown after the
// message composer closes, whether or not a message went out.
class LumoSMSResultV : public LumoPaymentPage
{
public:
    static LumoSMSResultV* create(const ember::EMBounds& frame);
    void layoutSubviews() override;
    void drawRect(ember::CGContext* context, const ember::EMBounds& rect) override;
    ember::UILabel* lblInfo1() const { return m_lblInfo1; }
    ember::UILabel* lblInfo2() const { return m_lblInfo2; }
    ember::UILabel* lblInfo3() const { return m_lblInfo3; }
    ember::UILabel* lblRemark() const { return m_lblRemark; }
    ember::UILabel* lblAddition() const { return m_lblAddition; }

private:
    ember::UILabel* m_lblInfo1 = nullptr;
    ember::UILabel* m_lblInfo2 = nullptr;
    ember::UILabel* m_lblInfo3 = nullptr;
    ember::UILabel* m_lblRemark = nullptr;
    ember::UILabel* m_lblAddition = nullptr;
};

// Shown when a card deal is accepted with code 0. The three labels without a getter have fixed
// texts that the controller cannot reach.
class LumoPaymentSuccessV : public LumoPaymentPage
{
public:
    static LumoPaymentSuccessV* create(const ember::EMBounds& frame);
    void layoutSubviews() override;
    void drawRect(ember::CGContext* context, const ember::EMBounds& rect) override;
    ember::UILabel* lblSeq() const { return m_lblSeq; }
    ember::UILabel* lblPaymentResult() const { return m_lblPaymentResult; }
    ember::UILabel* lblTimeMes() const { return m_lblTimeMes; }
    ember::UILabel* lblAddition() const { return m_lblAddition; }

private:
    ember::UILabel* m_lblSeq = nullptr;
    ember::UILabel* m_lblPaymentResult = nullptr;
    ember::UILabel* m_lblTimeMes = nullptr;
    ember::UILabel* m_lblExplation = nullptr;
    ember::UILabel* m_lblExpositive = nullptr;
    ember::UILabel* m_lblRemark = nullptr;
    ember::UILabel* m_lblAddition = nullptr;
};

// One page for several failures. The caller must reveal exactly one of the two groups and supply
// the picture, since create() leaves both groups hidden and the picture empty.
class LumoPaymentFailed : public LumoPaymentPage
{
public:
    static LumoPaymentFailed* create(const ember::EMBounds& frame);
    void layoutSubviews() override;
    ember::UIImageView* vContent() const { return m_vContent; }
    ember::UIImageView* imgvResult() const { return m_imgvResult; }
    ember::UIView* vCardPaymentFailed() const { return m_vCardPaymentFailed; }
    ember::UILabel* lblExpositive() const { return m_lblExpositive; }
    ember::UILabel* lblRemark() const { return m_lblRemark; }
    ember::UIView* vPageNotFound() const { return m_vPageNotFound; }
    ember::UILabel* lblAddition() const { return m_lblAddition; }

private:
    ember::UIImageView* m_vContent = nullptr;
    ember::UIImageView* m_imgvResult = nullptr;
    // Holds the headline and the remark. Despite its name the controller also uses it for deals
    // without a card and for unreadable replies.
    ember::UIView* m_vCardPaymentFailed = nullptr;
    ember::UILabel* m_lblExpositive = nullptr;
    ember::UILabel* m_lblRemark = nullptr;
    // Holds the fixed network message and stands in the same place as the other group.
    ember::UIView* m_vPageNotFound = nullptr;
    ember::UILabel* m_lblPageNotFoundInfoMain = nullptr;
    ember::UILabel* m_lblAddition = nullptr;
};

// Asks the player for the outcome; the controller turns the two buttons into the results "success"
// and "failed".
class LumoAlipaysafeResult : public LumoPaymentPage
{
public:
    static LumoAlipaysafeResult* create(const ember::EMBounds& frame);
    void layoutSubviews() override;
    ember::UIButton* btnSuccess() const { return m_btnSuccess; }
    ember::UIButton* btnFailed() const { return m_btnFailed; }
    ember::UILabel* lblAddition() const { return m_lblAddition; }

private:
    ember::UILabel* m_lblNoteTitle = nullptr;
    ember::UILabel* m_lblNoteContent = nullptr;
    ember::UIButton* m_btnSuccess = nullptr;
    ember::UIButton* m_btnFailed = nullptr;
    ember::UILabel* m_lblAddition = nullptr;
};
