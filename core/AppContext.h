#pragma once
// The service locator: nine slots of shared services, created lazily on first
// use and deleted in slot order at shutdown (the Game first, so it can still
// reach every later service while it is destroyed).
#include <cstddef>

class Game;
class FontRegistry;
class ImageRegistry;
class SharedMenu;
class LanguageMenu;

// The base of every service kept by the AppContext.
class AppService {
public:
    virtual ~AppService() = default;
};

enum ServiceSlot : int {
    kSlotGame = 0,
    kSlotArchiveIndex = 1,
    kSlotSharedMenu = 2,
    kSlotLanguageMenu = 3,
    kSlotFontRegistry = 5,
    kSlotBmpImages = 6,
    kSlotTgaImages = 8,
    kServiceSlotCount = 9,
};

struct ServiceBlock {
    AppService* slots[kServiceSlotCount] = {};
};

class AppContext {
public:
    virtual ~AppContext();

    // Creates the context and its empty block on first use.
    static AppContext* ensure();
    // Deletes the context (and with it every service) if it exists.
    static void destroy();

    static AppService* service(int slot);
    // Each service stores itself in its slot when constructed; nothing else writes the slots.
    static void setService(int slot, AppService* service);
    // Clears a slot without deleting (a service leaving its slot in its own destructor).
    static void clearService(int slot, AppService* service);
    // The service in a slot only if the context exists: for destructors at shutdown,
    // which must not create a context again.
    static AppService* existingService(int slot);

    static Game* game();
    // The title menu (slot 2) and the language chooser (slot 3), made on first use.
    static SharedMenu* sharedMenu();
    static LanguageMenu* languageMenu();
    // The glyph-sheet font registry, made on first use.
    static FontRegistry* fontRegistry();
    // The registries of the ".bmp" and the ".tga" menu images, made on first use.
    static ImageRegistry* bmpImageRegistry();
    static ImageRegistry* tgaImageRegistry();

    ServiceBlock* block = nullptr;
};

// Null until the first use.
extern AppContext* appContext;
