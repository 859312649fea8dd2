# The WebAssembly build has no system libraries: zlib and libpng are compiled here from the
# Debian sources that web/fetch-sources.sh unpacks (cmake/source_libraries.cmake).
# WebAssembly 2.0's bulk memory (one instruction for a fill or a copy), saturating float to
# integer conversions and sign extension: every current browser and Node has them, and the
# rasteriser's spans and the ellipse's roots need them to run at native pace.
add_compile_options(-mbulk-memory -mnontrapping-fptoint -msign-ext)
add_link_options(-mbulk-memory -mnontrapping-fptoint -msign-ext)

set(KOLRA_WEB_SOURCES "${PROJECT_SOURCE_DIR}/build/web-sources"
    CACHE PATH "Where web/fetch-sources.sh unpacked zlib and libpng")
include(${PROJECT_SOURCE_DIR}/cmake/source_libraries.cmake)
kolra_png_from_source(${KOLRA_WEB_SOURCES})
