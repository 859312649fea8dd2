#pragma once

// A FILE* whose bytes a test reads back: POSIX's open_memstream, and on Windows, which has
// none, a temporary file read from its start.

#include <cstdio>
#include <cstdlib>
#include <string>

namespace kolra::testing {

class MemoryStream {
 public:
#ifdef _WIN32
  MemoryStream() : file_(std::tmpfile()) {}
#else
  MemoryStream() : file_(open_memstream(&data_, &size_)) {}
#endif
  ~MemoryStream() {
    if (file_ != nullptr) std::fclose(file_);
    std::free(data_);
  }
  MemoryStream(const MemoryStream&) = delete;
  MemoryStream& operator=(const MemoryStream&) = delete;

  std::FILE* file() const {
    return file_;
  }
  // Everything written so far.
  std::string text() {
    if (file_ == nullptr) return {};
    std::fflush(file_);
#ifdef _WIN32
    const long end = std::ftell(file_);
    std::string bytes(static_cast<std::size_t>(end > 0 ? end : 0), '\0');
    std::rewind(file_);
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file_));
    std::fseek(file_, end, SEEK_SET);
    return bytes;
#else
    return std::string(data_, size_);
#endif
  }

 private:
  char* data_ = nullptr;
  std::size_t size_ = 0;
  std::FILE* file_;
};

}  // namespace kolra::testing
