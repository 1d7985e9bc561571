/*
 * Keeps the shared services in a slot table behind one global pointer: service and setService
 * create the table when needed, while clearService and existingService leave a missing one
 * missing.
 */
#include "core/AppContext.h"

AppContext* appContext = nullptr;

AppContext* AppContext::ensure() {
    if (!appContext) {
        appContext = new AppContext;
        appContext->block = new ServiceBlock;
    }
    return appContext;
}

AppContext::~AppContext() {
    for (int i = 0; i < kServiceSlotCount; ++i) {
        AppService* s = block->slots[i];
        if (s) {
            // appContext is still set here, so a service's destructor can look up later slots or
            // clear its own.
            delete s;
            block->slots[i] = nullptr;
        }
    }
    delete block;
    block = nullptr;
    if (appContext == this) appContext = nullptr;
}

void AppContext::destroy() { delete appContext; }

AppService* AppContext::service(int slot) {
    if (slot < 0 || slot >= kServiceSlotCount) return nullptr;
    return ensure()->block->slots[slot];
}

void AppContext::setService(int slot, AppService* s) {
    if (slot < 0 || slot >= kServiceSlotCount) return;
    ensure()->block->slots[slot] = s;
}

void AppContext::clearService(int slot, AppService* s) {
    if (!appContext || slot < 0 || slot >= kServiceSlotCount) return;
    // The comparison keeps an instance that is not the registered one from emptying the slot.
    if (appContext->block->slots[slot] == s) appContext->block->slots[slot] = nullptr;
}

AppService* AppContext::existingService(int slot) {
    if (!appContext || slot < 0 || slot >= kServiceSlotCount) return nullptr;
    return appContext->block->slots[slot];
}
