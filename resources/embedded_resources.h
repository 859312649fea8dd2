#pragma once

// The resources of the windowed build as the executable carries them.
//
// kolra.rc lists every resource: the nine menu bitmaps, the accelerator table "Kolra" and the
// icon "Kolra". At build time embed_resources.cmake reads that script and the BMP and ICO files
// it names (drawn by make_resources.py) and generates one source with their bytes and a table
// of win::ResourceEntry rows in script order. embeddedResources() hands that table to the
// windowing stand-in, whose loader looks names up in it (win::findResource).

#include <span>
#include <string_view>

#include "host/win/module_resources.h"

namespace kolra::resources {

// Every resource of the executable, in the order of kolra.rc; names as written there.
std::span<const win::ResourceEntry> embeddedResources();

}  // namespace kolra::resources
