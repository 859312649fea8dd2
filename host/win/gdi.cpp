// The device context and drawing: device contexts, pens and brushes, and the three figures
// the program draws.
//
// Each window has one device context, a plain record (origin, pen, brush) over the window's
// client picture. setPixel, rectangle and ellipse take logical coordinates and add the origin
// to reach device pixels. A pixel is written straight into the client when it lies on it
// (plotOnClient), with the window of the last pixel's device context kept at hand; a caller
// that draws pixel after pixel can do the same inline through the device context's
// DirectPixels (direct_pixels.h), which the System owns and every change of origin, client
// or window takes out of force until the next setPixel through them puts them back; rectangle
// and ellipse hand the figure to the rasteriser (outline), which clips it to the client and
// reports the pixels it wrote. What was drawn is marked in the window's ChangedAreas for the
// next frame, and the calls and pixels go to the screen at the next yield. With a trace,
// every call is written as the program made it, whether or not anything shows.
//
// Rectangles and ellipses are outlines in the selected pen; the inside is never painted,
// whichever brush is selected, because the program draws with the null brush only.

#include <algorithm>
#include <cstdint>

#include "host/raster/raster.h"
#include "host/win/system_state.h"

namespace kolra::win {
namespace {

std::uint32_t toRgb(COLORREF colour) {
  return clientValue(colour);
}

// Logical plus origin, held well inside int: the visible part of a figure is the same, and
// no sum of a caller's coordinates can overflow.
int device(int logical, int origin) {
  constexpr std::int64_t kLimit = std::int64_t{1} << 30;
  return static_cast<int>(
      std::clamp(std::int64_t{logical} + std::int64_t{origin}, -kLimit, kLimit));
}

}  // namespace

System::GdiObject* System::findObject(HGDIOBJ object) {
  return gdiObjects_.find(object.value);
}

const System::GdiObject* System::findObject(HGDIOBJ object) const {
  return gdiObjects_.find(object.value);
}

System::Window* System::windowOfDc(HDC dc) {
  // The program draws on one device context, so the window of the last one is kept at hand
  // (except while tracing, when setPixel must not find it there).
  if (dc.value == drawing_.dc) [[likely]]
    return drawing_.window;
  return windowOfOtherDc(dc);
}

System::Window* System::windowOfOtherDc(HDC dc) {
  // A window's own device context carries the window's number.
  Window* window = findWindow(HWND{dc.value});
  if (window != nullptr && !options_.trace) keepPixelDc(dc, window);
  return window;
}

void System::keepPixelDc(HDC dc, Window* window) {
  drawing_.dc = window != nullptr ? dc.value : kNoPixelDc;
  drawing_.dcRecord = window != nullptr ? &window->dc : nullptr;
  drawing_.window = window;
}

HDC System::getDC(HWND window) {
  Window* record = findWindow(window);
  return record ? HDC{window.value} : HDC{};
}

int System::releaseDC(HWND window, HDC dc) {
  Window* record = findWindow(window);
  if (record == nullptr || dc.value != window.value) return 0;
  // A class without its own device context gets a fresh one at every getDC.
  if ((record->windowClass->style & CS_OWNDC) == 0) {
    countSelection(findObject(record->dc.pen), -1);
    countSelection(findObject(record->dc.brush), -1);
    record->dc = DeviceContext{0, 0, state_->gdi.stockBlackPen, state_->gdi.stockWhiteBrush};
  }
  putDirectPixelsOutOfForce();
  return 1;
}

HGDIOBJ System::getStockObject(int object) {
  const State::Gdi& gdi = state_->gdi;
  switch (object) {
    case WHITE_BRUSH:
      return gdi.stockWhiteBrush;
    case BLACK_BRUSH:
      return gdi.stockBlackBrush;
    case NULL_BRUSH:
      return gdi.stockNullBrush;
    case BLACK_PEN:
      return gdi.stockBlackPen;
    default:
      return {};
  }
}

HPEN System::createPenRecord(COLORREF colour) {
  auto object = std::make_unique<GdiObject>();
  object->kind = GdiObject::Kind::pen;
  object->colour = colour & 0x00FFFFFF;
  return HPEN(HGDIOBJ{gdiObjects_.add(std::move(object))});
}

HGDIOBJ System::selectObjectLookingUp(HDC dc, HGDIOBJ object) {
  Window* window = windowOfDc(dc);
  GdiObject* record = findObject(object);
  if (window == nullptr || record == nullptr) return {};
  // A bitmap goes only into a memory device context, which this platform does not offer.
  if (record->kind == GdiObject::Kind::bitmap) return {};
  HGDIOBJ& selected = record->kind == GdiObject::Kind::pen ? window->dc.pen : window->dc.brush;
  const HGDIOBJ replaced = selected;
  selected = object;
  countSelection(record, 1);
  countSelection(findObject(replaced), -1);
  return replaced;
}

BOOL System::deleteOtherObject(HGDIOBJ object) {
  const GdiObject* record = findObject(object);
  if (record == nullptr) return 0;
  if (record->stock) return 1;  // stock objects live for ever
  // An object still selected somewhere stays: deleting it would leave the device context
  // drawing with an object that no longer exists.
  if (record->selections != 0) return 0;
  // A bitmap may be on the menu bar, which then shows without it.
  if (record->kind == GdiObject::Kind::bitmap) state_->frame.barStale = true;
  std::unique_ptr<GdiObject> taken = gdiObjects_.take(object.value);
  if (taken->kind == GdiObject::Kind::pen && drawing_.sparePenCount < kSparePens)
    drawing_.sparePens[drawing_.sparePenCount++] = taken.release();
  return 1;
}

DWORD System::setViewportOrg(HDC dc, int x, int y) {
  Window* window = windowOfDc(dc);
  if (window == nullptr) return 0;
  const DWORD previous = static_cast<DWORD>(
      MAKELONG(static_cast<WORD>(window->dc.originX), static_cast<WORD>(window->dc.originY)));
  window->dc.originX = x;
  window->dc.originY = y;
  putDirectPixelsOutOfForce();
  return previous;
}

// The pixel on the window's client, once the window is known: in device pixels through the
// origin, written straight into the client when it lies on it.
inline COLORREF System::plotOnClient(Window& window, int x, int y, COLORREF colour) {
  screen::Work& work = work_;
  ++work.calls;
  // A negative sum, or one beyond int, is as far off the client as one past its edge.
  const auto deviceX = static_cast<std::uint64_t>(std::int64_t{x} + window.dc.originX);
  const auto deviceY = static_cast<std::uint64_t>(std::int64_t{y} + window.dc.originY);
  raster::RgbFramebuffer& client = window.client;
  const auto width = static_cast<std::uint64_t>(client.width());
  if (deviceX >= width || deviceY >= static_cast<std::uint64_t>(client.height())) return 0xFFFFFFFF;
  if (colour != drawing_.pixelColour) [[unlikely]] {
    drawing_.pixelColour = colour;
    drawing_.pixelValue = toRgb(colour);
  }
  client.row(0)[deviceY * width + deviceX] = drawing_.pixelValue;
  window.changes.markPixelOnPicture(deviceX, deviceY);
  ++work.pixels;
  return colour & 0x00FFFFFF;
}

// The first pixel of a device context, or any pixel while tracing: the window is looked up
// and remembered for the pixels that follow.
COLORREF System::setPixelLookingUp(HDC dc, int x, int y, COLORREF colour) {
  Window* window = windowOfDc(dc);
  if (window == nullptr) return 0xFFFFFFFF;
  if (options_.trace) options_.trace->pixel(x, y, colour);
  return plotOnClient(*window, x, y, colour);
}

COLORREF System::setPixel(HDC dc, int x, int y, COLORREF colour) {
  // The hottest call of the program: a Pixel step is eight of them. The device context is
  // nearly always the one of the last pixel, whose window is at hand, and then nothing is
  // called; the rest goes out of line.
  // While tracing there is no such device context, and every pixel takes the long way.
  if (dc.value != drawing_.dc) [[unlikely]]
    return setPixelLookingUp(dc, x, y, colour);
  return plotOnClient(*drawing_.window, x, y, colour);
}

DirectPixels& System::directPixels(HDC dc) {
  auto& direct = state_->gdi.direct;
  for (const std::unique_ptr<DirectPixels>& each : direct)
    if (each->dc() == dc) return *each;
  // Made here alone: they live as long as the System, so none can outlive it.
  return *direct.emplace_back(new DirectPixels(dc));
}

COLORREF System::setPixel(DirectPixels& direct, int x, int y, COLORREF colour) {
  const COLORREF result = setPixel(direct.dc(), x, y, colour);
  // Back in force for the window as it is now, unless every pixel must be traced.
  Window* window = windowOfDc(direct.dc());
  if (window == nullptr || options_.trace) return result;
  // The System counts the pixels of one direct pixels at a time, and only those are in force.
  if (drawing_.directPixelsWritten != &direct.client_.written) {
    stopCountingDirectPixels();
    putDirectPixelsOutOfForce();
    drawing_.directPixelsWritten = &direct.client_.written;
  }
  direct.inForce_ = true;
  direct.client_.originX = window->dc.originX;
  direct.client_.originY = window->dc.originY;
  direct.value_ = toRgb(colour);
  direct.client_.set(window->client.row(0), static_cast<std::uint64_t>(window->client.width()),
                     static_cast<std::uint64_t>(window->client.height()),
                     window->changes.tileMarks());
  direct.work_ = &work_;
  return result;
}

void System::putDirectPixelsOutOfForce() {
  for (const std::unique_ptr<DirectPixels>& direct : state_->gdi.direct)
    direct->putOutOfForce();
}

// Both figures: traced as the program passed them, drawn in the selected pen with the right
// and bottom edges excluded, and charged to the emulated machine.
[[gnu::always_inline]] inline BOOL System::outline(HDC dc, Outline shape, int left, int top,
                                                   int right, int bottom) {
  Window* window = windowOfDc(dc);
  if (window == nullptr) return 0;
  const GdiObject* pen = findObject(window->dc.pen);
  const COLORREF colour = pen ? pen->colour : 0;
  if (options_.trace) {
    if (shape == Outline::rectangle)
      options_.trace->rect(left, top, right, bottom, colour);
    else
      options_.trace->ellipse(left, top, right, bottom, colour);
  }
  const int ox = window->dc.originX;
  const int oy = window->dc.originY;
  const raster::Box box{device(left, ox), device(top, oy), device(right, ox), device(bottom, oy)};
  const raster::BoxRule rule = raster::BoxRule::excludeRightBottom;
  int written = 0;
  if (shape == Outline::rectangle) {
    written = raster::frameRectangle(window->client, box, rule, toRgb(colour));
    // The rule leaves out the right and bottom edges of the box.
    if (written != 0)
      window->changes.markRectangleOutline(std::min(box.x1, box.x2), std::min(box.y1, box.y2),
                                           std::max(box.x1, box.x2) - 1,
                                           std::max(box.y1, box.y2) - 1);
  } else {
    // The ellipse's walk marks the tiles it writes.
    written =
        raster::frameEllipse(window->client, box, rule, toRgb(colour), window->changes.tileMarks());
  }
  ++work_.calls;
  work_.pixels += static_cast<std::uint64_t>(written);
  return 1;
}

BOOL System::rectangle(HDC dc, int left, int top, int right, int bottom) {
  return outline(dc, Outline::rectangle, left, top, right, bottom);
}

BOOL System::ellipse(HDC dc, int left, int top, int right, int bottom) {
  return outline(dc, Outline::ellipse, left, top, right, bottom);
}

void System::paintWindow(Window& window) {
  // The class background fills the invalid client; the program's picture is never restored.
  const GdiObject* brush = findObject(window.windowClass->background);
  if (brush != nullptr && brush->kind == GdiObject::Kind::brush && !brush->hollow)
    window.client.fill(toRgb(brush->colour));
  window.changes.markAll();
  window.invalid = false;
}

}  // namespace kolra::win
