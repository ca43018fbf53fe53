#pragma once

// Turning one parsed request into a TransportRequest: placeholders resolved, a
// default scheme, Basic credentials encoded, a "<@" body file read, file paths
// taken below the request file's folder, and directives folded into the options.
// A plain function of its inputs; the caller applies the folder authorization
// before and may add the cookie jar's header after.

#include <expected>
#include <filesystem>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "core/http/records.hpp"
#include "core/httpfile/model.hpp"
#include "core/template/context.hpp"
#include "core/template/template.hpp"

namespace tavelin::http {

namespace prepare_error {
// Every template error of the request, in the order met, adjacent repeats removed; never empty.
struct Template {
    std::vector<template_::TemplateError> errors;
    friend bool operator==(const Template&, const Template&) = default;
};
// The file of a "<@" body could not be read.
struct File {
    std::filesystem::path path;  // folder joined with the path as written
    std::string source;          // the operating system's text
    friend bool operator==(const File&, const File&) = default;
};
// The URL is empty after trimming and resolving.
struct EmptyUrl {
    friend bool operator==(const EmptyUrl&, const EmptyUrl&) = default;
};
}  // namespace prepare_error

// Precedence when several apply: EmptyUrl, then File, then Template.
struct PrepareError {
    std::variant<prepare_error::Template, prepare_error::File, prepare_error::EmptyUrl> kind;

    // Template: the template messages joined with ", "; File: "cannot read {path}: {source}";
    // EmptyUrl: "the URL is empty".
    std::string display() const;
    std::string message() const { return display(); }

    friend bool operator==(const PrepareError&, const PrepareError&) = default;
};

// `folder` is where relative body and part file paths are taken from (the request
// file's folder); `defaults` are the caller's options, which the request's
// directives and HTTP version then adjust. Reads at most one file: a "<@" body.
std::expected<TransportRequest, PrepareError> prepare_request(const httpfile::Request& request,
                                                              const template_::VarContext& context,
                                                              const std::filesystem::path& folder,
                                                              const TransportOptions& defaults);

// One resolved pair per enabled header, in order; Basic credentials of an
// Authorization header (its name as written) encoded. Template errors are appended
// to `errors`, each header's value before its name.
std::vector<HeaderPair> resolve_headers(std::span<const httpfile::Header> headers,
                                        const template_::VarContext& context,
                                        std::vector<template_::TemplateError>& errors);

std::ostream& operator<<(std::ostream& os, const PrepareError& error);

}  // namespace tavelin::http
