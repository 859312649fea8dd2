// Frame composition: what the screen shows of the main window.
//
// The screen asks for a frame when it presents (currentFrame, as the screen's FrameSource):
// the menu bar on top, drawn from the items' bitmaps on the menu's grey (drawMenuBar) into a
// picture of its own, and the client picture below it, handed over as it is; neither is
// copied into the other. The bar is composed again only when it would look different, and
// the frame names what changed since the last one: the tiles the drawing calls marked in the
// client's ChangedAreas, the bar when it was composed, or everything after a new size or
// another window. A button pressed with the mouse shows inverted while the mouse is held on
// it, and after a click for kPressedButtonFrames frames handed to the screen, long enough to
// be seen whatever the program does between two yields. While the machine is paused the
// program hears of no resize, so frameForSurface composes, apart from the frame above, what a
// surface of the new size shows meanwhile: the bar laid out for the new width over the client
// as it stands, whole and centred (pausedPlacement).

#include <algorithm>

#include "host/win/system_state.h"

namespace kolra::win {

screen::Area pausedPlacement(int pictureWidth, int pictureHeight, int width, int height) {
  if (pictureWidth <= 0 || pictureHeight <= 0 || width <= 0 || height <= 0) return {};
  int shownWidth = pictureWidth;
  int shownHeight = pictureHeight;
  if (pictureWidth > width || pictureHeight > height) {
    // The side that limits keeps the space's length; the other follows the aspect.
    if (std::int64_t{width} * pictureHeight <= std::int64_t{height} * pictureWidth) {
      shownWidth = width;
      shownHeight = static_cast<int>(
          std::max<std::int64_t>(1, std::int64_t{pictureHeight} * width / pictureWidth));
    } else {
      shownHeight = height;
      shownWidth = static_cast<int>(
          std::max<std::int64_t>(1, std::int64_t{pictureWidth} * height / pictureHeight));
    }
  }
  return {(width - shownWidth) / 2, (height - shownHeight) / 2, shownWidth, shownHeight};
}

void System::drawMenuBar(const Window& window, raster::RgbFramebuffer& target, int top) const {
  constexpr std::uint32_t kMenuGround = 0x00C0C0C0;
  // Laid out for the target's width, which is the client's except for a surface the program
  // has not heard of yet.
  const Menu* menu = findMenu(window.menu);
  const MenuBarLayout layout =
      menu ? layoutMenuBar(target.width(), menuItemSizes(menu)) : MenuBarLayout{};
  for (int y = top; y < top + layout.height && y < target.height(); ++y)
    std::fill_n(target.row(y), target.width(), kMenuGround);
  if (menu == nullptr) return;
  for (std::size_t i = 0; i < layout.items.size(); ++i) {
    const MenuItemBox& box = layout.items[i];
    const GdiObject* bitmap = findObject(menu->items[i].bitmap);
    if (bitmap != nullptr && bitmap->kind == GdiObject::Kind::bitmap) {
      const raster::RgbFramebuffer& picture = bitmap->picture;
      for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
          const int tx = box.left + kMenuItemMargin + x;
          const int ty = top + box.top + kMenuItemMargin + y;
          if (target.contains(tx, ty)) target.at(tx, ty) = picture.at(x, y);
        }
      }
    }
    // A pressed button is shown inverted, as the platform highlights a chosen item.
    if (static_cast<int>(i) == state_->frame.pressedButton) {
      for (int y = top + box.top; y < top + box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x)
          if (target.contains(x, y)) target.at(x, y) ^= 0x00FFFFFF;
    }
  }
}

screen::Frame System::currentFrame() {
  Window* window = findWindow(state_->windows.main);
  if (window == nullptr) return {};
  State::Frame& frame = state_->frame;
  const int width = window->clientWidth;
  const State::Frame::BarKey key{window->handle, width, menuBarLayout(*window).height,
                                 frame.pressedButton};
  // The bar is composed only when it looks different: another window or width, a press or a
  // release, a change of the menu.
  const bool barChanged = frame.barStale || key != frame.barKey;
  if (barChanged) {
    if (frame.bar.width() != width || frame.bar.height() != key.height)
      frame.bar.resize(width, key.height);
    drawMenuBar(*window, frame.bar, 0);
    frame.barStale = false;
  }
  const bool resized = key.window != frame.barKey.window || key.width != frame.barKey.width ||
                       key.height != frame.barKey.height ||
                       window->clientHeight != frame.clientHeight;
  frame.barKey = key;
  frame.clientHeight = window->clientHeight;
  frame.areas.clear();
  const bool whole = window->changes.take(frame.areas, key.height) || resized;
  if (whole)
    frame.areas.clear();
  else if (barChanged && key.height > 0)
    frame.areas.push_back(screen::Area{0, 0, width, key.height});

  // The screen shows only some of the frames between two yields, so a pressed button lasts
  // for frames shown rather than for yields.
  if (frame.pressedButton >= 0 && !frame.pressedHeld && --frame.pressedFramesLeft <= 0)
    frame.pressedButton = -1;
  screen::Frame shown;
  shown.width = width;
  shown.height = key.height + window->clientHeight;
  shown.bar = frame.bar.data();
  shown.barRows = key.height;
  shown.pixels = window->client.data();
  shown.whole = whole;
  shown.changed = frame.areas;
  return shown;
}

screen::Frame System::frameForSurface(int width, int height) {
  const Window* window = findWindow(state_->windows.main);
  if (window == nullptr) return {};
  width = std::max(width, 0);
  const int barRows = std::min(menuBarHeightFor(window->menu, width), std::max(height, 0));
  const int pictureRows = std::max(height, 0) - barRows;
  State::Frame& frame = state_->frame;
  frame.surfaceBar.resize(width, barRows);
  drawMenuBar(*window, frame.surfaceBar, 0);
  // The client as it stands, whole and centred, as the program centres its figures: at its
  // own size where it fits, else shrunk to fit (each pixel the one of the client it falls
  // on); the rest is black, as the resize will leave it.
  frame.surfacePicture.resize(width, pictureRows);
  const screen::Area place =
      pausedPlacement(window->clientWidth, window->clientHeight, width, pictureRows);
  for (int y = 0; y < place.height; ++y) {
    const int from = static_cast<int>(std::int64_t{y} * window->clientHeight / place.height);
    const std::uint32_t* source = window->client.row(from);
    std::uint32_t* target = frame.surfacePicture.row(place.y + y) + place.x;
    if (place.width == window->clientWidth) {
      std::copy_n(source, place.width, target);
      continue;
    }
    for (int x = 0; x < place.width; ++x)
      target[x] = source[std::int64_t{x} * window->clientWidth / place.width];
  }
  screen::Frame shown;
  shown.width = width;
  shown.height = barRows + pictureRows;
  shown.bar = frame.surfaceBar.data();
  shown.barRows = barRows;
  shown.pixels = frame.surfacePicture.data();
  shown.whole = true;
  return shown;
}

}  // namespace kolra::win
