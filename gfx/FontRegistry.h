#pragma once
// The game's glyph-sheet fonts by name: an AppContext service, created on first use.
#include <map>
#include <memory>
#include <string>

#include "core/AppContext.h"
#include "gfx/Font.h"

class FontRegistry : public AppService {
public:
    FontRegistry();
    ~FontRegistry() override;

    // The registry, made on first use (service slot 5).
    static FontRegistry* get();

    // Creates the font on the registry's surface and stores it under name; a font
    // already stored under that name is freed.
    Font* addFont(const char* name, int mode);
    Font* find(const char* name) const;
    void clear();
    // The fonts of the menus (full) and the ones a race needs too.
    void loadStandardFonts(Surface* surface, bool full);
    size_t size() const { return fonts_.size(); }

    Surface* surface = nullptr;

private:
    std::map<std::string, std::unique_ptr<Font>> fonts_;
};
