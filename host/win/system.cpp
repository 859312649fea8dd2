// The windowing platform stand-in, and how its areas meet.
//
// Each area of the platform has its own file: tasks.cpp starts and ends instances of the
// program; windows.cpp registers classes and creates, shows, resizes and destroys windows;
// message_queue.cpp turns the screen's input into queued messages and hands them out;
// menus.cpp builds menus and matches accelerators; resources.cpp loads the module's
// bitmaps, accelerator tables and cursors; gdi.cpp keeps device contexts, pens and brushes
// and draws through the rasteriser into a window's client picture; frame.cpp composes the
// menu bar and the client into the frame the screen shows. Their records are in
// system_state.h, one group per area, each kind of handle in its own HandleTable.
//
// A call that crosses areas goes through System: createWindow asks the menus for the
// height of the menu bar and the screen for a window, then the message queue for WM_CREATE
// and WM_SIZE; a resize taken from the queue resizes the client; a drawing call charges its
// work to the next yield of peekMessage. This file holds only the platform's birth and end:
// the stock objects every program can ask for, and handing the screen back.

#include "host/win/system_state.h"

namespace kolra::win {

System::System(screen::Screen& screen, std::span<const ResourceEntry> resources,
               SystemOptions options)
    : screen_(screen), resources_(resources), options_(options), state_(std::make_unique<State>()) {
  State::Gdi& gdi = state_->gdi;
  auto stock = [this](GdiObject::Kind kind, COLORREF colour, bool hollow) {
    auto object = std::make_unique<GdiObject>();
    object->kind = kind;
    object->stock = true;
    object->colour = colour;
    object->hollow = hollow;
    object->selections = 1;
    return HGDIOBJ{gdiObjects_.add(std::move(object))};
  };
  gdi.stockWhiteBrush = stock(GdiObject::Kind::brush, 0x00FFFFFF, false);
  gdi.stockBlackBrush = stock(GdiObject::Kind::brush, 0, false);
  gdi.stockNullBrush = stock(GdiObject::Kind::brush, 0, true);
  gdi.stockBlackPen = stock(GdiObject::Kind::pen, 0, false);
  // Room for the program's pens from the start.
  for (GdiObject*& spare : drawing_.sparePens)
    spare = new GdiObject;
  drawing_.sparePenCount = kSparePens;
}

System::~System() {
  // The screen outlives the platform; it must not ask a platform that is gone for pictures.
  if (state_->windows.main) screen_.setFrameSource(nullptr);
  for (std::size_t i = 0; i < drawing_.sparePenCount; ++i)
    delete drawing_.sparePens[i];
}

}  // namespace kolra::win
