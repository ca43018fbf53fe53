#pragma once

namespace tavelin {

// The usual visitor of several lambdas for std::visit. The deduction guide is
// spelled out because not every compiler we build with deduces aggregates.
template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

}  // namespace tavelin
