/*
 * Drives a desktop window through SDL2: events become host messages, and a 16-bit bitmap painted
 * by the caller is uploaded to a texture and drawn scaled. A window procedure has to be registered
 * before createWindow(), and the window must exist before createFrameBitmap() for the bitmap to
 * get a texture. mustRedraw_ and warningShown_ record whether the window still owes a repaint and
 * whether the warning covers the picture. A listener thread takes connections from later starts
 * and hands them to the main thread through the atomic raiseRequested_, waking it with an SDL
 * event.
 */
#include "platform/sdl/SdlHost.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/HostFiles.h"
#include "platform/PixelWiden.h"

namespace {

// Letters map to their uppercase codes, so SDLK_c gives 'C'. The result 0 means the key has no
// mapping, and peekMessage() drops it.
uint32_t virtualKeyOf(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<uint32_t>('A' + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return static_cast<uint32_t>('0' + (k - SDLK_0));
    switch (k) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return host::VkReturn;
        case SDLK_ESCAPE: return host::VkEscape;
        case SDLK_SPACE: return host::VkSpace;
        case SDLK_BACKSPACE: return host::VkBack;
        case SDLK_TAB: return host::VkTab;
        case SDLK_PAGEUP: return host::VkPageUp;
        case SDLK_PAGEDOWN: return host::VkPageDown;
        case SDLK_HOME: return host::VkHome;
        case SDLK_END: return host::VkEnd;
        case SDLK_LEFT: return host::VkLeft;
        case SDLK_UP: return host::VkUp;
        case SDLK_RIGHT: return host::VkRight;
        case SDLK_DOWN: return host::VkDown;
        case SDLK_DELETE: return host::VkDelete;
        default: return 0;
    }
}

// Tried in order by renderWarning(), which uses the first that opens. With none of them the
// warning screen stays black without text.
const char* const kFontCandidates[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/TTF/DejaVuSans.ttf",
    "/usr/share/fonts/dejavu/DejaVuSans.ttf",
};

// A line cut into pieces no wider than width, after a space or a '/' where it can
// (a long folder name), else anywhere.
std::vector<std::string> wrapToWidth(TTF_Font* font, const std::string& line, int width) {
    // An empty line yields one empty piece, so the caller still advances by a line for it.
    std::vector<std::string> out;
    std::string rest = line;
    auto fits = [&](const std::string& s) {
        int tw = 0, th = 0;
        // A measuring error counts as fitting, which ends the loop instead of cutting on without a
        // width.
        return TTF_SizeUTF8(font, s.c_str(), &tw, &th) != 0 || tw <= width;
    };
    while (!fits(rest)) {
        size_t cut = rest.size();
        while (cut > 1 && !fits(rest.substr(0, cut))) --cut;
        // Looks back from the last byte that fits. With "saves/game data" and room for 8 bytes,
        // the '/' at index 5 moves the cut to 6, giving "saves/" and "game data". A separator at
        // index 0 is ignored, since it would leave a piece of just that character.
        size_t at = rest.find_last_of(" /", cut - 1);
        if (at != std::string::npos && at > 0) cut = at + 1;
        // Never cut inside a UTF-8 sequence.
        while (cut > 1 && cut < rest.size() && (static_cast<uint8_t>(rest[cut]) & 0xC0) == 0x80)
            --cut;
        std::string piece = rest.substr(0, cut);
        while (!piece.empty() && piece.back() == ' ') piece.pop_back();
        out.push_back(piece);
        rest = rest.substr(cut);
    }
    out.push_back(rest);
    return out;
}

// The owner of a lock file must be us, and the folder ours alone.
bool safeRuntimeDir(const std::string& dir) {
    // lstat does not follow a symbolic link, so a link to a folder is refused. Any group or other
    // permission bit also fails the test: 0700 passes, 0750 does not.
    struct stat st;
    return !dir.empty() && lstat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
           st.st_uid == getuid() && (st.st_mode & 077) == 0;
}

}  // namespace

SdlHost::SdlHost() = default;

// The listener thread is joined before its socket is closed and before SDL shuts down, because it
// polls the one and pushes events to the other. The socket file is removed while the lock is still
// held; after the lock is released, a new start could already have put its own socket at that
// path.
SdlHost::~SdlHost() {
    destroyWindow();
    stopListening();
    if (listenFd_ >= 0) {
        close(listenFd_);
        unlink(socketPath_.c_str());
    }
    if (lockFd_ >= 0) close(lockFd_);
    if (TTF_WasInit()) TTF_Quit();
    if (videoReady_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Can be called repeatedly; desktopSize() and createWindow() both do, and whichever comes first
// does the work. A failure leaves videoReady_ false, so the next call tries again.
bool SdlHost::initVideo() {
    if (videoReady_) return true;
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    // The window's image straight to the display, not through a GL texture of its own.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        SDL_Log("Korvane: no display: %s", SDL_GetError());
        return false;
    }
    videoReady_ = true;
    // The listener may already be running at this point. Until the event type is stored,
    // wakeEvent_ is 0 and the listener only sets raiseRequested_, which waitMessage() and
    // raiseIfAsked() check themselves.
    const uint32_t wake = SDL_RegisterEvents(1);
    if (wake != static_cast<uint32_t>(-1)) wakeEvent_ = wake;
    // Without a real display SDL would wait for events by polling every millisecond.
    const char* driver = SDL_GetCurrentVideoDriver();
    eventsWake_ =
        !driver || (std::strcmp(driver, "dummy") != 0 && std::strcmp(driver, "offscreen") != 0);
    return true;
}

// Returns true only when another process holds the lock, after trying to ask it to come forward.
// False means carry on starting, either as the first instance or because no lock file could be
// opened.
bool SdlHost::activateExistingWindow(const char* className, const char* title) {
    std::string dir = host::runtimeDir();
    if (!safeRuntimeDir(dir)) return false;  // no safe place for a lock: run unguarded
    // Keeps letters and digits only, so the class name cannot add path separators to the file
    // names.
    std::string name(className);
    name.erase(std::remove_if(name.begin(), name.end(), [](char c) { return !isalnum(c); }),
               name.end());
    (void)title;
    std::string base = dir + "/" + name;
    socketPath_ = base + ".sock";
    lockFd_ = open((base + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lockFd_ < 0) return false;
    // The lock belongs to the open descriptor and goes away when the process ends, however it
    // ends. A lock file left on disk therefore does not block a later start, and lockFd_ has to
    // stay open for as long as this instance runs.
    if (flock(lockFd_, LOCK_EX | LOCK_NB) == 0) {
        // We are the first: listen for later starts.
        unlink(socketPath_.c_str());
        listenFd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        if (listenFd_ >= 0 && socketPath_.size() < sizeof addr.sun_path) {
            std::strcpy(addr.sun_path, socketPath_.c_str());
            if (bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
                listen(listenFd_, 4) != 0) {
                close(listenFd_);
                listenFd_ = -1;
            }
        }
        // The pipe is created before the thread starts, since the thread polls its read end from
        // the first pass.
        if (listenFd_ >= 0 && pipe2(stopPipe_, O_CLOEXEC) == 0)
            listener_ = std::thread(&SdlHost::listenForInstances, this);
        return false;
    }
    // Another instance holds the lock: ask it to come forward.
    close(lockFd_);
    lockFd_ = -1;
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    if (fd >= 0 && socketPath_.size() < sizeof addr.sun_path) {
        std::strcpy(addr.sun_path, socketPath_.c_str());
        if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
            const char msg = 'R';
            (void)!write(fd, &msg, 1);
        }
    }
    if (fd >= 0) close(fd);
    // Cleared because this path belongs to the other instance.
    socketPath_.clear();
    return true;
}

// Sleeps in poll without a timeout until a connection or the stop byte arrives. The connection
// itself is the request: the byte sent by the other side is not read.
void SdlHost::listenForInstances() {
    for (;;) {
        pollfd fds[2] = {{listenFd_, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (fds[1].revents) return;
        if (!(fds[0].revents & POLLIN)) continue;
        int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        ucred cred{};
        socklen_t len = sizeof cred;
        // Only our own user may raise the window.
        if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && cred.uid == getuid()) {
            // Set before the event is pushed, so the main loop finds the request once it wakes.
            raiseRequested_ = true;
            // Wakes the main loop out of its wait (pushing events is safe from any thread).
            if (const uint32_t type = wakeEvent_) {
                SDL_Event e;
                SDL_zero(e);
                e.type = type;
                SDL_PushEvent(&e);
            }
        }
        close(fd);
    }
}

// The byte makes the listener's poll return, and the pipe is closed only after the join because
// the thread is using it until then. Descriptors are reset to -1, so a call without a listener or
// a second call does nothing.
void SdlHost::stopListening() {
    if (listener_.joinable()) {
        const char stop = 'S';
        (void)!write(stopPipe_[1], &stop, 1);
        listener_.join();
    }
    for (int& fd : stopPipe_) {
        if (fd >= 0) close(fd);
        fd = -1;
    }
}

void SdlHost::raiseIfAsked() {
    // window_ is tested first, so a request that arrives before the window exists stays set until
    // there is one to raise. The exchange takes the flag and clears it in one step, so each
    // request set afterwards is still seen.
    if (window_ && raiseRequested_.exchange(false)) {
        SDL_RestoreWindow(window_);
        SDL_RaiseWindow(window_);
    }
}

// Returns true when there is something for peekMessage() to handle. Passing a null event to SDL's
// poll and wait calls leaves the event in the queue.
bool SdlHost::waitMessage(uint32_t ms) {
    if (window_ && raiseRequested_) return true;
    if (ms == 0) return SDL_PollEvent(nullptr) != 0;
    if (eventsWake_) return SDL_WaitEventTimeout(nullptr, static_cast<int>(ms)) != 0;
    if (SDL_PollEvent(nullptr)) return true;
    // For drivers that cannot wake on events: sleep the whole time, then look once more. An event
    // arriving meanwhile is noticed only at the end.
    SDL_Delay(ms);
    return SDL_PollEvent(nullptr) != 0;
}

bool SdlHost::registerWindowClass(const char*, host::WindowProc proc) {
    proc_ = proc;
    return proc != nullptr;
}

bool SdlHost::desktopSize(int& width, int& height) {
    if (!initVideo()) return false;
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0) {
        // An unknown mode is not a failure: the size falls back to 240 x 320 and the frame
        // interval stays as it was.
        width = 240;
        height = 320;
        return true;
    }
    width = mode.w;
    height = mode.h;
    // Whole milliseconds, rounded down: 60 Hz gives 16 and 144 Hz gives 6. The lower bound of 1
    // matters above 1000 Hz, where the division gives 0.
    if (mode.refresh_rate > 0) frameIntervalMs_ = std::max(1, 1000 / mode.refresh_rate);
    return true;
}

bool SdlHost::createWindow(const char*, const char* title, int, int, int width, int height) {
    // Without a registered procedure there would be nobody to receive the Create message sent
    // below.
    if (!initVideo() || !proc_) return false;
    // The largest integer scale that fits the desktop (leaving room for its
    // panels and the window frame), at most 3.
    int scale = 1;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
        // The 40 is the allowance for the frame. A 240 x 320 picture needs 1000 units of height at
        // scale 3 and 680 at scale 2, so a usable height of 768 gives 2. If not even scale 1 fits,
        // scale keeps its initial 1.
        for (int s = 3; s >= 1; --s) {
            if (width * s <= usable.w && height * s + 40 <= usable.h) {
                scale = s;
                break;
            }
        }
    }
    window_ = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width * scale,
                               height * scale, SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
    if (!window_) return false;
    SDL_SetWindowMinimumSize(window_, width, height);
    // The picture is small and scaled by whole numbers: the software renderer blits it
    // straight into the window's shared image. A GL renderer costs several times the CPU
    // wherever GL itself runs in software (virtual displays, no GPU driver), waking a
    // rasterizer thread per core for every frame. SDL_RENDER_DRIVER still chooses.
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, 0);
    // Leaves no window without a renderer, since other methods take window_ as the sign that the
    // window is ready.
    if (!renderer_) {
        SDL_DestroyWindow(window_);
        window_ = nullptr;
        return false;
    }
    // Called directly rather than queued: the procedure handles Create before createWindow()
    // returns.
    proc_({host::MessageType::Create, 0, 0});
    return true;
}

void SdlHost::showWindow() {
    if (!window_) return;
    SDL_ShowWindow(window_);
    SDL_RaiseWindow(window_);
}

bool SdlHost::windowSize(int& width, int& height) {
    if (!window_) return false;
    SDL_GetWindowSize(window_, &width, &height);
    return true;
}

void SdlHost::moveWindow(int, int, int, int) {
    // The desktop window keeps its place and size; the warning fills it.
}

// Releases the texture, then its renderer, then the window, each depending on the next. The
// pointers are cleared, so the destructor can call this again after an explicit call.
void SdlHost::destroyWindow() {
    destroyFrameBitmap();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    renderer_ = nullptr;
    window_ = nullptr;
}

// The returned pointer refers to bitmap_ and stays valid until the next call here or the end of
// the host; destroyFrameBitmap() frees only the texture. Without a renderer the caller still gets
// pixels to paint, but presentFrameBitmap() shows nothing.
uint16_t* SdlHost::createFrameBitmap(int width, int height) {
    bitmapW_ = width;
    bitmapH_ = height;
    bitmap_.assign(static_cast<size_t>(width) * height, 0);
    if (renderer_) {
        // The window's own format where we can write it, so the scaled blit only copies
        // (a blit that also converts goes pixel by pixel).
        const uint32_t windowFormat = SDL_GetWindowPixelFormat(window_);
        textureFormat_ = windowFormat == SDL_PIXELFORMAT_RGB565 ||
                                 windowFormat == SDL_PIXELFORMAT_ARGB8888
                             ? windowFormat
                             : static_cast<uint32_t>(SDL_PIXELFORMAT_RGB888);
        // wide_ is needed only when the texture has 32-bit pixels; RGB565 data is uploaded
        // straight from bitmap_.
        if (textureFormat_ != SDL_PIXELFORMAT_RGB565)
            wide_.assign(bitmap_.size(), 0);
        else
            wide_.clear();
        texture_ = SDL_CreateTexture(renderer_, textureFormat_, SDL_TEXTUREACCESS_STREAMING,
                                     width, height);
    }
    mustRedraw_ = true;
    return bitmap_.data();
}

void SdlHost::destroyFrameBitmap() {
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = nullptr;
}

// Draws what the texture already holds, without uploading. With integer scaling, a 240 x 320
// picture in an 800 x 1000 window is shown at 3 times its size, 720 x 960, centred on black. The
// logical size is set on every call because renderWarning() resets it.
void SdlHost::draw() {
    SDL_RenderSetLogicalSize(renderer_, bitmapW_, bitmapH_);
    SDL_RenderSetIntegerScale(renderer_, SDL_TRUE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
}

void SdlHost::presentFrameBitmap(bool changed) {
    if (!renderer_ || !texture_) return;
    // Upload and present only a changed picture (the shell calls this once a frame).
    if (changed || mustRedraw_) {
        if (textureFormat_ == SDL_PIXELFORMAT_RGB565) {
            // The last argument is the length of a row in bytes: two per pixel here, four for the
            // widened copy below.
            SDL_UpdateTexture(texture_, nullptr, bitmap_.data(), bitmapW_ * 2);
        } else {
            host::widenRgb565(bitmap_.data(), wide_.data(), bitmap_.size());
            SDL_UpdateTexture(texture_, nullptr, wide_.data(), bitmapW_ * 4);
        }
    }
    // An unchanged picture still has to be drawn once if a warning is covering it.
    if (!changed && !mustRedraw_ && !warningShown_) return;
    warningShown_ = false;
    mustRedraw_ = false;
    draw();
}

void SdlHost::drawWarning(int, int height, int top, const char* text) {
    warningText_ = text ? text : "";
    // Stored relative to the middle so that it survives a resize. A top of 130 in a height of 320
    // becomes -30, which in a window 960 high puts the first line at 450.
    warningTopFromMiddle_ = top - height / 2;
    warningShown_ = true;
    renderWarning();
}

// Also called from peekMessage() when the window is resized or uncovered, so it works from the
// stored text and measures the window anew each time.
void SdlHost::renderWarning() {
    if (!renderer_) return;
    const char* text = warningText_.c_str();
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    int winW = 0, winH = 0;
    SDL_GetWindowSize(window_, &winW, &winH);
    // The warning is laid out in window units; scale to the drawable's pixels.
    float scale = winH > 0 ? static_cast<float>(h) / winH : 1.0f;
    // The first line as far from the middle as asked, also after the window was resized.
    int top = winH / 2 + warningTopFromMiddle_;
    // Undoes the logical size set by draw(), so the coordinates below are real output pixels.
    SDL_RenderSetLogicalSize(renderer_, 0, 0);
    SDL_RenderSetScale(renderer_, 1.0f, 1.0f);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    // The font library is started on the first warning that has text, and stays up until the
    // destructor.
    if (text && *text && (TTF_WasInit() || TTF_Init() == 0)) {
        TTF_Font* font = nullptr;
        // On a display with two pixels per window unit, scale is 2 and the text is set at 32
        // points; the size never goes below 12.
        int pt = std::max(12, static_cast<int>(16 * scale));
        for (const char* path : kFontCandidates) {
            if ((font = TTF_OpenFont(path, pt)) != nullptr) break;
        }
        if (font) {
            int y = static_cast<int>(top * scale);
            const char* line = text;
            while (*line) {
                const char* end = std::strchr(line, '\n');
                std::string s = end ? std::string(line, end) : std::string(line);
                // Leaves a margin of 4 pixels on each side of the centred text.
                for (const std::string& piece : wrapToWidth(font, s, w - 8)) {
                    SDL_Surface* surf = piece.empty() ? nullptr
                                                      : TTF_RenderUTF8_Blended(font, piece.c_str(),
                                                                               {255, 0, 0, 255});
                    if (surf) {
                        SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, surf);
                        SDL_Rect dst{(w - surf->w) / 2, y, surf->w, surf->h};
                        if (t) SDL_RenderCopy(renderer_, t, nullptr, &dst);
                        if (t) SDL_DestroyTexture(t);
                        SDL_FreeSurface(surf);
                    }
                    // Advances for empty pieces too, so a blank line in the text stays visible as
                    // a gap.
                    y += TTF_FontLineSkip(font);
                }
                if (!end) break;
                line = end + 1;
            }
            TTF_CloseFont(font);
        }
    }
    SDL_RenderPresent(renderer_);
    // The window no longer shows the picture, so the next presentFrameBitmap() has to draw it even
    // if unchanged.
    mustRedraw_ = true;
}

// Returns the first event that has a host equivalent and discards the others on the way. False
// means SDL's queue was emptied.
bool SdlHost::peekMessage(host::Message& out) {
    raiseIfAsked();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                out = {host::MessageType::Close, 0, 0};
                return true;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                if (e.key.repeat) break;  // holding a key is one press
                uint32_t vk = virtualKeyOf(e.key.keysym.sym);
                if (!vk) break;
                out = {e.type == SDL_KEYDOWN ? host::MessageType::KeyDown : host::MessageType::KeyUp,
                       vk, 0};
                return true;
            }
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (e.button.button != SDL_BUTTON_LEFT) break;
                // SDL converts mouse positions to the renderer's logical size. After draw() these
                // are picture pixels: at scale 3 without borders, a click at window position (360,
                // 480) arrives as (120, 160).
                out = {e.type == SDL_MOUSEBUTTONDOWN ? host::MessageType::StylusDown
                                                     : host::MessageType::StylusUp,
                       0, host::packPoint(e.button.x, e.button.y)};
                return true;
            case SDL_MOUSEMOTION:
                // Movement counts only while the left button is held, as a stylus has no position
                // when it is lifted.
                if (!(e.motion.state & SDL_BUTTON_LMASK)) break;
                out = {host::MessageType::StylusMove, 0, host::packPoint(e.motion.x, e.motion.y)};
                return true;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        out = {host::MessageType::FocusGained, 0, 0};
                        return true;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        out = {host::MessageType::FocusLost, 0, 0};
                        return true;
                    case SDL_WINDOWEVENT_CLOSE:
                        out = {host::MessageType::Close, 0, 0};
                        return true;
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        mustRedraw_ = true;
                        // Repainted here because the game may be held still behind the warning and
                        // present no frame that would do it.
                        if (warningShown_) renderWarning();
                        out = {host::MessageType::Size, 0, 0};
                        return true;
                    case SDL_WINDOWEVENT_EXPOSED:
                        mustRedraw_ = true;
                        if (warningShown_) renderWarning();
                        break;
                    default: break;
                }
                break;
            default: break;
        }
    }
    // A window uncovered while the game is held still still shows its picture.
    if (mustRedraw_ && !warningShown_ && renderer_ && texture_) {
        mustRedraw_ = false;
        // The texture still holds the last upload, so no new frame is needed. While a warning is
        // up this is skipped, or the picture would replace it.
        draw();
    }
    return false;
}

intptr_t SdlHost::dispatchMessage(const host::Message& m) { return proc_ ? proc_(m) : 0; }

uint32_t SdlHost::tickCount() { return SDL_GetTicks(); }

void SdlHost::sleep(uint32_t ms) { SDL_Delay(ms); }

// Gives the window's current size, or 240 x 320 while there is no window.
void SdlHost::screenMetrics(int& width, int& height) {
    if (!window_ || !windowSize(width, height)) {
        width = 240;
        height = 320;
    }
}
