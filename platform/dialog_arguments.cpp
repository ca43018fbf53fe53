#include "platform/dialogs.hpp"

#include <utility>

namespace tavelin::platform {

namespace {

// "*.http *.rest": the patterns both programs take.
std::string patterns(const FileFilter& filter) {
    std::string out;
    for (const std::string& extension : filter.extensions) {
        if (!out.empty()) out += ' ';
        out += "*.";
        out += extension;
    }
    return out;
}

}  // namespace

DialogRequest DialogRequest::pick_folder(std::string title) {
    return {DialogKind::PickFolder, std::move(title), {}, {}};
}

DialogRequest DialogRequest::open_file(std::string title, std::vector<FileFilter> filters) {
    return {DialogKind::OpenFile, std::move(title), std::move(filters), {}};
}

DialogRequest DialogRequest::save_file(std::string title, std::vector<FileFilter> filters,
                                       std::string suggested_name) {
    return {DialogKind::SaveFile, std::move(title), std::move(filters), std::move(suggested_name)};
}

std::vector<std::string> zenity_arguments(const DialogRequest& request) {
    // Every value is joined to its option with "=", so a value that begins with "-" is never
    // taken for an option.
    std::vector<std::string> args{"--file-selection", "--title=" + request.title};
    switch (request.kind) {
        case DialogKind::PickFolder:
            args.emplace_back("--directory");
            return args;
        case DialogKind::OpenFile:
            break;
        case DialogKind::SaveFile:
            args.emplace_back("--save");
            // A bare name: zenity puts it in the name field and leaves the folder to the system.
            if (!request.suggested_name.empty()) args.push_back("--filename=" + request.suggested_name);
            break;
    }
    for (const FileFilter& filter : request.filters) {
        args.push_back("--file-filter=" + filter.name + " | " + patterns(filter));
    }
    return args;
}

std::vector<std::string> kdialog_arguments(const DialogRequest& request) {
    std::vector<std::string> args{"--title", request.title};
    if (request.kind == DialogKind::PickFolder) {
        args.emplace_back("--getexistingdirectory");
        return args;
    }
    args.emplace_back(request.kind == DialogKind::SaveFile ? "--getsavefilename" : "--getopenfilename");
    // The start place comes before the filter; empty leaves the folder to the system, a bare
    // name becomes the suggested name.
    args.push_back(request.kind == DialogKind::SaveFile ? request.suggested_name : std::string());
    std::string filters;
    for (const FileFilter& filter : request.filters) {
        if (!filters.empty()) filters += '\n';
        filters += patterns(filter) + "|" + filter.name;
    }
    if (!filters.empty()) args.push_back(std::move(filters));
    return args;
}

}  // namespace tavelin::platform
