/*
 * Keeps loaded images by file name, so that requests for the same name share one while it lives. A
 * get function asks the registry first and only on a miss loads the file, names the image and
 * enters it. The last release deletes the image, whose destructor takes the name out again.
 */
#include "gfx/ImageRegistry.h"

#include "gfx/Image.h"
#include "gfx/ImagePaletted.h"
#include "gfx/ImageTga.h"

ImageRegistry::ImageRegistry(int slot) : slot_(slot) {
    AppContext::setService(slot, this);
}

ImageRegistry::~ImageRegistry() {
    images_.clear();
    AppContext::clearService(slot_, this);
}

Image* ImageRegistry::find(const std::string& name) const {
    auto it = images_.find(name);
    return it == images_.end() ? nullptr : it->second;
}

void ImageRegistry::add(Image* image) {
    if (image) images_[image->name] = image;
}

void ImageRegistry::remove(const std::string& name) {
    images_.erase(name);
}

namespace {

ImageRegistry* registryIn(int slot) {
    if (auto* r = static_cast<ImageRegistry*>(AppContext::service(slot))) return r;
    // The constructor puts the new registry in the slot, so the next call finds it.
    return new ImageRegistry(slot);
}

}  // namespace

ImageRegistry* AppContext::bmpImageRegistry() {
    return registryIn(kSlotBmpImages);
}

ImageRegistry* AppContext::tgaImageRegistry() {
    return registryIn(kSlotTgaImages);
}

Image* getBmpImage(const std::string& name) {
    ImageRegistry* registry = AppContext::bmpImageRegistry();
    if (Image* shared = registry->find(name)) {
        shared->addRef();
        return shared;
    }
    PalettedImage* image = PalettedImage::load(name.c_str());
    // A failed load enters nothing, so a later request tries the file again.
    if (!image) return nullptr;
    // Named before add, which uses the name as key. The count starts at 1, which is the caller's
    // reference.
    image->name = name;
    registry->add(image);
    return image;
}

Image* getTgaImage(const std::string& name) {
    ImageRegistry* registry = AppContext::tgaImageRegistry();
    if (Image* shared = registry->find(name)) {
        shared->addRef();
        return shared;
    }
    auto* image = new TgaImage(name.c_str());
    image->name = name;
    registry->add(image);
    return image;
}
