#pragma once

// What the reducer asks to be done outside the application state, as plain
// values: the effect runtime carries each out once, at once or as a background
// task, and every result comes back as an Action. A variant's index is its
// number. Two payload parts are shared handles, not copies: the CancelToken of a
// send (the tab keeps the same one) and a ResponseBody (the tab's response holds
// the same bytes or temporary file).

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "app/model/describe.hpp"
#include "app/model/history_entry.hpp"
#include "app/model/settings.hpp"
#include "app/model/tab_id.hpp"
#include "core/cancel/cancel_token.hpp"
#include "core/http/records.hpp"

namespace tavelin::app {

// One file operation of Effect::WriteFiles.
namespace file_op {
// Replaces the whole file, atomically.
struct Write {
    std::filesystem::path path;
    std::string contents;
    static constexpr std::string_view debug_name = "Write";
    static constexpr auto debug_fields() {
        using namespace describe;
        // Contents may be a secrets file: shown by size only.
        return std::tuple{named("path", &Write::path), named("contents", &Write::contents, Style::Size)};
    }
    friend bool operator==(const Write&, const Write&) = default;
};
struct Delete {
    std::filesystem::path path;
    TAVELIN_DESCRIBE_RECORD(Delete, path)
    friend bool operator==(const Delete&, const Delete&) = default;
};
struct Rename {
    std::filesystem::path from;
    std::filesystem::path to;
    TAVELIN_DESCRIBE_RECORD(Rename, from, to)
    friend bool operator==(const Rename&, const Rename&) = default;
};
}  // namespace file_op

struct FileOp {
    std::variant<file_op::Write, file_op::Delete, file_op::Rename> kind;

    // A Write's or a Delete's path, a Rename's source.
    const std::filesystem::path& primary_path() const noexcept;

    // For the "file op" log line: `Write("a.http")`, `Rename("a.http", "b.http")`. Paths
    // quoted and escaped; the contents of a Write never appear.
    std::string fmt() const;

    friend bool operator==(const FileOp&, const FileOp&) = default;
};

namespace effect {

// 0
struct SendRequest {
    http::TransportRequest request;
    cancel::CancelToken cancel;
    TabId tab = 0;
    std::uint64_t seq = 0;
    TAVELIN_DESCRIBE_RECORD(SendRequest, request, cancel, tab, seq)
    friend bool operator==(const SendRequest&, const SendRequest&) = default;
};

// 1
struct PrepareBody {
    http::ResponseBody body;
    std::string content_type;
    TabId tab = 0;
    std::uint64_t seq = 0;
    TAVELIN_DESCRIBE_RECORD(PrepareBody, body, content_type, tab, seq)
    friend bool operator==(const PrepareBody&, const PrepareBody&) = default;
};

// 2
struct LoadCollection {
    std::filesystem::path root;
    TAVELIN_DESCRIBE_RECORD(LoadCollection, root)
    friend bool operator==(const LoadCollection&, const LoadCollection&) = default;
};

// 3
struct LoadEnvironments {
    std::filesystem::path root;
    TAVELIN_DESCRIBE_RECORD(LoadEnvironments, root)
    friend bool operator==(const LoadEnvironments&, const LoadEnvironments&) = default;
};

// 4
struct WatchCollection {
    std::filesystem::path root;
    TAVELIN_DESCRIBE_RECORD(WatchCollection, root)
    friend bool operator==(const WatchCollection&, const WatchCollection&) = default;
};

// 5
struct UnwatchCollection {
    std::filesystem::path root;
    TAVELIN_DESCRIBE_RECORD(UnwatchCollection, root)
    friend bool operator==(const UnwatchCollection&, const UnwatchCollection&) = default;
};

// 6. The operations run in list order and stop at the first that fails: a later one
// may depend on an earlier one (a moved request is written to its destination before
// its source loses it).
struct WriteFiles {
    std::vector<FileOp> ops;
    std::optional<std::filesystem::path> rescan;
    TAVELIN_DESCRIBE_RECORD(WriteFiles, ops, rescan)
    friend bool operator==(const WriteFiles&, const WriteFiles&) = default;
};

// 7
struct AddToGitignore {
    std::filesystem::path root;
    TAVELIN_DESCRIBE_RECORD(AddToGitignore, root)
    friend bool operator==(const AddToGitignore&, const AddToGitignore&) = default;
};

// 8
struct ChooseCollectionFolder {
    TAVELIN_DESCRIBE_UNIT(ChooseCollectionFolder)
    friend bool operator==(const ChooseCollectionFolder&, const ChooseCollectionFolder&) = default;
};

// 9
struct ChooseSaveAsPath {
    TabId tab = 0;
    TAVELIN_DESCRIBE_RECORD(ChooseSaveAsPath, tab)
    friend bool operator==(const ChooseSaveAsPath&, const ChooseSaveAsPath&) = default;
};

// 10
struct ChooseBodyFile {
    TabId tab = 0;
    TAVELIN_DESCRIBE_RECORD(ChooseBodyFile, tab)
    friend bool operator==(const ChooseBodyFile&, const ChooseBodyFile&) = default;
};

// 11
struct ChooseCaFile {
    TAVELIN_DESCRIBE_UNIT(ChooseCaFile)
    friend bool operator==(const ChooseCaFile&, const ChooseCaFile&) = default;
};

// 12
struct ImportPostmanCollection {
    TAVELIN_DESCRIBE_UNIT(ImportPostmanCollection)
    friend bool operator==(const ImportPostmanCollection&, const ImportPostmanCollection&) = default;
};

// 13
struct SaveResponseBodyAs {
    http::ResponseBody body;
    std::string file_name;
    TAVELIN_DESCRIBE_RECORD(SaveResponseBodyAs, body, file_name)
    friend bool operator==(const SaveResponseBodyAs&, const SaveResponseBodyAs&) = default;
};

// 14
struct CopyToClipboard {
    std::string text;
    static constexpr std::string_view debug_name = "CopyToClipboard";
    static constexpr auto debug_fields() {
        return std::tuple{describe::named("text", &CopyToClipboard::text, describe::Style::RequestText)};
    }
    friend bool operator==(const CopyToClipboard&, const CopyToClipboard&) = default;
};

// 15
struct AppendHistory {
    HistoryEntry entry;
    TAVELIN_DESCRIBE_RECORD(AppendHistory, entry)
    friend bool operator==(const AppendHistory&, const AppendHistory&) = default;
};

// 16
struct RewriteHistory {
    std::vector<HistoryEntry> entries;
    TAVELIN_DESCRIBE_RECORD(RewriteHistory, entries)
    friend bool operator==(const RewriteHistory&, const RewriteHistory&) = default;
};

// 17
struct SaveSettings {
    Settings settings;
    TAVELIN_DESCRIBE_RECORD(SaveSettings, settings)
    friend bool operator==(const SaveSettings&, const SaveSettings&) = default;
};

// 18
struct SetRequestLimit {
    std::uint64_t count = 0;
    TAVELIN_DESCRIBE_RECORD(SetRequestLimit, count)
    friend bool operator==(const SetRequestLimit&, const SetRequestLimit&) = default;
};

// 19
struct CloseWindow {
    TAVELIN_DESCRIBE_UNIT(CloseWindow)
    friend bool operator==(const CloseWindow&, const CloseWindow&) = default;
};

}  // namespace effect

using Effect =
    std::variant<effect::SendRequest, effect::PrepareBody, effect::LoadCollection, effect::LoadEnvironments,
                 effect::WatchCollection, effect::UnwatchCollection, effect::WriteFiles,
                 effect::AddToGitignore, effect::ChooseCollectionFolder, effect::ChooseSaveAsPath,
                 effect::ChooseBodyFile, effect::ChooseCaFile, effect::ImportPostmanCollection,
                 effect::SaveResponseBodyAs, effect::CopyToClipboard, effect::AppendHistory,
                 effect::RewriteHistory, effect::SaveSettings, effect::SetRequestLimit, effect::CloseWindow>;

static_assert(std::variant_size_v<Effect> == 20);
static_assert(std::is_same_v<std::variant_alternative_t<0, Effect>, effect::SendRequest>);
static_assert(std::is_same_v<std::variant_alternative_t<6, Effect>, effect::WriteFiles>);
static_assert(std::is_same_v<std::variant_alternative_t<14, Effect>, effect::CopyToClipboard>);
static_assert(std::is_same_v<std::variant_alternative_t<19, Effect>, effect::CloseWindow>);

}  // namespace tavelin::app
