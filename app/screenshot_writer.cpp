/*
 * Supplies the function that saves a picture through a new PngFile and hands back its error
 * without the leading path.
 */
#include "app/screenshot_writer.h"

#include "app/png_file.h"
#include "host/os/shown_text.h"

namespace kolra::app {

screen::PictureWriter pngPictureWriter() {
  return [](const std::string& path, const screen::PictureRows& picture, std::string& error) {
    PngFile file;
    if (file.open(path, error) && file.write(picture.width, picture.height, picture.row, error))
      return true;
    const std::string named = "--png: cannot write '" + os::shownText(path) + "': ";
    // An error that begins otherwise is passed on whole.
    if (error.starts_with(named)) error.erase(0, named.size());
    return false;
  };
}

}  // namespace kolra::app
