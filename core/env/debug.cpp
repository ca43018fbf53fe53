// The printed form of environments for logs: private values never appear.

#include <ostream>

#include "core/env/environments.hpp"

namespace tavelin::env {
namespace {

// Names are quoted as JSON strings so that control characters cannot break a log line.
void append_quoted(std::string& out, std::string_view text) {
    out += json::write_compact(json::Value(text));
}

void append_file(std::string& out, const EnvFile& file, bool masked) {
    out += '[';
    bool first_env = true;
    for (const Environment& env : file.envs) {
        if (!first_env) out += ", ";
        first_env = false;
        append_quoted(out, env.name);
        out += ": {";
        bool first_var = true;
        for (const EnvVar& var : env.vars) {
            if (!first_var) out += ", ";
            first_var = false;
            append_quoted(out, var.name);
            out += ": ";
            if (masked) {
                // Even whether there is an original would tell the value's JSON type.
                out += private_mask;
                out += " (original: ";
                out += private_mask;
                out += ')';
            } else {
                append_quoted(out, var.value);
                out += " (original: ";
                out += var.original ? json::write_compact(*var.original) : "none";
                out += ')';
            }
        }
        out += '}';
    }
    out += ']';
}

}  // namespace

std::string debug_string(const Environments& environments) {
    std::string out = "Environments { public: ";
    append_file(out, environments.public_, false);
    out += ", private: ";
    append_file(out, environments.private_, true);
    out += " }";
    return out;
}

std::ostream& operator<<(std::ostream& os, const Environments& environments) {
    return os << debug_string(environments);
}

}  // namespace tavelin::env
