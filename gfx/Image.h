#pragma once
// The menus' pictures: reference-counted images that draw a part of themselves
// into a rectangle of the Surface, and the counted pointer that keeps them.
#include <cstdint>
#include <string>

#include "gfx/ClipRect.h"

class Surface;

class Image {
  public:
    Image() = default;
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;
    virtual ~Image() = default;

    // Copies the part src of the image onto dst of the surface, cut to the surface's
    // clip rectangle. The base draws nothing.
    virtual void draw(const ClipRect& src, const ClipRect& dst, Surface* surface);
    // The same blended over the surface with the weight of opacity (0..15).
    virtual void drawBlended(const ClipRect& src, const ClipRect& dst, int opacity,
                             Surface* surface);
    // Bytes of pixel data.
    virtual int32_t dataSize() const { return width * height; }
    virtual void addRef() {}
    virtual void release() {}

    int32_t width = 0;
    int32_t height = 0;
    int32_t refCount = 1;
    std::string name;  // the registry key: the path it was loaded from
};

// An image that counts its references, deletes itself at the last release and then
// leaves its registry (the AppContext service in registrySlot).
class NamedImage : public Image {
  public:
    explicit NamedImage(int registrySlot) : registrySlot_(registrySlot) {}
    // Removes the name from the registry, if that still exists (at shutdown the
    // registry may be gone already; it is never made again from here).
    ~NamedImage() override;

    void addRef() override { ++refCount; }
    void release() override {
        if (--refCount == 0) delete this;
    }
    int registrySlot() const { return registrySlot_; }

  private:
    int registrySlot_;
};

// A counted pointer to an image: assigning takes a reference on the new image and
// drops the one on the old image; the destructor drops the one it holds.
class ImageRef {
  public:
    ImageRef() = default;
    ImageRef(const ImageRef& other) { assign(other.image_); }
    ImageRef& operator=(const ImageRef& other) {
        assign(other.image_);
        return *this;
    }
    ~ImageRef() { reset(); }

    // Assigning the image already held changes nothing.
    void assign(Image* other) {
        if (other == image_) return;
        if (other) other->addRef();
        Image* old = image_;
        image_ = other;
        if (old) old->release();
    }
    // Takes over a reference the caller owns (what getBmpImage and getTgaImage return)
    // without adding one.
    void adopt(Image* owned) {
        if (owned && owned == image_) {
            owned->release();  // already held once
            return;
        }
        Image* old = image_;
        image_ = owned;
        if (old) old->release();
    }
    void reset() { adopt(nullptr); }

    Image* get() const { return image_; }
    Image* operator->() const { return image_; }
    explicit operator bool() const { return image_ != nullptr; }

  private:
    Image* image_ = nullptr;
};

// The shared image of a ".bmp" (paletted) or ".tga" (run-coded) file from its registry,
// loaded on the first request. The caller owns one reference. getBmpImage gives null
// when the file cannot be read; getTgaImage always gives an image (0 x 0, drawing
// nothing, when the file is missing or malformed).
Image* getBmpImage(const std::string& name);
Image* getTgaImage(const std::string& name);

// The part of the surface that a draw may write: its current clip rectangle within
// its pixel buffer.
ClipRect imageDrawArea(const Surface& surface);

// An opacity argument as the draws use it: taken as an unsigned byte, and values
// beyond 15 held at 15 so that a blend weight never exceeds a full copy.
inline int imageOpacity(int opacity) {
    const int o = static_cast<uint8_t>(opacity);
    return o > 15 ? 15 : o;
}
