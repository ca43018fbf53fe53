#pragma once

// What our widgets report of themselves when a probe registry is attached (tests, the
// screenshot tool, the benchmark): id, text, place, state and colour. Nothing is recorded in the
// program itself, which attaches none.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/ui/toolkit/layout.hpp"
#include "app/ui/toolkit/visuals.hpp"

namespace tavelin::app::ui::toolkit {

enum class ProbeKind : std::uint8_t { Label, Button, Link, Spinner, Panel, TextField, Other };

struct Probe {
    ProbeKind kind = ProbeKind::Other;
    std::string id;    // the widget's id, e.g. "status-dismiss"; may be empty
    std::string text;  // as the UI wrote it (icons mapped back)
    Rect rect;         // in the window's pixels
    bool enabled = true;
    bool selected = false;
    Rgb colour;         // of its text
    std::string hover;  // its hover text; empty when it has none
};

class ProbeRegistry {
  public:
    void clear() { probes_.clear(); }
    void record(Probe probe) { probes_.push_back(std::move(probe)); }
    // The hover text of the widget recorded last.
    void set_last_hover(std::string_view text) {
        if (!probes_.empty()) probes_.back().hover = std::string(text);
    }

    std::span<const Probe> probes() const noexcept { return probes_; }
    // The first probe with that id, else the first with that text; null when none has either.
    const Probe* find(std::string_view id_or_text) const {
        for (const Probe& p : probes_) {
            if (!p.id.empty() && p.id == id_or_text) return &p;
        }
        for (const Probe& p : probes_) {
            if (p.text == id_or_text) return &p;
        }
        return nullptr;
    }

  private:
    std::vector<Probe> probes_;
};

}  // namespace tavelin::app::ui::toolkit
