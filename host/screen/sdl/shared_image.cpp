#include "host/screen/sdl/shared_image.h"

// open() takes SDL's own connection and window from SDL_GetWindowWMInfo, so that the image's
// requests keep their order with SDL's, and accepts only a 24-bit true- or direct-colour visual
// whose pixels are the frame's own 0x00RRGGBB, on a server with the shared-memory extension. make()
// gets a segment, attaches it on the server (a refusal, as over a network, comes back as an
// error that a handler of its own catches for that one exchange) and marks it for removal, so
// that it goes with the process whatever happens. show() sets the areas as the clip of the
// screen's own graphics context and puts the box around them, then flushes without a reply.

#include <SDL.h>
#include <SDL_syswm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

#include <algorithm>
#include <vector>

namespace kolra::screen {

struct SharedImage::X {
  Display* display = nullptr;
  Window window = 0;
  Visual* visual = nullptr;
  int depth = 0;
  GC gc = nullptr;
  ::XImage* image = nullptr;
  XShmSegmentInfo segment{};
  bool attached = false;
  std::vector<XRectangle> clip;  // the areas of one frame, for the server
};

namespace {

bool attachFailed = false;
int noteAttachFailure(Display*, XErrorEvent*) {
  attachFailed = true;
  return 0;
}

}  // namespace

SharedImage::SharedImage(std::unique_ptr<X> x) : x_(std::move(x)) {}

SharedImage::~SharedImage() {
  release();
  if (x_->gc != nullptr) XFreeGC(x_->display, x_->gc);
}

std::unique_ptr<SharedImage> SharedImage::open(SDL_Window* window, int width, int height) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11)
    return nullptr;
  auto x = std::make_unique<X>();
  x->display = info.info.x11.display;
  x->window = info.info.x11.window;
  if (XShmQueryExtension(x->display) != True) return nullptr;
  XWindowAttributes attributes;
  if (XGetWindowAttributes(x->display, x->window, &attributes) == 0) return nullptr;
  const Visual* visual = attributes.visual;
  // SDL gives its windows a direct-colour visual where there is one, with ramps that leave
  // every pixel value as it is, so that its own copies are shown as they are: as are ours.
  if (visual == nullptr || (visual->c_class != TrueColor && visual->c_class != DirectColor) ||
      attributes.depth != 24 || visual->red_mask != 0xFF0000 || visual->green_mask != 0xFF00 ||
      visual->blue_mask != 0xFF)
    return nullptr;
  x->visual = attributes.visual;
  x->depth = attributes.depth;
  x->gc = XCreateGC(x->display, x->window, 0, nullptr);
  if (x->gc == nullptr) return nullptr;
  std::unique_ptr<SharedImage> image(new SharedImage(std::move(x)));
  if (!image->make(width, height)) return nullptr;
  return image;
}

bool SharedImage::make(int width, int height) {
  X& x = *x_;
  width = std::max(width, 1);
  height = std::max(height, 1);
  x.image =
      XShmCreateImage(x.display, x.visual, static_cast<unsigned>(x.depth), ZPixmap, nullptr,
                      &x.segment, static_cast<unsigned>(width), static_cast<unsigned>(height));
  if (x.image == nullptr) return false;
  // 32 bits a pixel in the frame's byte order, or the pixels would need converting.
  if (x.image->bits_per_pixel != 32 || x.image->byte_order != LSBFirst) {
    release();
    return false;
  }
  const auto size =
      static_cast<std::size_t>(x.image->bytes_per_line) * static_cast<std::size_t>(x.image->height);
  x.segment.shmid = shmget(IPC_PRIVATE, size, IPC_CREAT | 0600);
  if (x.segment.shmid < 0) {
    release();
    return false;
  }
  x.segment.shmaddr = static_cast<char*>(shmat(x.segment.shmid, nullptr, 0));
  if (x.segment.shmaddr == reinterpret_cast<char*>(-1)) {
    x.segment.shmaddr = nullptr;
    release();
    return false;
  }
  x.image->data = x.segment.shmaddr;
  x.segment.readOnly = False;
  // The server refuses to attach a client's memory it cannot reach; that error is this
  // exchange's alone, so a handler of its own takes it.
  XSync(x.display, False);
  attachFailed = false;
  XErrorHandler previous = XSetErrorHandler(noteAttachFailure);
  const bool sent = XShmAttach(x.display, &x.segment) == True;
  XSync(x.display, False);
  XSetErrorHandler(previous);
  x.attached = sent && !attachFailed;
  // Removed once both sides let go of it, whatever becomes of the process.
  shmctl(x.segment.shmid, IPC_RMID, nullptr);
  if (!x.attached) {
    release();
    return false;
  }
  surface_ = SDL_CreateRGBSurfaceWithFormatFrom(x.segment.shmaddr, width, height, 32,
                                                x.image->bytes_per_line, SDL_PIXELFORMAT_RGB888);
  if (surface_ == nullptr) {
    release();
    return false;
  }
  return true;
}

void SharedImage::release() {
  X& x = *x_;
  if (surface_ != nullptr) SDL_FreeSurface(surface_);
  surface_ = nullptr;
  if (x.attached) {
    XShmDetach(x.display, &x.segment);
    // The server lets go of the segment before it goes from this side.
    XSync(x.display, False);
  }
  x.attached = false;
  if (x.segment.shmaddr != nullptr) shmdt(x.segment.shmaddr);
  x.segment = XShmSegmentInfo{};
  if (x.image != nullptr) {
    x.image->data = nullptr;
    XDestroyImage(x.image);
  }
  x.image = nullptr;
}

bool SharedImage::resize(int width, int height) {
  release();
  return make(width, height);
}

bool SharedImage::show(std::span<const Area> areas) {
  X& x = *x_;
  if (x.image == nullptr) return false;
  const int width = x.image->width;
  const int height = x.image->height;
  if (x.clip.capacity() < areas.size()) x.clip.reserve(std::max<std::size_t>(areas.size(), 4096));
  x.clip.clear();
  int left = width;
  int top = height;
  int right = 0;
  int bottom = 0;
  for (const Area& area : areas) {
    const int x1 = std::max(area.x, 0);
    const int y1 = std::max(area.y, 0);
    const int x2 = std::min(area.x + area.width, width);
    const int y2 = std::min(area.y + area.height, height);
    if (x1 >= x2 || y1 >= y2) continue;
    x.clip.push_back(XRectangle{static_cast<short>(x1), static_cast<short>(y1),
                                static_cast<unsigned short>(x2 - x1),
                                static_cast<unsigned short>(y2 - y1)});
    left = std::min(left, x1);
    top = std::min(top, y1);
    right = std::max(right, x2);
    bottom = std::max(bottom, y2);
  }
  if (x.clip.empty()) return true;
  XSetClipRectangles(x.display, x.gc, 0, 0, x.clip.data(), static_cast<int>(x.clip.size()),
                     Unsorted);
  XShmPutImage(x.display, x.window, x.gc, x.image, left, top, left, top,
               static_cast<unsigned>(right - left), static_cast<unsigned>(bottom - top), False);
  return XFlush(x.display) != 0;
}

}  // namespace kolra::screen
