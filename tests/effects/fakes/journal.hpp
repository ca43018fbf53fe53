#pragma once

// One ordered record that several fakes write into, so that a test can see what happened in
// which order across them (an action traced by the logger, then the clipboard it filled).
//
// Threading: any thread.

#include <mutex>
#include <string>
#include <vector>

namespace tavelin::app::effects::fakes {

class Journal {
  public:
    void add(std::string entry) {
        const std::lock_guard guard(lock_);
        entries_.push_back(std::move(entry));
    }
    std::vector<std::string> entries() const {
        const std::lock_guard guard(lock_);
        return entries_;
    }
    void clear() {
        const std::lock_guard guard(lock_);
        entries_.clear();
    }

  private:
    mutable std::mutex lock_;
    std::vector<std::string> entries_;  // guarded by lock_
};

}  // namespace tavelin::app::effects::fakes
