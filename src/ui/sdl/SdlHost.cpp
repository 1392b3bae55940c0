#include "ui/sdl/SdlHost.h"

#include "ui/Application.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"
#include "ui/TextInput.h"

#include "platform/Log.h"

#include <SDL.h>
#include <pixman.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace ui {

namespace {

// Share of the desktop the window may take when it first opens.
constexpr double kDesktopShare = 0.9;

std::string sdlError(const char* what) {
    return std::string(what) + ": " + SDL_GetError();
}

} // namespace

SdlHost::SdlHost(const Options& options, platform::Clock& clock) : options_(options), loop_(clock) {
    if (!(options_.scale > 0)) options_.scale = 1;
}

std::unique_ptr<SdlHost> SdlHost::open(const Options& options, platform::Clock& clock, std::string* error) {
    std::unique_ptr<SdlHost> host(new SdlHost(options, clock));
    std::string reason;
    if (!host->openWindow(&reason)) {
        if (error != nullptr) *error = reason;
        return nullptr;
    }
    Application& app = Application::getInstance();
    app.setRunLoop(&host->loop_);
    app.setScreen(options.screen, host->options_.scale);
    host->window_ = make<Window>(Rect({0, 0}, options.screen));
    app.setWindow(host->window_);
    host->compositor_ = std::make_unique<Compositor>(host->window_, options.screen, host->options_.scale);
    host->compositor_->setShowsTheScreen(true);
    // A task posted from another thread wakes the sleeping loop through SDL's queue.
    host->wakeEvent_ = SDL_RegisterEvents(1);
    if (host->wakeEvent_ != static_cast<std::uint32_t>(-1))
        host->loop_.setWakeHook([self = host.get()] { self->wake(); });
    return host;
}

void SdlHost::wake() {
    // However many tasks come at once, SDL's queue holds one wake-up for
    // them: a quit in it is found at once between two of them.
    if (wakeEvent_ == static_cast<std::uint32_t>(-1) || wakePending_.exchange(true)) return;
    SDL_Event wake{};
    wake.type = wakeEvent_;
    if (SDL_PushEvent(&wake) != 1) wakePending_ = false;
}

void SdlHost::quitFromAnyThread() {
    quitAsked_ = true;
    wake();
}

bool SdlHost::openWindow(std::string* error) {
    // Only a desktop display will do: SDL's other drivers would open a window
    // nobody sees. Wayland is tried only where a Wayland display is named. A
    // driver the player names stands.
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    SDL_SetHint(SDL_HINT_VIDEODRIVER, wayland != nullptr && *wayland != '\0' ? "wayland,x11" : "x11");
    // The click that brings the window back to the front is a tap, as in any
    // other program: SDL would drop a press that comes with the focus.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        *error = sdlError("no display");
        return false;
    }
    videoStarted_ = true;
    // The picture is drawn on the CPU: X11 takes it as it is (shared memory),
    // where a GPU texture in between would cost an OpenGL start, longer than
    // the game's own. Wayland's window surface needs that texture.
    if (const char* driver = SDL_GetCurrentVideoDriver();
        driver != nullptr && std::strcmp(driver, "x11") == 0)
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    const int width = static_cast<int>(std::lround(options_.screen.width * options_.scale));
    const int height = static_cast<int>(std::lround(options_.screen.height * options_.scale));
    // A tall picture on a small desktop opens smaller; the picture is scaled to the window.
    double fit = 1;
    SDL_Rect desk;
    if (SDL_GetDisplayUsableBounds(0, &desk) == 0 && desk.w > 0 && desk.h > 0)
        fit = std::min({1.0, kDesktopShare * desk.w / width, kDesktopShare * desk.h / height});
    sdlWindow_ = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  std::max(1, static_cast<int>(width * fit)),
                                  std::max(1, static_cast<int>(height * fit)), SDL_WINDOW_RESIZABLE);
    if (sdlWindow_ == nullptr) {
        *error = sdlError("cannot open a window");
        return false;
    }
    if (!fetchSurface()) {
        *error = sdlError("cannot draw in the window");
        return false;
    }
    return true;
}

SdlHost::~SdlHost() {
    loop_.setWakeHook(nullptr);
    Application& app = Application::getInstance();
    if (window_ && app.window() == window_) app.setWindow(nullptr);
    if (picture_ != nullptr) SDL_FreeSurface(picture_); // before the pixels it shows go
    compositor_.reset();
    window_.reset();
    if (app.currentRunLoop() == &loop_) app.setRunLoop(nullptr);
    if (sdlWindow_ != nullptr) SDL_DestroyWindow(sdlWindow_); // with its surface
    if (videoStarted_) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
    }
}

// ---- The loop

namespace {

// One turn of the loop's work, handed to the turn handler (if any) when it
// ends: before the wait that follows, or where the loop breaks off.
class Turn {
  public:
    explicit Turn(const SdlHost::TurnHandler& handler)
        : handler_(handler),
          start_(handler ? std::chrono::steady_clock::now() : std::chrono::steady_clock::time_point()) {}
    ~Turn() { end(); }
    Turn(const Turn&) = delete;
    Turn& operator=(const Turn&) = delete;
    void end() {
        if (!handler_ || std::exchange(ended_, true)) return;
        handler_(start_, std::chrono::steady_clock::now() - start_);
    }

  private:
    const SdlHost::TurnHandler& handler_;
    std::chrono::steady_clock::time_point start_;
    bool ended_ = false;
};

} // namespace

void SdlHost::run() {
    // The first picture (the splash) goes up before the first turn, where the
    // game starts from its save.
    {
        Turn first(onTurn_);
        handleEvents();
        if (!presented_ && !quitting_) drawIfNeeded();
    }
    while (!quitting_) {
        std::optional<double> wait = turn();
        if (quitting_) break;
        // Sleep until an event (a post from another thread is one), the loop's
        // next timer, or the next frame while something moves: no polling.
        if (!wait) {
            SDL_WaitEvent(nullptr);
            continue;
        }
        auto ms = static_cast<long long>(std::ceil(std::max(0.0, *wait) * 1000));
        if (ms > 0) SDL_WaitEventTimeout(nullptr, static_cast<int>(std::min<long long>(ms, 1 << 30)));
    }
}

double SdlHost::frameTime() const {
    return loop_.clock().monotonic();
}

double SdlHost::nextLook() const {
    // While what moves changes no pixel (off screen, behind a panel) the
    // looks at it come ever less often, down to one in kStillLooksSlowest
    // frames; any change of the scene, or a pixel that moved, is looked at
    // in the next frame again.
    return exposed_ || compositor_->hasChanges()
               ? kFrameInterval
               : kFrameInterval * (1 << std::min(stillLooks_, kStillLooksSlowest));
}

std::optional<double> SdlHost::turn() {
    Turn turn(onTurn_);
    handleEvents();
    if (quitting_) return 0.0;
    runDueWork();
    if (quitting_) return 0.0;
    // At most one picture per frame interval, however many events come in;
    // in the background only the cover's.
    const bool drawing = !hidden_ && (!background_ || !coverShown_ || exposed_);
    double now = frameTime();
    if (drawing && now - lastFrame_ >= nextLook()) {
        // What the player did while the turn worked (or while the system
        // held the game back) was done at the picture on the screen: it is
        // handled before a newer picture replaces that one.
        handleEvents();
        if (quitting_) return 0.0;
        drawIfNeeded();
        now = frameTime();
    }
    turn.end();
    std::optional<double> wait = loop_.secondsUntilNextDue();
    if (drawing && (exposed_ || compositor_->needsRedraw())) {
        const double untilFrame = lastFrame_ + nextLook() - now;
        wait = wait ? std::min(*wait, untilFrame) : untilFrame;
    }
    return wait;
}

void SdlHost::runDueWork() {
    lastDisplayLook_ = std::chrono::steady_clock::now(); // the events were just handled
    loop_.runReady([this] { return quitWaiting(); });
}

bool SdlHost::quitWaiting() {
    if (quitting_) return true;
    if (quitAsked_) return quitting_ = true;
    // The player's close of the window reaches SDL's queue when SDL reads
    // the display's events; what else it reads waits there for the next turn.
    if (auto now = std::chrono::steady_clock::now(); now - lastDisplayLook_ >= kQuitLook) {
        lastDisplayLook_ = now;
        SDL_PumpEvents();
    }
    return quitting_ = SDL_HasEvent(SDL_QUIT) == SDL_TRUE;
}

void SdlHost::handleEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0)
        handleEvent(event);
    if (quitAsked_) quitting_ = true;
}

void SdlHost::handleEvent(const SDL_Event& event) {
    if (event.type == wakeEvent_) { // it only woke the loop
        wakePending_ = false;
        return;
    }
    switch (event.type) {
    case SDL_QUIT:
        quitting_ = true;
        break;
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_EXPOSED:
            exposed_ = true;
            break;
        case SDL_WINDOWEVENT_HIDDEN:
        case SDL_WINDOWEVENT_MINIMIZED:
            hide();
            break;
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
            show();
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            // The old surface is gone with the old size; the picture's new place follows the new one.
            fetchSurface(); // on failure the next frame tries again
            exposed_ = true;
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // The button may come up elsewhere, unseen: the finger is lifted off.
            if (fingerDown_) touch(Touch::Phase::Cancelled, pointer_);
            break;
        default:
            break;
        }
        break;
    case SDL_MOUSEBUTTONDOWN:
        if (event.button.button != SDL_BUTTON_LEFT) break;
        pointer_ = pointOf(event.button.x, event.button.y);
        touch(Touch::Phase::Began, pointer_);
        break;
    case SDL_MOUSEMOTION:
        pointer_ = pointOf(event.motion.x, event.motion.y);
        if (fingerDown_) touch(Touch::Phase::Moved, pointer_);
        break;
    case SDL_MOUSEBUTTONUP:
        if (event.button.button != SDL_BUTTON_LEFT || !fingerDown_) break;
        pointer_ = pointOf(event.button.x, event.button.y);
        touch(Touch::Phase::Ended, pointer_);
        break;
    case SDL_MOUSEWHEEL: {
        double flip = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
        wheel(event.wheel.preciseX * flip, event.wheel.preciseY * flip);
        break;
    }
    case SDL_TEXTINPUT:
        // Typed text, also what the system's input method composed (Chinese),
        // for the field the player types in, if any.
        window_->sendText(event.text.text);
        break;
    case SDL_KEYDOWN: {
        const SDL_Keysym& keysym = event.key.keysym;
        if (keysym.sym == SDLK_BACKSPACE)
            window_->sendKey(Window::Key::Backspace);
        else if (keysym.sym == SDLK_RETURN || keysym.sym == SDLK_KP_ENTER)
            window_->sendKey(Window::Key::Return);
        else if (event.key.repeat == 0)
            key(keysym.sym);
        break;
    }
    default:
        break;
    }
}

// ---- Input

Point SdlHost::pointOf(int windowX, int windowY) const {
    int ww = 0, wh = 0, ow = 0, oh = 0;
    SDL_GetWindowSize(sdlWindow_, &ww, &wh);
    SDL_GetWindowSizeInPixels(sdlWindow_, &ow, &oh);
    double x = ww > 0 ? windowX * static_cast<double>(ow) / ww : windowX;
    double y = wh > 0 ? windowY * static_cast<double>(oh) / wh : windowY;
    if (place_.w <= 0 || place_.h <= 0) return {x / options_.scale, y / options_.scale};
    return {(x - place_.x) * options_.screen.width / place_.w,
            (y - place_.y) * options_.screen.height / place_.h};
}

void SdlHost::touch(Touch::Phase phase, Point point) {
    if (phase == Touch::Phase::Began) {
        // A game in the background hears no fingers: a click brings it back.
        if (background_) {
            if (!hidden_) enterForeground();
            return;
        }
        fingerDown_ = true;
    } else if (!fingerDown_) {
        return;
    } else if (phase != Touch::Phase::Moved) {
        fingerDown_ = false;
    }
    window_->sendTouch(phase, point);
}

// A wheel notch is a quick, short drag of the scroll view under the pointer:
// it moves the content by the notch and the game hears the drag begin and
// end, with no deceleration after it.
void SdlHost::wheel(double dx, double dy) {
    if (background_ || fingerDown_ || Application::getInstance().isIgnoringInteractionEvents()) return;
    std::shared_ptr<ScrollView> scroller;
    for (View* v = window_->hitTest(pointer_); v != nullptr && !scroller; v = v->superview()) {
        if (auto* s = dynamic_cast<ScrollView*>(v); s != nullptr && s->isScrollEnabled() && s->canScroll())
            scroller = std::static_pointer_cast<ScrollView>(s->shared_from_this());
    }
    if (!scroller) return;
    // The wheel turned up shows what is above: the finger pulls the content down.
    Point to = pointer_ + Point{-dx * kWheelStep, dy * kWheelStep};
    scroller->touchDown(pointer_);
    scroller->beginDragging(pointer_);
    scroller->dragTo(to);
    scroller->endDragging(to);
    scroller->touchUp();
}

void SdlHost::key(int keycode) {
    if (keycode == SDLK_ESCAPE) {
        // While the player types in a field it does not end the game.
        if (window_->typingTarget() == nullptr) quitting_ = true;
        return;
    }
    // The game in the background comes back with F, whatever it showed.
    if (keycode == SDLK_f && background_) {
        enterForeground();
        return;
    }
    // Letters are typing, not the host's commands, while a field has the
    // focus, and while a field lies covered (a message over a form): a
    // letter typed at a message over a field was meant for the field.
    if (TextInput::focused() != nullptr || window_->coversATextInput()) return;
    switch (keycode) {
    case SDLK_b:
        enterBackground();
        break;
    case SDLK_f:
        enterForeground();
        break;
    case SDLK_s: {
        std::string path;
        if (screenshotToNextFile(path))
            platform::Log::info("Screenshot written to " + std::filesystem::absolute(path).string());
        else
            platform::Log::error("Screenshot: cannot write " + path);
        break;
    }
    default:
        break;
    }
}

void SdlHost::enterBackground() {
    if (background_) return;
    if (fingerDown_) touch(Touch::Phase::Cancelled, pointer_);
    background_ = true;
    updateTitle();
    Application::getInstance().enterBackground();
    // The game stands still: the window says so, over its last picture.
    const Rect whole = window_->bounds();
    backgroundCover_ = make<View>(whole);
    backgroundCover_->setBackgroundColor(Color::black().withAlpha(0.6));
    backgroundCover_->setUserInteractionEnabled(false);
    // The line on a darker band, readable over whatever the tower showed there.
    auto band = make<View>(Rect(0, whole.size.height / 2 - 25, whole.size.width, 50));
    band->setBackgroundColor(Color::black().withAlpha(0.6));
    auto line = make<Label>(Rect(0, 10, whole.size.width, 30));
    line->setFont({"ArialRoundedMTBold", 16});
    line->setTextColor(Color::white());
    line->setTextAlignment(TextAlignment::Center);
    line->setText(kBackgroundText);
    band->addSubview(line);
    backgroundCover_->addSubview(band);
    window_->addSubview(backgroundCover_);
    coverShown_ = false;
}

void SdlHost::enterForeground() {
    if (!background_) return;
    background_ = false;
    backgroundForHiding_ = false;
    if (backgroundCover_) backgroundCover_->removeFromSuperview();
    backgroundCover_.reset();
    coverShown_ = false;
    exposed_ = true;
    updateTitle();
    Application& app = Application::getInstance();
    app.enterForeground();
    app.becomeActive();
}

// Hidden is the background, as B gives it; shown again, the foreground,
// unless the player had sent the game there with B first.
void SdlHost::hide() {
    if (hidden_) return;
    hidden_ = true;
    if (!background_) {
        backgroundForHiding_ = true;
        enterBackground();
    }
}

void SdlHost::show() {
    if (!hidden_) return;
    hidden_ = false;
    exposed_ = true;
    if (backgroundForHiding_) {
        backgroundForHiding_ = false;
        enterForeground();
    }
}

void SdlHost::setWindowShown(bool shown) {
    if (shown)
        SDL_ShowWindow(sdlWindow_);
    else
        SDL_HideWindow(sdlWindow_);
}

void SdlHost::updateTitle() {
    std::string title = options_.title;
    if (background_) title += " (in the background: a click or F brings it back)";
    SDL_SetWindowTitle(sdlWindow_, title.c_str());
}

// ---- Drawing

bool SdlHost::fetchSurface() {
    windowSurface_ = SDL_GetWindowSurface(sdlWindow_);
    if (windowSurface_ == nullptr) return false;
    const int ow = windowSurface_->w, oh = windowSurface_->h;
    const double width = options_.screen.width * options_.scale;
    const double height = options_.screen.height * options_.scale;
    double k = std::min(ow / width, oh / height);
    int w = std::max(1, static_cast<int>(std::lround(width * k)));
    int h = std::max(1, static_cast<int>(std::lround(height * k)));
    place_ = {(ow - w) / 2, (oh - h) / 2, w, h};
    return true;
}

bool SdlHost::drawPicture(const std::vector<Compositor::PixelRect>* rects) {
    updated_.clear();
    if (windowSurface_ == nullptr && !fetchSurface()) return false;
    if (picture_ == nullptr) {
        // The compositor's pixels as they lie: opaque ARGB, which a 32-bit
        // xRGB window takes byte for byte.
        cairo_surface_t* surface = compositor_->surface();
        Uint32 format = windowSurface_->format->format == SDL_PIXELFORMAT_RGB888 ? SDL_PIXELFORMAT_RGB888
                                                                                 : SDL_PIXELFORMAT_ARGB8888;
        picture_ = SDL_CreateRGBSurfaceWithFormatFrom(
            cairo_image_surface_get_data(surface), cairo_image_surface_get_width(surface),
            cairo_image_surface_get_height(surface), 32, cairo_image_surface_get_stride(surface), format);
        if (picture_ == nullptr) return false;
        SDL_SetSurfaceBlendMode(picture_, SDL_BLENDMODE_NONE);
    }
    SDL_Rect dst{place_.x, place_.y, place_.w, place_.h};
    if (rects != nullptr && dst.w == picture_->w && dst.h == picture_->h) {
        // Pixel for pixel: only the rectangles that changed.
        for (const Compositor::PixelRect& r : *rects) {
            SDL_Rect from{r.x, r.y, r.width, r.height};
            SDL_Rect to{place_.x + r.x, place_.y + r.y, r.width, r.height};
            if (SDL_BlitSurface(picture_, &from, windowSurface_, &to) != 0) return false;
            updated_.push_back({place_.x + r.x, place_.y + r.y, r.width, r.height});
        }
        return true;
    }
    if (dst.w != picture_->w || dst.h != picture_->h) {
        if (drawScaled(rects)) return true;
        if (windowSurface_ == nullptr) return false;
    }
    if (dst.w != windowSurface_->w || dst.h != windowSurface_->h)
        SDL_FillRect(windowSurface_, nullptr, SDL_MapRGB(windowSurface_->format, 0, 0, 0));
    int drawn = 0;
    if (dst.w == picture_->w && dst.h == picture_->h)
        drawn = SDL_BlitSurface(picture_, nullptr, windowSurface_, &dst); // pixel for pixel
    else if (picture_->format->format == windowSurface_->format->format)
        drawn = SDL_SoftStretchLinear(picture_, nullptr, windowSurface_, &dst); // smoothed when scaled
    else
        drawn = SDL_BlitScaled(picture_, nullptr, windowSurface_, &dst);
    return drawn == 0;
}

bool SdlHost::drawScaled(const std::vector<Compositor::PixelRect>* rects) {
    const Uint32 format = windowSurface_->format->format;
    if (format != SDL_PIXELFORMAT_RGB888 && format != SDL_PIXELFORMAT_ARGB8888) return false;
    cairo_surface_t* picture = compositor_->surface();
    cairo_surface_flush(picture);
    const int pw = cairo_image_surface_get_width(picture), ph = cairo_image_surface_get_height(picture);
    pixman_image_t* from = pixman_image_create_bits(
        PIXMAN_a8r8g8b8, pw, ph, reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(picture)),
        cairo_image_surface_get_stride(picture));
    pixman_image_t* to = pixman_image_create_bits(
        format == SDL_PIXELFORMAT_RGB888 ? PIXMAN_x8r8g8b8 : PIXMAN_a8r8g8b8, windowSurface_->w,
        windowSurface_->h, static_cast<uint32_t*>(windowSurface_->pixels), windowSurface_->pitch);
    if (from == nullptr || to == nullptr) {
        if (from != nullptr) pixman_image_unref(from);
        if (to != nullptr) pixman_image_unref(to);
        return false;
    }
    // Every window pixel is sampled from the picture by where it lies in the
    // window (not in the rectangle drawn), in whole fixed-point steps: a part
    // comes out as it does in the whole.
    const pixman_fixed_t sx = pixman_double_to_fixed(static_cast<double>(pw) / place_.w);
    const pixman_fixed_t sy = pixman_double_to_fixed(static_cast<double>(ph) / place_.h);
    pixman_transform_t t;
    pixman_transform_init_scale(&t, sx, sy);
    t.matrix[0][2] = -place_.x * sx;
    t.matrix[1][2] = -place_.y * sy;
    pixman_image_set_transform(from, &t);
    pixman_image_set_filter(from, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    pixman_image_set_repeat(from, PIXMAN_REPEAT_PAD);
    auto paint = [&](const SDL_Rect& a) {
        pixman_image_composite32(PIXMAN_OP_SRC, from, nullptr, to, a.x, a.y, 0, 0, a.x, a.y, a.w, a.h);
    };
    const SDL_Rect whole{place_.x, place_.y, place_.w, place_.h};
    if (rects == nullptr) {
        if (place_.w != windowSurface_->w || place_.h != windowSurface_->h)
            SDL_FillRect(windowSurface_, nullptr, SDL_MapRGB(windowSurface_->format, 0, 0, 0));
        paint(whole);
    } else {
        // A window pixel mixes the picture's pixels within one of its own
        // (more when the picture is enlarged): the changed pixels reach that far.
        const double kx = static_cast<double>(place_.w) / pw, ky = static_cast<double>(place_.h) / ph;
        const int reach = static_cast<int>(std::ceil(std::max(kx, ky))) + 1;
        for (const Compositor::PixelRect& r : *rects) {
            int x0 = static_cast<int>(std::floor(place_.x + r.x * kx)) - reach;
            int y0 = static_cast<int>(std::floor(place_.y + r.y * ky)) - reach;
            int x1 = static_cast<int>(std::ceil(place_.x + (r.x + r.width) * kx)) + reach;
            int y1 = static_cast<int>(std::ceil(place_.y + (r.y + r.height) * ky)) + reach;
            SDL_Rect area{x0, y0, x1 - x0, y1 - y0}, shown;
            if (SDL_IntersectRect(&area, &whole, &shown) == SDL_FALSE) continue;
            paint(shown);
            updated_.push_back(shown);
        }
    }
    pixman_image_unref(from);
    pixman_image_unref(to);
    return true;
}

void SdlHost::present() {
    int failed = updated_.empty() ? SDL_UpdateWindowSurface(sdlWindow_)
                                  : SDL_UpdateWindowSurfaceRects(sdlWindow_, updated_.data(),
                                                                 static_cast<int>(updated_.size()));
    updated_.clear();
    if (failed != 0) {
        // The window changed size meanwhile: its new surface gets the picture next time.
        windowSurface_ = nullptr;
        exposed_ = true;
        return;
    }
    exposed_ = false;
    lastFrame_ = frameTime();
    stillLooks_ = 0;
    if (!presented_) {
        presented_ = true;
        if (onFirstFrame_) onFirstFrame_();
    }
}

bool SdlHost::drawIfNeeded() {
    // A suspended game shows its last picture, under the cover.
    if (hidden_ || (background_ && coverShown_ && !exposed_)) return false;
    if (background_) coverShown_ = true;
    if (compositor_->needsRedraw()) {
        const std::vector<Compositor::PixelRect>& rects = compositor_->render();
        if (exposed_ || !presented_) {
            if (drawPicture()) present();
        } else if (!rects.empty() && drawPicture(&rects)) {
            present();
        } else if (rects.empty()) {
            // Something moves where it changes no pixel (behind a panel, off
            // screen): the next look waits rather than spinning.
            lastFrame_ = frameTime();
            ++stillLooks_;
        }
        return !rects.empty();
    }
    if (exposed_ && drawPicture()) present();
    return false;
}

SdlHost::Frame SdlHost::drawAndReadBack() {
    compositor_->renderAll();
    Frame frame;
    if (!drawPicture()) {
        platform::Log::error(sdlError("Cannot draw in the window"));
        return frame;
    }
    frame.width = windowSurface_->w;
    frame.height = windowSurface_->h;
    frame.pixels.assign(static_cast<size_t>(frame.width) * frame.height, 0);
    if (SDL_ConvertPixels(frame.width, frame.height, windowSurface_->format->format, windowSurface_->pixels,
                          windowSurface_->pitch, SDL_PIXELFORMAT_ARGB8888, frame.pixels.data(),
                          frame.width * 4) != 0) {
        platform::Log::error(sdlError("Cannot read the window back"));
        frame = {};
    }
    present();
    return frame;
}

bool SdlHost::screenshot(const std::string& path) {
    compositor_->render();
    exposed_ = true; // the window shows the same picture at its next frame
    return compositor_->writePng(path);
}

bool SdlHost::screenshotToNextFile(std::string& path) {
    for (int n = 1; n <= kMaxScreenshots; ++n) {
        path = "tower-screenshot-" + std::to_string(n) + ".png";
        // Made new here: a name that is taken, even by a link to nowhere, is passed over.
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) return false;
        std::FILE* file = ::fdopen(fd, "wb");
        if (file == nullptr) {
            ::close(fd);
            ::unlink(path.c_str());
            return false;
        }
        compositor_->render();
        exposed_ = true; // the window shows the same picture at its next frame
        bool written = compositor_->writePng(file);
        written = std::fclose(file) == 0 && written;
        if (!written) ::unlink(path.c_str());
        return written;
    }
    return false;
}

} // namespace ui
