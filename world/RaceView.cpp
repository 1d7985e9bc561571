/*
 * Keeps one unowned pointer to the running race's view, which a dying view clears.
 */
#include "world/RaceView.h"

#include "core/Platform.h"

namespace {
RaceView* gActiveView = nullptr;
}

RaceView::~RaceView() {
    clearActive(this);
}

uint32_t RaceView::frameTime() const {
    return gPlatform.tick;
}

RaceView* RaceView::active() {
    return gActiveView;
}

void RaceView::setActive(RaceView* view) {
    gActiveView = view;
}

void RaceView::clearActive(const RaceView* view) {
    // A view destroyed after another was installed leaves that one active.
    if (gActiveView == view) gActiveView = nullptr;
}
