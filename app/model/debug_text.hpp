#pragma once

// The debug text of actions, effects and the records they carry, as the trace of
// every dispatched action writes it: a unit variant by its name (`NewTab`),
// positional values in parentheses (`CloseTab(3)`), named fields in braces
// (`RenameTab { tab: 3, title: "x" }`), optionals as `Some(..)` / `None`, lists
// in brackets, maps in braces, texts and paths quoted and escaped.
//
// It goes to log files, so secrets stay out: the values of Authorization,
// Proxy-Authorization, Cookie and Set-Cookie headers, every authorization value,
// URL passwords, the text of a changed private environments or folder settings
// file and private environment values are redacted; bodies and file contents are
// shown by their size ("<N bytes>").

#include <string>

#include "app/model/action.hpp"
#include "app/model/dialog.hpp"
#include "app/model/effect.hpp"
#include "app/model/history_entry.hpp"
#include "app/model/settings.hpp"

namespace tavelin::app {

std::string debug_text(const Action& action);
std::string debug_text(const Effect& effect);
std::string debug_text(const Settings& settings);
std::string debug_text(const HistoryEntry& entry);
std::string debug_text(const Dialog& dialog);

}  // namespace tavelin::app
