#pragma once

// Driving the reducer in tests: a state with fixed surroundings, the effect list as
// debug text (so a failing comparison shows what came back), and a comparison of two
// whole states that names the field that differs.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/model/debug_text.hpp"
#include "app/model/state.hpp"
#include "app/reducer/apply.hpp"
#include "tests/app/fake_surroundings.hpp"

namespace tavelin::app::test {

inline AppState fake_state() {
    AppState state;
    state.surroundings = std::make_shared<FakeSurroundings>();
    return state;
}

inline FakeSurroundings& fake_of(AppState& state) {
    return dynamic_cast<FakeSurroundings&>(*state.surroundings);
}

inline std::vector<std::string> effect_texts(const std::vector<Effect>& effects) {
    std::vector<std::string> out;
    for (const Effect& e : effects) out.push_back(debug_text(e));
    return out;
}

inline std::string dialog_text(const std::optional<Dialog>& dialog) {
    return dialog ? debug_text(*dialog) : std::string("none");
}

// Field by field first, so that a failure names what differs; then the whole record,
// so that nothing escapes.
inline void expect_same_tab(const Tab& actual, const Tab& expected) {
    SCOPED_TRACE(testing::Message() << "tab " << expected.id);
    EXPECT_EQ(actual.id, expected.id);
    EXPECT_EQ(actual.request.name, expected.request.name);
    EXPECT_EQ(actual.request.title, expected.request.title);
    EXPECT_EQ(actual.request.method.as_str(), expected.request.method.as_str());
    EXPECT_EQ(actual.request.url, expected.request.url);
    EXPECT_TRUE(actual.request == expected.request) << "request";
    EXPECT_TRUE(actual.saved == expected.saved) << "saved";
    EXPECT_EQ(actual.source, expected.source);
    EXPECT_EQ(actual.saved_source, expected.saved_source);
    EXPECT_EQ(actual.source_edited, expected.source_edited);
    EXPECT_EQ(actual.source_error, expected.source_error);
    EXPECT_TRUE(actual.params == expected.params) << "params";
    EXPECT_TRUE(actual.origin == expected.origin) << "origin";
    EXPECT_TRUE(actual.response == expected.response) << "response";
    EXPECT_EQ(actual.error, expected.error);
    EXPECT_TRUE(actual.in_flight == expected.in_flight) << "in_flight";
    EXPECT_TRUE(actual == expected);
}

inline void expect_same_state(const AppState& actual, const AppState& expected) {
    EXPECT_EQ(actual.active_tab, expected.active_tab);
    std::vector<TabId> actual_ids;
    std::vector<TabId> expected_ids;
    for (const Tab& t : actual.tabs) actual_ids.push_back(t.id);
    for (const Tab& t : expected.tabs) expected_ids.push_back(t.id);
    EXPECT_EQ(actual_ids, expected_ids) << "open tabs";
    if (actual_ids == expected_ids) {
        for (std::size_t i = 0; i < actual.tabs.size(); ++i)
            expect_same_tab(actual.tabs[i], expected.tabs[i]);
    }
    EXPECT_EQ(actual.active_collection, expected.active_collection);
    EXPECT_EQ(actual.status, expected.status);
    EXPECT_EQ(actual.status_is_error, expected.status_is_error);
    EXPECT_EQ(dialog_text(actual.dialog), dialog_text(expected.dialog));
    EXPECT_EQ(actual.next_tab_id, expected.next_tab_id);
    EXPECT_EQ(actual.windows, expected.windows);
    EXPECT_EQ(actual.quick_open, expected.quick_open);
    EXPECT_EQ(actual.focus_url, expected.focus_url);
    EXPECT_EQ(actual.quit_confirmed, expected.quit_confirmed);
    EXPECT_TRUE(actual.collections == expected.collections) << "collections";
    EXPECT_EQ(actual.surroundings, expected.surroundings);
    EXPECT_TRUE(actual == expected) << "whole state";
}

// One reducer step: the state before (a base state and a change to it), the action, and
// what must come out: the effects, and the state before with the expected change.
struct Scenario {
    std::string_view name;
    std::function<void(AppState&)> before;
    Action action;
    std::vector<Effect> effects;
    std::function<void(AppState&)> change;  // applied to a copy of the state before
};

inline void run(const Scenario& s, AppState (*base)()) {
    SCOPED_TRACE(s.name);
    AppState state = base();
    if (s.before) s.before(state);
    AppState expected = state;
    if (s.change) s.change(expected);
    const std::vector<Effect> effects = action::apply(state, Action(s.action));
    EXPECT_EQ(effect_texts(effects), effect_texts(s.effects));
    EXPECT_TRUE(effects == s.effects);
    expect_same_state(state, expected);
}

inline Tab& tab_in(AppState& state, TabId id) {
    Tab* tab = state.find_tab(id);
    EXPECT_NE(tab, nullptr) << id;
    return *tab;
}

}  // namespace tavelin::app::test
