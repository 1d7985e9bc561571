/*
 * Runs the program around the game: it opens the window, turns host messages into key and focus
 * changes, paces the ticks and shuts down again. winMain starts up, repeats shellPass until
 * quitRequested is set, then tears down; when the data is missing, a small message loop takes the
 * place of the game. Each pass handles either one message or at most one frame, in which the
 * orientation check comes before the game's tick and the presentation. The window state is kept in
 * one shell object, while keys, time and the quit request go through gPlatform.
 */
#include "app/Shell.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "app/Game.h"
#include "core/AppContext.h"
#include "core/ArchiveIndex.h"
#include "core/Platform.h"
#include "gfx/BitmapFont.h"
#include "gfx/Surface.h"
#include "platform/HostFiles.h"

namespace {

// Replaced by a fresh object at each startup. frameBits is pixel memory obtained from the host
// when the window is created, and it also serves as the record of the last presented picture.
struct ShellState {
    uint16_t* frameBits = nullptr;
    uint32_t lastTick = 0;
    uint32_t lastFrame = 0;  // tick count of the last frame pass, when the host paces
    bool framed = false;     // a frame pass has run
    bool outOfFocus = false;
    bool landscapeWarning = false;
    uint32_t quitCode = 0;
    bool windowMade = false;
};

ShellState shell;

// Dereferences without a check, so a current host must be installed before any shell function
// runs.
host::Host& hostRef() {
    return *host::current();
}

// Press and release are sent together because windowProc ignores StylusUp: a key pressed by a
// touch would otherwise stay down.
void pushTap(uint32_t virtualKey) {
    gPlatform.keys.onKey(true, virtualKey);
    gPlatform.keys.onKey(false, virtualKey);
}

}  // namespace

// Returns null for a language without a text here. The profile counts 7 languages and this table
// has 5, so callers must handle null; checkOrientation draws an empty string.
const char* landscapeWarningText(int language) {
    // clang-format off
    static const char* const texts[] = {
        "This game cannot run in\nlandscape mode.\nPlease switch your screen\nback to portrait mode.",
        "Ce jeu ne peut fonctionner\nen mode paysage. Veuillez\nchanger la configuration de votre\n\u00e9cran pour le mode portrait.",
        "Dieses Spiel funktioniert\nnicht im Querformat.\nStelle das Display\nauf Hochformat um.",
        "El juego no funciona\nen modo horizontal.\nPor favor, pon tu pantalla\nen modo vertical.",
        "Questo gioco non pu\u00f2\nfunzionare in mod. laterale.\nUsa il telefono in modalit\u00e0\npieghevole aperto.",
    };
    // clang-format on
    if (language < 0 || language >= static_cast<int>(sizeof texts / sizeof texts[0]))
        return nullptr;
    return texts[language];
}

std::string missingDataLine(const std::string& folder) {
    return "Korvane 3: no game data in " + folder +
           " (main.bar is missing or unreadable). Build the data set with ./play (or cmake "
           "--build build), or set KORVANE_DATA to the folder that holds it.";
}

std::string missingDataScreen(const std::string& folder) {
    return "No game data in\n" + folder +
           "\n\nBuild the data set with ./play,\nor set KORVANE_DATA to the\nfolder that holds "
           "it.\n\nPress a key to quit.";
}

bool shellOutOfFocus() {
    return shell.outOfFocus;
}
bool shellLandscapeWarning() {
    return shell.landscapeWarning;
}

void Platform::presentFrame() {
    if (!shell.frameBits || !gPlatform.backBuffer) return;
    int w = gPlatform.game ? gPlatform.game->width : kScreenWidth;
    int h = gPlatform.game ? gPlatform.game->height : kScreenHeight;
    // A picture that did not change since the last frame is neither copied nor uploaded.
    const size_t bytes = static_cast<size_t>(w) * h * 2;
    // frameBits still holds the previous picture, so comparing before copying detects a change.
    // The host is called in both cases and told which one it was.
    const bool changed = std::memcmp(shell.frameBits, gPlatform.backBuffer, bytes) != 0;
    if (changed) std::memcpy(shell.frameBits, gPlatform.backBuffer, bytes);
    hostRef().presentFrameBitmap(changed);
}

// Acts only when the orientation changes, so the game is paused or resumed once per change and the
// warning is drawn once. A square screen counts as portrait.
void Platform::checkOrientation() {
    host::Host& h = hostRef();
    int w = 0, ht = 0;
    h.screenMetrics(w, ht);
    if (w <= ht) {
        if (shell.landscapeWarning) {
            if (gPlatform.game) gPlatform.game->resume();
            h.setFullScreen();
        }
        shell.landscapeWarning = false;
        return;
    }
    if (shell.landscapeWarning) return;
    shell.landscapeWarning = true;
    if (gPlatform.game) gPlatform.game->pause();
    h.moveWindow(0, 0, w, ht);
    int language = gPlatform.game ? gPlatform.game->warningLanguage() : 0;
    const char* text = landscapeWarningText(language);
    h.drawWarning(w, ht, ht / 2 - 30, text ? text : "");
}

intptr_t windowProc(const host::Message& m) {
    using host::MessageType;
    switch (m.type) {
        case MessageType::Create:
            shell.frameBits = hostRef().createFrameBitmap(kScreenWidth, kScreenHeight);
            return 0;
        case MessageType::FocusGained:
            shell.outOfFocus = false;
            if (gPlatform.game) gPlatform.game->resume();
            hostRef().setFullScreen();
            return 0;
        case MessageType::FocusLost:
            // Clearing the flag makes the next checkOrientation after focus returns start afresh.
            // If the screen is still landscape, it pauses the game that FocusGained resumed and
            // draws the warning again.
            shell.landscapeWarning = false;
            if (gPlatform.game) gPlatform.game->pause();
            shell.outOfFocus = true;
            return 0;
        case MessageType::KeyDown: {
            uint32_t vk = m.wParam & 0xFF;
            gPlatform.keys.onKey(true, vk);
            if (vk == host::VkEscape) gPlatform.quitRequested = 1;
            return 0;
        }
        case MessageType::KeyUp:
            gPlatform.keys.onKey(false, m.wParam & 0xFF);
            return 0;
        case MessageType::Close:
            gPlatform.quitRequested = 1;
            return 0;
        case MessageType::StylusDown: {
            // The low half of lParam is x and the high half is y, both signed. A value of
            // 0x012C000A is x = 10, y = 300, which taps Delete. The bounds are inclusive, and
            // touches outside the two corner areas do nothing.
            int x = static_cast<int16_t>(m.lParam & 0xFFFF);
            int y = static_cast<int16_t>(m.lParam >> 16);
            if (y >= 300 && y <= 320) {
                if (x >= 0 && x <= 40)
                    pushTap(host::VkDelete);
                else if (x >= 200 && x <= 240)
                    pushTap(host::VkPageDown);
            }
            return 0;
        }
        case MessageType::StylusUp:
        case MessageType::StylusMove:
        case MessageType::Size:
        case MessageType::Quit:
        case MessageType::Other:
            return 0;
    }
    return 0;
}

StartupResult shellStartup(int& exitCode) {
    host::Host& h = hostRef();
    exitCode = 0;
    if (h.activateExistingWindow(kWindowName, kWindowName)) return StartupResult::Exit;
    // Both objects are reset before the window is made, because the Create message stores
    // frameBits in shell. Resetting later would lose it, and presentFrame would then return
    // without showing anything.
    shell = ShellState();
    gPlatform = Platform();
    if (!h.registerWindowClass(kWindowName, &windowProc)) return StartupResult::Exit;
    int dw = 0, dh = 0;
    if (!h.desktopSize(dw, dh)) return StartupResult::Exit;
    bool made = h.createWindow(kWindowName, kWindowName, 0, 0, kScreenWidth, kScreenHeight);
    if (made) h.setFullScreen();
    int ww = 0, wh = 0;
    if (!made || !h.windowSize(ww, wh)) return StartupResult::Exit;
    shell.windowMade = true;
    h.showWindow();

    gPlatform.backBuffer = backBuffer;
    gPlatform.bitsPerPixel = 16;
    std::strcpy(gPlatform.pathBuffer, ".\\");
    gPlatform.pathPrefixLength = 2;
    // Time is kept in 1/256 millisecond units, so 1000 ms becomes 256000. shellPass uses the same
    // scale.
    gPlatform.tick = h.tickCount() << 8;

    // Without the archives the game would only show a black window.
    if (!mainArchiveReadable()) return StartupResult::NoData;
    if (!Platform::createGame()) return StartupResult::NoGame;
    // The small font of the surface's one-line texts; a font that fails to load
    // is still handed over, with its loaded flag clear.
    auto font = std::make_unique<BitmapFont>();
    font->load(fnt::kSmallFontPath);
    gPlatform.game->surface->setFont(std::move(font));
    shell.lastTick = h.tickCount();
    return StartupResult::Run;
}

void shellPass() {
    host::Host& h = hostRef();
    host::Message m;
    // One message per pass, and no frame in that pass, so waiting input is handled before the game
    // ticks again.
    if (h.peekMessage(m)) {
        if (m.type == host::MessageType::Quit) {
            gPlatform.quitRequested = 1;
            shell.quitCode = m.wParam;
        } else {
            h.dispatchMessage(m);
        }
        return;
    }
    uint32_t t = h.tickCount();
    if (t < shell.lastTick) {
        // The counter wrapped: skip this pass.
        shell.lastTick = 0;
        return;
    }
    shell.lastTick = t;
    // One tick and one presentation per display frame; between them the host waits
    // for the next frame or the next message, so input is still handled at once.
    const uint32_t interval = h.frameIntervalMs();
    // An interval of 0 means the host sets no pace: each pass without a message goes on to a tick
    // and ends with a 1 ms sleep.
    if (interval) {
        uint32_t sinceFrame = t - shell.lastFrame;
        if (shell.framed && sinceFrame < interval) {
            // Input first: a message that came during the wait takes the next pass.
            if (h.waitMessage(interval - sinceFrame)) return;
            const uint32_t now = h.tickCount();
            // The wait may end early, or the counter may wrap during it. Either way the pass ends
            // without a frame and a later one tries again.
            if (now < t || now - shell.lastFrame < interval) return;
            t = now;
            shell.lastTick = t;
            // Measured again so that the cadence step below sees the time after the wait. With an
            // interval of 16 and lastFrame 1000, a frame at 1018 sets lastFrame to 1016, so the
            // next is due at 1032 and the delay does not add up. At 1050 the gap is over two
            // intervals, and lastFrame becomes 1050.
            sinceFrame = t - shell.lastFrame;
        }
        // Keep the cadence; after a stall (a long load step) start again from now.
        shell.lastFrame =
            shell.framed && sinceFrame < 2 * interval ? shell.lastFrame + interval : t;
        shell.framed = true;
    }
    gPlatform.tick = t << 8;
    // Without focus neither the orientation check nor the game runs, but messages are still read,
    // so FocusGained can end this state.
    if (!shell.outOfFocus) {
        Platform::checkOrientation();
        if (!shell.landscapeWarning && gPlatform.game) {
            gPlatform.game->tick();
            Platform::presentFrame();
        }
    }
    if (!interval) h.sleep(1);
}

// Needs the window from shellStartup but no game. Messages are read here and not dispatched, so
// windowProc does not see them; a key, a touch, close or quit ends the loop, and others are
// dropped.
int shellNoDataLoop() {
    host::Host& h = hostRef();
    const std::string folder = host::dataRoot();
    std::fprintf(stderr, "%s\n", missingDataLine(folder).c_str());
    int w = kScreenWidth, ht = kScreenHeight;
    h.windowSize(w, ht);
    h.drawWarning(w, ht, ht / 2 - 80, missingDataScreen(folder).c_str());
    for (;;) {
        host::Message m;
        if (!h.peekMessage(m)) {
            h.waitMessage(100);
            continue;
        }
        switch (m.type) {
            case host::MessageType::KeyDown:
            case host::MessageType::StylusDown:
            case host::MessageType::Close:
            case host::MessageType::Quit:
                return kNoDataExitCode;
            default:
                break;
        }
    }
}

int shellShutdown() {
    host::Host& h = hostRef();
    AppContext::destroy();
    gPlatform.game = nullptr;
    // The flag limits the teardown to a window that startup finished making, and clearing it keeps
    // a second call from destroying it twice. frameBits is set to null because its memory belongs
    // to the destroyed bitmap.
    if (shell.windowMade) {
        h.destroyFrameBitmap();
        shell.frameBits = nullptr;
        h.destroyWindow();
        h.repaintScreen();
        shell.windowMade = false;
    }
    // The quit message's code; a quit by Escape, close or the game is a normal exit.
    return static_cast<int>(shell.quitCode);
}

int winMain() {
    int exitCode = 0;
    StartupResult r = shellStartup(exitCode);
    // Exit returns without shellShutdown. The other results go through it: NoData returns its own
    // code instead of the quit code, and NoGame skips the main loop.
    if (r == StartupResult::Exit) return exitCode;
    if (r == StartupResult::NoData) {
        const int code = shellNoDataLoop();
        shellShutdown();
        return code;
    }
    if (r == StartupResult::Run) {
        while (!gPlatform.quitRequested) shellPass();
    }
    return shellShutdown();
}
