#pragma once

// The pieces of the Body section (editor.hpp draws the section itself).
//
// Threading: the UI thread, inside a frame.

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "app/model/action.hpp"
#include "app/model/tab.hpp"
#include "app/ui/toolkit/toolkit.hpp"
#include "app/ui/widgets/var_lookup.hpp"
#include "core/httpfile/model.hpp"

namespace tavelin::app::ui::request {

// "None", "Text", "File", "Multipart form". Probe ids "body-kind-{n}".
void body_kind_selector(toolkit::Toolkit& kit, const Tab& tab, std::vector<Action>& actions);
// "Content-Type:", the presets ("preset-{label}") and, for JSON, "Format" ("body-format").
void body_text_editor(toolkit::Toolkit& kit, const Tab& tab, std::string_view text,
                      std::string_view content_type, std::vector<Action>& actions);
// "File:", the path ("body-file-{tab}") and "Browse…".
void body_file_row(toolkit::Toolkit& kit, const Tab& tab, const httpfile::body::FileRef& file,
                   std::vector<Action>& actions);
// The parts' grid and "Add field"; one BodyEdited when a part changed.
void multipart_editor(toolkit::Toolkit& kit, const Tab& tab, const httpfile::body::Multipart& multipart,
                      const widgets::VarLookup& lookup, std::vector<Action>& actions);
// The rows of the grid, editing the working parts.
void multipart_parts(toolkit::Toolkit& kit, TabId tab, std::vector<httpfile::Part>& parts,
                     const widgets::VarLookup& lookup, bool& changed, std::optional<std::size_t>& removal);
// The entries of a part's kind combo; true when the part changed.
bool part_kind_combo(toolkit::Toolkit& kit, httpfile::Part& part, std::string_view id);

}  // namespace tavelin::app::ui::request
