// Response pictures: decoding the four formats with their limits, fitting a picture into an
// area, the texture cache over a fake texture provider and a runner the test steps by hand,
// and the body section drawing a picture, its spinner and its failure note.

#include "app/ui/images/texture_cache.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "app/ui/images/fit.hpp"
#include "app/ui/response/body_section.hpp"
#include "tests/ui/support/fixtures.hpp"
#include "tests/ui/support/fixtures_response.hpp"
#include "tests/ui/ui_test.hpp"

namespace tavelin::test_ui {
namespace {

namespace images = app::ui::images;
using namespace std::chrono_literals;

// Channels are plain ints so that a difference between two of them can go negative before std::abs
// is taken.
struct Rgb {
    int r, g, b;
};

// Reads the middle pixel of an image stored as rows of four bytes per pixel and skips the alpha.
// For 48 by 32 the offset is (16 * 48 + 24) * 4 = 3168. The image must not be empty. The cast
// comes first so that the multiplication runs in std::size_t.
Rgb centre(const images::DecodedImage& image) {
    const std::size_t at = (static_cast<std::size_t>(image.height / 2) * image.width + image.width / 2) * 4;
    return Rgb{image.rgba[at], image.rgba[at + 1], image.rgba[at + 2]};
}

TEST(ImageCache, DecodesTheFourFormatsFromTheirBytes) {
    struct Case {
        std::string format;
        images::ImageFormat sniffed;
        Rgb colour;
    };
    const std::vector<Case> cases{
        {"png", images::ImageFormat::Png, {200, 60, 40}},
        {"jpeg", images::ImageFormat::Jpeg, {40, 120, 200}},
        {"gif", images::ImageFormat::Gif, {30, 160, 70}},
        {"webp", images::ImageFormat::WebP, {150, 70, 190}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        const std::string bytes = picture_bytes(c.format);
        // An ASSERT leaves the whole test, not just this round, so a missing sample also stops the
        // formats after it.
        ASSERT_FALSE(bytes.empty());
        EXPECT_EQ(images::sniff(bytes), c.sniffed);
        const auto image = images::decode_image(bytes, {});
        ASSERT_TRUE(image.has_value()) << image.error().message();
        EXPECT_EQ(image->width, 48);
        EXPECT_EQ(image->height, 32);
        EXPECT_EQ(image->rgba.size(), 48U * 32U * 4U);
        const Rgb got = centre(*image);
        // JPEG is lossy, so each channel may be off by up to 8 steps. A mix-up of channels would
        // still show, because the channels of each sample colour lie at least 20 apart.
        EXPECT_LE(std::abs(got.r - c.colour.r), 8);
        EXPECT_LE(std::abs(got.g - c.colour.g), 8);
        EXPECT_LE(std::abs(got.b - c.colour.b), 8);
    }
}

TEST(ImageCache, LimitsAndBrokenPictures) {
    const std::string png = picture_bytes("png");
    struct Case {
        std::string name;
        std::string bytes;
        images::ImageLimits limits;
        std::optional<images::DecodeError::Kind> error;
        int width;
        int height;
    };
    // The first limit is the longest side of a texture, the second the number of pixels. With a
    // side of 16 the scale is 16 / 48, and 32 / 3 = 10.67 is cut to 10. The picture has 48 * 32 =
    // 1536 pixels: a budget of 1535 refuses it and 1536 lets it through, so the bound is
    // inclusive.
    const std::vector<Case> cases{
        {"within the limits", png, {}, std::nullopt, 48, 32},
        {"above the texture limit: scaled down", png, {16, 1'000'000}, std::nullopt, 16, 10},
        {"above the pixel budget: refused unread",
         png,
         {4096, 48 * 32 - 1},
         images::DecodeError::Kind::TooLarge,
         0,
         0},
        {"at the pixel budget", png, {4096, 48 * 32}, std::nullopt, 48, 32},
        {"not a picture",
         "<svg xmlns='http://www.w3.org/2000/svg'/>",
         {},
         images::DecodeError::Kind::Unsupported,
         0,
         0},
        {"a format stb reads but is not offered",
         "BM" + std::string(60, '\0'),
         {},
         images::DecodeError::Kind::Unsupported,
         0,
         0},
        {"a PNG cut short", png.substr(0, 30), {}, images::DecodeError::Kind::Damaged, 0, 0},
        {"a WebP header only",
         picture_bytes("webp").substr(0, 16),
         {},
         images::DecodeError::Kind::Damaged,
         0,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto image = images::decode_image(c.bytes, c.limits);
        // A case without an error kind must decode and one with a kind must fail. Once this holds,
        // both error() and the picture can be read below.
        ASSERT_EQ(image.has_value(), !c.error.has_value());
        if (c.error) {
            EXPECT_EQ(image.error().kind, *c.error);
            // The zero sizes of a failing case only fill the row and are not compared.
            continue;
        }
        EXPECT_EQ(image->width, c.width);
        EXPECT_EQ(image->height, c.height);
    }
    // The longer side is brought to the limit and the other follows, rounded down: 100 by 20000
    // scales by 0.2048, which gives 20. For 1 by 9000 the short side would come to 0.46, so it is
    // held at 1 and the texture never loses a dimension.
    EXPECT_EQ(images::texture_size({8000, 2000}, 4096), (images::Size{4096, 1024}));
    EXPECT_EQ(images::texture_size({100, 20000}, 4096), (images::Size{20, 4096}));
    EXPECT_EQ(images::texture_size({1, 9000}, 4096), (images::Size{1, 4096}));
}

TEST(ImageCache, FitsTheAreaWithItsAspectRatioKept) {
    struct Case {
        images::Extent picture;
        images::Extent area;
        images::Extent shown;
    };
    // The smaller of the two ratios wins and a picture is never enlarged. 800 by 800 in 400 by 200
    // has the ratios 0.5 and 0.25, which gives 200 by 200, while 48 by 32 keeps its size in a
    // larger area. A zero side in the picture or in the area gives an empty result.
    const std::vector<Case> cases{
        {{48, 32}, {800, 400}, {48, 32}},      {{1000, 500}, {400, 400}, {400, 200}},
        {{500, 1000}, {400, 400}, {200, 400}}, {{800, 800}, {400, 200}, {200, 200}},
        {{800, 800}, {0, 200}, {0, 0}},        {{0, 10}, {400, 200}, {0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(images::fit(c.picture, c.area), c.shown);
    }
}

// Stands in for the GPU side. Ids count up from 100 and are not reused, so a test can name the
// texture it expects, and the live list shows which ones have not been given back.
class FakeTextures final : public images::TextureProvider {
  public:
    std::optional<images::Texture> upload(const images::DecodedImage& image) override {
        // Counted before the refusal, so a refused attempt is an upload too.
        ++uploads;
        if (refuse) return std::nullopt;
        // The id goes into the list before next++ below moves on, so the list and the returned
        // texture carry the same one.
        live.push_back(next);
        return images::Texture{next++, image.width, image.height};
    }
    void release(const images::Texture& texture) override {
        ++releases;
        std::erase(live, texture.id);
    }
    int max_texture_size() const override { return max_side; }

    int uploads = 0;
    int releases = 0;
    bool refuse = false;
    int max_side = 4096;
    std::uintptr_t next = 100;
    std::vector<std::uintptr_t> live;
};

// Jobs wait until the test runs them; wake-ups are counted.
struct ManualRunner {
    std::vector<std::function<void()>> jobs;
    int wakes = 0;

    // The returned function keeps a pointer to this runner, so the runner has to outlive the cache
    // that holds it. The tests declare it before the cache for that reason.
    images::BlockingRunner runner() {
        return [this](std::function<void()> job) { jobs.push_back(std::move(job)); };
    }
    std::function<void()> wake() {
        return [this] { ++wakes; };
    }
    void run_all() {
        std::vector<std::function<void()>> now;
        // The queue is emptied before any job runs. A job that queues another one then adds to the
        // fresh list, which waits for the next call, and does not disturb the loop.
        now.swap(jobs);
        for (auto& job : now) job();
    }
};

app::SharedBytes shared(std::string bytes) {
    return app::SharedBytes{std::make_shared<const std::string>(std::move(bytes))};
}

TEST(ImageCache, DecodesOffTheDrawingAndUploadsOnTheNextAsk) {
    FakeTextures textures;
    ManualRunner runner;
    images::TextureCache cache(textures, runner.runner(), runner.wake(), {.evict_after = 10s});
    // The time is handed to the cache with each call, so the tests move the clock by adding
    // seconds and never sleep.
    const auto t0 = std::chrono::steady_clock::time_point(100s);
    const app::SharedBytes png = shared(picture_bytes("png"));

    EXPECT_EQ(cache.get("bytes://response-1-1", png, t0), images::Look{images::look::Loading{}});
    EXPECT_EQ(cache.get("bytes://response-1-1", png, t0), images::Look{images::look::Loading{}});
    ASSERT_EQ(runner.jobs.size(), 1U) << "one decode per picture";
    EXPECT_EQ(textures.uploads, 0);
    runner.run_all();
    EXPECT_EQ(runner.wakes, 1);
    EXPECT_EQ(textures.uploads, 0) << "uploads happen on the UI thread, at the next ask";
    EXPECT_EQ(cache.get("bytes://response-1-1", png, t0),
              (images::Look{images::look::Ready{images::Texture{100, 48, 32}}}));
    EXPECT_EQ(textures.uploads, 1);

    // Above the texture limit the decode scales down to it.
    textures.max_side = 24;
    // A new name makes a new entry, which is decoded under the lowered limit: 48 by 32 halves to
    // 24 by 16. It gets id 101, the one after the first picture's.
    EXPECT_EQ(cache.get("bytes://response-1-2", png, t0), images::Look{images::look::Loading{}});
    runner.run_all();
    EXPECT_EQ(cache.get("bytes://response-1-2", png, t0),
              (images::Look{images::look::Ready{images::Texture{101, 24, 16}}}));

    // A failed decode, and a texture the GPU refused.
    EXPECT_EQ(cache.get("bytes://response-2-1", shared("not a picture"), t0),
              images::Look{images::look::Loading{}});
    runner.run_all();
    EXPECT_EQ(cache.get("bytes://response-2-1", shared("not a picture"), t0),
              images::Look{images::look::Failed{"only PNG, JPEG, GIF and WebP pictures are shown"}});
    textures.refuse = true;
    // This ask only queues the decode. The refusal comes with the ask after run_all, because that
    // is when the upload is tried.
    cache.get("bytes://response-3-1", png, t0);
    runner.run_all();
    EXPECT_TRUE(std::holds_alternative<images::look::Failed>(cache.get("bytes://response-3-1", png, t0)));
}

TEST(ImageCache, EvictsWhatWasNotDrawnForAWhile) {
    FakeTextures textures;
    ManualRunner runner;
    const auto t0 = std::chrono::steady_clock::time_point(100s);
    const app::SharedBytes png = shared(picture_bytes("png"));
    {
        images::TextureCache cache(textures, runner.runner(), runner.wake(), {.evict_after = 10s});
        // Each picture needs two asks around run_all: the first queues the decode, the second
        // uploads. Asked in this order, "a" gets texture 100 and "b" 101.
        cache.get("a", png, t0);
        cache.get("b", png, t0);
        runner.run_all();
        cache.get("a", png, t0);
        cache.get("b", png, t0);
        ASSERT_EQ(textures.live.size(), 2U);

        cache.get("a", png, t0 + 8s);  // "a" is drawn on, "b" is not
        // Nine seconds after the last ask for "b" both entries stay. At exactly ten, the next call
        // drops it, so the limit is inclusive. "a" was asked for at eight seconds and has been
        // idle for only two by then.
        cache.evict(t0 + 9s);
        EXPECT_EQ(cache.size(), 2U);
        cache.evict(t0 + 10s);
        EXPECT_EQ(cache.size(), 1U);
        EXPECT_EQ(textures.live, std::vector<std::uintptr_t>{100});
        EXPECT_EQ(textures.releases, 1);

        // Evicted while decoding: its result is dropped, nothing is uploaded.
        cache.get("c", png, t0 + 10s);
        // "c" has been idle for 20 seconds and "a" for 22, so both go, although the decode of "c"
        // is still waiting in the runner.
        cache.evict(t0 + 30s);
        EXPECT_EQ(cache.size(), 0U);
        runner.run_all();
        cache.evict(t0 + 30s);
        // The two uploads are those of "a" and "b" from the start of the block.
        EXPECT_EQ(textures.uploads, 2);
        // Asked for again: decoded afresh.
        EXPECT_EQ(cache.get("a", png, t0 + 31s), images::Look{images::look::Loading{}});
        runner.run_all();
        EXPECT_TRUE(std::holds_alternative<images::look::Ready>(cache.get("a", png, t0 + 31s)));
    }
    EXPECT_TRUE(textures.live.empty()) << "the cache gives every texture back";

    // A decode that finishes after the cache has gone writes into its own mailbox only.
    {
        images::TextureCache cache(textures, runner.runner(), runner.wake());
        cache.get("late", png, t0);
    }
    // Nothing is compared here. The queued job has to run to its end without touching the
    // destroyed cache.
    runner.run_all();
}

TEST(ImageCache, TheBodySectionDrawsASpinnerThenThePictureFitted) {
    FakeTextures textures;
    ManualRunner runner;
    for (const std::string format : {"png", "jpeg", "gif", "webp"}) {
        SCOPED_TRACE(format);
        const app::AppState state = *fixture("response_image_" + format);
        const app::Tab& tab = *state.find_tab(*state.active_tab);
        Harness harness(state);
        fail_test(harness);
        images::TextureCache cache(textures, runner.runner(), runner.wake());
        // The toolkit is given a plain pointer, and the cache, declared after the harness, is
        // destroyed before it. The pointer is therefore taken back at the end of each round.
        harness.toolkit().set_images(&cache);
        harness.frames(2);
        EXPECT_NE(harness.probe("image-spinner"), nullptr);
        EXPECT_EQ(harness.probe("response-image"), nullptr);
        EXPECT_EQ(harness.probe("response-copy"), nullptr);
        EXPECT_EQ(harness.probe("find-open"), nullptr) << "no toolbar for a picture";
        runner.run_all();
        // The decode alone shows nothing: a frame drawn after it has to ask the cache again, which
        // uploads the texture.
        harness.frames(2);
        const tk::Probe& image = harness.require("response-image");
        // The sample is smaller than the area, so it is drawn at its own 48 by 32 and not
        // stretched.
        EXPECT_EQ(image.rect.w, 48.0f);
        EXPECT_EQ(image.rect.h, 32.0f);
        EXPECT_EQ(harness.probe("image-spinner"), nullptr);
        EXPECT_EQ(app::ui::response::image_uri(tab.id, tab.seq),
                  fmt::format("bytes://response-{}-1", tab.id));
        harness.toolkit().set_images(nullptr);
    }
}

TEST(ImageCache, ABrokenPictureSaysWhy) {
    app::AppState state = with_tabs(1);
    // The text starts with the PNG signature and goes on with junk. It is recognised as a PNG and
    // fails in the decoder, so the note speaks of damaged data and not of an unsupported format.
    give_response(state, "\x89PNG\r\n\x1a\n broken", "image/png");
    FakeTextures textures;
    ManualRunner runner;
    Harness harness(state);
    fail_test(harness);
    images::TextureCache cache(textures, runner.runner(), runner.wake());
    harness.toolkit().set_images(&cache);
    harness.frames(1);
    runner.run_all();
    harness.frames(2);
    EXPECT_EQ(harness.require("image-failed").text, "Cannot show this image: the picture data is damaged");
    EXPECT_EQ(harness.require("image-failed").colour, tk::palette(false).weak);
    harness.toolkit().set_images(nullptr);

    // Without bytes nothing is drawn below the separator.
    app::Tab& tab = *state.find_tab(*state.active_tab);
    // Only the picture is taken away. The tab keeps its response, so the section is still drawn
    // for it.
    tab.response->prepared->image.reset();
    Harness bare(state);
    fail_test(bare);
    bare.frames(2);
    EXPECT_EQ(bare.probe("image-failed"), nullptr);
    EXPECT_EQ(bare.probe("image-spinner"), nullptr);
    EXPECT_EQ(bare.probe("response-image"), nullptr);
}

}  // namespace
}  // namespace tavelin::test_ui
