#pragma once

// An optional value kept on the heap. The holder is one pointer wide whether or not it
// holds a value, so a large value that is often absent costs little where it is absent:
// a request file's blocks are many and small, and a `Request` is large. Otherwise it
// behaves as std::optional does: copies are deep, and two holders are equal when both
// are empty or both hold equal values. A moved-from holder is empty.

#include <memory>
#include <optional>
#include <utility>

namespace tavelin {

template <class T>
class HeapOptional {
  public:
    HeapOptional() noexcept = default;
    HeapOptional(std::nullopt_t) noexcept {}                                  // NOLINT: as std::optional
    HeapOptional(T value) : value_(std::make_unique<T>(std::move(value))) {}  // NOLINT: as std::optional

    HeapOptional(const HeapOptional& other) : value_(copy_of(other)) {}
    HeapOptional(HeapOptional&&) noexcept = default;
    HeapOptional& operator=(const HeapOptional& other) {
        if (this != &other) value_ = copy_of(other);
        return *this;
    }
    HeapOptional& operator=(HeapOptional&&) noexcept = default;
    HeapOptional& operator=(std::nullopt_t) noexcept {
        value_.reset();
        return *this;
    }
    HeapOptional& operator=(T value) {
        if (value_) {
            *value_ = std::move(value);
        } else {
            value_ = std::make_unique<T>(std::move(value));
        }
        return *this;
    }
    ~HeapOptional() = default;

    bool has_value() const noexcept { return value_ != nullptr; }
    explicit operator bool() const noexcept { return has_value(); }

    // Only with a value, as for std::optional.
    T& operator*() noexcept { return *value_; }
    const T& operator*() const noexcept { return *value_; }
    T* operator->() noexcept { return value_.get(); }
    const T* operator->() const noexcept { return value_.get(); }

    void reset() noexcept { value_.reset(); }
    template <class... Args>
    T& emplace(Args&&... args) {
        value_ = std::make_unique<T>(std::forward<Args>(args)...);
        return *value_;
    }

    friend bool operator==(const HeapOptional& a, const HeapOptional& b) {
        if (!a.has_value() || !b.has_value()) return a.has_value() == b.has_value();
        return *a == *b;
    }
    friend bool operator==(const HeapOptional& a, std::nullopt_t) noexcept { return !a.has_value(); }
    friend bool operator==(const HeapOptional& a, const T& b) { return a.has_value() && *a == b; }

  private:
    static std::unique_ptr<T> copy_of(const HeapOptional& other) {
        return other.value_ ? std::make_unique<T>(*other.value_) : nullptr;
    }

    std::unique_ptr<T> value_;
};

}  // namespace tavelin
