#pragma once

// Owners of the libcurl objects of one transfer, and libcurl's one-time set-up.

#include <memory>
#include <string>

#include <curl/curl.h>

namespace tavelin::http_curl {

// curl_global_init, once per process. Each program calls it at start-up; the first
// transfer calls it too, in case start-up did not. There is no matching cleanup: a
// transfer abandoned at shutdown may still be running on a blocking thread. Whether libcurl
// initialised (every call gives the first call's answer).
bool global_init();

// An easy handle; curl_easy_cleanup when destroyed.
class EasyHandle {
  public:
    EasyHandle() = default;
    // Empty when libcurl cannot make one.
    static EasyHandle create();

    CURL* get() const noexcept { return handle_.get(); }
    explicit operator bool() const noexcept { return handle_ != nullptr; }

  private:
    struct Cleanup {
        void operator()(CURL* handle) const noexcept { curl_easy_cleanup(handle); }
    };
    explicit EasyHandle(CURL* handle) noexcept : handle_(handle) {}
    std::unique_ptr<CURL, Cleanup> handle_;
};

// A parsed URL (libcurl's URL API); curl_url_cleanup when destroyed.
class UrlHandle {
  public:
    UrlHandle() = default;
    // Empty when libcurl cannot make one.
    static UrlHandle create();

    CURLU* get() const noexcept { return handle_.get(); }
    explicit operator bool() const noexcept { return handle_ != nullptr; }

  private:
    struct Cleanup {
        void operator()(CURLU* handle) const noexcept { curl_url_cleanup(handle); }
    };
    explicit UrlHandle(CURLU* handle) noexcept : handle_(handle) {}
    std::unique_ptr<CURLU, Cleanup> handle_;
};

// A header list; curl_slist_free_all when destroyed. It must outlive the easy handle
// that points to it.
class HeaderList {
  public:
    // False when libcurl is out of memory; the list is then unchanged.
    bool append(const std::string& line);

    curl_slist* get() const noexcept { return list_.get(); }

  private:
    struct Free {
        void operator()(curl_slist* list) const noexcept { curl_slist_free_all(list); }
    };
    std::unique_ptr<curl_slist, Free> list_;
};

}  // namespace tavelin::http_curl
