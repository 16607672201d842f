// The first page of a payment: the order, an optional publicity box, the recommended mode (the
// channel's wallet), a paged grid of the other pay modes, the prepaid-card panel and a foot text,
// laid out for phone and tablet in both orientations; the content moves above the keyboard while a
// card field is edited. The controller fills it and makes its buttons. Main thread only.
#pragma once

#include <vector>

#include "UIButton.h"
#include "UIGestureRecognizer.h"
#include "UILabel.h"
#include "UIScrollView.h"
#include "UITextField.h"

// A passive view: it holds what the caller puts into its labels, flags and button lists and turns
// that into frames. It is also the delegate of its own grid and tap recognizer, which is why it
// inherits both delegate interfaces. Setters and label changes start no layout, so the caller
// requests one after filling it.
class LumoPaymentMainV : public ember::UIView,
                         public ember::UIScrollViewDelegate,
                         public ember::UIGestureRecognizerDelegate
{
public:
    // The way to make an instance, since the constructor is private; the result is autoreleased.
    static LumoPaymentMainV* create(const ember::EMBounds& frame);
    ~LumoPaymentMainV() override;

    void layoutSubviews() override;
    // Needs the grid's frame to be set. Counts of zero or less leave the buttons and the page
    // count as they are.
    void sortPayModeButtonWithCountPerLine(int perLine, int perPage);
    // Sets the size of the card panel but not its origin. A perLine of zero leaves the panel
    // untouched.
    void layoutCardPaymentViewWithWidth(int width, int perLine, int orientation);
    void showMoreBtnClicked(ember::UIControl* sender, ember::UIEvent* event);
    void scrollViewTapped(ember::UIGestureRecognizer* recognizer);
    bool gestureRecognizerShouldReceiveTouch(ember::UIGestureRecognizer* recognizer, ember::UITouch* touch) override;
    // Reads frames from the last layout, so the view must have been laid out for the field to be
    // found.
    void keyboardWillShow(const ember::EAGLViewKeyboardNotice& info) override;
    void keyboardWillHide(const ember::EAGLViewKeyboardNotice& info) override;
    void scrollViewDidEndDecelerating(ember::UIScrollView* view) override;

    bool isShowCardPayment() const { return m_isShowCardPayment; }
    // Decides at the next layout whether the card panel is shown and takes up height.
    void setIsShowCardPayment(bool on) { m_isShowCardPayment = on; }
    bool isShowAllPayMode() const { return m_isShowAllPayMode; }
    // True unfolds all lines of card amounts, false leaves the first. The fold button toggles the
    // same flag.
    void setIsShowAllPayMode(bool on) { m_isShowAllPayMode = on; }
    bool isScrollToAmountSelection() const { return m_isScrollToAmountSelection; }
    // Asks the next complete layout to scroll down to the card amounts; that layout resets it to
    // false, so it must be set again for each scroll.
    void setIsScrollToAmountSelection(bool on) { m_isScrollToAmountSelection = on; }

    // The views handed out by these accessors stay owned by this object; a caller that keeps one
    // beyond its lifetime must retain it.
    ember::UIScrollView* scroMain() const { return m_scroMain; }
    ember::UIImageView* imgvPayInfo() const { return m_imgvPayInfo; }
    ember::UILabel* lblSeqNo() const { return m_lblSeqNo; }
    ember::UILabel* lblGameName() const { return m_lblGameName; }
    ember::UILabel* lblCommodity() const { return m_lblCommodity; }
    ember::UILabel* lblAmount() const { return m_lblAmount; }
    ember::UILabel* lblUnit() const { return m_lblUnit; }
    // A label in spite of its prefix: it is the bordered box around lblPublicityInfo. Hiding it
    // hides the text too and closes the gap in the layout.
    ember::UILabel* btnPublicityInfo() const { return m_btnPublicityInfo; }
    ember::UILabel* lblPublicityInfo() const { return m_lblPublicityInfo; }
    ember::UIImageView* imgvRecommendModeTitleBg() const { return m_imgvRecommendModeTitleBg; }
    ember::UILabel* lblRecommendModeTitle() const { return m_lblRecommendModeTitle; }
    ember::UIImageView* imgvRecommendModeBg() const { return m_imgvRecommendModeBg; }
    // Hiding this button is what removes the recommended block from the layout; its title and
    // backgrounds still get frames and must be hidden separately.
    ember::UIButton* btnRecommendMode() const { return m_btnRecommendMode; }
    ember::UILabel* lblPayModeTitle() const { return m_lblPayModeTitle; }
    ember::UIImageView* imgvPayModeTitlebg() const { return m_imgvPayModeTitlebg; }
    ember::UIScrollView* scroPayMode() const { return m_scroPayMode; }
    ember::UIImageView* imgvPayModebg() const { return m_imgvPayModebg; }
    ember::UIPageControl* pagecPayMode() const { return m_pagecPayMode; }
    ember::UIView* vCardPayContent() const { return m_vCardPayContent; }
    ember::UILabel* lblAmountSelectionTitle() const { return m_lblAmountSelectionTitle; }
    ember::UIButton* btnAmountFold() const { return m_btnAmountFold; }
    ember::UILabel* lblCardNoDescription() const { return m_lblCardNoDescription; }
    ember::UILabel* lblCardPwdDescription() const { return m_lblCardPwdDescription; }
    ember::UILabel* lblCardPaymentDescription() const { return m_lblCardPaymentDescription; }
    ember::UIButton* btnPaymentSubmit() const { return m_btnPaymentSubmit; }
    ember::UILabel* lblAddition() const { return m_lblAddition; }
    ember::UITextField* txtCardNo() const { return m_txtCardNo; }
    ember::UITextField* txtCardPwd() const { return m_txtCardPwd; }
    // The buttons are retained by the arrays.
    const std::vector<ember::UIButton*>& selectionPayModeBtnArray() const { return m_selectionPayModeBtnArray; }
    // The order of the list is the order in the grid. The buttons may overlap with those of the
    // previous list.
    void setSelectionPayModeBtnArray(const std::vector<ember::UIButton*>& buttons);
    const std::vector<ember::UIButton*>& selectionAmountBtnArray() const { return m_selectionAmountBtnArray; }
    // More buttons than fit on one line bring up the fold button; an empty list hides it together
    // with the amount title.
    void setSelectionAmountBtnArray(const std::vector<ember::UIButton*>& buttons);

private:
    LumoPaymentMainV() = default;
    // Must run exactly once before the object is used or destroyed, because the destructor uses
    // the recognizer and the grid without a null check.
    bool build(const ember::EMBounds& frame);

    bool m_isShowCardPayment = false;
    bool m_isShowAllPayMode = false;
    bool m_isScrollToAmountSelection = false;
    ember::UIScrollView* m_scroMain = nullptr;
    ember::UIImageView* m_imgvPayInfo = nullptr;
    ember::UILabel* m_lblSeqNoTitle = nullptr;
    ember::UILabel* m_lblSeqNo = nullptr;
    ember::UILabel* m_lblGameNameTitle = nullptr;
    ember::UILabel* m_lblGameName = nullptr;
    ember::UILabel* m_lblCommodityTitle = nullptr;
    ember::UILabel* m_lblCommodity = nullptr;
    ember::UILabel* m_lblAmountTitle = nullptr;
    ember::UILabel* m_lblAmount = nullptr;
    ember::UILabel* m_lblUnit = nullptr;
    ember::UILabel* m_btnPublicityInfo = nullptr;
    ember::UILabel* m_lblPublicityInfo = nullptr;
    ember::UIImageView* m_imgvRecommendModeTitleBg = nullptr;
    ember::UILabel* m_lblRecommendModeTitle = nullptr;
    ember::UIImageView* m_imgvRecommendModeBg = nullptr;
    ember::UIButton* m_btnRecommendMode = nullptr;
    ember::UILabel* m_lblPayModeTitle = nullptr;
    ember::UIImageView* m_imgvPayModeTitlebg = nullptr;
    ember::UIScrollView* m_scroPayMode = nullptr;
    ember::UIImageView* m_imgvPayModebg = nullptr;
    ember::UIPageControl* m_pagecPayMode = nullptr;
    ember::UIView* m_vCardPayContent = nullptr;
    ember::UILabel* m_lblAmountSelectionTitle = nullptr;
    ember::UIButton* m_btnAmountFold = nullptr;
    ember::UILabel* m_lblCardNoTitle = nullptr;
    ember::UILabel* m_lblCardNoDescription = nullptr;
    ember::UILabel* m_lblCardPwdTitle = nullptr;
    ember::UILabel* m_lblCardPwdDescription = nullptr;
    ember::UILabel* m_lblCardPaymentDescription = nullptr;
    ember::UIButton* m_btnPaymentSubmit = nullptr;
    // Retained separately, as m_owned holds views only.
    ember::UITapGestureRecognizer* m_tap = nullptr;
    ember::UILabel* m_lblAddition = nullptr;
    ember::UITextField* m_txtCardNo = nullptr;
    ember::UITextField* m_txtCardPwd = nullptr;
    // Both button lists hold one reference per entry, so they may be changed only through the
    // setters, which keep the counts balanced.
    std::vector<ember::UIButton*> m_selectionPayModeBtnArray;
    std::vector<ember::UIButton*> m_selectionAmountBtnArray;
    // One reference for each view made in build. The tablet layout also walks this list to
    // collapse the views, so an added view is covered by both uses.
    std::vector<ember::UIView*> m_owned;
};
