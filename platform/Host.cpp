/*
 * Holds the process-wide host pointer without owning it; null until set.
 */
#include "platform/Host.h"

namespace host {
namespace {
Host* gHost = nullptr;
}
Host* current() { return gHost; }
void setCurrent(Host* h) { gHost = h; }
}  // namespace host
