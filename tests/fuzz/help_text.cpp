// Fuzzes the help and about reader and both draws over what it reads: the about
// page at any scroll, the help page in the title menu's form and in the boxed form
// after any turns and key bindings, with the built fonts.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/LanguageTexts.h"
#include "core/AppContext.h"
#include "frontend/HelpText.h"
#include "frontend/SharedMenu.h"
#include "gfx/Font.h"
#include "gfx/FontRegistry.h"
#include "gfx/SpriteBank.h"
#include "gfx/SpriteFont.h"
#include "gfx/Surface.h"
#include "tests/fuzz/FuzzInput.h"
#include "tools/DataRegistry.h"

namespace {

// The members are initialised in the order declared, so pixels must stay above surface, which
// keeps a pointer into it. The menu is borrowed from AppContext, not owned.
struct World {
    std::vector<uint16_t> pixels = std::vector<uint16_t>(240 * 320);
    Surface surface{pixels.data(), 240, 320};
    SharedMenu* menu = nullptr;
    LanguageTexts texts;

    World() {
        std::map<std::string, std::vector<uint8_t>> files;
        for (auto& [name, gen] : registeredGenerators()) {
            // Only the generators whose files are loaded below are run; the others are skipped.
            if (name != "glyphSheetFonts" && name != "frontEndSpriteFonts" &&
                name != "titleMenuBanks" && name != "languageFiles")
                continue;
            DataSink sink;
            gen(sink);
            for (auto& f : sink.files()) files[f.path] = f.bytes;
        }
        FontRegistry* fonts = AppContext::fontRegistry();
        fonts->surface = &surface;
        for (const char* name : {"menufont", "submenufont"}) {
            // The first letter picks the kind: "menufont" is a kFontSheet and "submenufont" a
            // kFontTwoColours.
            Font* f = fonts->addFont(name, name[0] == 'm' ? kFontSheet : kFontTwoColours);
            // A path that no generator wrote gives an empty vector here, so the font is loaded
            // from zero bytes. Both references stay good because a map does not move its entries
            // when another is added.
            const auto& sheet = files[std::string("fonts\\") + name + ".raw"];
            const auto& chars = files[std::string("fonts\\") + name + ".string"];
            f->loadFromBytes(sheet.data(), sheet.size(), chars.data(), chars.size());
        }
        auto bank = [&](const char* path) {
            auto b = std::make_unique<SpriteBank>();
            const auto& bytes = files[path];
            b->loadFromBytes(bytes.data(), bytes.size());
            return b;
        };
        menu = AppContext::sharedMenu();
        menu->fontBig = std::make_unique<SpriteFont>(bank("textures\\font_big.bsp"));
        menu->fontBold =
            std::make_unique<SpriteFont>(bank("textures\\font_arial_12pt_outline_bold.bsp"));
        menu->arrowSheet = bank("textures\\menu_arrows.bsp");
        menu->softKeySheet = bank("textures\\softkeys.bsp");
        texts.parse(files["Game\\langen.txt"]);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Built on the first call and kept for all later ones, so the fonts and texts are loaded once.
    // Each input replaces the about and help pages.
    static World world;
    FuzzInput in{data, size};
    // The scroll, the turns and the sixteen bindings are read first; both readers below then get
    // the same remaining bytes.
    const int32_t scroll = in.i32();
    const int32_t turns = in.u8();
    uint32_t bindings[16];
    for (uint32_t& b : bindings) b = static_cast<uint32_t>(in.i32());
    SharedMenu& menu = *world.menu;

    menu.about = std::make_unique<AboutText>();
    menu.about->parse(in.p, in.n, 320);
    menu.about->scroll = scroll;
    menu.drawAbout(world.surface);

    menu.help = std::make_unique<HelpText>();
    menu.help->parse(in.p, in.n);
    menu.help->putKeyNames(world.texts, bindings);
    // The low bit sets the direction and the remainder the count: 83 gives three turns of +1, 42
    // gives two turns of -1. At most 39 turns are made.
    for (int i = 0; i < turns % 40; ++i) menu.turnHelpPage((turns & 1) ? 1 : -1);
    menu.drawHelp(world.surface, false);
    menu.drawHelp(world.surface, true);
    return 0;
}
