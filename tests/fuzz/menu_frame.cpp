// A pop-up frame driven by a byte string: key presses and releases, updates, draws,
// pushes and pops of every kind of page, deletions and sort keys. Whatever the order,
// nothing is used after it is freed, a list never has two focused children, and every
// stacked page is one of the frame's children (or about to join them).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "frontend/ConfirmPage.h"
#include "frontend/PopupFrame.h"
#include "frontend/Slider.h"
#include "frontend/TitledListPage.h"
#include "gfx/Surface.h"
#include "tests/fuzz/FuzzInput.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

// Walks the whole tree below w, so a list nested inside a page or another list is checked too. A
// list with no focused child passes.
void checkLists(Widget* w) {
    if (auto* list = dynamic_cast<ItemList*>(w)) {
        int focused = 0;
        for (Widget* c : list->children) focused += c->focused ? 1 : 0;
        check(focused <= 1);
    }
    for (Widget* c : w->children) checkLists(c);
}

void checkStack(const MenuFrame& frame) {
    for (MenuPage* page : frame.pages) {
        bool found = frame.hasChild(page);
        for (Widget* p : frame.pendingAdds) found = found || p == page;
        check(found);
    }
}

// The remainder makes any byte a usable index: 7 with three entries picks index 1. An empty list
// gives null, which the callers must allow for.
Widget* pick(const std::vector<Widget*>& list, uint8_t b) {
    return list.empty() ? nullptr : list[b % list.size()];
}

// The remainder by 4 picks the kind of page and bit 0x10 its variant: 0x11 makes a PopupPage with
// a message, 0x12 a ConfirmPage with a handler. Further bytes are read only for the kinds that
// have items or choices.
MenuPage* makePage(PopupFrame& frame, FuzzInput& in, ConfirmHandler& handler) {
    const uint8_t kind = in.u8();
    switch (kind % 4) {
        case 0: {
            auto* page = new TitledListPage(&frame);
            const int items = in.u8() % 6;
            for (int i = 0; i < items; ++i) {
                Widget* item = page->list->addItem("item");
                const uint8_t flags = in.u8();
                if (flags & 1) item->setEnabled(false);
                if (flags & 2) item->setVisible(0);
                // The bar is given the item as its parent; no pointer to it is kept here.
                if (flags & 4) new LevelBar(item, nullptr);
            }
            return page;
        }
        case 1: {
            auto* page = new PopupPage(kind & 0x10 ? "a message for the box" : "", &frame);
            const int choices = in.u8() % 12;
            for (int i = 0; i < choices; ++i) page->addChoice("choice", i);
            return page;
        }
        case 2:
            return new ConfirmPage("sure?", &frame, kind & 0x10 ? &handler : nullptr, kind);
        default:
            return new MenuPage(&frame);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in{data, size};
    static std::vector<uint16_t> pixels(240 * 320);
    Surface surface(pixels.data(), 240, 320);
    // Confirm pages can be given this object's address, so it is declared before the frame and
    // outlives it.
    ConfirmHandler handler;
    auto frame = std::make_unique<PopupFrame>(nullptr);
    // Each step reads a code and an argument, and some read more. The cap of 400 bounds the time a
    // long input can take.
    for (int op = 0; op < 400 && in.n > 0; ++op) {
        const uint8_t code = in.u8();
        const uint8_t arg = in.u8();
        // Read afresh in each step, because an earlier one may have popped or deleted the page.
        MenuPage* top = frame->topPage();
        switch (code % 10) {
            case 0:
                frame->handleInput(arg % 7);
                break;
            case 1:
                frame->keyReleased(arg % 7);
                break;
            case 2:
                frame->update();
                break;
            case 3:
                frame->draw(&surface);
                break;
            case 4:
                // At twelve pages the push is skipped and makePage reads nothing, so the bytes
                // that follow become the next steps.
                if (frame->pages.size() < 12)
                    frame->pushPage(makePage(*frame, in, handler), arg & 1);
                break;
            case 5:
                frame->popPage(arg & 1);
                break;
            case 6:
                // The child picked may be a page that is still on the stack; with no children the
                // call gets null.
                frame->deleteLater(pick(frame->children, arg));
                break;
            case 7:
                // Keys are multiples of 8 from 0 to 2040, so children can share one.
                if (Widget* w = pick(frame->children, arg)) w->setSortKey(in.u8() * 8);
                break;
            case 8:
                // With an empty stack top is null and the cast gives null, so the step does
                // nothing.
                if (auto* page = dynamic_cast<TitledListPage*>(top)) {
                    Widget* item = pick(page->list->items->children, arg);
                    if (item) {
                        // The same byte picks the item and its state: 26 with four items takes
                        // index 2 and makes it selectable and visible.
                        item->setSelectable(arg & 8);
                        item->setVisible(arg & 16 ? 1 : 0);
                    }
                }
                break;
            default:
                if (top) {
                    top->setAnimationsRun(arg & 1);
                    top->smoothScroll = arg & 2 ? 1 : 0;
                    top->centreFocused = arg & 4 ? 1 : 0;
                }
                break;
        }
        // Checked after every step, so an abort points at the step that broke the rule.
        checkLists(frame.get());
        checkStack(*frame);
    }
    // Tears the frame down in whatever state the steps left it, while the surface and the handler
    // still exist.
    frame.reset();
    return 0;
}
