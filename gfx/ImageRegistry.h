#pragma once
// Loaded menu images by name, one registry per file kind: AppContext services in
// slots kSlotBmpImages and kSlotTgaImages, made on first use. A registry holds no
// references: an image is in it exactly while it lives.
#include <cstddef>
#include <map>
#include <string>

#include "core/AppContext.h"

class Image;

class ImageRegistry : public AppService {
  public:
    // Stores itself in its slot.
    explicit ImageRegistry(int slot);
    // Forgets every entry without touching the images and leaves the slot.
    ~ImageRegistry() override;

    Image* find(const std::string& name) const;
    // Enters the image under its name.
    void add(Image* image);
    // Removes the entry of that name (a dying image leaving).
    void remove(const std::string& name);
    size_t size() const { return images_.size(); }
    int slot() const { return slot_; }

  private:
    int slot_;
    std::map<std::string, Image*> images_;
};
