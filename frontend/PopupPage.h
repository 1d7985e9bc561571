#pragma once
// A pop-up page: a dimmed screen with a centred box holding a title, a wrapped
// message and up to ten choices. Selecting in a plain pop-up closes it; the
// confirmation page reports yes or no to its handler.
#include <cstdint>
#include <string>

#include "frontend/MenuPage.h"

class PopupPage : public MenuPage {
  public:
    static constexpr int kMaxChoices = 10;
    static constexpr int32_t kBoxWidth = 173;

    PopupPage(const std::string& message, MenuFrame* frame);

    int onSelect() override { return onBack(); }
    // The list's layout, then the content centred vertically and the box around it.
    void layout() override;
    // Animated: the visibility stays, and a page being shown settles its layout first.
    void onTransition(bool animated, bool pageFlag, bool isPush, bool show) override;

    // Wrapped to 165 pixels; the message label takes the text's height.
    void setMessage(const std::string& text);
    // The next choice (centred by the first one's width), or null past ten.
    Widget* addChoice(const std::string& text, int32_t choiceId);

    Widget* choices[kMaxChoices] = {};
    Widget* messageLabel = nullptr;
    Widget* box = nullptr;
    Widget* dim = nullptr;
    Widget* titleLabel = nullptr;
    Widget* topGap = nullptr;
    Widget* bottomGap = nullptr;
    int32_t choiceCount = 0;
};
