#pragma once

// An open file descriptor, closed when the owner is done with it, whichever way that ends.

#include <unistd.h>

namespace tavelin::files {

class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) noexcept : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    // -1 when the open failed.
    int get() const noexcept { return fd_; }

  private:
    int fd_;
};

}  // namespace tavelin::files
