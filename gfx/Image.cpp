/*
 * Gives images empty default drawing, takes named ones out of their registry on destruction, and
 * computes a surface's drawable area.
 */
#include "gfx/Image.h"

#include "gfx/ImageRegistry.h"
#include "gfx/Surface.h"

void Image::draw(const ClipRect&, const ClipRect&, Surface*) {}

void Image::drawBlended(const ClipRect&, const ClipRect&, int, Surface*) {}

NamedImage::~NamedImage() {
    if (auto* registry = static_cast<ImageRegistry*>(AppContext::existingService(registrySlot_)))
        registry->remove(name);
}

ClipRect imageDrawArea(const Surface& surface) {
    ClipRect buffer;
    if (!surface.pixels) return buffer;
    buffer.x1 = buffer.width = surface.width;
    buffer.y1 = buffer.height = surface.height;
    // With no clip pushed the whole buffer is drawable; otherwise the clip is cut to it.
    if (surface.clipStack.empty()) return buffer;
    return intersectRects(surface.clipRect(), buffer);
}
