#include "http-curl/handles.hpp"

namespace tavelin::http_curl {

bool global_init() {
    // A failure here shows later as curl_easy_init giving nothing, which the transfer reports;
    // the windowed program stops at start-up instead.
    static const bool initialised = curl_global_init(CURL_GLOBAL_ALL) == CURLE_OK;
    return initialised;
}

EasyHandle EasyHandle::create() {
    return EasyHandle(curl_easy_init());
}

UrlHandle UrlHandle::create() {
    return UrlHandle(curl_url());
}

bool HeaderList::append(const std::string& line) {
    curl_slist* const grown = curl_slist_append(list_.get(), line.c_str());
    if (grown == nullptr) return false;
    // On success the returned list is the old head (or a new one when it was empty).
    list_.release();
    list_.reset(grown);
    return true;
}

}  // namespace tavelin::http_curl
