// The toolkit layer's decisions: layout, the atlas mapping of icons, the input layer, GLFW keys,
// the System theme, the palettes, the fonts and the panel memory.

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "app/ui/glfw/keys.hpp"
#include "app/ui/toolkit/desktop_scheme.hpp"
#include "app/ui/toolkit/glyphs.hpp"
#include "app/ui/toolkit/layout.hpp"
#include "app/ui/toolkit/widgets.hpp"
#include "tests/ui/support/fixtures.hpp"
#include "tests/ui/support/glyph_strip.hpp"
#include "tests/ui/ui_test.hpp"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

namespace tavelin::test_ui {
namespace {

using tk::Key;
using tk::Mods;
using tk::Rect;

// tk::main_layout shares the height out first and the width second. In the first case 820 - 20 -
// 24 leaves 776 for the middle row, and 1280 - 250 - 4 leaves 1026 for the central area, which
// starts at x = 254.
TEST(Layout, MainWindowPanels) {
    struct Case {
        std::string name;
        float width, height, sidebar;
        tk::MainLayout expected;
    };
    // Each expected value lists x, y, width and height of the top bar, the bottom bar, the
    // sidebar, its resize strip and the central area. The sidebar is held between its minimum and
    // the window width less the strip, so 900 in a 640 wide window becomes 636 and the central
    // area gets width 0. When the height runs out the top bar keeps its 20, the bottom bar takes
    // the remaining 10 and the middle row gets 0, so no size turns negative.
    const std::vector<Case> cases{
        {"the default sidebar",
         1280,
         820,
         250,
         {{0, 0, 1280, 20}, {0, 796, 1280, 24}, {0, 20, 250, 776}, {250, 20, 4, 776}, {254, 20, 1026, 776}}},
        {"a sidebar below its minimum is held at it",
         1280,
         820,
         40,
         {{0, 0, 1280, 20}, {0, 796, 1280, 24}, {0, 20, 96, 776}, {96, 20, 4, 776}, {100, 20, 1180, 776}}},
        {"a stored width wider than the window leaves no central area",
         640,
         420,
         900,
         {{0, 0, 640, 20}, {0, 396, 640, 24}, {0, 20, 636, 376}, {636, 20, 4, 376}, {640, 20, 0, 376}}},
        {"a window lower than both bars",
         640,
         30,
         250,
         {{0, 0, 640, 20}, {0, 20, 640, 10}, {0, 20, 250, 0}, {250, 20, 4, 0}, {254, 20, 386, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixed arguments are the top bar's height 20, the bottom bar's height 24, the
        // sidebar's minimum 96 and the resize strip's width 4. The rectangles are compared for
        // equality, so the layout may not round or drift.
        EXPECT_EQ(tk::main_layout(c.width, c.height, 20, 24, c.sidebar, 96, 4), c.expected);
    }
}

// The arguments of panel_size are the wanted size, the minimum and the available room. The minimum
// has the last word: with 80 as minimum and only 40 available the result is 80, a case where
// std::clamp would have no defined result because its bounds are crossed.
TEST(Layout, PanelSizeRightToLeftAndCentring) {
    EXPECT_EQ(tk::panel_size(250, 80, 500), 250);
    EXPECT_EQ(tk::panel_size(20, 80, 500), 80);
    EXPECT_EQ(tk::panel_size(900, 80, 500), 500);
    EXPECT_EQ(tk::panel_size(900, 80, 40), 80) << "the minimum wins when there is less room";

    const std::vector<float> widths{16, 70, 30};
    // Positions are left edges, and the gap of 8 stands only between items: 1000 - 16 = 984, then
    // 984 - 8 - 70 = 906, then 906 - 8 - 30 = 868. No gap is kept at the right edge.
    EXPECT_EQ(tk::right_to_left(1000, widths, 8), (std::vector<float>{984, 906, 868}));
    EXPECT_TRUE(tk::right_to_left(1000, {}, 8).empty());

    // The column starts at 100 and is 400 wide, so an item of 100 gets half of the free 300 on its
    // left: 100 + 150 = 250. For an item of 600 the same sum would give 0, which is why the offset
    // may not go below zero.
    EXPECT_EQ(tk::centred(100, 400, 100), 250);
    EXPECT_EQ(tk::centred(100, 400, 600), 100) << "an item wider than the column starts at its left";
}

TEST(Layout, ElideEndCutsWholeCharactersAndAddsAnEllipsis) {
    // One unit per code point, so that widths are easy to count.
    const auto measure = [](std::string_view text) {
        float n = 0;
        // UTF-8 continuation bytes have the form 10xxxxxx. Masking with 0xC0 finds them, and
        // leaving them out counts each code point once, at its lead byte.
        for (const char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1.0f : 0.0f;
        return n;
    };
    struct Case {
        std::string text;
        float width;
        std::string expected;
    };
    // The ellipsis counts towards the width: in 8 units there is room for the seven characters of
    // "a longe" and the ellipsis. Text that fits exactly stays whole. The accented and emoji cases
    // would end in a broken sequence if the cut were made by bytes. At width 0.5 not even the
    // ellipsis fits, yet it is still returned.
    const std::vector<Case> cases{
        {"short", 10, "short"},
        {"exactly", 7, "exactly"},
        {"a longer message", 8, "a longe\u2026"},
        {"d\u00e9j\u00e0 vu", 4, "d\u00e9j\u2026"},
        {"\U0001F4C1\U0001F4C1\U0001F4C1", 2, "\U0001F4C1\u2026"},
        {"anything", 0.5f, "\u2026"},
        {"", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(tk::elide_end(c.text, c.width, measure), c.expected);
    }
}

TEST(Glyphs, IconsGoToPrivateUseAndBack) {
    struct Case {
        std::string text;
        std::string atlas;
    };
    // Five icons from beyond the 16-bit range have fixed places from U+E000 to U+E004. Characters
    // such as U+00D7 and U+23F3 pass unchanged, the variation selectors U+FE0E and U+FE0F are
    // dropped, and an emoji without a place becomes U+FFFD.
    const std::vector<Case> cases{
        {"plain ASCII", "plain ASCII"},
        {"\u00d7 \u2026 \u23f3", "\u00d7 \u2026 \u23f3"},
        {"\U0001F4C1 api", "\uE000 api"},
        {"\U0001F4C4\U0001F50D\U0001F441\U0001F648", "\uE001\uE002\uE003\uE004"},
        {"\U0001F441\uFE0F eye", "\uE003 eye"},
        {"emoji \U0001F600 not in the atlas", "emoji \uFFFD not in the atlas"},
        {"\u2764\uFE0E", "\u2764"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(tk::atlas_text(c.text), c.atlas);
        // The quick check has to agree with the mapping: it says yes exactly when the mapped text
        // differs. A wrong no would let a caller that relies on it draw unmapped text.
        EXPECT_EQ(tk::needs_atlas_mapping(c.text), c.text != c.atlas);
    }
    // The way back covers the icons only. A dropped variation selector or an emoji that became
    // U+FFFD leaves nothing in the mapped text from which it could be restored.
    EXPECT_EQ(tk::display_text("\uE000 api \uE004"), "\U0001F4C1 api \U0001F648");
    // A cut four-byte sequence is left for the toolkit, which draws U+FFFD for it.
    EXPECT_EQ(tk::atlas_text(std::string("a\xF0\x9F\x93", 4)), std::string("a\xF0\x9F\x93", 4));
}

TEST(Input, ModifiersMatchWithShiftOrAltInAddition) {
    const Mods none{};
    const Mods ctrl{.ctrl = true};
    const Mods ctrl_shift{.ctrl = true, .shift = true};
    struct Case {
        Mods required, held;
        bool match;
    };
    // A required modifier must be held. Beyond that, extra Shift or Alt is tolerated while extra
    // Ctrl or Super is not, so a shortcut without modifiers does not fire while Ctrl is down.
    // Since Ctrl+Shift also satisfies plain Ctrl, a caller with both shortcuts has to ask for the
    // more specific one first.
    const std::vector<Case> cases{
        {ctrl, ctrl, true},
        {ctrl, ctrl_shift, true},
        {ctrl, Mods{.ctrl = true, .alt = true}, true},
        {ctrl, Mods{.ctrl = true, .shift = true, .alt = true}, true},
        {ctrl, Mods{.ctrl = true, .super = true}, false},
        {ctrl, none, false},
        {ctrl, Mods{.shift = true}, false},
        {ctrl_shift, ctrl, false},
        {ctrl_shift, ctrl_shift, true},
        {none, none, true},
        {none, Mods{.shift = true}, true},
        {none, ctrl, false},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(tk::mods_match(cases[i].required, cases[i].held), cases[i].match);
    }
}

// The order within a frame matters: events come in first, then the application may take keys, then
// feed copies what is left into ImGuiIO, and end_frame closes the frame. A key taken after feed
// would already have reached ImGui.
TEST(Input, TheToolkitSeesKeysThatWereNotTakenAndQuickTaps) {
    // ImGui::GetIO needs a current context, and CreateContext makes the new one current only if
    // there is none yet. The context is destroyed at the end so that the next test starts without
    // one.
    ImGuiContext* context = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    tk::InputLayer input;

    // A backend that points the toolkit at its own key codes is overruled at every frame.
    io.KeyMap[ImGuiKey_Backspace] = GLFW_KEY_BACKSPACE;

    // A press and release within one frame reads as down for that frame only.
    input.key_event(Key::Backspace, tk::KeyAction::Press, {});
    // The release arrives before feed. If only the latest state were passed on, ImGui would never
    // see this tap, so the layer has to remember the press until end_frame.
    input.key_event(Key::Backspace, tk::KeyAction::Release, {});
    input.text_event(U'x');
    input.feed(io);
    EXPECT_TRUE(io.KeysDown[static_cast<int>(Key::Backspace)]);
    // ImGui finds its own keys by looking up KeysDown at the index stored in KeyMap. Since
    // KeysDown is filled by tk::Key values, KeyMap has to hold those values too; a GLFW code left
    // there would point at another slot.
    EXPECT_EQ(io.KeyMap[ImGuiKey_Backspace], static_cast<int>(Key::Backspace));
    EXPECT_EQ(io.InputQueueCharacters.Size, 1);
    input.end_frame();
    // ImGui empties this queue itself when one of its frames ends. No ImGui frame runs here, so
    // the character is removed by hand before the next feed.
    io.InputQueueCharacters.resize(0);
    input.feed(io);
    EXPECT_FALSE(io.KeysDown[static_cast<int>(Key::Backspace)]);
    input.end_frame();

    // A taken key stays hidden while it is held, repeats included, and comes back when pressed anew.
    input.key_event(Key::Enter, tk::KeyAction::Press, Mods{.ctrl = true});
    EXPECT_TRUE(input.take(Key::Enter, Mods{.ctrl = true}));
    input.feed(io);
    EXPECT_FALSE(io.KeysDown[static_cast<int>(Key::Enter)]);
    // Taking a key hides that key alone. The modifiers held with it still reach ImGui.
    EXPECT_TRUE(io.KeyCtrl);
    input.end_frame();
    input.key_event(Key::Enter, tk::KeyAction::Repeat, Mods{.ctrl = true});
    input.feed(io);
    EXPECT_FALSE(io.KeysDown[static_cast<int>(Key::Enter)]);
    input.end_frame();
    // The release ends the taking, so the press that follows counts as a new one and is shown.
    // Both events carry no modifiers, which also clears KeyCtrl.
    input.key_event(Key::Enter, tk::KeyAction::Release, {});
    input.key_event(Key::Enter, tk::KeyAction::Press, {});
    input.feed(io);
    EXPECT_TRUE(io.KeysDown[static_cast<int>(Key::Enter)]);
    EXPECT_FALSE(io.KeyCtrl);
    input.end_frame();

    // Losing the focus lets go of everything.
    input.focus_lost();
    // Enter is still held at this point, since its last press had no release. A window without
    // focus may never get that release, and the key would otherwise stay down.
    input.feed(io);
    EXPECT_FALSE(io.KeysDown[static_cast<int>(Key::Enter)]);
    input.end_frame();
    ImGui::DestroyContext(context);
}

TEST(GlfwKeys, LettersFollowTheLayoutAndEnterIncludesTheKeypad) {
    struct Case {
        int glfw_key;
        std::string name;
        Key expected;
    };
    // For letters the name that the layout gives the key decides, and the key's position is used
    // only when that name is no Latin letter, as with the two UTF-8 bytes of the Cyrillic one. The
    // keypad's plus is Key::Plus while the main row's key is Key::Equal. Modifier keys give
    // Key::None because they travel in Mods.
    const std::vector<Case> cases{
        {GLFW_KEY_T, "t", Key::T},
        {GLFW_KEY_Q, "a", Key::A},         // French layout: the key in Q's place gives "a"
        {GLFW_KEY_Z, "y", Key::Y},         // German layout
        {GLFW_KEY_S, "\xd1\x8b", Key::S},  // Russian layout: a Cyrillic letter keeps the position
        {GLFW_KEY_ENTER, "", Key::Enter},
        {GLFW_KEY_KP_ENTER, "", Key::Enter},
        {GLFW_KEY_ESCAPE, "", Key::Escape},
        {GLFW_KEY_F5, "", Key::F5},
        {GLFW_KEY_1, "1", Key::Digit1},
        {GLFW_KEY_EQUAL, "=", Key::Equal},
        {GLFW_KEY_KP_ADD, "+", Key::Plus},
        {GLFW_KEY_LEFT_CONTROL, "", Key::None},
        {GLFW_KEY_UNKNOWN, "", Key::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + " " + std::to_string(c.glfw_key));
        EXPECT_EQ(app::ui::glfw::key_from_glfw(c.glfw_key, c.name), c.expected);
    }
}

// The modifier bits of an event can describe the state before it. A press of Ctrl may come with no
// bits and its release with the Ctrl bit still set, so mods_after adds or removes the event's own
// key. For a key such as W the bits are taken as they are.
TEST(GlfwKeys, ModifiersIncludeTheEventsOwnModifierKey) {
    EXPECT_EQ(app::ui::glfw::mods_after(GLFW_KEY_LEFT_CONTROL, GLFW_PRESS, 0), (Mods{.ctrl = true}));
    EXPECT_EQ(app::ui::glfw::mods_after(GLFW_KEY_RIGHT_CONTROL, GLFW_RELEASE, GLFW_MOD_CONTROL), Mods{});
    EXPECT_EQ(app::ui::glfw::mods_after(GLFW_KEY_LEFT_SHIFT, GLFW_PRESS, GLFW_MOD_CONTROL),
              (Mods{.ctrl = true, .shift = true}));
    EXPECT_EQ(app::ui::glfw::mods_after(GLFW_KEY_W, GLFW_PRESS, GLFW_MOD_CONTROL | GLFW_MOD_ALT),
              (Mods{.ctrl = true, .alt = true}));
}

TEST(SystemTheme, PortalFirstThenGtkThemeThenLight) {
    struct Case {
        std::string name;
        std::optional<std::uint32_t> portal;
        std::optional<std::string_view> gtk_theme;
        bool dark;
    };
    // From the portal 1 means dark and 2 means light, and either one overrules the GTK theme. With
    // 0 or no answer the theme name decides, where both the ":dark" and the "-Dark" ending count
    // as dark. With neither source the result is light.
    const std::vector<Case> cases{
        {"portal prefers dark", 1u, "Adwaita", true},
        {"portal prefers light over a dark GTK theme", 2u, "Adwaita:dark", false},
        {"no preference: GTK_THEME decides", 0u, "Adwaita:dark", true},
        {"no portal, a dark variant", std::nullopt, "Arc-Dark", true},
        {"no portal, a light theme", std::nullopt, "Adwaita", false},
        {"nothing known", std::nullopt, std::nullopt, false},
        {"an unknown portal answer", 7u, std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(tk::system_prefers_dark(c.portal, c.gtk_theme), c.dark);
    }
}

// The number is read after "uint32", however many "variant" words and spaces precede it. A reply
// without a number gives nullopt, which system_prefers_dark takes as no portal, so an error text
// is never mistaken for a preference.
TEST(SystemTheme, PortalReply) {
    EXPECT_EQ(tk::parse_portal_reply("   variant       variant          uint32 1\n"), 1u);
    EXPECT_EQ(tk::parse_portal_reply("variant uint32 2"), 2u);
    EXPECT_EQ(tk::parse_portal_reply("variant uint32 \n"), std::nullopt);
    EXPECT_EQ(tk::parse_portal_reply("Error org.freedesktop.DBus.Error.ServiceUnknown"), std::nullopt);
    EXPECT_EQ(tk::parse_portal_reply(""), std::nullopt);
}

// WCAG contrast ratio of two opaque colours.
double contrast(tk::Rgb a, tk::Rgb b) {
    const auto luminance = [](tk::Rgb c) {
        const auto channel = [](std::uint8_t v) {
            const double s = v / 255.0;
            // Undoes the sRGB encoding of a channel. Very dark values follow a straight line and
            // the others a power curve, because the weights below apply to linear light only.
            return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
    };
    // The 0.05 stands for ambient light and keeps the divisor above zero. White on black gives
    // 1.05 / 0.05 = 21, the highest possible ratio.
    const double la = luminance(a) + 0.05;
    const double lb = luminance(b) + 0.05;
    // The lighter colour is always divided by the darker, so the order of the arguments does not
    // matter and the ratio is at least 1.
    return la > lb ? la / lb : lb / la;
}

TEST(Visuals, EveryTextColourIsReadableOnBothBackgrounds) {
    for (const bool dark : {false, true}) {
        const tk::Palette& p = tk::palette(dark);
        struct Case {
            const char* name;
            tk::Rgb colour;
            double minimum;
        };
        // 7.0 and 4.5 are the WCAG limits for normal text at levels AAA and AA. Weak text is held
        // to 4.0. On the widget background each limit is one lower, so normal text needs 6.0 there
        // and weak text 3.0.
        const Case cases[] = {{"normal", p.normal, 7.0},   {"strong", p.strong, 7.0}, {"error", p.error, 4.5},
                              {"warning", p.warning, 4.5}, {"link", p.link, 4.5},     {"weak", p.weak, 4.0}};
        for (const Case& c : cases) {
            for (const tk::Rgb background : {p.background, p.panel, p.widget}) {
                SCOPED_TRACE(std::string(dark ? "dark " : "light ") + c.name);
                EXPECT_GE(contrast(c.colour, background),
                          background == p.widget ? c.minimum - 1.0 : c.minimum);
            }
        }
        EXPECT_NE(p.error, p.normal);
        EXPECT_NE(p.weak, p.normal);
    }
}

TEST(Fonts, EveryCharacterOfTheUiIsInEveryFaceAndIsNotTheFallback) {
    ImFontAtlas atlas;
    const tk::FontSet fonts = tk::build_fonts(atlas, *system_font_files(), 1.0f);
    ASSERT_FALSE(fonts.fallback) << "DejaVu or Symbola is not installed";
    for (std::size_t role = 0; role < tk::font_role_count; ++role) {
        const ImFont* font = fonts.fonts[role];
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(font->FallbackChar, 0xFFFD);
        for (const char32_t c : strip_characters()) {
            SCOPED_TRACE("role " + std::to_string(role) + " U+" +
                         std::to_string(static_cast<std::uint32_t>(c)));
            // The character takes the same path as drawn text: it is mapped to its atlas form and
            // then decoded to the code that the font is asked for. Looking up the original code
            // would miss the icons, which lie in the atlas at their private-use codes.
            std::string atlas_form = tk::atlas_text(tk::utf8(c));
            unsigned int code = 0;
            ImTextCharFromUtf8(&code, atlas_form.data(), atlas_form.data() + atlas_form.size());
            // FindGlyph would return the fallback glyph for a missing character and hide the gap.
            // This variant returns null instead.
            const ImFontGlyph* glyph = font->FindGlyphNoFallback(static_cast<ImWchar>(code));
            ASSERT_NE(glyph, nullptr);
            EXPECT_TRUE(glyph->Visible);
            EXPECT_GT(glyph->AdvanceX, 0.0f);
        }
    }
    // The icons' pixels were drawn into their rectangles.
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    atlas.GetTexDataAsAlpha8(&pixels, &width, &height);
    const ImFontGlyph* folder = fonts.get(tk::FontRole::Body)->FindGlyphNoFallback(0xE000);
    ASSERT_NE(folder, nullptr);
    int inked = 0;
    // Glyph coordinates are fractions of the texture, so multiplying by its size gives pixels:
    // 0.25 of a height of 512 is row 128. The texture has one byte per pixel, stored row by row.
    for (int y = static_cast<int>(folder->V0 * height); y < static_cast<int>(folder->V1 * height); ++y) {
        for (int x = static_cast<int>(folder->U0 * width); x < static_cast<int>(folder->U1 * width); ++x) {
            // Counts pixels that are more than half covered. An icon rectangle that was reserved
            // but never drawn into would give 0.
            inked += pixels[y * width + x] > 128 ? 1 : 0;
        }
    }
    EXPECT_GT(inked, 10);
    // Placed on the text line, not above it.
    EXPECT_GE(folder->Y0, 0.0f);
    // Y0 and Y1 are measured downwards from the top of the text line. The icon may reach at most
    // two pixels below the font's size.
    EXPECT_LE(folder->Y1, fonts.get(tk::FontRole::Body)->FontSize + 2.0f);
}

TEST(Fonts, MissingFilesFallBackToTheToolkitsFont) {
    ImFontAtlas atlas;
    tk::FontFiles files;  // nothing could be read
    const tk::FontSet fonts = tk::build_fonts(atlas, files, 1.0f);
    EXPECT_TRUE(fonts.fallback);
    // Even without any font file each role has a usable font, so code that draws does not need to
    // check for null.
    for (ImFont* font : fonts.fonts) ASSERT_NE(font, nullptr);
    EXPECT_TRUE(atlas.IsBuilt());

    // Here the files do have content, but it is no font. The fallback therefore has to depend on
    // whether the data can be loaded, not on whether it is empty.
    tk::FontFiles broken;
    broken.sans = {'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'n', 't'};
    broken.sans_bold = broken.mono = broken.mono_bold = broken.sans;
    // The atlas is the one already built above, so build_fonts must also cope with an atlas that
    // holds fonts. The first set is not used after this point.
    const tk::FontSet rebuilt = tk::build_fonts(atlas, broken, 1.0f);
    EXPECT_TRUE(rebuilt.fallback);
    EXPECT_TRUE(atlas.IsBuilt());
}

TEST(Toolkit, ZoomRebuildsTheAtlasAndScalesEverySize) {
    const app::AppState state = empty_state();
    Harness harness(state, {.own_atlas = true});
    fail_test(harness);
    tk::Toolkit& kit = harness.toolkit();
    // ImGui settles some sizes from what it measured in the frame before, so positions are read
    // after a second frame.
    harness.frames(2);
    const float heading = harness.require("welcome-heading").rect.h;
    const float body = kit.font(tk::FontRole::Body)->FontSize;
    EXPECT_FLOAT_EQ(body, 14.0f);
    // Kept as a copy, since the zoom below changes what atlas_stats returns.
    const tk::AtlasStats at_100 = kit.atlas_stats();

    kit.set_zoom(2.0f);
    harness.frames(2);
    EXPECT_FLOAT_EQ(kit.pt(250.0f), 500.0f);
    EXPECT_FLOAT_EQ(kit.font(tk::FontRole::Body)->FontSize, 28.0f);
    EXPECT_NEAR(harness.require("welcome-heading").rect.h / heading, 2.0f, 0.1f);
    EXPECT_FLOAT_EQ(harness.require("sidebar").rect.w, 500.0f);
    // The areas are compared because a texture may grow in one direction only.
    EXPECT_GT(kit.atlas_stats().width * kit.atlas_stats().height, at_100.width * at_100.height);

    // Nothing changed: nothing rebuilt. A theme change restyles without a new atlas.
    ImGui::SetCurrentContext(harness.context());
    // prepare_frame returns true only when it rebuilt the atlas. It is called here outside a
    // harness frame, which is why the context is made current by hand first.
    EXPECT_FALSE(kit.prepare_frame());
    kit.set_theme(app::Theme::Dark);
    EXPECT_FALSE(kit.prepare_frame());
    EXPECT_TRUE(kit.dark());
    // ImGui keeps style colours as floats from 0 to 1, so the palette's byte is divided by 255.
    EXPECT_EQ(ImGui::GetStyle().Colors[ImGuiCol_WindowBg].x,
              static_cast<float>(tk::palette(true).background.r) / 255.0f);
    kit.set_content_scale(1.5f);
    EXPECT_TRUE(kit.prepare_frame());
    // Zoom and content scale multiply: 2.0 * 1.5 = 3.0.
    EXPECT_FLOAT_EQ(kit.scale(), 3.0f);
}

TEST(Toolkit, PanelSizesLiveInTheToolkitsMemoryFile) {
    std::string saved;
    {
        const app::AppState state = with_tabs(1);
        Harness harness(state);
        fail_test(harness);
        harness.frames(2);
        // The drags start from the default sizes of 250: the sidebar grows by 30 to 280 and the
        // request editor by 60 to 310.
        harness.drag("sidebar-resize", 30.0f, 0.0f);
        harness.drag("request-editor-resize", 0.0f, 60.0f);
        harness.frames(2);
        EXPECT_NEAR(harness.require("request-editor").rect.h, 310.0f, 1.0f);
        ImGui::SetCurrentContext(harness.context());
        // ImGui returns a pointer into a buffer owned by the context. Assigning it to the string
        // copies the text, which is then all that passes from this run to the next.
        saved = ImGui::SaveIniSettingsToMemory();
    }
    EXPECT_NE(saved.find("[tavelin-panels][sizes]"), std::string::npos) << saved;

    // The next run's first tab has the same id as this run's, but it is another tab: it starts at
    // the default height while the sidebar keeps its width.
    const app::AppState state = with_tabs(1);
    Harness harness(state);
    fail_test(harness);
    ImGui::SetCurrentContext(harness.context());
    // Loaded before the first frame, so that the stored sizes are there when the panels are first
    // laid out.
    ImGui::LoadIniSettingsFromMemory(saved.c_str(), saved.size());
    harness.frames(2);
    EXPECT_NEAR(harness.require("sidebar").rect.w, 280.0f, 1.0f);
    EXPECT_FLOAT_EQ(harness.require("request-editor").rect.h, 250.0f);
}

TEST(Widgets, ButtonsShowTextWithHashesAndReportTheirState) {
    const app::AppState state = empty_state();
    Harness harness(state);
    fail_test(harness);
    int clicks = 0;
    float before_hashes = 0.0f;
    // The callback runs while a frame is drawn, so before_hashes and clicks have their values only
    // after harness.frames.
    harness.set_extra([&clicks, &before_hashes](app::ui::Frame& frame) {
        tk::Toolkit& kit = *frame.toolkit;
        ImGui::SetNextWindowPos(ImVec2(600, 400));
        ImGui::Begin("extra", nullptr, ImGuiWindowFlags_NoSavedSettings);
        before_hashes = tk::text_width(kit, "tag ");
        // ImGui's own widgets hide everything from "##" on. Here the text is shown in full and
        // also serves as the probe's name, as no id is given.
        if (tk::button(kit, "tag ##12")) ++clicks;
        tk::button(kit, "\U0001F4C1 off", {.id = "off", .enabled = false});
        tk::link(kit, "a link", "the-link");
        // The hover text belongs to the item drawn just before it, here the link. Another widget
        // in between would receive it instead.
        tk::hover_text(kit, "where it goes");
        {
            // The frame ends with this scope, when the object is destroyed. The label "after" is
            // drawn outside the scope and so lands below the frame.
            const tk::GroupFrame group(kit, "group");
            tk::label(kit, "inside", tk::TextStyle::Weak, "inside");
        }
        tk::label(kit, "after", tk::TextStyle::Normal, "after");
        ImGui::End();
    });
    harness.frames(2);
    const tk::Probe& hashes = harness.require("tag ##12");
    EXPECT_GT(hashes.rect.w, before_hashes + 20.0f) << "the text after ## was drawn";
    EXPECT_FALSE(harness.require("off").enabled);
    EXPECT_EQ(harness.require("off").text, "\U0001F4C1 off");
    EXPECT_EQ(harness.require("the-link").colour, tk::palette(false).link);
    EXPECT_EQ(harness.require("the-link").hover, "where it goes");
    // The frame encloses what was drawn in it, with room around it, and what follows comes below.
    const tk::Rect group = harness.require("group").rect;
    const tk::Rect inside = harness.require("inside").rect;
    EXPECT_GE(inside.x - group.x, 6.0f);
    EXPECT_GE(inside.y - group.y, 6.0f);
    EXPECT_GE(group.right() - inside.right(), 6.0f);
    EXPECT_GE(group.bottom() - inside.bottom(), 6.0f);
    EXPECT_GE(harness.require("after").rect.y, group.bottom());
    // Only "tag ##12" raises the counter, and one click has to be reported exactly once.
    harness.click("tag ##12");
    harness.click("off");
    EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace tavelin::test_ui
