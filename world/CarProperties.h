#pragma once
// What a car model's description file "Cars\<model>.rc" says about it: its
// stickers (vinyls), wheels, paint palette colours, neon, default look and
// weight, plus the palettes and body kits found by probing for their files.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/CarSetup.h"
#include "world/CarPropertiesFormat.h"

// The questions the car loader, the career reset, the race set-up and the garage
// ask of a model.
class PropertySet {
  public:
    virtual ~PropertySet() = default;
    // The first text entry with the key, else "".
    virtual const char* getString(const char* key) const = 0;
    // The first integer entry with the key, else 0.
    virtual int32_t getInt(const char* key) const = 0;
    virtual std::string getIntText(const char* key) const = 0;
    virtual int paletteCount() const = 0;
    virtual uint16_t paletteColourAt(int i) const = 0;
    virtual int bodyKitCount() const = 0;
    virtual std::string bodyKitName(int i) const = 0;
    virtual int stickerCount() const = 0;
    // Sticker n (1..49), null = none.
    virtual const char* stickerAt(int n) const = 0;
    virtual void fillDefaultSetup(CarSetup& setup) const = 0;
    virtual int wheelCount() const = 0;
    virtual std::string itemDisplayName(int i) const = 0;
    // Wheel file i, "bad" past the list.
    virtual const char* wheelFile(int i) const = 0;
};

class CarProperties : public PropertySet {
  public:
    static constexpr int kMaxStickers = 50;
    static constexpr int kMaxWheels = 50;
    static constexpr int kMaxPalettes = 19;
    static constexpr int kMaxBodyKits = 8;
    static constexpr uint16_t kDefaultColour = 0x08DF;
    static constexpr int kItemCount = 140;
    static constexpr int kFirstItemText = 953;

    // Whether a data file exists (opens with flags 2).
    using FileProbe = std::function<bool(const std::string& path)>;

    // Loads "Cars\<model>.rc" and probes the model's palettes and body kits.
    explicit CarProperties(const char* model);
    // From the description's bytes (null: no file) and a probe for the other files.
    CarProperties(const char* model, const uint8_t* rc, size_t rcSize, const FileProbe& exists);
    static std::unique_ptr<CarProperties> create(const char* model) {
        return std::make_unique<CarProperties>(model);
    }

    const char* getString(const char* key) const override;
    int32_t getInt(const char* key) const override;
    std::string getIntText(const char* key) const override;
    int paletteCount() const override { return paletteCount_; }
    uint16_t paletteColourAt(int i) const override;
    int bodyKitCount() const override { return bodyKitCount_; }
    std::string bodyKitName(int i) const override;
    int stickerCount() const override { return stickerCount_; }
    const char* stickerAt(int n) const override;
    void fillDefaultSetup(CarSetup& setup) const override;
    int wheelCount() const override { return wheelCount_; }
    std::string itemDisplayName(int i) const override;
    const char* wheelFile(int i) const override;

    // The colour of a "#RGB" palette text: 0x0RGB, or 0x08DF when the text is not
    // four characters of which the last three are hexadecimal digits.
    uint16_t paletteColour(const char* key) const;
    bool hasInt(const char* key) const;
    // The language text number of an item code (a wheel file name, any case), or -1.
    static int itemTextId(const std::string& name);

    bool loaded() const { return loaded_; }
    uint8_t neonAllowed = 1;
    char prefix[4] = {};

  private:
    static std::string itemText(int id);
    void build(const char* model, const uint8_t* rc, size_t rcSize, const FileProbe& exists);

    RcEntries entries_;
    bool loaded_ = false;
    int paletteCount_ = 0;
    uint16_t paletteColours_[20] = {};
    int bodyKitCount_ = 0;
    int stickerCount_ = 0;
    const char* stickers_[kMaxStickers] = {};
    int wheelCount_ = 0;
    const char* wheels_[kMaxWheels] = {};
};
