#pragma once
// A yes-or-no question: the answer goes to the handler after the page has closed.
#include <cstdint>
#include <string>

#include "frontend/PopupPage.h"

class ConfirmHandler {
  public:
    virtual ~ConfirmHandler() = default;
    virtual void onConfirmed(int32_t, int32_t) {}
};

class ConfirmPage : public PopupPage {
  public:
    static constexpr int32_t kYes = 2;
    static constexpr int32_t kNo = 3;

    // kind: the question, kept in id and handed to the handler (which may be null).
    ConfirmPage(const std::string& message, MenuFrame* frame, ConfirmHandler* handler,
                int32_t kind);

    // Closes the page, then reports (kind, the focused choice's id).
    int onSelect() override;
    // Right after the program comes back to the foreground the page sits on no.
    void update() override;

    int32_t chosenId = 0;
    ConfirmHandler* handler = nullptr;
};
