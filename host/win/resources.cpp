// Resources: what the program loads from its own module.
//
// loadBitmap and loadAccelerators find the named resource of their type in the module's
// resources, without regard to case (findResource), and parse it with every length checked
// (resource_formats.cpp): a bitmap becomes a GDI object holding its picture, an accelerator
// table a table translateAccelerator reads (menus.cpp). A missing or damaged resource gives
// a null handle. loadCursor knows only the system's own arrow.

#include "host/win/system_state.h"

namespace kolra::win {

HCURSOR System::loadCursor(HINSTANCE instance, int cursorId) {
  if (instance || cursorId != IDC_ARROW) return {};
  return HCURSOR{1};
}

HBITMAP System::loadBitmap(HINSTANCE /*instance*/, std::string_view name) {
  const ResourceEntry* entry = findResource(resources_, ResourceType::bitmap, name);
  if (entry == nullptr) return {};
  std::optional<raster::RgbFramebuffer> picture = parseBitmap(entry->bytes);
  if (!picture) return {};
  auto object = std::make_unique<GdiObject>();
  object->kind = GdiObject::Kind::bitmap;
  object->picture = std::move(*picture);
  return HBITMAP(HGDIOBJ{gdiObjects_.add(std::move(object))});
}

HACCEL System::loadAccelerators(HINSTANCE /*instance*/, std::string_view name) {
  const ResourceEntry* entry = findResource(resources_, ResourceType::accelerators, name);
  if (entry == nullptr) return {};
  std::vector<AcceleratorEntry> entries = parseAccelerators(entry->bytes);
  if (entries.empty()) return {};
  return HACCEL{state_->menus.acceleratorTables.add(
      std::make_unique<std::vector<AcceleratorEntry>>(std::move(entries)))};
}

}  // namespace kolra::win
