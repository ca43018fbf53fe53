#pragma once

// The multipart/form-data form of a request, built with curl_formadd.
//
// curl_formadd is deprecated in favour of the mime API but still fully supported; we use
// it for its error codes, which are part of our messages. Only form.cpp touches the
// deprecated calls, with libcurl's deprecation attributes switched off there.

#include <expected>
#include <string_view>

#include <curl/curl.h>

#include "core/http/records.hpp"

namespace tavelin::http_curl {

// Threading: one thread at a time. Frees the form when destroyed; it must outlive the
// easy handle it is attached to.
class Form {
  public:
    Form() = default;
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;
    ~Form();

    // Adds one part: its name and in-memory content with their lengths (NUL bytes are
    // kept), a file part by its path, then the filename and content type when given. A
    // NUL byte in the filename, the content type or the file path, or a file path that
    // is not UTF-8, is not handed to libcurl and counts as CURL_FORMADD_INCOMPLETE. A
    // failure is the form_error_text of the code.
    std::expected<void, std::string_view> add(const http::TransportPart& part);

    // CURLOPT_HTTPPOST with this form.
    CURLcode attach(CURL* easy) const;

  private:
    curl_httppost* first_ = nullptr;
    curl_httppost* last_ = nullptr;
};

// The words for a curl_formadd code, used after "multipart part `{name}`: ".
std::string_view form_error_text(CURLFORMcode code);

}  // namespace tavelin::http_curl
